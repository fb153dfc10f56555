// The main window made and shown for each test; see MainWindowTest.h.
#include "forms/MainWindowTest.h"

#include <QApplication>
#include <QMouseEvent>

#include <utility>

#include "controls/Application.h"
#include "controls/QtTestSupport.h"

// Makes the main window through Application for each test, shows it, and feeds it CSV records and
// synthetic mouse events. The constructor and Remake both go through Make, so a test starts from a
// shown window whose pending events have been handled.
MainWindowTest::MainWindowTest() { Make(); }

MainWindowTest::~MainWindowTest() {
  Application->DestroyForms();
  // Lets events queued by the destruction run before the next test makes its window.
  ProcessEvents();
}

void MainWindowTest::Make() {
  Application->CreateForm(FormQuillmark);
  // Set again on each Make: once Remake has destroyed the forms, the former pointer names no live
  // window.
  Form = FormQuillmark;
  Form->Show();
  ProcessEvents();
}

void MainWindowTest::Remake() {
  Application->DestroyForms();
  ProcessEvents();
  Make();
}

void MainWindowTest::Load(const std::string& csv) {
  LoadCsv(Form->ClientDataSet1, Dir, csv);
  ProcessEvents();
}

QWidget* MainWindowTest::GridWidget() const { return InputWidgetOf(Form->DBGrid1); }

void MainWindowTest::ClickGrid(const TRect& r, Qt::MouseButton button) {
  QWidget* view = GridWidget();
  const QPointF p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // The release names the button that changed but reports none as still held.
    QMouseEvent e(type, p, view->mapToGlobal(p), button, type == QEvent::MouseButtonPress ? button : Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  }
}

void MainWindowTest::DragTitleEdge(int column, int x) {
  const TRect title = Form->DBGrid1->Geometry().TitleRect(column);
  QWidget* view = GridWidget();
  const QPointF edge(title.Right, (title.Top + title.Bottom) / 2);
  const QPointF to(x, edge.y());
  for (auto [type, at] : {std::pair{QEvent::MouseButtonPress, edge}, {QEvent::MouseMove, to},
                          {QEvent::MouseButtonRelease, to}}) {
    // A move has no changed button, only the held left one.
    QMouseEvent e(type, at, view->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  }
  ProcessEvents();
}
