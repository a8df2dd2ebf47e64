// SPDX-License-Identifier: GPL-3.0-or-later
// The buttons Qt itself captions (Yes, No, OK, Open, Save, Cancel) speak the language the
// program asked for, in every dialog the program shows through its dialog provider.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"

namespace {

// A text with a CJK ideograph in it.
bool hasChinese(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
  return false;
}

// The captions of the buttons of the modal dialog `show` opens; the dialog is then closed.
std::vector<QString> buttonsOf(const std::function<void()>& show) {
  std::vector<QString> captions;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->isVisible()) captions.push_back(b->text());
    dialog->reject();
  });
  show();
  return captions;
}

class StandardTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    // Windows of earlier tests that wait to be deleted must not take the dialog with them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetDialogProvider(MakeQtDialogProvider());
  }
  void TearDown() override {
    SetStandardTextLanguage("");
    SetDialogProvider(nullptr);
  }
};

TEST_F(StandardTexts, ButtonsOfEveryDialogFollowTheLanguage) {
  FileSelectRequest open;
  open.defaultDirectory = QDir::tempPath().toStdString();
  open.filterList = "ASCII files(*.txt)";
  FileSelectRequest save = open;
  save.buttonLabel = VAL_SAVE_BUTTON;
  const struct {
    const char* dialog;
    std::function<void()> show;
  } dialogs[] = {
      {"message", [] { MessagePopup("Title", "Text"); }},
      {"question", [] { ConfirmPopup("Title", "Question?"); }},
      {"open file",
       [&] {
         std::string path;
         FileSelectPopupEx(open, path);
       }},
      {"save file",
       [&] {
         std::string path;
         FileSelectPopupEx(save, path);
       }},
  };

  ASSERT_EQ(SetStandardTextLanguage("zh_CN"), 0) << "Qt's Chinese translation (qt6-translations-l10n)";
  EXPECT_EQ(StandardTextLanguage(), "zh_CN");
  for (const auto& d : dialogs) {
    const std::vector<QString> captions = buttonsOf(d.show);
    ASSERT_FALSE(captions.empty()) << d.dialog;
    for (const QString& caption : captions)
      EXPECT_TRUE(hasChinese(caption)) << d.dialog << ": \"" << caption.toStdString() << "\"";
  }

  // Back to Qt's English: the translation loaded before is gone.
  EXPECT_EQ(SetStandardTextLanguage(""), 0);
  EXPECT_EQ(StandardTextLanguage(), "");
  for (const auto& d : dialogs)
    for (const QString& caption : buttonsOf(d.show))
      EXPECT_FALSE(hasChinese(caption)) << d.dialog << ": \"" << caption.toStdString() << "\"";
}

TEST_F(StandardTexts, ALanguageQtHasNoTranslationForKeepsEnglish) {
  ASSERT_EQ(SetStandardTextLanguage("zh_CN"), 0);
  EXPECT_EQ(SetStandardTextLanguage("xx_YY"), UIE_FILE);
  EXPECT_EQ(StandardTextLanguage(), "");
  const std::vector<QString> captions = buttonsOf([] { ConfirmPopup("Title", "Question?"); });
  ASSERT_EQ(captions.size(), 2U);
  for (const QString& caption : captions) EXPECT_FALSE(hasChinese(caption)) << caption.toStdString();
}

}  // namespace
