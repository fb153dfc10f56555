// The program's entry: the application on the platform's widget set, the
// main window, the message loop. The program reads no command line.
#include "app/PlatformWidgetSet.h"
#include "controls/Application.h"
#include "forms/FrmQuillmark/FrmQuillmark.h"

int main(int, char** argv) {
  auto widgetSet = InstallPlatformWidgetSet(argv[0]);
  Application->Initialize();
  Application->CreateForm(FormQuillmark);
  Application->Run();
  return 0;
}
