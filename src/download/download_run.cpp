#include "download/download_run.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>

#include "config/config_state.h"
#include "download/download_texts.h"
#include "files/csv_export.h"
#include "files/data_files.h"
#include "i18n/local_settings.h"
#include "i18n/local_windows.h"
#include "link/link.h"
#include "link/link_state.h"
#include "link/port.h"
#include "model/datetime.h"
#include "model/device_table.h"
#include "model/link_core.h"
#include "model/logger_status.h"
#include "model/model_state.h"
#include "model/program_state.h"
#include "model/records.h"
#include "platform/clock/clock.h"
#include "platform/console/console.h"
#include "platform/paths/paths.h"
#include "platform/serial/rs232.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"
#include "views/views_state.h"

namespace {

// A logger that never answers is given up after as many ticks as the link's own handshake
// limit of a download; so is one that answers but never completes its identification.
constexpr int kHandshakeTicks = 45;
// The reply window of a configuration command is 5 ticks; a few more cover its sending.
constexpr int kClockTicks = 12;
// The slices in which a tick's wait handles the port's lines.
constexpr int kSliceMs = 2;

class Run {
 public:
  Run(const DownloadOptions& o, std::ostream& err, std::ostream& out, const DownloadPacing& pacing)
      : o_(o), err_(err), out_(out), pacing_(pacing) {}

  DownloadReport execute();

 private:
  // Lets the port's lines arrive for one tick's time, then runs the link's tick.
  void tick();
  // Ticks until `done` holds, at most `limit` ticks; true when it held.
  template <class Done>
  bool tickUntil(Done done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      tick();
    }
    return done();
  }
  void observe();
  void showLogger();
  void showProgress(bool last = false);
  bool handshakeDone() const { return monitorLink.handshake().complete(); }
  int expectedRecords() const;

  // --identify, --set-clock or both: the memory line, then the clock.
  DownloadReport identifyAndSetClock();
  DownloadReport setClock();
  DownloadReport download();
  DownloadReport noLogger() const;
  void writeRecords(DownloadReport& report);
  std::string defaultOutPath() const;

  const DownloadOptions& o_;
  std::ostream& err_;
  std::ostream& out_;
  DownloadPacing pacing_;
  DownloadFacts facts_;
  long long nextTick_ = 0;
  bool loggerShown_ = false;
  int progressShown_ = -1;
  int tenthShown_ = 0;
  bool stopAsked_ = false;
};

void Run::observe() {
  if (monitorLink.handshake().identified) facts_.identified = true;
  if (!ComIsOpen(linkState.portNo)) facts_.portLost = true;
  // The stop a user would press after so many records; later records are not stored.
  if (o_.stopAfter > 0 && !stopAsked_ && monitorLink.downloading() && monitorLink.expectingRecords() &&
      loggedData.loggedLength >= o_.stopAfter) {
    cEndCallBack(0, 0, EVENT_COMMIT, nullptr, 0, 0);
    stopAsked_ = true;
    facts_.stoppedOnLimit = true;
  }
}

void Run::tick() {
  if (nextTick_ == 0) nextTick_ = SteadyMilliseconds();
  nextTick_ += pacing_.tickMs;
  for (long long now = SteadyMilliseconds(); now < nextTick_; now = SteadyMilliseconds()) {
    WaitForEvents(static_cast<int>(std::min<long long>(kSliceMs, nextTick_ - now)));
    observe();
  }
  linkTick(EVENT_TIMER_TICK);
  // "D" has just gone out: the handshake is over and the records are asked for.
  if (monitorLink.downloadPhase() == DownloadPhase::receiving) facts_.recordsAsked = true;
  observe();
  if (!loggerShown_ && monitorLink.handshake().memoryRead) showLogger();
  showProgress();
}

int Run::expectedRecords() const { return recordsInChannel(currDeviceId, replyFields.eLength); }

void Run::showLogger() {
  loggerShown_ = true;
  facts_.expected = expectedRecords();
  if (o_.quiet) return;
  err_ << "ID=" << replyFields.eId << "\n"
       << downloadText("Model", "Model: %1 (model index %2)",
                       {replyFields.eDeviceName, std::to_string(currDeviceId)})
       << "\n"
       << memoryStatusText() << "\n";
  err_.flush();
}

void Run::showProgress(bool last) {
  const int n = loggedData.loggedLength;
  if (o_.quiet || !facts_.recordsAsked || n == progressShown_) return;
  if (!pacing_.progressInPlace) {
    // Each tenth of the records announced, and the count at the end.
    const int tenth = facts_.expected > 0 ? n * 10 / facts_.expected : 0;
    if (!last && (n == 0 || tenth == tenthShown_)) return;
    tenthShown_ = tenth;
  }
  progressShown_ = n;
  err_ << (pacing_.progressInPlace ? "\r" : "")
       << downloadText("Progress", "Downloading: %1 of %2 records",
                       {std::to_string(n), std::to_string(facts_.expected)})
       << (pacing_.progressInPlace ? "" : "\n");
  err_.flush();
}

DownloadReport Run::noLogger() const {
  DownloadReport report;
  report.exit = DownloadExit::noLogger;
  report.facts = facts_;
  // The link closes and re-opens a port whose logger does not answer: the port went away only
  // when it is still closed now.
  if (!ComIsOpen(linkState.portNo))
    report.message = downloadText("PortLost", "%1: the port went away", {o_.portText});
  else if (!facts_.identified)
    report.message = downloadText("NoLogger", "%1: no logger answered", {o_.portText});
  else
    report.message =
        downloadText("NoHandshake", "%1: the logger did not complete its identification", {o_.portText});
  return report;
}

DownloadReport Run::identifyAndSetClock() {
  tickUntil([this] { return handshakeDone(); }, kHandshakeTicks);
  if (!handshakeDone()) return noLogger();
  if (o_.identify) {
    out_ << memoryStatusText() << "\n";
    out_.flush();
  }
  if (o_.setClock) return setClock();
  DownloadReport report;
  report.facts = facts_;
  return report;
}

DownloadReport Run::setClock() {
  DownloadReport report;
  report.facts = facts_;
  const LocalTime t = Clock().now();
  std::uint32_t asked = 0;
  if (civil2CRtc(t.year, t.month, t.day, t.hour, t.minute, t.second, &asked) != 0 ||
      asked > kLastLoggerClock) {
    report.exit = DownloadExit::clockRefused;
    report.message = downloadText(
        "ClockOutOfRange",
        "The PC's clock (%1) lies outside the dates the logger can hold, %2 to %3: the clock is not set",
        {std::string(dateStr()) + " " + TimeStr(), clockText(0), clockText(kLastLoggerClock)});
    return report;
  }
  // The clock command converts the value in place for a logger that counts within three-year
  // blocks; the user is told the time asked for.
  loggerParams.rtcValue = asked;
  monitorLink.request(LinkRequest::setClock);
  bool sent = false;
  // The clock command stays outstanding until its reply window ends, which judges it.
  tickUntil(
      [&] {
        if (monitorLink.inFlight() == 'C') sent = true;
        return sent && monitorLink.inFlight() != 'C';
      },
      kClockTicks);
  report.facts = facts_;
  if (!sent || monitorLink.inFlight() == 'C' || monitorLink.unconfirmed()) {
    report.exit = DownloadExit::clockRefused;
    report.message =
        downloadText("ClockRefused", "%1: the logger did not acknowledge the new clock", {o_.portText});
  } else {
    char date[11];
    char time[9];
    cRtc2Rtc(asked, date, time);
    report.message = downloadText("ClockSet", "The logger's clock is set to %1 %2", {date, time});
  }
  return report;
}

DownloadReport Run::download() {
  // The monitor's Start button: the logger is identified again, then the records are asked for.
  cStartCallBack(0, 0, EVENT_COMMIT, nullptr, 0, 0);
  // Every tick without a record counts towards the end, so this ends; the bound covers a logger
  // that never stops sending.
  constexpr int kMostTicks = 1 << 20;
  tickUntil([] { return !monitorLink.downloading(); }, kMostTicks);
  showProgress(true);
  if (pacing_.progressInPlace && progressShown_ >= 0) err_ << "\n";
  facts_.received = loggedData.loggedLength;
  if (facts_.expected == 0) facts_.expected = expectedRecords();
  DownloadReport report;
  if (!facts_.recordsAsked) return noLogger();
  report.exit = classifyDownload(facts_);
  report.facts = facts_;
  writeRecords(report);
  return report;
}

std::string Run::defaultOutPath() const {
  std::string id;
  for (const char c : std::string(replyFields.eId))
    id += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
  if (id.empty()) id = "logger";
  const LocalTime t = Clock().now();
  return id + format("-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second) +
         (o_.csv ? ".csv" : ".txt");
}

void Run::writeRecords(DownloadReport& report) {
  LoggedData& d = loggedData;
  // Records that came between the stop and the logger falling silent are not kept.
  if (o_.stopAfter > 0) d.loggedLength = std::min(d.loggedLength, o_.stopAfter);
  const std::string path = o_.outPath.empty() ? defaultOutPath() : o_.outPath;
  const bool written = o_.csv ? ReplaceFileWhole(path, recordsAsCsv()) : writeDataFile(path);
  const std::string count = std::to_string(d.loggedLength);
  if (!written) {
    report.exit = DownloadExit::writeFailed;
    report.message = downloadText("WriteFailed", "%1: the file could not be written", {path});
    return;
  }
  report.outPath = path;
  report.written = d.loggedLength;
  if (report.exit == DownloadExit::endedEarly) {
    const std::string why = facts_.portLost ? downloadText("WhyPortLost", "the port went away")
                                            : downloadText("WhySilent", "the logger fell silent");
    report.message =
        downloadText("EndedEarly", "The download ended early (%1): %2 of %3 records written to %4",
                     {why, count, std::to_string(facts_.expected), path});
  } else {
    report.message = downloadText("Written", "%1 records written to %2", {count, path});
  }
}

DownloadReport Run::execute() {
  LinkState& l = linkState;
  l.portNo = o_.portNo;
  l.baudRate = o_.baud;
  SetComPortPathForRun(o_.portNo, o_.devicePath);
  const int opened = openLinkPort();
  if (opened < 0) {
    DownloadReport report;
    report.exit = DownloadExit::noPort;
    report.message = o_.portText + ": " + GetRS232ErrorString(opened);
    return report;
  }
  linkInit();
  DownloadReport report = o_.setClock || o_.identify ? identifyAndSetClock() : download();
  CloseCom(l.portNo);
  return report;
}

}  // namespace

DownloadExit classifyDownload(const DownloadFacts& f) {
  if (!f.identified || !f.recordsAsked) return DownloadExit::noLogger;
  if (f.stoppedOnLimit) return DownloadExit::ok;
  // A port that goes away after the last record has taken nothing.
  if (f.received < f.expected) return DownloadExit::endedEarly;
  return DownloadExit::ok;
}

void resetDownloadState() { resetProgramState(); }

DownloadReport runDownload(const DownloadOptions& options, std::ostream& err, std::ostream& out,
                           const DownloadPacing& pacing) {
  resetDownloadState();
  // No window: a pop-up of the link (a download that ended early, a localisation error) is
  // recorded and answered "no"; the downloader says what happened in its own words.
  SetDialogProvider(std::make_shared<ScriptedDialogs>());
  localInit();
  localized();
  localMainWindow();
  loadDownloadTexts();
  setStartUpValues();
  startRecordStore();
  return Run(options, err, out, pacing).execute();
}
