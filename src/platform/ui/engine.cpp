// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QUrl>
#include <memory>
#include <vector>

#include "platform/console/console.h"
#include "platform/ui/help_window.h"
#include "platform/ui/panel_internals.h"
#include "platform/ui/widgets/progress_control.h"

namespace {
bool quitRequested = false;
int quitCode = 0;
DocumentOpener documentOpener = nullptr;
int storedArgc = 1;
char storedName[] = "velmo";
char* storedArgv[] = {storedName, nullptr};
QTranslator* standardTexts = nullptr;  // Qt's own texts in the language file's language
std::string standardTextLocale;
}  // namespace

int InitUserInterface(int& argc, char** argv) {
  if (QApplication::instance() != nullptr) return 0;
  // QApplication keeps references to argc/argv for its whole life.
  if (argc > 0 && argv != nullptr && argv[0] != nullptr) {
    storedArgc = 1;
    storedArgv[0] = argv[0];
  }
  DropSessionlessNotes();
  auto* app = new QApplication(storedArgc, storedArgv);
  // Windows close only when the program says so (close boxes are events of their panel).
  app->setQuitOnLastWindowClosed(false);
  // Numeric fields show and take numbers with ".", as every file and readout of the program
  // does, whatever the desktop's language.
  QLocale::setDefault(QLocale::c());
  return 0;
}

int RunUserInterface() {
  if (QApplication::instance() == nullptr) return UIE_NOT_INITIALISED;
  // A quit asked before the loop starts (while start-up still works) ends the run at once:
  // Qt forgets an exit asked while no loop runs.
  if (quitRequested) return quitCode;
  return QApplication::exec();
}

int QuitUserInterface(int code) {
  if (QApplication::instance() == nullptr) return UIE_NOT_INITIALISED;
  quitRequested = true;
  quitCode = code;
  QApplication::exit(code);
  return 0;
}

int SetStandardTextLanguage(const std::string& locale) {
  auto* app = QApplication::instance();
  if (app == nullptr) return UIE_NOT_INITIALISED;
  if (standardTexts != nullptr) {
    QCoreApplication::removeTranslator(standardTexts);
    delete standardTexts;
    standardTexts = nullptr;
  }
  standardTextLocale.clear();
  if (locale.empty()) return 0;
  auto translator = std::make_unique<QTranslator>(app);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(locale), folder)) return UIE_FILE;
  standardTexts = translator.release();
  QCoreApplication::installTranslator(standardTexts);
  standardTextLocale = locale;
  return 0;
}

std::string StandardTextLanguage() { return standardTextLocale; }

void ProcessSystemEvents() {
  if (QApplication::instance() != nullptr) QApplication::processEvents();
}

void CloseUserInterface() {
  std::vector<int> handles;
  for (const auto& [h, p] : uiimpl::panels()) handles.push_back(h);
  for (int h : handles) DiscardPanel(h);
  handles.clear();
  for (const auto& [h, m] : uiimpl::menuBars()) handles.push_back(h);
  for (int h : handles) DiscardMenuBar(h);
  DiscardHelpWindow();
}

bool QuitRequested() { return quitRequested; }
void ResetQuitRequest() { quitRequested = false; }

void SetDocumentOpener(DocumentOpener opener) { documentOpener = opener; }

int OpenDocument(const std::string& path) {
  if (documentOpener != nullptr) return documentOpener(path);
  const QFileInfo info(QString::fromStdString(path));
  if (!info.exists()) return UIE_FILE;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? 0 : UIE_FILE;
}

int OpenLink(const std::string& url) {
  if (documentOpener != nullptr) return documentOpener(url);
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(url))) ? 0 : UIE_FILE;
}

int RefreshCtrlNow(int panel, int control) {
  uiimpl::Control* c = uiimpl::findControl(panel, control);
  if (c == nullptr) return uiimpl::findPanel(panel) == nullptr ? UIE_BAD_PANEL : UIE_BAD_CONTROL;
  QWidget* w = c->widget;
  QWidget* top = w->window();
  if (!top->isVisible()) return 0;
  // A control just shown or hidden moves its neighbours: the window is laid out first, and
  // when that moved anything the whole row the control sits in is painted. Otherwise only the
  // control is: a row of the main window costs several times a bar.
  QLayout* layout = top->layout();
  if (layout != nullptr && layout->activate()) {
    QWidget* parent = w->parentWidget() != nullptr ? w->parentWidget() : w;
    parent->repaint(QRect(0, w->y(), parent->width(), w->height()));
  } else {
    w->repaint();
  }
  return 0;
}

int GetCtrlRedrawCounts(int panel, int control, int& changes, int& paints) {
  uiimpl::Control* c = uiimpl::findControl(panel, control);
  if (c == nullptr) return uiimpl::findPanel(panel) == nullptr ? UIE_BAD_PANEL : UIE_BAD_CONTROL;
  auto* bar = qobject_cast<ProgressControl*>(c->widget.data());
  if (bar == nullptr) return UIE_BAD_CONTROL;
  changes = bar->changes();
  paints = bar->paints();
  return 0;
}
