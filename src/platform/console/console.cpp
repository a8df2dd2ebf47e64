// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/console/console.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocale>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {
QtMessageHandler previousHandler = nullptr;

void dropSessionlessNote(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
    return;
  if (previousHandler != nullptr) {
    previousHandler(type, context, message);
    return;
  }
  const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit();
  std::fprintf(stderr, "%s\n", text.constData());
  std::fflush(stderr);
}

int storedArgc = 1;
char storedName[] = "velmo-download";
char* storedArgv[] = {storedName, nullptr};
}  // namespace

void DropSessionlessNotes() {
  // Put in front of the handler installed now, unless that is this one already.
  const QtMessageHandler previous = qInstallMessageHandler(dropSessionlessNote);
  if (previous != dropSessionlessNote) previousHandler = previous;
}

int InitConsoleApplication(int& argc, char** argv) {
  DropSessionlessNotes();
  if (QCoreApplication::instance() != nullptr) return 0;
  // The application keeps references to argc/argv for its whole life.
  if (argc > 0 && argv != nullptr && argv[0] != nullptr) storedArgv[0] = argv[0];
  new QCoreApplication(storedArgc, storedArgv);
  QLocale::setDefault(QLocale::c());
  return 0;
}

void WaitForEvents(int ms) {
  if (QCoreApplication::instance() == nullptr) {
    QThread::msleep(static_cast<unsigned long>(ms));
    return;
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Serial bytes arrive as socket notifications: a short sleep between passes is enough for a
  // line at any baud rate the loggers use, and keeps the loop off the processor.
  QThread::msleep(static_cast<unsigned long>(ms));
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

long long SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

long ResidentMemoryKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) != 0) continue;
    std::istringstream in(line.substr(6));
    long kb = -1;
    in >> kb;
    return in ? kb : -1;
  }
  return -1;
}
