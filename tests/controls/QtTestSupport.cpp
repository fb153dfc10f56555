// The test run's Qt widget set and the error-box watcher.
#include "QtTestSupport.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <gtest/gtest.h>

#include "controls/Application.h"
#include "controls/WinControl.h"
#include "widgetset/qt/QtText.h"

namespace {
// Installs the Qt widget set before the first test and removes it after the last, through an
// environment registered during static initialization. The helpers below serve tests that drive
// real widgets. A 5 ms timer looks for an open message box, records it and then answers it, so a
// modal call can return without a user.
class TQtEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override { Installation = InstallQtWidgetSet(Argc, Argv); }
  void TearDown() override { Installation.reset(); }

  int Argc = 1;
  // Members declared before Installation, so the argument storage is still there when the
  // installation is destroyed.
  char Name[16] = "controls_tests";
  char* Argv[2] = {Name, nullptr};
  std::unique_ptr<TWidgetSetInstallation> Installation;
};

// GoogleTest owns the environment and deletes it.
TQtEnvironment* const Environment =
    static_cast<TQtEnvironment*>(::testing::AddGlobalTestEnvironment(new TQtEnvironment));
}  // namespace

TQtWidgetSet& QtWidgetSet() { return static_cast<TQtWidgetSet&>(WidgetSet()); }

QWidget* InputWidgetOf(TWinControl* control) {
  auto* widget = dynamic_cast<QWidget*>(control->Native());
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return area->viewport();
  return widget;
}

void ProcessEvents() {
  // Handling one event can post others, which the later passes pick up.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

TMessageBoxWatcher::TMessageBoxWatcher() {
  Timer_.setInterval(5);
  QObject::connect(&Timer_, &QTimer::timeout, [this] { Poll(); });
  Timer_.start();
}

void TMessageBoxWatcher::Poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  Boxes_.push_back({FromQString(box->text()), FromQString(box->windowTitle()), box->icon(),
                    box->standardButtons(), box->windowModality()});
  // Runs after the recording, so the callback already finds this box in Boxes().
  if (WhileOpen) WhileOpen();
  if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
  else box->reject();
}
