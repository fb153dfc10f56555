// TApplication: the loop, termination, the title and the error box.
#include "controls/Application.h"

#include <exception>
#include <new>

#include "controls/Control.h"
#include "controls/Form.h"
#include "controls/WidgetSet.h"
#include "rtl/Consts.h"
#include "rtl/FileNames.h"

// Made once and never freed, like the screen object.
TApplication* Application = new TApplication(nullptr);

namespace {
constexpr const char* SUnknownError = "An error of unknown kind occurred";

// The error box's rule: a message whose last character sorts above '.'
// gets a full stop. The last character of double-byte text is judged by
// its lead byte.
AnsiString WithFullStop(AnsiString message) {
  if (message.empty()) return message;
  size_t last = message.size() - 1;
  if (last > 0 && ByteType(message, last) == TMbcsByteType::mbTrailByte) --last;
  if (static_cast<unsigned char>(message[last]) > '.') message += '.';
  return message;
}
}  // namespace

void TApplication::Initialize() {
  if (HasWidgetSet()) WidgetSet().SetApplicationTitle(Title());
}

void TApplication::Run() {
  if (!MainForm_) return;
  Guarded(this, [&] { MainForm_->Show(); });
  WidgetSet().RunLoop();
  Terminated_ = true;
}

void TApplication::Terminate() { WidgetSet().PostQuit(); }

void TApplication::ProcessMessages() { WidgetSet().ProcessMessages(); }

void TApplication::HandleException(TObject* sender) {
  const std::exception_ptr error = std::current_exception();
  if (!error) return;
  if (TControl* holder = CaptureControl()) holder->Perform(CM_CANCELMODE);
  WidgetSet().ReleaseCapture();
  AnsiString message;
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    message = e.Message();
  } catch (const std::bad_alloc&) {
    // Memory that ran out outside the engine's own guards reads as the
    // engine's does, not as a library's internal name.
    message = rtlconsts::SOutOfMemory;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = SUnknownError;
  }
  ShowException(message);
}

void TApplication::ShowException(const AnsiString& message) {
  WidgetSet().MessageBox(WithFullStop(message), Title(), TMessageBoxIcon::Stop);
}

AnsiString TApplication::ExeName() const { return GetExecutablePath(); }

AnsiString TApplication::Title() const { return TitleSet_ ? Title_ : TitleFromExeName(ExeName()); }

void TApplication::SetTitle(const AnsiString& title) {
  TitleSet_ = true;
  Title_ = title;
  if (HasWidgetSet()) WidgetSet().SetApplicationTitle(Title_);
}

void TApplication::DestroyForms() { DestroyComponents(); }

void TApplication::FormCreated(TCustomForm* form) {
  if (!MainForm_) MainForm_ = form;
}

void TApplication::FormDestroyed(TCustomForm* form) {
  if (MainForm_ == form) MainForm_ = nullptr;
}
