// The edit's text as assistive technology walks it: every boundary at every
// offset of Chinese, Latin and mixed texts answers, with the segments our
// boundaries give. The toolkit's own word search never returned in a run
// of Chinese characters and froze the program; a watchdog ends the run
// with a failure should that come back, rather than letting it hang.
#include <QAccessible>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstdio>
#include <mutex>
#include <thread>

#include "QtTestSupport.h"
#include "TestForms.h"
#include "rtl/AnsiString.h"

namespace {

// Ends the process with a message unless disarmed within the deadline: a
// call that never returns holds the thread the test runs on.
class TWatchdog {
 public:
  explicit TWatchdog(const char* what) : Thread_([this, what] {
    std::unique_lock lock(Mutex_);
    if (!Disarmed_.wait_for(lock, std::chrono::seconds(60), [this] { return Done_; })) {
      std::fprintf(stderr, "FAILED: %s did not return\n", what);
      std::_Exit(1);
    }
  }) {}
  ~TWatchdog() {
    {
      std::lock_guard lock(Mutex_);
      Done_ = true;
    }
    Disarmed_.notify_one();
    Thread_.join();
  }

 private:
  std::mutex Mutex_;
  std::condition_variable Disarmed_;
  bool Done_ = false;
  std::thread Thread_;
};

using AccessibleEditTextTest = MainFormTest;

TEST_F(AccessibleEditTextTest, EveryBoundaryAtEveryOffsetAnswersForChineseLatinAndMixedTexts) {
  CreateMainForm();
  Show();
  auto* line = dynamic_cast<QLineEdit*>(Form->Edit1->Native());
  ASSERT_NE(line, nullptr);
  QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(line);
  ASSERT_NE(edit, nullptr);
  QAccessibleTextInterface* text = edit->textInterface();
  ASSERT_NE(text, nullptr);
  const struct {
    const char* utf8;
    int wordsAtEachOffset;  // how many different words the offsets 0..n-1 name
  } texts[] = {{"花生", 2}, {"4713939534091", 1}, {"花生 ab12，米", 6}, {"花", 1}, {"", 0}};
  const QAccessible::TextBoundaryType boundaries[] = {
      QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
      QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};
  for (const auto& t : texts) {
    Form->Edit1->SetText(Utf8ToAnsi(t.utf8));
    const QString shown = QString::fromUtf8(t.utf8);
    ASSERT_EQ(text->characterCount(), shown.size()) << t.utf8;
    const TWatchdog watchdog("the edit's text interface");
    QStringList words;
    for (QAccessible::TextBoundaryType boundary : boundaries) {
      for (int offset = 0; offset <= shown.size(); ++offset) {
        line->setCursorPosition(offset);
        int start = -2, end = -2;
        const QString at = text->textAtOffset(offset, boundary, &start, &end);
        EXPECT_EQ(at, shown.mid(start, end - start)) << t.utf8 << " offset " << offset;
        if (offset < shown.size()) {
          EXPECT_TRUE(start <= offset && offset < end) << t.utf8 << " boundary " << boundary << " offset " << offset;
          if (boundary == QAccessible::WordBoundary && !words.contains(at)) words << at;
        }
        const QString before = text->textBeforeOffset(offset, boundary, &start, &end);
        if (!before.isEmpty()) {
          EXPECT_EQ(before, shown.mid(start, end - start)) << t.utf8;
        }
        const QString after = text->textAfterOffset(offset, boundary, &start, &end);
        if (!after.isEmpty()) {
          EXPECT_EQ(after, shown.mid(start, end - start)) << t.utf8;
        }
      }
    }
    EXPECT_EQ(words.size(), t.wordsAtEachOffset) << t.utf8 << ": " << words.join("|").toStdString();
  }
}

}  // namespace
