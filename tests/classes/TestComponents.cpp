// The test classes and their registration.
#include "TestComponents.h"

#include "classes/Graphics.h"
#include "classes/TypeInfo.h"
#include "rtl/Exceptions.h"

namespace {

// Publishes the test classes to the form reader and writer through static registration objects,
// and implements setters that report what happens to them. A set-call that changes a component's
// value goes through TraceCall into one shared string, which also tells whether the component was
// still loading, so a test can check order and timing together. Links and controls hold plain
// pointers to other components; they ask for a free notification when they take one and clear the
// pointer in Notification.
constexpr TIdentMapEntry BorderIdents[] = {
    {tbNone, "tbNone"}, {tbSingle, "tbSingle"}, {tbDouble, "tbDouble"}};
constexpr TIdentMapEntry OptionIdents[] = {
    {toCaseInsensitive, "toCaseInsensitive"}, {toPartialKey, "toPartialKey"}, {toWholeWord, "toWholeWord"}};

// The canonical text also gives links Tag, Left and Top. They are not registered here, so they
// come from the TComponent base named as the second argument.
const TRegisterClass<TTestLink, TComponent> TestLinkClass("TTestLink", [](TClassBuilder<TTestLink>& c) {
  c.Component("Target", &TTestLink::Target, &TTestLink::SetTarget);
  c.Component("Watched", &TTestLink::Watched, &TTestLink::SetWatched);
});

const TRegisterClass<TTestItem, TCollectionItem> TestItemClass("TTestItem", [](TClassBuilder<TTestItem>& c) {
  c.String("Caption", &TTestItem::Caption, &TTestItem::SetCaption);
  // The default must equal the initial value of Width_. An item at 64 is written without a Width
  // line, and reading it back then relies on the class starting at 64.
  c.Integer("Width", &TTestItem::Width, &TTestItem::SetWidth, 64);
  c.Component("Link", &TTestItem::Link, &TTestItem::SetLink);
});

// The order of these calls is the order in which the writer lists the properties, and tests
// compare whole texts, so moving a line changes the expected results. A default given here must
// match the member's initial value, because a property at its default is left out of the text and
// never set on reading. Left and Width have no default and are therefore written even at 0.
const TRegisterClass<TTestControl, TComponent> TestControlClass(
    "TTestControl", [](TClassBuilder<TTestControl>& c) {
      c.Integer("Left", &TTestControl::Left, &TTestControl::SetLeft);
      c.Integer("Width", &TTestControl::Width, &TTestControl::SetWidth);
      c.Boolean("Visible", &TTestControl::Visible, &TTestControl::SetVisible, true);
      c.String("Caption", &TTestControl::Caption, &TTestControl::SetCaption);
      c.String("Field", &TTestControl::Field, &TTestControl::SetField);
      c.Enum("Border", BorderIdents, &TTestControl::Border, &TTestControl::SetBorder, tbSingle);
      c.Set("Options", OptionIdents, &TTestControl::Options, &TTestControl::SetOptions,
            TTestOptions{toCaseInsensitive, toPartialKey});
      // With the identifier table a colour is written by name where it has one, such as clBtnFace,
      // and as a number otherwise, such as 1193046.
      c.Integer("Color", &TTestControl::Color, &TTestControl::SetColor, clWindow).Idents(ColorIdents);
      // The font has no default to compare with; it is written once the control has stopped using
      // its parent's.
      c.Object("Font", &TTestControl::Font).Stored([](const TTestControl& t) { return !t.ParentFont(); });
      c.Boolean("ParentFont", &TTestControl::ParentFont, &TTestControl::SetParentFont, true);
      c.Component("Source", &TTestControl::Source, &TTestControl::SetSource);
      c.Collection("Items", &TTestControl::Items);
      c.Event("OnClick", &TTestControl::OnClick, &TTestControl::SetOnClick);
      c.Event("OnItemClick", &TTestControl::OnItemClick, &TTestControl::SetOnItemClick);
    });

// Nothing is published. The class is registered although Draw is pure virtual, so its name is
// known but no instance can be constructed.
const TRegisterClass<TTestAbstract, TComponent> TestAbstractClass("TTestAbstract",
                                                                  [](TClassBuilder<TTestAbstract>&) {});

// Method and field names are matched with the text: "OnCreate = FormCreate" needs the method entry
// of that name, and a component named Control1 fills the field of that name. A handler missing
// from this list could not be bound.
const TRegisterClass<TTestForm, TComponent> TestFormClass("TTestForm", [](TClassBuilder<TTestForm>& c) {
  c.String("Caption", &TTestForm::Caption, &TTestForm::SetCaption);
  c.Event("OnCreate", &TTestForm::OnCreate, &TTestForm::SetOnCreate);
  c.Method("FormCreate", &TTestForm::FormCreate);
  c.Method("ControlClick", &TTestForm::ControlClick);
  c.Method("ItemClick", &TTestForm::ItemClick);
  c.Field("Control1", &TTestForm::Control1);
  c.Field("Link1", &TTestForm::Link1);
});

// Gives null a readable name, so clearing a reference is traced too, for example as "Source=nil".
std::string NameOf(const TComponent* component) {
  return component ? component->Name() : std::string("nil");
}

}  // namespace

std::string& Trace() {
  // Built on first use, so it exists even if called during static initialisation.
  static std::string trace;
  return trace;
}

// The separator goes in front of every entry but the first, so the string never ends in one. The
// loading state is read at the moment of the call: "Grid1.Left=3" was set during reading, and the
// same call later would end in " (not loading)".
void TraceCall(const TComponent& component, const std::string& entry) {
  std::string& trace = Trace();
  if (!trace.empty()) trace += "; ";
  trace += component.Name() + "." + entry;
  if (!component.HasState(csLoading)) trace += " (not loading)";
}

// Setting the same target again returns early, so the trace shows changes only. Without the
// notification request Target_ would dangle once the target is freed.
void TTestLink::SetTarget(TTestLink* target) {
  if (Target_ == target) return;
  Target_ = target;
  if (target) target->FreeNotification(this);
  TraceCall(*this, "Target=" + NameOf(target));
}

void TTestLink::SetWatched(TComponent* watched) {
  if (Watched_ == watched) return;
  Watched_ = watched;
  if (watched) watched->FreeNotification(this);
  TraceCall(*this, "Watched=" + NameOf(watched));
}

void TTestLink::Loaded() {
  // The base call comes first because it ends the loading state; traced before it, the entry would
  // lack its " (not loading)" mark.
  TComponent::Loaded();
  TraceCall(*this, "Loaded");
}

void TTestLink::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Two separate tests, since one component can be both target and watched. Comparing pointers
  // also means that the removal of a formerly set target changes nothing.
  if (operation == TOperation::opRemove && component == Target_) Target_ = nullptr;
  if (operation == TOperation::opRemove && component == Watched_) Watched_ = nullptr;
}

void TTestItem::SetCaption(const AnsiString& caption) {
  if (Caption_ == caption) return;
  Caption_ = caption;
  // Items are not components and cannot go through TraceCall; they report the change to their
  // collection instead.
  Changed(false);
}

void TTestItem::SetWidth(int width) {
  if (Width_ == width) return;
  Width_ = width;
  Changed(false);
}

TTestControl::TTestControl(TComponent* owner)
    : TComponent(owner),
      Color_(clWindow),
      Font_(std::make_unique<TFont>()),
      Items_(std::make_unique<TTestItems>(this)) {
  // Any change to the font makes it the control's own. The handler is set after the font is built,
  // so a fresh control still has ParentFont true. Capturing this is sound because the control owns
  // the font.
  Font_->SetOnChange([this](TObject*) { ParentFont_ = false; });
}

// Stores the parent on the child only; parents keep no list. Unlike the property setters it traces
// every call, even with an unchanged parent.
void TTestControl::SetParentComponent(TComponent* parent) {
  Parent_ = parent;
  TraceCall(*this, "Parent=" + NameOf(parent));
}

// Searches the root's components, because the root owns them all, nested ones included: Panel1
// finds Control1 although the form owns it. Children come out in the root's order.
void TTestControl::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  for (int i = 0; i < root->ComponentCount(); ++i)
    if (root->Components(i)->GetParentComponent() == this) proc(root->Components(i));
}

void TTestControl::Loaded() {
  TComponent::Loaded();
  TraceCall(*this, "Loaded");
}

void TTestControl::SetLeft(int left) {
  if (Left_ == left) return;
  Left_ = left;
  TraceCall(*this, "Left=" + std::to_string(left));
}

void TTestControl::SetWidth(int width) {
  // Checked before anything is stored, so a refused width leaves the old value and no trace entry.
  if (width < 0) throw EInvalidOperation("Width must not be negative");
  if (Width_ == width) return;
  Width_ = width;
  TraceCall(*this, "Width=" + std::to_string(width));
}

void TTestControl::SetVisible(bool visible) {
  if (Visible_ == visible) return;
  Visible_ = visible;
  TraceCall(*this, std::string("Visible=") + (visible ? "True" : "False"));
}

void TTestControl::SetCaption(const AnsiString& caption) {
  if (Caption_ == caption) return;
  Caption_ = caption;
  TraceCall(*this, "Caption=" + caption);
}

void TTestControl::SetField(const AnsiString& field) {
  if (Field_ == field) return;
  Field_ = field;
  TraceCall(*this, "Field=" + field);
}

void TTestControl::SetBorder(TTestBorder border) {
  if (Border_ == border) return;
  Border_ = border;
  // Traced as its ordinal, so tbDouble appears as 2.
  TraceCall(*this, "Border=" + std::to_string(border));
}

void TTestControl::SetOptions(TTestOptions options) {
  if (Options_ == options) return;
  Options_ = options;
  TraceCall(*this, "Options=" + std::to_string(options.ToBits()));
}

void TTestControl::SetColor(int32_t color) {
  if (Color_ == color) return;
  Color_ = color;
  TraceCall(*this, "Color=" + std::to_string(color));
}

void TTestControl::SetSource(TTestLink* source) {
  if (Source_ == source) return;
  Source_ = source;
  if (source) source->FreeNotification(this);
  TraceCall(*this, "Source=" + NameOf(source));
}

void TTestControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == Source_) Source_ = nullptr;
}

// Two passes put the controls parented to the form first and the components without a parent after
// them, each group in creation order. A control nested deeper is in neither pass; its own parent
// lists it.
void TTestForm::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  for (int i = 0; i < ComponentCount(); ++i)
    if (Components(i)->GetParentComponent() == this) proc(Components(i));
  for (int i = 0; i < ComponentCount(); ++i)
    if (!Components(i)->HasParent()) proc(Components(i));
}

void TTestForm::Loaded() {
  TComponent::Loaded();
  TraceCall(*this, "Loaded");
}

void TTestForm::SetCaption(const AnsiString& caption) {
  if (Caption_ == caption) return;
  Caption_ = caption;
  TraceCall(*this, "Caption=" + caption);
}

void TTestForm::FormCreate(TObject* sender) {
  // A sender that is null or not a component is traced as nil.
  TraceCall(*this, "FormCreate(" + NameOf(dynamic_cast<TComponent*>(sender)) + ")");
}

void TTestForm::ControlClick(TObject* sender) {
  TraceCall(*this, "ControlClick(" + NameOf(dynamic_cast<TComponent*>(sender)) + ")");
}

void TTestForm::ItemClick(TTestItem* item) {
  // The item is used without a check, so the event must be fired with a real one.
  TraceCall(*this, "ItemClick(" + item->Caption() + ")");
}
