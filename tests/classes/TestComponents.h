// Small registered classes shaped like a form's parts (a form, controls that
// nest, links that reference each other, a collection) that write every
// set-call and Loaded into one trace.
#pragma once

#include <string>

#include "classes/Collection.h"
#include "classes/Component.h"
#include "classes/Events.h"
#include "classes/Font.h"
#include "classes/Set.h"

// "Name.Prop=value" entries joined by "; ". A call made while the component
// is not loading is marked " (not loading)".
std::string& Trace();
void TraceCall(const TComponent& component, const std::string& entry);

enum TTestBorder { tbNone, tbSingle, tbDouble };
enum TTestOption { toCaseInsensitive, toPartialKey, toWholeWord };
using TTestOptions = TSet<TTestOption, uint8_t>;

class TTestItem;
using TTestItemEvent = TEvent<void(TTestItem* Item)>;

// A non-visual component that can name another one (like a data source
// naming its dataset).
class TTestLink : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TTestLink"; }
  TTestLink* Target() const { return Target_; }
  void SetTarget(TTestLink* target);
  // Any component at all, the root included.
  TComponent* Watched() const { return Watched_; }
  void SetWatched(TComponent* watched);
  void Loaded() override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TTestLink* Target_ = nullptr;
  TComponent* Watched_ = nullptr;
};

class TTestItem : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
  const char* ClassName() const override { return "TTestItem"; }
  const AnsiString& Caption() const { return Caption_; }
  void SetCaption(const AnsiString& caption);
  int Width() const { return Width_; }
  void SetWidth(int width);
  TTestLink* Link() const { return Link_; }
  void SetLink(TTestLink* link) { Link_ = link; }

 private:
  AnsiString Caption_;
  int Width_ = 64;
  TTestLink* Link_ = nullptr;
};

class TTestItems : public TCollection {
 public:
  explicit TTestItems(TPersistent* owner) : TCollection(ItemsOf<TTestItem>(), owner) {}
  TTestItem* Items(int index) const { return static_cast<TTestItem*>(TCollection::Items(index)); }
};

// A control: nests in the component it is read inside, publishes every kind
// of property.
class TTestControl : public TComponent {
 public:
  explicit TTestControl(TComponent* owner);
  const char* ClassName() const override { return "TTestControl"; }

  void SetParentComponent(TComponent* parent) override;
  TComponent* GetParentComponent() const override { return Parent_; }
  bool HasParent() const override { return true; }
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  void Loaded() override;

  int Left() const { return Left_; }
  void SetLeft(int left);
  int Width() const { return Width_; }
  void SetWidth(int width);  // negative widths are refused
  bool Visible() const { return Visible_; }
  void SetVisible(bool visible);
  const AnsiString& Caption() const { return Caption_; }
  void SetCaption(const AnsiString& caption);
  const AnsiString& Field() const { return Field_; }
  void SetField(const AnsiString& field);
  TTestBorder Border() const { return Border_; }
  void SetBorder(TTestBorder border);
  TTestOptions Options() const { return Options_; }
  void SetOptions(TTestOptions options);
  int32_t Color() const { return Color_; }
  void SetColor(int32_t color);
  TFont* Font() const { return Font_.get(); }
  bool ParentFont() const { return ParentFont_; }
  void SetParentFont(bool parentFont) { ParentFont_ = parentFont; }
  TTestLink* Source() const { return Source_; }
  void SetSource(TTestLink* source);
  TTestItems* Items() const { return Items_.get(); }
  const TNotifyEvent& OnClick() const { return OnClick_; }
  void SetOnClick(const TNotifyEvent& onClick) { OnClick_ = onClick; }
  const TTestItemEvent& OnItemClick() const { return OnItemClick_; }
  void SetOnItemClick(const TTestItemEvent& onItemClick) { OnItemClick_ = onItemClick; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TComponent* Parent_ = nullptr;
  int Left_ = 0;
  int Width_ = 0;
  bool Visible_ = true;
  AnsiString Caption_;
  AnsiString Field_;
  TTestBorder Border_ = tbSingle;
  TTestOptions Options_{toCaseInsensitive, toPartialKey};
  int32_t Color_;
  std::unique_ptr<TFont> Font_;
  bool ParentFont_ = true;
  TTestLink* Source_ = nullptr;
  std::unique_ptr<TTestItems> Items_;
  TNotifyEvent OnClick_;
  TTestItemEvent OnItemClick_;
};

// A class the reader must refuse to create.
class TTestAbstract : public TComponent {
 public:
  using TComponent::TComponent;
  virtual void Draw() = 0;
};

// The root: published fields filled by name, published methods bound to
// events, and the classic child order (controls on it, then the rest).
class TTestForm : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TTestForm"; }
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  void Loaded() override;

  const AnsiString& Caption() const { return Caption_; }
  void SetCaption(const AnsiString& caption);
  const TNotifyEvent& OnCreate() const { return OnCreate_; }
  void SetOnCreate(const TNotifyEvent& onCreate) { OnCreate_ = onCreate; }

  void FormCreate(TObject* sender);
  void ControlClick(TObject* sender);
  void ItemClick(TTestItem* item);

  TTestControl* Control1 = nullptr;
  TTestLink* Link1 = nullptr;

 private:
  AnsiString Caption_;
  TNotifyEvent OnCreate_;
};
