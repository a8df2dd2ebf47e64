// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/download_run.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ostream>

#include "archive/archive.h"
#include "archive/stored_limits.h"
#include "archive/witness.h"
#include "core/csv_export.h"
#include "core/data_file_format.h"
#include "core/datetime.h"
#include "core/decoding.h"
#include "core/more_texts.h"
#include "download/download_texts.h"
#include "platform/clock/clock.h"
#include "platform/console/console.h"
#include "platform/paths/paths.h"
#include "platform/serial/line_reads.h"
#include "platform/serial/rs232.h"
#include "platform/text/text.h"
#include "protocol/logger_link.h"
#include "protocol/models.h"
#include "report/report_command.h"
#include "report/trip_report.h"

namespace {

// `pattern` with "{name}" replaced by `value` (and a second pair, when given).
std::string replacedText(std::string pattern, const std::string& name, const std::string& value,
                         const std::string& name2 = {}, const std::string& value2 = {}) {
  for (const auto& [n, v] : {std::pair{name, value}, std::pair{name2, value2}}) {
    if (n.empty()) continue;
    const std::string mark = "{" + n + "}";
    for (std::size_t at = pattern.find(mark); at != std::string::npos; at = pattern.find(mark, at + v.size()))
      pattern.replace(at, mark.size(), v);
  }
  return pattern;
}

// The reply window of a configuration command is 5 ticks; a few more cover its sending.
constexpr int kClockTicks = 12;
// The slices in which a tick's wait handles the port's lines.
constexpr int kSliceMs = 2;
constexpr int kQueueBytes = 1024;
constexpr int kCR = 13;

// The serial port as the link sees it: the lines that arrive go to the link one for each CR.
class DownloadPort final : public LinkPort {
 public:
  DownloadPort(int port, int baud, LoggerLink& link) : port_(port), baud_(baud), link_(link) {}

  // Opens the port with the logger's line settings; 0 or negative.
  int open() {
    const int r = OpenComConfig(port_, "", baud_, 0, 8, 1, kQueueBytes, kQueueBytes);
    if (r < 0) return r;
    SetComTime(port_, 1.0);
    FlushInQ(port_);
    FlushOutQ(port_);
    link_.forgetPartLine();
    InstallComCallback(port_, LWRS_RXFLAG, 0, kCR, &DownloadPort::lineNoticed, this);
    return 0;
  }
  int number() const { return port_; }

  void send(std::string_view bytes) override { ComWrt(port_, bytes.data(), static_cast<int>(bytes.size())); }
  bool isOpen() const override { return ComIsOpen(port_); }
  void reopen() override {
    CloseCom(port_);
    open();
  }
  std::string takeQueued() override { return readQueuedLines(port_, kMaxReplyLineBytes); }

 private:
  static void lineNoticed(int port, int, void* data) {
    LoggerLink& link = static_cast<DownloadPort*>(data)->link_;
    link.bytesReceived(readNoticedLine(port, static_cast<int>(link.partLength()), kMaxReplyLineBytes));
  }

  int port_;
  int baud_;
  LoggerLink& link_;
};

class Run final : public LinkObserver {
 public:
  Run(const DownloadOptions& o, std::ostream& err, std::ostream& out, const DownloadPacing& pacing)
      : o_(o), err_(err), out_(out), pacing_(pacing), port_(o.portNo, o.baud, link_) {
    link_.bind(port_, *this);
  }

  DownloadReport execute();

  // ---- what the link reports ----
  int modelIndex() const override { return records_.model; }
  void identified(const Identification& i) override;
  void memoryStatus(const MemoryStatus& m) override;
  bool record(const RecordReply& d, int lineBytes) override;
  void recordsAsked() override { facts_.recordsAsked = true; }
  void downloadEnded(DownloadOutcome) override { ended_ = true; }
  void commandSent(char command) override {
    if (command == 'C') clockSent_ = true;
  }
  void replyWindowEnded(char command, bool unanswered) override {
    if (command != 'C') return;
    clockJudged_ = true;
    clockRefused_ = unanswered;
  }
  std::string commandBytes(char command) override;

 private:
  // The serial layer closed the port for good.
  static void portLost(int port, int error);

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
  bool handshakeDone() const { return link_.handshake().complete(); }
  int expectedRecords() const { return recordsInChannel(records_.model, records_.values); }

  // --identify, --set-clock or both: the memory line, then the clock.
  DownloadReport identifyAndSetClock();
  DownloadReport setClock();
  DownloadReport download();
  DownloadReport noLogger() const;
  // Records that came between a stop and the logger falling silent are not kept.
  void dropRecordsAfterStop();
  // The records into the local archive, before the file is written; sendArchived() then sends
  // them to the server, when one is configured, after the file is written.
  void archiveRecords(DownloadReport& report);
  void sendArchived(DownloadReport& report);
  // Notes the clock set in the archive's chain of events; a failure is told on standard error.
  void archiveClockSet(std::uint32_t clock);
  void writeRecords(DownloadReport& report);
  void writeTripReport(DownloadReport& report);
  std::string defaultOutPath() const;

  static Run* running_;

  const DownloadOptions& o_;
  std::ostream& err_;
  std::ostream& out_;
  DownloadPacing pacing_;
  LoggerLink link_;
  DownloadPort port_;
  DownloadFacts facts_;
  DownloadedRecords records_;
  float firmware_ = kVersionWithoutSuffix;
  std::uint32_t firstClock_ = 0;
  std::int32_t raw_[3] = {};  // a record's raw values; one with fewer values keeps the rest
  std::int32_t lastValidCount_ = 0;
  bool ended_ = false;
  std::uint32_t clockAsked_ = 0;
  std::unique_ptr<Archive> archive_;  // the records were stored in it, the server waits
  std::string archivedUuid_;
  // Where the download stands in the chain (the server's once it took it), for the trip report.
  std::string witness_;
  bool clockSent_ = false;
  bool clockJudged_ = false;
  bool clockRefused_ = false;
  long long nextTick_ = 0;
  bool loggerShown_ = false;
  int progressShown_ = -1;
  int tenthShown_ = 0;
  bool stopAsked_ = false;
  std::string usageError_;  // the command line does not fit the logger identified
};

Run* Run::running_ = nullptr;

void Run::portLost(int port, int) {
  Run* run = running_;
  if (run == nullptr || port != run->port_.number()) return;
  if (run->link_.portLost()) run->ended_ = true;
}

void Run::identified(const Identification& i) {
  facts_.identified = true;
  // The fields the monitor keeps them in: the identifier holds 10 bytes, the model code 11.
  char id[11];
  char code[12];
  copyTextCut(id, sizeof id, i.id);
  copyTextCut(code, sizeof code, i.modelCode);
  const std::size_t length = std::strlen(code);
  records_.firmware = length >= 4 && code[length - 4] == 'V' ? std::string(code + length - 3) : std::string();
  firmware_ = takeVersionSuffix(code);
  records_.id = id;
  records_.modelCode = code;
  // An unlisted logger is taken for the one-channel thermistor logger.
  const int listed = modelOfCode(records_.modelCode);
  records_.model = listed >= 0 ? listed : 1;
  // Limits for a channel this logger lacks: the command line is wrong, and nothing is read.
  if (!o_.reportPath.empty() && usageError_.empty())
    usageError_ = limitChannelsError(records_.model, o_.limits, o_.allowances);
}

void Run::memoryStatus(const MemoryStatus& m) {
  // The logger's count as announced; the records kept never exceed the store's capacity.
  records_.values = std::min(m.values, kMaxRecords);
  records_.sampleRate = m.sampleRate;
  records_.unit = static_cast<char>(std::toupper(static_cast<unsigned char>(m.unit)));
  firstClock_ = log2Pc(m.firstClock, firmware_);
  if (!loggerShown_) showLogger();
}

bool Run::record(const RecordReply& d, int) {
  for (int k = 0; k < std::min(d.count, 3); ++k) raw_[k] = d.values[k];
  const int position = records_.count();
  // A record beyond what the channels hold is dropped: the logger should never send one.
  if (position >= std::min(channelCapacity(records_.model), kMaxRecords)) return false;
  double v[3];
  decodeRecord(records_.model, raw_, records_.unit, lastValidCount_, v);
  const int type = loggerType(records_.model);
  const bool present[3] = {true, type == 2 || type == 3, type == 1 || type == 3};
  for (int c = 0; c < 3; ++c)
    if (present[c]) records_.channels[c].push_back(v[c] != kAbsentChannel ? v[c] : kEmptyValue);
  records_.clocks.push_back(firstClock_ + static_cast<std::uint32_t>(records_.sampleRate) *
                                              static_cast<std::uint32_t>(position));
  return true;
}

std::string Run::commandBytes(char command) {
  if (command != 'C') return {};
  return format("C %d\r", static_cast<int>(pc2Log(clockAsked_, firmware_)));
}

void Run::observe() {
  if (!port_.isOpen()) facts_.portLost = true;
  // The stop a user would press after so many records; later records are not stored.
  if (o_.stopAfter > 0 && !stopAsked_ && facts_.recordsAsked && !ended_ && records_.count() >= o_.stopAfter) {
    link_.stopDownload();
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
  link_.tick();
  observe();
  showProgress();
}

void Run::showLogger() {
  loggerShown_ = true;
  facts_.expected = expectedRecords();
  if (o_.quiet) return;
  err_ << "ID=" << records_.id << "\n"
       << downloadText("Model", "Model: %1 (model index %2)",
                       {records_.modelCode, std::to_string(records_.model)})
       << "\n"
       << memoryStatusText(records_.values, records_.sampleRate, records_.unit) << "\n";
  err_.flush();
}

void Run::showProgress(bool last) {
  const int n = records_.count();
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
  if (!port_.isOpen())
    report.message = downloadText("PortLost", "%1: the port went away", {o_.portText});
  else if (!facts_.identified)
    report.message = downloadText("NoLogger", "%1: no logger answered", {o_.portText});
  else
    report.message =
        downloadText("NoHandshake", "%1: the logger did not complete its identification", {o_.portText});
  return report;
}

DownloadReport Run::identifyAndSetClock() {
  // A logger that never answers is given up after as many ticks as the link's own handshake
  // limit of a download; so is one that answers but never completes its identification.
  tickUntil([this] { return handshakeDone(); }, kHandshakeTicks);
  if (!handshakeDone()) return noLogger();
  if (o_.identify) {
    out_ << memoryStatusText(records_.values, records_.sampleRate, records_.unit) << "\n";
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
  // The clock command converts the value for a logger that counts within three-year blocks;
  // the user is told the time asked for.
  clockAsked_ = asked;
  link_.request(LinkRequest::setClock);
  // The clock command stays outstanding until its reply window ends, which judges it.
  tickUntil([this] { return clockJudged_ || (clockSent_ && !port_.isOpen()); }, kClockTicks);
  report.facts = facts_;
  if (!clockJudged_ || clockRefused_) {
    report.exit = DownloadExit::clockRefused;
    report.message =
        downloadText("ClockRefused", "%1: the logger did not acknowledge the new clock", {o_.portText});
  } else {
    char date[11];
    char time[9];
    cRtc2Rtc(asked, date, time);
    report.message = downloadText("ClockSet", "The logger's clock is set to %1 %2", {date, time});
    if (!o_.noArchive) archiveClockSet(asked);
  }
  return report;
}

DownloadReport Run::download() {
  // As the monitor's Start button: the logger is identified again, then the records are asked for.
  FlushInQ(port_.number());
  link_.startDownload();
  // Every tick without a record counts towards the end, so this ends; the bound covers a logger
  // that never stops sending.
  constexpr int kMostTicks = 1 << 20;
  tickUntil([this] { return ended_ || !usageError_.empty(); }, kMostTicks);
  if (!usageError_.empty()) {
    DownloadReport report;
    report.exit = DownloadExit::usage;
    report.facts = facts_;
    report.message = usageError_;
    return report;
  }
  showProgress(true);
  if (pacing_.progressInPlace && progressShown_ >= 0) err_ << "\n";
  facts_.received = records_.count();
  if (facts_.expected == 0) facts_.expected = expectedRecords();
  if (!facts_.recordsAsked) return noLogger();
  DownloadReport report;
  report.exit = classifyDownload(facts_);
  report.facts = facts_;
  dropRecordsAfterStop();
  // Nothing can lose the records: the local archive first (a file that cannot be written still
  // leaves them there), then the file, then the server, whose wait is bounded; a run killed
  // while it waits on the server leaves them in the file and the local archive, which sends
  // them once later.
  if (!o_.noArchive) archiveRecords(report);
  writeRecords(report);
  if (archive_) sendArchived(report);
  if (!o_.reportPath.empty() && !report.outPath.empty()) writeTripReport(report);
  return report;
}

std::string Run::defaultOutPath() const {
  std::string id;
  for (const char c : records_.id)
    id += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
  if (id.empty()) id = "logger";
  const LocalTime t = Clock().now();
  return id + format("-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second) +
         (o_.csv ? ".csv" : ".txt");
}

void Run::dropRecordsAfterStop() {
  DownloadedRecords& r = records_;
  if (o_.stopAfter > 0 && r.count() > o_.stopAfter) {
    r.clocks.resize(static_cast<std::size_t>(o_.stopAfter));
    for (auto& channel : r.channels)
      if (!channel.empty()) channel.resize(static_cast<std::size_t>(o_.stopAfter));
  }
}

void Run::archiveClockSet(std::uint32_t clock) {
  ArchiveEvent event =
      newArchiveEvent(ArchiveEventKind::clockSet, records_.id, "clock=" + isoWithOffset(clock));
  std::string error;
  // The server waits until the row is stored here.
  std::unique_ptr<Archive> archive = Archive::open(readArchiveSettings(), error, Archive::Reach::later);
  const Archive::Stored stored = archive ? archive->storeEvent(event) : Archive::Stored{false, {}, error};
  if (stored.ok) return;
  err_ << "velmo-download: "
       << replacedText(moreText("DownloadEventNotArchived", "the archive could not note this: {error}"),
                       "error", stored.error)
       << "\n";
  err_.flush();
}

void Run::archiveRecords(DownloadReport& report) {
  const DownloadedRecords& r = records_;
  RecordSet records = r;
  const ArchiveOutcome outcome = facts_.stoppedOnLimit                     ? ArchiveOutcome::stopped
                                 : report.exit == DownloadExit::endedEarly ? ArchiveOutcome::endedEarly
                                                                           : ArchiveOutcome::complete;
  ArchivedDownload download =
      newArchivedDownload(std::move(records), r.modelCode, r.firmware, firstClock_, facts_.expected, outcome);
  // The limits the trip report judges by, --limit and --allowance included, are kept with it.
  LimitProfile profile;
  commandLineProfile(r.id, o_.limits, o_.allowances, profile);
  download.limits = storedLimitsText(profile);
  std::string error;
  // The server waits until the row is stored here (and the file written).
  std::unique_ptr<Archive> archive = Archive::open(readArchiveSettings(), error, Archive::Reach::later);
  Archive::Stored stored;
  if (archive) {
    stored = archive->storeDownload(download, Archive::Send::later);
  } else {
    stored.error = error;
  }
  if (!stored.ok) {
    // The file is written all the same; the archive's failure is told, whatever --quiet says.
    report.archiveError = stored.error;
    err_ << "velmo-download: "
         << replacedText(moreText("DownloadNotArchived", "the download could not be archived: {error}"),
                         "error", stored.error)
         << "\n";
    err_.flush();
    return;
  }
  report.archiveNumber = download.number;
  std::string witnessError;
  const std::string witness = archiveWitnessText(archiveWitness(archive->local(), download, witnessError));
  if (witnessError.empty()) witness_ = witness;
  if (!archive->usesServer()) {
    if (o_.quiet) return;
    err_ << replacedText(moreText("DownloadArchived", "Archived as download {number}"), "number",
                         std::to_string(download.number))
         << "\n";
    err_.flush();
    return;
  }
  archive_ = std::move(archive);
  archivedUuid_ = download.uuid;
}

void Run::sendArchived(DownloadReport& report) {
  const Archive::Stored stored = archive_->send();
  report.archiveUnsent = stored.where == Archive::Where::localUnsent;
  if (!report.archiveUnsent) {
    std::string error;
    const long long number = archive_->server()->numberOf(archivedUuid_, error);
    if (number > 0) report.archiveNumber = number;
    ArchivedDownload there;
    there.number = number;
    there.uuid = archivedUuid_;
    const ArchiveWitness witness = archiveWitness(*archive_->server(), there, error);
    if (number > 0 && error.empty()) witness_ = archiveWitnessText(witness);
  }
  const Archive::Failure failure = archive_->serverFailure();
  archive_.reset();
  // A server that is not reached is no news under --quiet (the rows wait); one that refuses,
  // or a service libpq does not know, is a fault to mend and is told on every run.
  const bool fault = report.archiveUnsent && failure != Archive::Failure::unreached;
  if (o_.quiet && !fault) return;
  if (report.archiveUnsent) {
    const char* key = failure == Archive::Failure::refused          ? "DownloadArchivedRefused"
                      : failure == Archive::Failure::unknownService ? "DownloadArchivedUnknownService"
                                                                    : "DownloadArchivedUnsent";
    const char* english =
        failure == Archive::Failure::refused
            ? "Archived locally as download {number}: the server refused it ({error}); it is sent later"
        : failure == Archive::Failure::unknownService
            ? "Archived locally as download {number}: the server's service is not known ({error}); see "
              "Service of [Archive] in local.ini and libpq's pg_service.conf"
            : "Archived locally as download {number}: the server cannot be reached ({error}); it is sent "
              "later";
    err_ << (fault ? "velmo-download: " : "")
         << replacedText(moreText(key, english), "number", std::to_string(report.archiveNumber), "error",
                         stored.error)
         << "\n";
  } else {
    err_ << replacedText(moreText("DownloadArchived", "Archived as download {number}"), "number",
                         std::to_string(report.archiveNumber))
         << "\n";
  }
  err_.flush();
}

void Run::writeRecords(DownloadReport& report) {
  DownloadedRecords& r = records_;
  const std::string path = o_.outPath.empty() ? defaultOutPath() : o_.outPath;
  const bool written = ReplaceFileWhole(path, o_.csv ? recordsAsCsv(r.view()) : dataFileText(r.view()));
  const std::string count = std::to_string(r.count());
  if (!written) {
    report.exit = DownloadExit::writeFailed;
    report.message = downloadText("WriteFailed", "%1: the file could not be written", {path});
    return;
  }
  report.outPath = path;
  report.written = r.count();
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

void Run::writeTripReport(DownloadReport& report) {
  const DownloadedRecords& r = records_;
  // The options were checked with the command line and against the logger's channels; the
  // profile is only looked up here.
  const CommandLineLimits limits = commandLineLimits(r.id, r.model, r.unit, o_.limits, o_.allowances);
  // The records are written; a report of limits that cannot be read would be no verdict.
  if (std::string problem = reportProfileProblem(limits.profile); !problem.empty()) {
    report.exit = DownloadExit::noProfile;
    report.message = downloadText("TripReportNoProfile", "%1: no trip report: %2; %3",
                                  {o_.reportPath, problem, report.message});
    return;
  }
  TripReportInput input = tripReportOn(r.view(), limits.profile);
  input.profileUnit = limits.savedUnit;
  const std::size_t slash = report.outPath.find_last_of('/');
  input.dataName = slash == std::string::npos ? report.outPath : report.outPath.substr(slash + 1);
  input.modelName = r.modelCode;
  input.firmware = r.firmware;
  input.endedEarly = report.exit == DownloadExit::endedEarly;
  input.recordsAnnounced = facts_.expected;
  input.archiveWitness = witness_;
  std::string error;
  if (!writeTripReportPdf(input, o_.reportPath, error)) {
    report.exit = DownloadExit::writeFailed;
    report.message = downloadText("TripReportFailed", "%1: the trip report could not be written (%2); %3",
                                  {o_.reportPath, error, report.message});
    return;
  }
  report.reportPath = o_.reportPath;
  report.verdict = input.evaluation.overall;
  std::string verdict = verdictWords(input.evaluation);
  // A verdict over part of the records says so, and is no verdict on the trip.
  const bool partial = r.count() < facts_.expected;
  if (partial)
    verdict +=
        " (" +
        replacedText(moreText("ReportFirstRecords", "first {received} of {announced} records"), "received",
                     std::to_string(r.count()), "announced", std::to_string(facts_.expected)) +
        ")";
  report.message =
      downloadText("TripReportWritten", "%1; trip report %2: %3", {report.message, o_.reportPath, verdict});
  if (partial)
    report.exit = DownloadExit::endedEarly;
  else if (report.exit == DownloadExit::ok && report.verdict == Verdict::fail)
    report.exit = DownloadExit::verdictFail;
  else if (report.exit == DownloadExit::ok && report.verdict == Verdict::noData)
    report.exit = DownloadExit::verdictNoData;
}

DownloadReport Run::execute() {
  SetComPortPathForRun(o_.portNo, o_.devicePath);
  const int opened = port_.open();
  if (opened < 0) {
    DownloadReport report;
    report.exit = DownloadExit::noPort;
    report.message = o_.portText + ": " + GetRS232ErrorString(opened);
    return report;
  }
  running_ = this;
  SetComLostHandler(&Run::portLost);
  DownloadReport report = o_.setClock || o_.identify ? identifyAndSetClock() : download();
  CloseCom(port_.number());
  SetComLostHandler(nullptr);
  running_ = nullptr;
  report.records = std::move(records_);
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

DownloadReport runDownload(const DownloadOptions& options, std::ostream& err, std::ostream& out,
                           const DownloadPacing& pacing) {
  loadDownloadLanguage();
  return Run(options, err, out, pacing).execute();
}
