// SPDX-License-Identifier: GPL-3.0-or-later
// What texts show and what a screen reader reads: captions and messages come from files a
// user can edit, so they show as plain text, and every control is read as it is shown.

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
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

}  // namespace
