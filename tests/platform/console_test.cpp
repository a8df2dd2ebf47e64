// SPDX-License-Identifier: GPL-3.0-or-later
// Programs without a window: what of Qt's messages reaches standard error.

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <string>
#include <vector>

#include "platform/console/console.h"

namespace {

std::vector<std::string> caught;

void catchMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
  caught.push_back(message.toStdString());
}

}  // namespace

// Qt's note of a missing XDG_RUNTIME_DIR (cron, a system service) is dropped; every other
// message, about the runtime folder too, reaches the handler installed before.
TEST(SessionlessNotesTest, OnlyTheNoteOfAMissingRuntimeFolderIsDropped) {
  qInstallMessageHandler(catchMessage);
  DropSessionlessNotes();
  qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-velmo'");
  qWarning("QStandardPaths: wrong permissions on runtime directory /tmp/x, 0755 instead of 0700");
  qInfo("QStandardPaths: XDG_RUNTIME_DIR not set, said as information");
  qCritical("the database is locked");
  // Qt's own handler again, behind this one.
  qInstallMessageHandler(nullptr);
  DropSessionlessNotes();
  EXPECT_EQ(caught,
            (std::vector<std::string>{
                "QStandardPaths: wrong permissions on runtime directory /tmp/x, 0755 instead of 0700",
                "QStandardPaths: XDG_RUNTIME_DIR not set, said as information", "the database is locked"}));
}
