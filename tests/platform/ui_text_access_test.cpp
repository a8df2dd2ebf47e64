// SPDX-License-Identifier: GPL-3.0-or-later
// What texts show and what a screen reader reads: captions and messages come from files a
// user can edit, so they show as plain text, and every control is read as it is shown.

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/panel_fixture.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/panel_internals.h"
#include "platform/ui/ui.h"

namespace {

// Markup that would change the look; an image named by a language file is never loaded.
const std::string kMarkup = "<b>bold</b><img src=\"velmo-no-such-image.png\">";

QString readerText(QWidget* w, QAccessible::Text what) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return a == nullptr ? QStringLiteral("<none>") : a->text(what);
}

class UiTextTest : public PanelFixture {};

TEST_F(UiTextTest, LabelsOfEveryPanelShowMarkupLiterally) {
  for (int id = 1; id <= 9; ++id) {
    const int h = load(id);
    ASSERT_GT(h, 0);
    for (QLabel* l : uiimpl::findPanel(h)->widget->findChildren<QLabel*>())
      EXPECT_EQ(l->textFormat(), Qt::PlainText)
          << "panel " << id << " label " << l->objectName().toStdString();
  }
  // A caption (buddy label), a text display and the status line, as the program sets them.
  const int h = load(1);
  SetCtrlAttribute(h, 25, ATTR_LABEL_TEXT, kMarkup);
  SetCtrlVal(h, 31, kMarkup);
  SetCtrlVal(h, 40, kMarkup);
  QLabel* caption = uiimpl::findControl(h, 25)->caption;
  for (QLabel* l :
       {caption, qobject_cast<QLabel*>(widgetOf(h, 31)), qobject_cast<QLabel*>(widgetOf(h, 40))}) {
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->textFormat(), Qt::PlainText);
    EXPECT_EQ(l->text().toStdString(), kMarkup);
  }
}

TEST_F(UiTextTest, MessagePopupsShowMarkupLiterally) {
  SetDialogProvider(MakeQtDialogProvider());
  QString shown;
  Qt::TextFormat format = Qt::RichText;
  // The pop-up is modal: look at it once it is up, then close it.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    shown = box->text();
    format = box->textFormat();
    box->accept();
  });
  MessagePopup("Title", kMarkup);
  SetDialogProvider(nullptr);
  EXPECT_EQ(shown.toStdString(), kMarkup);
  EXPECT_EQ(format, Qt::PlainText);
}

TEST_F(UiTextTest, PanelWithoutCloseCallbackHidesOnItsCloseBox) {
  const int h = load(3);
  DisplayPanel(h);
  ASSERT_TRUE(PanelVisible(h));
  uiimpl::findPanel(h)->widget->close();
  QApplication::processEvents();
  EXPECT_FALSE(PanelVisible(h));
  EXPECT_TRUE(PanelExists(h)) << "hidden, not discarded: the program shows it again";
}

// What a screen reader reads after the program sets captions and texts, as the language
// file and the updates do.
TEST_F(UiTextTest, ScreenReaderReadsWhatTheScreenShows) {
  const int h = load(1);
  SetCtrlVal(h, 11, "Kennung");  // the identifier group caption, set as a text
  SetCtrlVal(h, 31, "ID=ABC123");
  SetCtrlVal(h, 35, "21.5 C");
  SetCtrlVal(h, 36, "[2026-01-01 & 00:00:00");
  SetCtrlVal(h, 40, "COM4: gone");
  SetCtrlAttribute(h, 12, ATTR_LABEL_TEXT, "Datum");
  SetCtrlVal(h, 12, "2026-12-14");
  SetCtrlAttribute(h, 2, ATTR_LABEL_TEXT, "&Open");
  const struct {
    int control;
    const char* name;
    const char* description;  // nullptr: not checked
  } cases[] = {
      {11, "Kennung", nullptr},
      {31, "ID=ABC123", nullptr},
      {35, "21.5 C", nullptr},
      {36, "[2026-01-01 & 00:00:00", nullptr},
      {40, "COM4: gone", nullptr},
      {12, "Datum", "2026-12-14"},  // a captioned display: its caption, then its text
      {2, "Open", nullptr},
  };
  for (const auto& c : cases) {
    QWidget* w = widgetOf(h, c.control);
    ASSERT_NE(w, nullptr) << c.control;
    EXPECT_EQ(readerText(w, QAccessible::Name).toStdString(), c.name) << "control " << c.control;
    if (c.description != nullptr) {
      EXPECT_EQ(readerText(w, QAccessible::Description).toStdString(), c.description)
          << "control " << c.control;
    }
  }

  // A cleared status line reads as empty, not as the message it showed before.
  SetCtrlVal(h, 40, "");
  EXPECT_EQ(readerText(widgetOf(h, 40), QAccessible::Name).toStdString(), "");

  // The layer's own read-back gives the same to tests above it.
  std::string name, description;
  ASSERT_EQ(GetCtrlAccessibleText(h, 12, name, description), 0);
  EXPECT_EQ(name, "Datum");
  EXPECT_EQ(description, "2026-12-14");
  EXPECT_EQ(GetCtrlAccessibleText(h, 999, name, description), UIE_BAD_CONTROL);
}

// A screen reader names each field by its caption, and reads what it holds as its value: a
// ring is not named by its chosen item, and the parts of one entry say which part they hold.
// Each panel is read as a window of its own, named by its title.
TEST_F(UiTextTest, APanelIsReadAsAWindowByItsTitle) {
  for (int resource : {1, 8}) {
    const int h = load(resource);
    QWidget* window = uiimpl::findPanel(h)->widget;
    ASSERT_NE(window, nullptr);
    SetPanelAttribute(h, ATTR_TITLE, "Sample Window");
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(window);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Window) << resource;
    EXPECT_EQ(a->text(QAccessible::Name), "Sample Window") << resource;
  }
}

TEST_F(UiTextTest, EveryFieldIsNamedByItsCaptionAndReadByItsValue) {
  const struct {
    int panel;  // resource id
    int control;
    const char* name;
    const char* value;
  } cases[] = {
      {5, 3, "Sample Points", "16000"},  // a ring
      {5, 11, "Unit", "\u00b0C"},
      {1, 26, "Range", "1k"},
      {6, 4, "Baud Rate", "9600"},
      {5, 5, "Sample Rate, Hours", "0"},  // one entry in three fields
      {5, 6, "Sample Rate, Minutes", "0"},
      {5, 7, "Sample Rate, Seconds", "1"},
      {10, 9, "Temperature 2, Low limit", ""},  // a grid: its row, then its column
      {10, 14, "Temperature 1, Allowance (min)", ""},
      {8, 8, "High", "0.00"},  // named by the switch that turns it on
  };
  std::map<int, int> handleOf;
  for (const auto& c : cases) {
    if (!handleOf.count(c.panel)) handleOf[c.panel] = load(c.panel);
    QWidget* w = widgetOf(handleOf[c.panel], c.control);
    ASSERT_NE(w, nullptr) << c.panel << "/" << c.control;
    EXPECT_EQ(readerText(w, QAccessible::Name).toStdString(), c.name) << c.panel << "/" << c.control;
    EXPECT_EQ(readerText(w, QAccessible::Value).toStdString(), c.value) << c.panel << "/" << c.control;
  }

  // Every field of every window has a name of its own, not the value it shows.
  for (int id = 1; id <= 11; ++id) {
    const int h = handleOf.count(id) ? handleOf[id] : load(id);
    for (const auto& [control, c] : uiimpl::findPanel(h)->controls) {
      QWidget* w = c.widget;
      auto* ring = qobject_cast<QComboBox*>(w);
      if (ring == nullptr && qobject_cast<QAbstractSpinBox*>(w) == nullptr &&
          qobject_cast<QLineEdit*>(w) == nullptr)
        continue;
      const QString name = readerText(w, QAccessible::Name);
      EXPECT_FALSE(name.isEmpty()) << id << "/" << control;
      if (ring != nullptr && ring->count() > 0) {
        EXPECT_NE(name, ring->currentText()) << id << "/" << control;
        EXPECT_EQ(readerText(w, QAccessible::Value), ring->currentText()) << id << "/" << control;
        // A screen reader on this platform reads a ring's value as its text.
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(w)->textInterface();
        ASSERT_NE(text, nullptr) << id << "/" << control;
        EXPECT_EQ(text->text(0, text->characterCount()), ring->currentText()) << id << "/" << control;
      }
    }
  }

  // Captions and hints come from the language file: the names follow them.
  const int settings = handleOf[5];
  SetCtrlAttribute(settings, 5, ATTR_LABEL_TEXT, "\u91c7\u6837\u95f4\u9694");
  SetCtrlAttribute(settings, 6, ATTR_TOOLTIP_TEXT, "\u5206");
  EXPECT_EQ(readerText(widgetOf(settings, 6), QAccessible::Name).toStdString(),
            "\u91c7\u6837\u95f4\u9694\uff0c\u5206");
  EXPECT_EQ(readerText(widgetOf(settings, 7), QAccessible::Name).toStdString(),
            "\u91c7\u6837\u95f4\u9694\uff0cSeconds");
  SetCtrlAttribute(settings, 3, ATTR_LABEL_TEXT, "\u91c7\u6837\u70b9\u6570");
  SetCtrlIndex(settings, 3, 1);
  EXPECT_EQ(readerText(widgetOf(settings, 3), QAccessible::Name).toStdString(), "\u91c7\u6837\u70b9\u6570");
  EXPECT_EQ(readerText(widgetOf(settings, 3), QAccessible::Value),
            widgetOf<QComboBox>(settings, 3)->itemText(1));
  const int limits = handleOf[10];
  SetCtrlVal(limits, 3, "Probe");
  EXPECT_EQ(readerText(widgetOf(limits, 9), QAccessible::Name).toStdString(), "Probe, Low limit");
  SetCtrlVal(limits, 3, "\u6e29\u5ea6 2");
  EXPECT_EQ(readerText(widgetOf(limits, 9), QAccessible::Name).toStdString(), "\u6e29\u5ea6 2\uff0cLow limit")
      << "joined by the comma of the captions' script";
}

int commits = 0;
int countCommit(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) ++commits;
  return 0;
}

// A double underscore in a button's caption marks the letter after it as the shortcut: shown
// underlined without the underscores, read without them, and pressed with Alt and the letter.
TEST_F(UiTextTest, DoubleUnderscoreMarksAButtonsShortcut) {
  commits = 0;
  RegisterCallback("cFileCallBack", countCommit);
  const int h = load(2);  // the group window, whose form writes "__A File"
  auto* a = widgetOf<QPushButton>(h, 10);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text().toStdString(), "&A File");
  EXPECT_EQ(readerText(a, QAccessible::Name).toStdString(), "A File");

  const struct {
    const char* caption;
    const char* shown;  // Qt's caption: "&" before the shortcut's letter
    const char* read;
  } cases[] = {
      {"__B \u6587\u4ef6", "&B \u6587\u4ef6", "B \u6587\u4ef6"},
      {"Save __As", "Save &As", "Save As"},
      {"__C Tom & Jerry", "&C Tom && Jerry", "C Tom & Jerry"},
      {"No shortcut", "No shortcut", "No shortcut"},
      {"Trailing __", "Trailing __", "Trailing __"},
      {"A  my__file.txt", "A  my__file.txt", "A  my__file.txt"},  // a file name, not a mark
  };
  for (const auto& c : cases) {
    SetCtrlAttribute(h, 11, ATTR_LABEL_TEXT, c.caption);
    QWidget* b = widgetOf(h, 11);
    EXPECT_EQ(qobject_cast<QPushButton*>(b)->text().toStdString(), c.shown) << c.caption;
    EXPECT_EQ(readerText(b, QAccessible::Name).toStdString(), c.read) << c.caption;
  }

  SetCtrlAttribute(h, 11, ATTR_LABEL_TEXT, "__B \u6587\u4ef6");
  DisplayPanel(h);
  QWidget* window = uiimpl::findPanel(h)->widget;
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  // A shortcut presses the button as a click does, shown pressed for a moment first.
  QTest::keyClick(window, Qt::Key_B, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([] { return commits == 1; })) << "Alt+B presses the button";
  QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([] { return commits == 2; })) << "Alt+A presses the form's own";
}

}  // namespace
