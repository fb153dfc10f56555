// What assistive technology calls the program's parts: a control by its
// Name, a form by its caption, the application by its title.
#include <QAccessible>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "TestForms.h"
#include "widgetset/qt/QtText.h"

namespace {

// A control without an accessible interface yields "(none)", so the comparison fails with a
// readable text instead of a null pointer being followed.
AnsiString AccessibleNameOf(TWinControl* control) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(dynamic_cast<QWidget*>(control->Native()));
  return iface ? FromQString(iface->text(QAccessible::Name)) : AnsiString("(none)");
}

using AccessibleNameTest = MainFormTest;

TEST_F(AccessibleNameTest, AControlIsKnownByItsNameAndAFormByItsCaption) {
  CreateMainForm();
  EXPECT_EQ(AccessibleNameOf(Form->Edit1), "Edit1");
  EXPECT_EQ(AccessibleNameOf(Form->Grid1), "Grid1");
  EXPECT_EQ(AccessibleNameOf(Form->Panel1), "Panel1");
  EXPECT_EQ(AccessibleNameOf(Form), "MainForm");

  TEdit* edit = Form->Edit1;
  edit->SetName("SearchEdit");
  EXPECT_EQ(AccessibleNameOf(edit), "SearchEdit");
  Form->SetCaption("\xA4\xA4\xA4\xE5");
  EXPECT_EQ(AccessibleNameOf(Form), "\xA4\xA4\xA4\xE5");
  Form->SetName("RenamedForm");
  EXPECT_EQ(AccessibleNameOf(Form), "\xA4\xA4\xA4\xE5") << "a form keeps its caption as its name";
}

TEST_F(AccessibleNameTest, ANewNativeIsNamedToo) {
  CreateMainForm();
  TEdit* edit = new TEdit(Form);
  // The name is given before the parent, so no later renaming can pass it on; the native has to
  // receive it when it is made.
  edit->SetName("LateEdit");
  edit->SetParent(Form);
  EXPECT_EQ(AccessibleNameOf(edit), "LateEdit");
}

TEST(ApplicationTitleTest, IsTheApplicationsNameOnTheDesktop) {
  // The application object is shared by all tests in the process, so its title is kept here and
  // put back at the end.
  const AnsiString title = Application->Title();
  Application->SetTitle("\xA4\xA4\xA4\xE5 Quillmark");
  EXPECT_EQ(QCoreApplication::applicationName().toStdString(), "\xE4\xB8\xAD\xE6\x96\x87 Quillmark");
  // Overwriting Qt's name behind the application's back proves that Initialize sets it again from
  // the title. The title goes in as AnsiString bytes, while toStdString returns UTF-8, hence the
  // different literals.
  QCoreApplication::setApplicationName("something else");
  Application->Initialize();
  EXPECT_EQ(QCoreApplication::applicationName().toStdString(), "\xE4\xB8\xAD\xE6\x96\x87 Quillmark");
  Application->SetTitle(title);
  EXPECT_EQ(FromQString(QCoreApplication::applicationName()), title);
}

}  // namespace
