// What the db tests share: a temporary directory, packets for the fake
// engine, links that write what they hear into a trace, and a fixture with a
// record table and a data source on a form-like owner.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeEngine.h"
#include "FileHolding.h"
#include "classes/Component.h"
#include "db/ClientDataSet.h"
#include "db/DataLink.h"
#include "db/DataSource.h"
#include "db/FieldDataLink.h"

// A fresh directory, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& Path() const { return Path_; }
  // The path of `name` in the directory, with the system's separator.
  std::string Name(const std::string& name) const { return Path_ + PathSeparator + name; }
  std::string File(const std::string& name, const std::string& content) const;

 private:
  std::string Path_;
};

// A fake packet: field specs, then one row per string.
std::string Packet(const std::string& fields, const std::vector<std::string>& rows);
// Fields ID (integer) and NAME (text); records 1..count named "R1".."Rn".
std::string NumberedPacket(int count);

// A link that writes each hook it gets as "Name.Hook;" into the trace. A
// coarse one overrides only RecordChanged, so what it hears shows where the
// finer hooks fall back to.
class TraceLink : public TDataLink {
 public:
  TraceLink(std::string& trace, std::string name, bool coarse = false)
      : Trace_(trace), Name_(std::move(name)), Coarse_(coarse) {}
  // Runs inside ActiveChanged, after it is written to the trace.
  std::function<void()> OnActive;

 public:
  void ActiveChanged() override;
  void LayoutChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int distance) override;
  void RecordChanged(TField* field) override;

 private:
  void Write(const std::string& hook) { Trace_ += Name_ + "." + hook + ";"; }
  std::string& Trace_;
  std::string Name_;
  bool Coarse_;
};

// A field link of a control named `Name`; each data change writes
// "Name.DataChange(FIELD)" with the bound field's name ("-" for none).
class TracedFieldLink {
 public:
  TracedFieldLink(TComponent* owner, std::string& trace, const std::string& name);
  TFieldDataLink Link;
  TComponent* Control;
};

class DbTest : public ::testing::Test {
 public:
  DbTest();
  ~DbTest() override;

  // Writes the packet to a file and loads it into ClientDataSet1.
  void Load(const std::string& packet);
  // The NAME field's text in each row of the link's window, "|"-separated,
  // the current row in brackets.
  std::string WindowText(TDataLink& link, const char* field = "NAME");

  FakeEngine Engine;
  TempDir Dir;
  TComponent Form{nullptr};
  TClientDataSet* ClientDataSet1;
  TDataSource* DataSource1;
  std::string Trace;
};
