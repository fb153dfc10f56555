// TApplication: the program's run: creating forms (the first is the main
// form), the message loop and its quit request, the title, and the error
// box every error that escapes an event handler ends in.
#pragma once

#include "classes/Component.h"
#include "rtl/Exceptions.h"

class TCustomForm;

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* owner) : TComponent(owner) {}
  const char* ClassName() const override { return "TApplication"; }

  // Prepares the application for creating forms: tells the widget set the
  // title. A desktop whose GUI thread needs a component runtime starts it
  // here.
  void Initialize();

  // Creates a form of class T owned by the application, stores it in
  // `reference` before it reads its description and runs OnCreate, and
  // makes the first one created the main form.
  template <class T>
  void CreateForm(T*& reference);

  // Shows the main form, then handles messages until a quit request is
  // taken. Returns at once when there is no main form.
  void Run();
  // Posts a quit request and returns at once; the loop takes it in turn.
  void Terminate();
  // True once Run's loop has taken the quit request.
  bool Terminated() const { return Terminated_; }
  // Handles the messages waiting, then returns.
  void ProcessMessages();

  // Shows the error in flight (call it inside a catch) in the error box,
  // after cancelling any mouse capture; returns when the box is dismissed.
  void HandleException(TObject* sender);
  // The error box: the message, with a full stop added when its last
  // character is above '.', the stop icon, one OK button, the title.
  void ShowException(const AnsiString& message);

  TCustomForm* MainForm() const { return MainForm_; }
  // The running executable's full path.
  AnsiString ExeName() const;
  // Unless set, derived from the executable's name. The desktop and
  // assistive technology know the application by it.
  AnsiString Title() const;
  void SetTitle(const AnsiString& title);

  // Frees every form the application owns (at the end of the program).
  void DestroyForms();

 private:
  friend class TCustomForm;
  void FormCreated(TCustomForm* form);
  void FormDestroyed(TCustomForm* form);

  TCustomForm* MainForm_ = nullptr;
  bool Terminated_ = false;
  bool TitleSet_ = false;
  AnsiString Title_;
};

// The one application object, made before the program's entry runs.
extern TApplication* Application;

template <class T>
void TApplication::CreateForm(T*& reference) {
  T* form = new T(this);
  reference = form;
  try {
    form->InitializeForm();
  } catch (...) {
    reference = nullptr;
    delete form;
    throw;
  }
  FormCreated(form);
}
