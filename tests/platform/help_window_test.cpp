// SPDX-License-Identifier: GPL-3.0-or-later
// The user guide in a window of the program: its links as a reader clicks them, one window,
// and Escape to close it.

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/ui/help_window.h"
#include "platform/ui/ui.h"

namespace {

// Filled by recordDesktop while SetUp's opener is in place, and emptied there before each test, so
// an entry found by a test comes from that test's own clicks.
std::vector<std::string> handedToDesktop;
// Takes the place of the desktop's opener: it notes the target and returns 0, so a clicked link
// starts no browser or mail program.
int recordDesktop(const std::string& what) {
  handedToDesktop.push_back(what);
  return 0;
}

// Hidden windows count too, because Qt lists a top-level widget until it is destroyed. That is why
// a closed guide still gives a count of 1.
std::vector<QTextBrowser*> helpWindows() {
  std::vector<QTextBrowser*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QTextBrowser*>(w); b != nullptr && b->objectName() == "helpWindow")
      found.push_back(b);
  return found;
}

// The text of the block at the top of the window's view.
QString topLine(QTextBrowser* b) { return b->cursorForPosition(QPoint(4, 4)).block().text(); }

class HelpWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Contents at the top, a far section with enough text after it to come to the top.
    std::ofstream out(path);
    out << "<html><body><h1>Guide</h1><p><a href=\"#far\">Far section</a> <a "
           "href=\"https://example.org/guide\">web</a> <a href=\"mailto:help@example.org\">mail</a></p>";
    // Pushes the far heading well below the view, so topLine can name it only after the window has
    // scrolled.
    for (int i = 0; i < 150; ++i) out << "<p>Filler " << i << "</p>";
    out << "<h2 id=\"far\">Far section</h2>";
    for (int i = 0; i < 150; ++i) out << "<p>After " << i << "</p>";
    out << "</body></html>";
    out.close();
    handedToDesktop.clear();
    SetDocumentOpener(recordDesktop);
  }
  void TearDown() override {
    SetDocumentOpener(nullptr);
    // The next test may expect no window at all, so this one has to go now rather than when the
    // program ends; events still queued are then handled.
    DiscardHelpWindow();
    QApplication::processEvents();
    std::filesystem::remove(path);
  }
  // Clicks the link to `href` where it shows in the window.
  static void clickLink(QTextBrowser* b, const QString& href) {
    // Goes through the text runs of each paragraph and takes the first whose link target equals
    // `href`. The link must be in view, since the click lands on a point of the viewport.
    for (QTextBlock block = b->document()->begin(); block.isValid(); block = block.next())
      for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().anchorHref() == href) {
          QTextCursor at(b->document());
          // One character into the link, between "F" and "a" of "Far section", so the click falls
          // on its text and not on its edge.
          at.setPosition(it.fragment().position() + 1);
          QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, b->cursorRect(at).center());
          return;
        }
    ADD_FAILURE() << "no link to " << href.toStdString();
  }
  // Gives null unless exactly one guide window exists, so callers assert on the result before
  // using it.
  QTextBrowser* show() {
    EXPECT_EQ(ShowHelpWindow(path, "The guide"), 0);
    const std::vector<QTextBrowser*> windows = helpWindows();
    return windows.size() == 1 ? windows[0] : nullptr;
  }

  // The process id keeps test programs running at the same time from sharing a file; tests within
  // one process reuse the name.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("velmo-help-test-" + std::to_string(getpid()) + ".html"))
          .string();
};

TEST_F(HelpWindow, AnInternalLinkMovesWithinTheGuideAndNothingGoesToTheDesktop) {
  QTextBrowser* b = show();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(HelpWindowVisible());
  EXPECT_EQ(HelpWindowTitle(), "The guide");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(HelpWindowText().rfind("Guide\n", 0), 0u) << "the first heading comes first";
  ASSERT_EQ(topLine(b), "Guide");

  clickLink(b, "#far");
  EXPECT_TRUE(QTest::qWaitFor([&] { return topLine(b) == "Far section"; }, 2000)) << topLine(b).toStdString();
  EXPECT_TRUE(handedToDesktop.empty());
  EXPECT_EQ(helpWindows().size(), 1u);
}

TEST_F(HelpWindow, WebAndMailLinksGoToTheDesktopAndTheGuideStays) {
  QTextBrowser* b = show();
  ASSERT_NE(b, nullptr);
  clickLink(b, "https://example.org/guide");
  clickLink(b, "mailto:help@example.org");
  EXPECT_EQ(handedToDesktop,
            (std::vector<std::string>{"https://example.org/guide", "mailto:help@example.org"}));
  // Had the window followed either link itself, the guide's text would have been replaced.
  EXPECT_EQ(HelpWindowText().rfind("Guide\n", 0), 0u);
  EXPECT_EQ(topLine(b), "Guide");
}

TEST_F(HelpWindow, OneWindowThatEscapeClosesAndThatReopensWhereTheReaderWas) {
  QTextBrowser* b = show();
  ASSERT_NE(b, nullptr);
  clickLink(b, "#far");
  ASSERT_EQ(topLine(b), "Far section");

  QTest::keyClick(b, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([] { return !HelpWindowVisible(); }, 2000));

  // Comparing pointers shows that Escape hid the window instead of destroying it; the second call
  // covers showing it while it is already open.
  EXPECT_EQ(show(), b) << "the same window again";
  EXPECT_EQ(show(), b);
  EXPECT_TRUE(HelpWindowVisible());
  EXPECT_EQ(topLine(b), "Far section");

  b->close();  // its close box
  EXPECT_FALSE(HelpWindowVisible());
  EXPECT_EQ(helpWindows().size(), 1u);
}

TEST_F(HelpWindow, AGuideThatIsNotThereOpensNothing) {
  EXPECT_EQ(ShowHelpWindow(path + ".missing", "The guide"), UIE_FILE);
  EXPECT_FALSE(HelpWindowVisible());
  // Holds only because TearDown discards the window of the test before.
  EXPECT_TRUE(helpWindows().empty());
  EXPECT_TRUE(handedToDesktop.empty());
}

}  // namespace
