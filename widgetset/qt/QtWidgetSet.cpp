// TQtWidgetSet: native controls, metrics, the error box and the event loop
// on Qt 6 Widgets.
#include "widgetset/qt/QtLabel.h"
#include "widgetset/qt/QtWidgetSet.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QFontMetrics>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "widgetset/qt/QtAccessibleEdit.h"
#include "widgetset/qt/QtAccessibleFocus.h"
#include "widgetset/qt/QtAccessibleMenuItem.h"
#include "widgetset/qt/QtAccessibleTable.h"
#include "widgetset/qt/QtEdit.h"
#include "widgetset/qt/QtFont.h"
#include "widgetset/qt/QtPaintBox.h"
#include "widgetset/qt/QtText.h"
#include "widgetset/qt/QtTranslations.h"
#include "widgetset/qt/QtWindow.h"

// Receives the posted quit request, so that it is taken in its turn among
// the messages queued before it.
class TQtQuitReceiver final : public QObject {
 public:
  static constexpr QEvent::Type QuitRequest = QEvent::Type(QEvent::User + 1);
  explicit TQtQuitReceiver(TQtWidgetSet& owner) : Owner_(owner) {}
  bool event(QEvent* e) override {
    if (e->type() != QuitRequest) return QObject::event(e);
    Owner_.QuitRequestTaken();
    return true;
  }

 private:
  TQtWidgetSet& Owner_;
};

namespace {
QWidget* ClientWidgetOf(TNativeControl& parent) {
  if (auto* box = dynamic_cast<TQtPaintBox*>(&parent)) return box->ClientWidget();
  return dynamic_cast<QWidget*>(&parent);
}
}  // namespace

TQtWidgetSet::TQtWidgetSet(int& argc, char** argv) {
  if (!QApplication::instance()) {
    // The forms scale their fonts and controls to the screen's resolution
    // themselves and keep the window's stored size: Qt must not stretch
    // everything again by a device pixel ratio, and must report the
    // resolution as it is. Qt reads this only as its application is made.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    OwnApplication_ = std::make_unique<QApplication>(argc, argv);
  }
  // Closing a window is our code's business: the main form terminates the
  // application itself.
  QApplication::setQuitOnLastWindowClosed(false);
  QuitReceiver_ = std::make_unique<TQtQuitReceiver>(*this);
  Translator_ = InstallQtTranslations();
  ClipboardWork_ = std::make_unique<TClipboardWork>(*this, [](bool busy) {
    if (busy) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else QGuiApplication::restoreOverrideCursor();
  });
  // After the application: factories installed later are asked first.
  [[maybe_unused]] static const bool accessibilityInstalled = [] {
    QAccessible::installFactory(&TQtAccessibleTable::Factory);
    QAccessible::installFactory(&TQtAccessibleEdit::Factory);
    QAccessible::installFactory(&TQtWindow::AccessibleFactory);
    QAccessible::installFactory(&TQtAccessibleMenuItem::Factory);
    InstallAccessibleFocusFilter();
    return true;
  }();
}

TQtWidgetSet::~TQtWidgetSet() = default;

std::unique_ptr<TNativeWindow> TQtWidgetSet::CreateWindow(TNativeEvents& events) {
  return std::make_unique<TQtWindow>(events);
}

std::unique_ptr<TNativeEdit> TQtWidgetSet::CreateEdit(TNativeControl& parent, TNativeEvents& events) {
  return std::make_unique<TQtEdit>(ClientWidgetOf(parent), events);
}

std::unique_ptr<TNativePaintBox> TQtWidgetSet::CreatePaintBox(TNativeControl& parent,
                                                              TNativeEvents& events) {
  return std::make_unique<TQtPaintBox>(ClientWidgetOf(parent), events);
}

std::unique_ptr<TNativeLabel> TQtWidgetSet::CreateLabel(TNativeControl& parent, TNativeEvents& events) {
  return std::make_unique<TQtLabel>(ClientWidgetOf(parent), events);
}

TTextMetrics TQtWidgetSet::FontMetrics(const TFontDesc& font) {
  const QFontMetrics m(ToQFont(font));
  return {m.height(), m.horizontalAdvance(QLatin1Char('0'))};
}

int TQtWidgetSet::TextWidth(const TFontDesc& font, std::string_view text) {
  return QFontMetrics(ToQFont(font)).horizontalAdvance(ToQString(text));
}

std::shared_ptr<TNativeFont> TQtWidgetSet::CreateFont(const TFontDesc& font) {
  return std::make_shared<TQtFont>(font);
}

int TQtWidgetSet::ScreenPixelsPerInch() {
  if (PixelsPerInch_ > 0) return PixelsPerInch_;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

TSize TQtWidgetSet::ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  return {screen->geometry().width(), screen->geometry().height()};
}

void TQtWidgetSet::ReleaseCapture() {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

void TQtWidgetSet::MessageBox(const AnsiString& text, const AnsiString& caption, TMessageBoxIcon icon) {
  QPointer<QWidget> window = QApplication::activeWindow();
  QPointer<QWidget> focus = QApplication::focusWidget();
  QMessageBox box(icon == TMessageBoxIcon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon,
                  ToQString(caption), ToQString(text), QMessageBox::Ok, window);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  if (window) window->activateWindow();
  if (focus) focus->setFocus(Qt::ActiveWindowFocusReason);
}

void TQtWidgetSet::RunLoop() {
  if (QuitPending_) {
    QuitPending_ = false;
    return;
  }
  QEventLoop loop;
  QEventLoop* outer = Loop_;
  Loop_ = &loop;
  loop.exec();
  Loop_ = outer;
}

void TQtWidgetSet::PostQuit() {
  QCoreApplication::postEvent(QuitReceiver_.get(), new QEvent(TQtQuitReceiver::QuitRequest));
}

void TQtWidgetSet::QueueCall(std::function<void()> call) {
  QMetaObject::invokeMethod(QuitReceiver_.get(), std::move(call), Qt::QueuedConnection);
}

void TQtWidgetSet::QuitRequestTaken() {
  if (Loop_) Loop_->exit(0);
  else QuitPending_ = true;
}

void TQtWidgetSet::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

int TQtWidgetSet::StartTimer(int milliseconds, std::function<void()> tick) {
  const int id = ++LastTimerId_;
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(milliseconds);
  QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(tick));
  timer->start();
  Timers_[id] = std::move(timer);
  return id;
}

void TQtWidgetSet::KillTimer(int id) {
  auto it = Timers_.find(id);
  if (it == Timers_.end()) return;
  // A timer may be killed from its own tick: let Qt delete it afterwards.
  it->second->stop();
  it->second.release()->deleteLater();
  Timers_.erase(it);
}

int TQtWidgetSet::PopupMenu(TNativeControl& control, TPoint at, const std::vector<TMenuEntry>& entries,
                            bool byKeyboard) {
  QWidget* widget = ClientWidgetOf(control);
  QMenu menu(widget);
  QList<QAction*> actions;
  for (const TMenuEntry& entry : entries) {
    QAction* action = menu.addAction(ToQString(entry.Caption));
    action->setEnabled(entry.Enabled);
    // Shown beside the entry, and a key of the menu's own while it is open.
    const AnsiString keys = ShortCutText(entry.ShortCut);
    if (!keys.empty()) {
      action->setShortcut(QKeySequence(ToQString(keys), QKeySequence::PortableText));
      action->setShortcutContext(Qt::WidgetShortcut);
    }
    actions << action;
  }
  // Taken once the menu is up: Qt clears the highlight as it shows it.
  if (byKeyboard && !actions.isEmpty())
    QMetaObject::invokeMethod(&menu, [&menu, first = actions.first()] { menu.setActiveAction(first); },
                              Qt::QueuedConnection);
  const TMenuUp up;
  QAction* chosen = menu.exec(widget->mapToGlobal(QPoint(at.X, at.Y)));
  return chosen ? static_cast<int>(actions.indexOf(chosen)) : -1;
}

void TQtWidgetSet::SetClipboardText(AnsiString text) {
  if (text.size() < TClipboardWork::LongTextBytes) {
    ClipboardWork_->Forget();
    QGuiApplication::clipboard()->setText(ToQString(text));
    return;
  }
  ClipboardWork_->Start([text = std::move(text)]() -> std::function<void()> {
    auto converted = std::make_shared<QString>(ToQString(text));
    return [converted] { QGuiApplication::clipboard()->setText(*converted); };
  });
}

void TQtWidgetSet::SetApplicationTitle(const AnsiString& title) {
  // Only the name: a display name would be added to every window caption.
  QCoreApplication::setApplicationName(ToQString(title));
}

std::unique_ptr<TWidgetSetInstallation> InstallQtWidgetSet(int& argc, char** argv) {
  return std::make_unique<TWidgetSetInstallation>(std::make_unique<TQtWidgetSet>(argc, argv));
}
