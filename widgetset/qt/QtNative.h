// What every Qt-backed native control shares: a QWidget subclass that also
// implements one of the native control interfaces and reports its events to
// the control that owns it.
#pragma once

#include <QPalette>
#include <QWidget>

#include "controls/WidgetSet.h"
#include "widgetset/qt/QtText.h"

// Joins a Qt widget and a native interface in one object, so a call through the interface acts
// directly on the widget. Subclasses override what their widget does differently and send input to
// the owner through Events().
template <class Widget, class Interface>
class TQtNative : public Widget, public Interface {
 public:
  // The widget base is built before Events_ is bound, so nothing running in its constructor may
  // use Events().
  template <class... Args>
  explicit TQtNative(TNativeEvents& events, Args&&... args)
      : Widget(std::forward<Args>(args)...), Events_(events) {}

  void SetBounds(const TRect& r) override { this->setGeometry(r.Left, r.Top, r.Width(), r.Height()); }
  TSize ClientSize() const override { return {this->width(), this->height()}; }
  void SetVisible(bool visible) override { this->setVisible(visible); }
  void SetEnabled(bool enabled) override { this->setEnabled(enabled); }
  // The reason given is not the mouse, so ToFocusCause reports focus set by code as fcOther.
  void SetFocus() override { this->setFocus(Qt::OtherFocusReason); }
  bool Focused() const override { return this->hasFocus(); }
  void SetColor(TColorRef color) override {
    QPalette p = this->palette();
    p.setColor(this->backgroundRole(), ToQColor(color));
    this->setPalette(p);
    // Without this, Qt does not fill a plain child widget with its own background colour.
    this->setAutoFillBackground(true);
  }
  void SetFont(const TFontDesc& font, TColorRef color) override {
    this->setFont(ToQFont(font));
    QPalette p = this->palette();
    p.setColor(this->foregroundRole(), ToQColor(color));
    this->setPalette(p);
  }
  void SetCursor(TCursor cursor) override {
    // Unsetting lets the parent's cursor show through, which setting an arrow would not.
    if (cursor == crDefault) this->unsetCursor();
    else this->setCursor(ToQCursor(cursor));
  }
  void Invalidate() override { this->update(); }
  void SetAccessibleName(const AnsiString& name) override {
    // Every change is announced to assistive technology: only real ones.
    const QString accessibleName = ToQString(name);
    if (this->accessibleName() != accessibleName) this->setAccessibleName(accessibleName);
  }
  void SetAccessibleDescription(const AnsiString& description) override {
    const QString accessibleDescription = ToQString(description);
    if (this->accessibleDescription() != accessibleDescription) this->setAccessibleDescription(accessibleDescription);
  }

 protected:
  TNativeEvents& Events() { return Events_; }

 private:
  // Held by reference and not owned: it must outlive every event this widget can still deliver.
  TNativeEvents& Events_;
};
