// SPDX-License-Identifier: GPL-3.0-or-later
// The save dialog with two file types: the name the user gets follows the type chosen, so a
// CSV export is never written under the data file's extension.

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/dialogs.h"

namespace {

TEST(SaveDialogTypes, ChoosingAnotherTypeChangesTheExtensionOfTheName) {
  // Windows of earlier tests that wait to be deleted must not take the dialog with them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  SetDialogProvider(MakeQtDialogProvider());
  FileSelectRequest request;
  request.defaultDirectory = folder.path().toStdString();
  request.defaultFileSpec = "20261214.txt";
  request.filterList = "ASCII files(*.txt);;CSV (*.csv)";
  request.buttonLabel = VAL_SAVE_BUTTON;
  request.restrictExtension = true;

  // The dialog is modal: act on it once it is up, as a user picking the type does.
  const struct {
    const char* filter;
    const char* name;
    const char* file;
  } cases[] = {{"CSV (*.csv)", "", "20261214.csv"},
               {"CSV (*.csv)", "export", "export.csv"},
               {"ASCII files(*.txt)", "", "20261214.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " " + c.name);
    QString suffix;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      dialog->selectNameFilter(QString::fromUtf8(c.filter));
      // A user's choice of type is announced by this signal; the program's own is not.
      emit dialog->filterSelected(QString::fromUtf8(c.filter));
      if (*c.name != '\0') dialog->selectFile(QString::fromUtf8(c.name));
      suffix = dialog->defaultSuffix();
      QMetaObject::invokeMethod(dialog, "accept");
    });
    std::string path;
    EXPECT_EQ(FileSelectPopupEx(request, path), VAL_NEW_FILE_SELECTED);
    EXPECT_EQ(QFileInfo(QString::fromStdString(path)).fileName().toStdString(), c.file);
    EXPECT_EQ(suffix.toStdString(), QFileInfo(QString::fromUtf8(c.file)).suffix().toStdString());
  }
  SetDialogProvider(nullptr);
}

}  // namespace
