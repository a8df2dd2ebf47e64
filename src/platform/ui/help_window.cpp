// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/help_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>

#include "platform/ui/panel_internals.h"

namespace {

QPointer<QTextBrowser>& helpWindow() {
  static QPointer<QTextBrowser> window;
  return window;
}

// A page of the guide at a readable width, never larger than the screen.
QSize readingSize() {
  QSize size(760, 820);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() * 0.9);
  return size;
}

// Escape closes the guide, as it closes a dialog.
class HelpBrowser : public QTextBrowser {
 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      close();
      return;
    }
    QTextBrowser::keyPressEvent(event);
  }
};

QTextBrowser* makeHelpWindow() {
  auto* window = new HelpBrowser;
  window->setObjectName(QStringLiteral("helpWindow"));
  // Anchors of the guide move within it; the web and mail go to the desktop's programs.
  window->setOpenLinks(false);
  QObject::connect(window, &QTextBrowser::anchorClicked, window, [window](const QUrl& link) {
    const QUrl target = window->source().resolved(link);
    if (target.isLocalFile())
      window->setSource(target);
    else
      OpenLink(target.toString().toStdString());
  });
  window->resize(readingSize());
  uiimpl::centreWindowOver(window, QApplication::activeWindow());
  return window;
}

}  // namespace

int ShowHelpWindow(const std::string& path, const std::string& title) {
  if (QApplication::instance() == nullptr) return UIE_NOT_INITIALISED;
  const QFileInfo file(QString::fromStdString(path));
  if (!file.isFile()) return UIE_FILE;
  QPointer<QTextBrowser>& window = helpWindow();
  if (window.isNull()) window = makeHelpWindow();
  const QUrl document = QUrl::fromLocalFile(file.absoluteFilePath());
  // The same guide again keeps the place the reader had come to.
  if (window->source().adjusted(QUrl::RemoveFragment) != document) window->setSource(document);
  const QString caption = QString::fromStdString(title);
  window->setWindowTitle(caption);
  window->setAccessibleName(caption);
  window->show();
  window->raise();
  window->activateWindow();
  return 0;
}

bool HelpWindowVisible() { return !helpWindow().isNull() && helpWindow()->isVisible(); }

std::string HelpWindowTitle() {
  return helpWindow().isNull() ? std::string() : helpWindow()->windowTitle().toStdString();
}

std::string HelpWindowText() {
  return helpWindow().isNull() ? std::string() : helpWindow()->toPlainText().toStdString();
}

void DiscardHelpWindow() { delete helpWindow().data(); }
