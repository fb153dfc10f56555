// TGridDataLink: a data grid's link to its dataset. Every notice it gets
// goes to the grid; its buffer count is the grid's number of data rows.
#pragma once

#include "db/DataLink.h"

class TCustomDBGrid;

class TGridDataLink final : public TDataLink {
 public:
  explicit TGridDataLink(TCustomDBGrid& grid) : Grid_(grid) {}
  const char* ClassName() const override { return "TGridDataLink"; }

 protected:
  void ActiveChanged() override;
  void LayoutChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int distance) override;
  void RecordChanged(TField* field) override;

 private:
  TCustomDBGrid& Grid_;
};
