// The application: the first form is the main form, Run and its loop,
// Terminate during creation, errors leaving OnCreate and event handlers
// reaching the error box while creation and the loop go on.
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "TestForms.h"

namespace {

using ApplicationTest = MainFormTest;

// Takes a main form through creation, the event loop and its end, with strings and flags recording
// what happened on the way. Actions for the form's creation are set before CreateMainForm, and
// work for the loop is queued with zero-delay timers before Run, which returns once the loop has
// ended. Where an error box is expected, a TMessageBoxWatcher already lives when the error is
// thrown, so the box is recorded and its OK button pressed instead of waiting for a user.
TEST_F(ApplicationTest, TheFirstFormCreatedBecomesTheMainForm) {
  CreateMainForm();
  TForm* second = nullptr;
  Application->CreateForm(second);
  EXPECT_EQ(Application->MainForm(), Form);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(second->Owner(), Application);
}

TEST_F(ApplicationTest, TerminateDuringCreationStillShowsTheWindowAndRunReturns) {
  TTestMainForm::CreateAction = [](TTestMainForm&) { Application->Terminate(); };
  CreateMainForm();
  std::string seen;
  // Asks the native widget, not Form->Visible(), so "shown;" says that OnShow ran before the
  // window was really on the screen.
  Form->SetOnShow([&](TObject*) { seen += InputWidgetOf(Form)->isVisible() ? "visible at OnShow;" : "shown;"; });
  Application->Run();
  seen += Form->Visible() ? "visible after run;" : "hidden after run;";
  EXPECT_EQ(seen, "shown;visible after run;");
}

TEST_F(ApplicationTest, AQuitRequestTakenByTheErrorBoxDuringCreationStillEndsRun) {
  // Terminate comes before the throw, so the quit request is already waiting when the error box
  // starts its own loop. Run must then end without receiving that request, or this test would
  // hang.
  TTestMainForm::CreateAction = [](TTestMainForm&) {
    Application->Terminate();
    throw Exception("after the quit request");
  };
  TMessageBoxWatcher watcher;
  CreateMainForm();
  ASSERT_EQ(watcher.Boxes().size(), 1u) << "the box's own loop took the quit request";
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(Form->Visible());
}

TEST_F(ApplicationTest, AnErrorLeavingOnCreateIsShownBeforeTheWindowAndCreationGoesOn) {
  TTestMainForm::CreateAction = [](TTestMainForm&) { throw EDatabaseError("ClientDataSet1: Missing data provider or data packet"); };
  TMessageBoxWatcher watcher;
  // Starts as true, so the test also fails if WhileOpen never runs.
  bool visibleWhileBoxOpen = true;
  // The box opens while CreateMainForm is still running, when Form may still be null.
  watcher.WhileOpen = [&] { visibleWhileBoxOpen = Form && Form->Visible(); };
  CreateMainForm();
  ASSERT_EQ(watcher.Boxes().size(), 1u);
  // The exception was thrown without the final full stop; the box adds it.
  EXPECT_EQ(watcher.Boxes()[0].Text, "ClientDataSet1: Missing data provider or data packet.");
  EXPECT_FALSE(visibleWhileBoxOpen);
  EXPECT_EQ(Application->MainForm(), Form);
}

TEST_F(ApplicationTest, AnErrorInAnEventHandlerReachesTheErrorBoxAndTheLoopGoesOn) {
  CreateMainForm();
  Form->Edit1->SetOnChange([](TObject*) { throw EConvertError("'1' is not a valid date and time"); });
  TMessageBoxWatcher watcher;
  std::string seen;
  QTimer::singleShot(0, [&] {
    QTest::keyClick(InputWidgetOf(Form->Edit1), Qt::Key_1);
    seen += "typed;";
    // Queued after the failed key press, so it fires only if the loop outlived the error. Its
    // close() is also what lets Run return.
    QTimer::singleShot(0, [&] {
      seen += "loop goes on;";
      InputWidgetOf(Form)->close();
    });
  });
  Application->Run();
  EXPECT_EQ(seen, "typed;loop goes on;");
  ASSERT_EQ(watcher.Boxes().size(), 1u);
  EXPECT_EQ(watcher.Boxes()[0].Text, "'1' is not a valid date and time.");
  // "Edit1" plus the typed 1: the character went in before OnChange threw, and the error doesn't
  // take it back.
  EXPECT_EQ(Form->Edit1->Text(), "Edit11") << "the typed text stays";
}

TEST_F(ApplicationTest, ClosingTheMainWindowEndsTheLoopWithoutAsking) {
  CreateMainForm();
  TMessageBoxWatcher watcher;
  QTimer::singleShot(0, [&] { InputWidgetOf(Form)->close(); });
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(watcher.Boxes().empty());
}

TEST_F(ApplicationTest, AnErrorInAClickHandlerIsShownAfterThePressTookEffect) {
  CreateMainForm();
  Show();
  TMessageBoxWatcher watcher;
  Form->Grid1->SetOnClick([](TObject*) { throw Exception("click failed"); });
  QTest::mouseClick(InputWidgetOf(Form->Grid1), Qt::LeftButton, {}, QPoint(20, 20));
  ProcessEvents();
  ASSERT_EQ(watcher.Boxes().size(), 1u);
  EXPECT_EQ(watcher.Boxes()[0].Text, "click failed.");
  EXPECT_EQ(Screen->ActiveControl(), Form->Grid1) << "the press before the error took effect";
}

}  // namespace
