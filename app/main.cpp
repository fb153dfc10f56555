// The program's entry: the application on the Qt widget set, the main
// window, the message loop. The program reads no command line: Qt is given
// only the program's name, so no argument can change what it does.
#include "controls/Application.h"
#include "forms/FrmQuillmark/FrmQuillmark.h"
#include "widgetset/qt/QtWidgetSet.h"

int main(int, char** argv) {
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  auto widgetSet = InstallQtWidgetSet(qtArgc, qtArgv);
  Application->Initialize();
  Application->CreateForm(FormQuillmark);
  Application->Run();
  return 0;
}
