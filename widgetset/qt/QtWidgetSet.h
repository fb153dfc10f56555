// The Qt 6 Widgets implementation of the widget set.
#pragma once

#include <map>
#include <memory>

#include "controls/ClipboardWork.h"
#include "controls/WidgetSet.h"
#include "controls/WidgetSetInstallation.h"

class QApplication;
class QEventLoop;
class QTimer;
class QTranslator;
class TQtQuitReceiver;

class TQtWidgetSet final : public TWidgetSet {
 public:
  // Uses the running QApplication, or makes one from argc/argv.
  TQtWidgetSet(int& argc, char** argv);
  ~TQtWidgetSet() override;

  std::unique_ptr<TNativeWindow> CreateWindow(TNativeEvents& events) override;
  std::unique_ptr<TNativeEdit> CreateEdit(TNativeControl& parent, TNativeEvents& events) override;
  std::unique_ptr<TNativePaintBox> CreatePaintBox(TNativeControl& parent, TNativeEvents& events) override;
  std::unique_ptr<TNativeLabel> CreateLabel(TNativeControl& parent, TNativeEvents& events) override;

  TTextMetrics FontMetrics(const TFontDesc& font) override;
  int TextWidth(const TFontDesc& font, std::string_view text) override;
  std::shared_ptr<TNativeFont> CreateFont(const TFontDesc& font) override;
  int ScreenPixelsPerInch() override;
  TSize ScreenSize() override;
  void ReleaseCapture() override;
  void MessageBox(const AnsiString& text, const AnsiString& caption, TMessageBoxIcon icon) override;
  void RunLoop() override;
  void PostQuit() override;
  void ProcessMessages() override;
  void KillTimer(int id) override;
  int PopupMenu(TNativeControl& control, TPoint at, const std::vector<TMenuEntry>& entries,
                bool byKeyboard) override;
  void SetClipboardText(AnsiString text) override;
  void SetApplicationTitle(const AnsiString& title) override;

  // The screen's resolution as the controls see it; 0 goes back to the
  // screen's own. The offscreen screen always reports 96, so widget tests
  // of scaling set another one here.
  void SetPixelsPerInch(int pixelsPerInch) { PixelsPerInch_ = pixelsPerInch; }

 protected:
  void QueueCall(std::function<void()> call) override;
  int StartTimer(int milliseconds, std::function<void()> tick) override;

 private:
  friend class TQtQuitReceiver;
  void QuitRequestTaken();

  std::unique_ptr<QApplication> OwnApplication_;
  std::unique_ptr<QTranslator> Translator_;  // Qt's own texts in the program's language
  std::unique_ptr<TQtQuitReceiver> QuitReceiver_;
  QEventLoop* Loop_ = nullptr;     // the loop RunLoop is in, if any
  bool QuitPending_ = false;       // a quit request was taken outside RunLoop
  int PixelsPerInch_ = 0;
  std::map<int, std::unique_ptr<QTimer>> Timers_;
  int LastTimerId_ = 0;
  // Last, so that it goes first: its threads are joined before the timers go.
  std::unique_ptr<TClipboardWork> ClipboardWork_;
};

// Installs the Qt widget set for the program's lifetime; Qt keeps
// references to argc and argv for as long.
std::unique_ptr<TWidgetSetInstallation> InstallQtWidgetSet(int& argc, char** argv);
