// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard functions of clipboard.h over QClipboard.

#include "platform/ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

// Passes text between std::string and the desktop's clipboard as UTF-8; where Qt gives no
// clipboard object, setting does nothing and getting returns an empty string.
void SetClipboardText(const std::string& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setText(QString::fromStdString(text), QClipboard::Clipboard);
}

std::string GetClipboardText() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard == nullptr ? std::string() : clipboard->text(QClipboard::Clipboard).toStdString();
}
