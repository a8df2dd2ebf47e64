// SPDX-License-Identifier: GPL-3.0-or-later
// The serial layer against pseudo-terminals: the test holds the master side and plays the
// logger; the port under test opens the slave side through the port mapping.

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths/paths.h"
#include "platform/serial/rs232.h"

namespace {

constexpr int kPort = 3;
constexpr int kCR = 13;

// The logger's end of a pseudo-terminal.
class FarEnd {
 public:
  FarEnd() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
      const char* name = ::ptsname(master_);
      if (name != nullptr) slavePath_ = name;
    }
  }
  ~FarEnd() { hangUp(); }
  FarEnd(const FarEnd&) = delete;
  FarEnd& operator=(const FarEnd&) = delete;

  bool ok() const { return master_ >= 0 && !slavePath_.empty(); }
  const std::string& slavePath() const { return slavePath_; }
  int fd() const { return master_; }

  void send(const std::string& bytes) const {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // What the port under test has sent, collected until `count` bytes came or the deadline.
  std::string receive(std::size_t count, int timeoutMs = 5000) const {
    std::string got;
    QElapsedTimer timer;
    timer.start();
    while (got.size() < count && timer.elapsed() < timeoutMs) {
      pollfd pfd{master_, POLLIN, 0};
      if (::poll(&pfd, 1, 10) <= 0) continue;
      char chunk[4096];
      const ssize_t n = ::read(master_, chunk, sizeof chunk);
      if (n <= 0) break;
      got.append(chunk, static_cast<std::size_t>(n));
    }
    return got;
  }

  void hangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  std::string slavePath_;
};

// What the serial layer asks of the modem lines, seen where it meets the system: every ioctl
// of this program passes here on its way to the C library.
struct LineSignalRequest {
  int fd;
  unsigned long request;
  int bits;
};
std::vector<LineSignalRequest>& lineSignalRequests() {
  static std::vector<LineSignalRequest> requests;
  return requests;
}

bool leadsTo(int fd, const std::string& path) {
  std::error_code ec;
  const auto target = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  return !ec && target == std::filesystem::path(path);
}

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
  va_list args;
  va_start(args, request);
  void* argument = va_arg(args, void*);
  va_end(args);
  using Real = int (*)(int, unsigned long, ...);
  static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "ioctl"));
  if ((request == TIOCMBIS || request == TIOCMBIC || request == TIOCMSET) && argument != nullptr)
    lineSignalRequests().push_back({fd, request, *static_cast<const int*>(argument)});
  return real(fd, request, argument);
}

namespace {

// Runs the event loop until `done` holds or the deadline passes: the deadline only bounds a
// test that fails.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QTest::qSleep(1);
  }
  return true;
}

// Lets the event loop run for a while: for checks that something does NOT happen where
// nothing the test could wait for follows it.
void settle(int ms = 100) {
  pumpUntil([] { return false; }, ms);
}

// Runs every notice posted so far: a marker posted now runs after them.
bool drainPosted() {
  auto reached = std::make_shared<bool>(false);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
  return pumpUntil([reached] { return *reached; });
}

int openDefault(int port = kPort) { return OpenComConfig(port, "", 9600, NO_PARITY, 8, 1, 1024, 1024); }

class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    ASSERT_TRUE(far_.ok());
    SetProjectDirOverride(folder_.path().toStdString());
    ASSERT_EQ(SetComPortMapping(kPort, far_.slavePath()), RS232_NO_ERROR);
  }
  void TearDown() override {
    for (int port = 1; port <= kMaxComPort; ++port) CloseCom(port);
    SetComLostHandler(nullptr);
    drainPosted();  // notices of the closed ports are over before the next test
    SetProjectDirOverride("");
  }

  // Waits until the port has queued `count` bytes.
  static bool queued(int count, int port = kPort) {
    return pumpUntil([&] { return GetInQLen(port) >= count; });
  }

  QTemporaryDir folder_;
  FarEnd far_;
};

// ---- reading lines the way the link does it -----------------------------------------

struct LineReader {
  std::vector<std::string> lines;
  int calls = 0;
  int depth = 0;
  int maxDepth = 0;
  std::function<void(LineReader&)> extra;  // runs inside the callback, after the read
};

// Sends a line "end" after everything the test sent and waits until it is read: every line
// before it has been announced by then, so that a check that nothing more was announced waits
// for this rather than for a time.
bool markerRead(const FarEnd& far, const LineReader& reader) {
  far.send("end\r");
  return pumpUntil([&] { return !reader.lines.empty() && reader.lines.back() == "end"; });
}

void readOneLine(int port, int eventMask, void* data) {
  auto& reader = *static_cast<LineReader*>(data);
  ++reader.calls;
  reader.maxDepth = std::max(reader.maxDepth, ++reader.depth);
  EXPECT_EQ(eventMask, LWRS_RXFLAG);
  if (GetInQLen(port) > 0) {
    char buffer[1024];
    const int n = ComRdTerm(port, buffer, sizeof buffer, kCR);
    if (n > 0) reader.lines.emplace_back(buffer, static_cast<std::size_t>(n));
  }
  if (reader.extra) reader.extra(reader);
  --reader.depth;
}

TEST_F(SerialPortTest, WritesReachTheFarEndAndItsLinesComeBack) {
  ASSERT_EQ(openDefault(), RS232_NO_ERROR);
  EXPECT_TRUE(ComIsOpen(kPort));
  EXPECT_EQ(ComWrt(kPort, "I\r", 2), 2);
  EXPECT_EQ(far_.receive(2), "I\r");

  far_.send("i 1234\r");
  ASSERT_TRUE(queued(7));
  char buffer[64];
  EXPECT_EQ(ComRdTerm(kPort, buffer, sizeof buffer, kCR), 6);
  EXPECT_EQ(std::string(buffer, 6), "i 1234");
  EXPECT_EQ(GetInQLen(kPort), 0);
}

TEST_F(SerialPortTest, CallbackRunsOncePerCarriageReturn) {
  ASSERT_EQ(openDefault(), RS232_NO_ERROR);
  LineReader reader;
  ASSERT_EQ(InstallComCallback(kPort, LWRS_RXFLAG, 0, kCR, readOneLine, &reader), RS232_NO_ERROR);

  far_.send("first\rsecond\r");  // two lines in one chunk
  ASSERT_TRUE(pumpUntil([&] { return reader.calls >= 2; }));
  EXPECT_EQ(reader.lines, (std::vector<std::string>{"first", "second"}));

  far_.send("par");
  // The bytes have come (or been taken by a call that should not be): a notice of them would
  // have run before the marker.
  ASSERT_TRUE(pumpUntil([&] { return GetInQLen(kPort) >= 3 || reader.calls > 2; }));
  ASSERT_TRUE(drainPosted());
  EXPECT_EQ(reader.calls, 2) << "a line without its CR must not be announced";
  far_.send("tial\r");
  ASSERT_TRUE(pumpUntil([&] { return reader.calls >= 3; }));
  ASSERT_TRUE(markerRead(far_, reader));
  EXPECT_EQ(reader.calls, 4);
  EXPECT_EQ(reader.lines, (std::vector<std::string>{"first", "second", "partial", "end"}));
  EXPECT_EQ(reader.maxDepth, 1);
}

TEST_F(SerialPortTest, LineArrivingWhileCallbackWaitsIsAnnouncedAfterItReturns) {
  ASSERT_EQ(openDefault(), RS232_NO_ERROR);
  LineReader reader;
  FarEnd* far = &far_;
  reader.extra = [far](LineReader& r) {
    if (r.calls != 1) return;
    // The queue is empty now, so this read blocks until the far end's next line comes in.
    far->send("two\r");
    char buffer[64];
    const int n = ComRdTerm(kPort, buffer, sizeof buffer, kCR);
    if (n > 0) r.lines.emplace_back(buffer, static_cast<std::size_t>(n));
  };
  ASSERT_EQ(InstallComCallback(kPort, LWRS_RXFLAG, 0, kCR, readOneLine, &reader), RS232_NO_ERROR);

  far_.send("one\r");
  ASSERT_TRUE(pumpUntil([&] { return reader.calls >= 2; }));
  ASSERT_TRUE(markerRead(far_, reader));
  EXPECT_EQ(reader.calls, 3) << "the CR of \"two\" is owed exactly one call";
  EXPECT_EQ(reader.maxDepth, 1) << "the callback was entered again before it returned";
  EXPECT_EQ(reader.lines, (std::vector<std::string>{"one", "two", "end"}));
}

TEST_F(SerialPortTest, CallbackRunningAnEventLoopIsNotEnteredAgain) {
  ASSERT_EQ(openDefault(), RS232_NO_ERROR);
  LineReader reader;
  FarEnd* far = &far_;
  reader.extra = [far](LineReader& r) {
    if (r.calls != 1) return;
    // As a message window would: events run while the callback has not returned, also
    // those the arrival of the next line brings.
    far->send("later\r");
    EXPECT_TRUE(pumpUntil([&r] { return GetInQLen(kPort) >= 6 || r.calls > 1; }));
    EXPECT_TRUE(drainPosted());
  };
  ASSERT_EQ(InstallComCallback(kPort, LWRS_RXFLAG, 0, kCR, readOneLine, &reader), RS232_NO_ERROR);

  far_.send("now\r");
  ASSERT_TRUE(pumpUntil([&] { return reader.calls >= 2; }));
  EXPECT_EQ(reader.maxDepth, 1);
  EXPECT_EQ(reader.lines, (std::vector<std::string>{"now", "later"}));
}

TEST_F(SerialPortTest, InstallingAgainReplacesTheCallback) {
  ASSERT_EQ(openDefault(), RS232_NO_ERROR);
  LineReader old;
  LineReader current;
  ASSERT_EQ(InstallComCallback(kPort, LWRS_RXFLAG, 0, kCR, readOneLine, &old), RS232_NO_ERROR);
  ASSERT_EQ(InstallComCallback(kPort, LWRS_RXFLAG, 0, kCR, readOneLine, &current), RS232_NO_ERROR);
  ASSERT_EQ(InstallComCallback(kPort, LWRS_RXFLAG, 0, kCR, readOneLine, &current), RS232_NO_ERROR);

  far_.send("x\r");
  ASSERT_TRUE(pumpUntil([&] { return current.calls >= 1; }));
  ASSERT_TRUE(markerRead(far_, current));
  EXPECT_EQ(current.calls, 2);
  EXPECT_EQ(old.calls, 0);
}

TEST_F(SerialPortTest, FlushingTheInputDropsItsAnnouncements) {
  ASSERT_EQ(openDefault(), RS232_NO_ERROR);
  LineReader reader;
  reader.extra = [](LineReader&) { FlushInQ(kPort); };
  ASSERT_EQ(InstallComCallback(kPort, LWRS_RXFLAG, 0, kCR, readOneLine, &reader), RS232_NO_ERROR);

  far_.send("a\rb\rc\r");
  ASSERT_TRUE(pumpUntil([&] { return reader.calls >= 1; }));
  ASSERT_TRUE(markerRead(far_, reader));
  EXPECT_EQ(reader.calls, 2);
  EXPECT_EQ(reader.lines, (std::vector<std::string>{"a", "end"}));
  EXPECT_EQ(GetInQLen(kPort), 0);
}

TEST_F(SerialPortTest, ReadStopsAtTerminatorOrMaximumAndNeverWritesPastIt) {
  ASSERT_EQ(openDefault(), RS232_NO_ERROR);
  far_.send("abcdefgh\rxyz\r");
  ASSERT_TRUE(queued(13));

  char buffer[16];
  std::fill(std::begin(buffer), std::end(buffer), '#');
  EXPECT_EQ(ComRdTerm(kPort, buffer, 3, kCR), 3);
  EXPECT_EQ(std::string(buffer, 4), "abc#");
  EXPECT_EQ(ComRdTerm(kPort, buffer, sizeof buffer, kCR), 5);
  EXPECT_EQ(std::string(buffer, 5), "defgh");
  // A terminator right after the maximum ends that read too; it takes no room.
  std::fill(std::begin(buffer), std::end(buffer), '#');
  EXPECT_EQ(ComRdTerm(kPort, buffer, 3, kCR), 3);
  EXPECT_EQ(std::string(buffer, 4), "xyz#");
  EXPECT_EQ(GetInQLen(kPort), 0);
}

TEST_F(SerialPortTest, ReadTimesOutWithWhatHasCome) {
  ASSERT_EQ(openDefault(), RS232_NO_ERROR);
  ASSERT_EQ(SetComTime(kPort, 0.1), RS232_NO_ERROR);
  far_.send("part");
  ASSERT_TRUE(queued(4));

  char buffer[64];
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(ComRdTerm(kPort, buffer, sizeof buffer, kCR), 4);
  EXPECT_EQ(std::string(buffer, 4), "part");
  EXPECT_GE(timer.elapsed(), 90);
  EXPECT_LT(timer.elapsed(), 600);
  EXPECT_EQ(GetInQLen(kPort), 0);

  timer.restart();
  EXPECT_EQ(ComRdTerm(kPort, buffer, sizeof buffer, kCR), 0);
  EXPECT_LT(timer.elapsed(), 600);
}

TEST_F(SerialPortTest, ReadWaitsForTheRestOfTheLine) {
  ASSERT_EQ(openDefault(), RS232_NO_ERROR);
  // A time-out far beyond what a busy machine could add to the rest's coming.
  ASSERT_EQ(SetComTime(kPort, 10.0), RS232_NO_ERROR);
  far_.send("ab");
  ASSERT_TRUE(queued(2));
  std::thread late([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    far_.send("c\rnext");
  });
  char buffer[64];
  QElapsedTimer timer;
  timer.start();
  const int n = ComRdTerm(kPort, buffer, sizeof buffer, kCR);
  const qint64 elapsed = timer.elapsed();
  late.join();
  EXPECT_EQ(n, 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  EXPECT_LT(elapsed, 5000) << "the read should end when the CR arrives, not at the time-out";
  EXPECT_EQ(GetInQLen(kPort), 4);
}

TEST_F(SerialPortTest, WriteThatCannotDrainTimesOut) {
  ASSERT_EQ(openDefault(), RS232_NO_ERROR);
  // Nobody reads the far end, so the pseudo-terminal fills up long before this is out.
  const std::string flood(1 << 20, 'x');
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(ComWrt(kPort, flood.data(), static_cast<int>(flood.size())), RS232_ERR_TIMEOUT);
  EXPECT_LT(timer.elapsed(), 1500);
  // The rest was dropped: what the far end finds is well short of the whole.
  EXPECT_LT(far_.receive(flood.size(), 200).size(), flood.size());
}

TEST_F(SerialPortTest, OpeningAnOpenPortNumberAgainReopensIt) {
  ASSERT_EQ(openDefault(), RS232_NO_ERROR);
  far_.send("stale\r");
  ASSERT_TRUE(queued(6));
  // Without closing first, the device's own lock would refuse this.
  ASSERT_EQ(OpenComConfig(kPort, "", 19200, NO_PARITY, 8, 2, 1024, 1024), RS232_NO_ERROR);
  EXPECT_EQ(GetInQLen(kPort), 0);
  EXPECT_EQ(ComWrt(kPort, "M\r", 2), 2);
  EXPECT_EQ(far_.receive(2), "M\r");
}

TEST_F(SerialPortTest, LinesLongerThanTheInputQueueAreDroppedAndTheQueueStaysBounded) {
  for (const int queueSize : {1024, 256}) {
    SCOPED_TRACE(queueSize);
    ASSERT_EQ(OpenComConfig(kPort, "", 9600, NO_PARITY, 8, 1, queueSize, queueSize), RS232_NO_ERROR);
    LineReader reader;
    ASSERT_EQ(InstallComCallback(kPort, LWRS_RXFLAG, 0, kCR, readOneLine, &reader), RS232_NO_ERROR);

    const std::string longest(static_cast<std::size_t>(queueSize - 1), 'y');  // with its CR, a full queue
    far_.send(longest + "\r");
    ASSERT_TRUE(pumpUntil([&] { return reader.calls >= 1; }));

    // Line noise without a CR, many times what the queue holds.
    const std::string noise(4096, 'x');
    int most = 0;
    for (int i = 0; i < 64; ++i) {
      far_.send(noise);
      settle(5);
      most = std::max(most, GetInQLen(kPort));
    }
    EXPECT_LE(most, queueSize);
    far_.send("tail\rafter\r");  // the CR ends the over-long line; the next line is whole again
    ASSERT_TRUE(pumpUntil([&] { return !reader.lines.empty() && reader.lines.back() == "after"; }));
    ASSERT_TRUE(markerRead(far_, reader));
    EXPECT_EQ(reader.lines, (std::vector<std::string>{longest, "after", "end"}));

    // Lines that fit but pile up unread wait beyond the queue, and none is lost or cut.
    ASSERT_EQ(InstallComCallback(kPort, 0, 0, kCR, nullptr, nullptr), RS232_NO_ERROR);
    std::vector<std::string> sent;
    for (int i = 0; i < 40; ++i) sent.push_back(std::to_string(1000 + i) + std::string(95, 'z'));
    for (const std::string& line : sent) far_.send(line + "\r");
    // The queue holds as many whole lines of 100 bytes as fit.
    ASSERT_TRUE(pumpUntil([&] { return GetInQLen(kPort) > queueSize - 100; }));
    EXPECT_LE(GetInQLen(kPort), queueSize);
    std::vector<std::string> read;
    char buffer[1024];
    for (int n = 0; read.size() < sent.size() && (n = ComRdTerm(kPort, buffer, sizeof buffer, kCR)) > 0;)
      read.emplace_back(buffer, static_cast<std::size_t>(n));
    EXPECT_EQ(read, sent);
    ASSERT_EQ(CloseCom(kPort), RS232_NO_ERROR);
  }
}

TEST_F(SerialPortTest, ChosenLineSettingsReachTheDevice) {
  // A pseudo-terminal keeps 8 data bits without parity; rates and stop bits vary.
  const struct {
    long baud;
    speed_t speed;
    int stopBits;
  } cases[] = {{9600, B9600, 1}, {19200, B19200, 2}, {115200, B115200, 1}, {300, B300, 2}, {2400, B2400, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.baud) + " baud, " + std::to_string(c.stopBits) + " stop bits");
    ASSERT_EQ(OpenComConfig(kPort, "", c.baud, NO_PARITY, 8, c.stopBits, 1024, 1024), RS232_NO_ERROR);
    termios t{};
    ASSERT_EQ(::tcgetattr(far_.fd(), &t), 0);
    EXPECT_EQ(::cfgetispeed(&t), c.speed);
    EXPECT_EQ(::cfgetospeed(&t), c.speed);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & PARENB, 0u);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.stopBits == 2);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u) << "no hardware flow control";
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u) << "no software flow control";
  }
}

TEST_F(SerialPortTest, OpeningAssertsDtrAndRts) {
  lineSignalRequests().clear();
  ASSERT_EQ(openDefault(), RS232_NO_ERROR);
  // A pseudo-terminal has no modem lines and refuses the request; the port stays usable.
  int raised = 0;
  for (const auto& [fd, request, bits] : lineSignalRequests()) {
    if (!leadsTo(fd, far_.slavePath())) continue;
    if (request == TIOCMBIS) raised |= bits;
    if (request == TIOCMBIC) raised &= ~bits;
    if (request == TIOCMSET) raised = bits;
  }
  EXPECT_EQ(raised & (TIOCM_DTR | TIOCM_RTS), TIOCM_DTR | TIOCM_RTS);
  EXPECT_TRUE(ComIsOpen(kPort));
  EXPECT_EQ(ComWrt(kPort, "I\r", 2), 2);
  EXPECT_EQ(far_.receive(2), "I\r");
}

TEST_F(SerialPortTest, SettingsOutsideTheirRangesAreRefused) {
  struct Case {
    long baud;
    int parity, dataBits, stopBits;
  };
  for (const Case& c : {Case{0, NO_PARITY, 8, 1}, Case{-9600, NO_PARITY, 8, 1}, Case{9600, 5, 8, 1},
                        Case{9600, -1, 8, 1}, Case{9600, NO_PARITY, 4, 1}, Case{9600, NO_PARITY, 9, 1},
                        Case{9600, NO_PARITY, 8, 0}, Case{9600, NO_PARITY, 8, 3}}) {
    EXPECT_EQ(OpenComConfig(kPort, "", c.baud, c.parity, c.dataBits, c.stopBits, 1024, 1024),
              RS232_ERR_BAD_SETTINGS)
        << c.baud << " " << c.parity << " " << c.dataBits << " " << c.stopBits;
    EXPECT_FALSE(ComIsOpen(kPort));
  }
  // A pseudo-terminal has no parity and 8 data bits only, so only rates and stop bits vary here.
  for (const Case& c :
       {Case{300, NO_PARITY, 8, 2}, Case{115200, NO_PARITY, 8, 1}, Case{57600, NO_PARITY, 8, 2}}) {
    EXPECT_EQ(OpenComConfig(kPort, "", c.baud, c.parity, c.dataBits, c.stopBits, 256, 256), RS232_NO_ERROR)
        << c.baud << " " << c.parity << " " << c.dataBits << " " << c.stopBits;
  }
}

TEST_F(SerialPortTest, SettingsTheDeviceRefusesLeaveThePortClosed) {
  // A pseudo-terminal carries 8 data bits only and refuses 7.
  EXPECT_EQ(OpenComConfig(kPort, "", 9600, NO_PARITY, 7, 1, 1024, 1024), RS232_ERR_BAD_SETTINGS);
  EXPECT_FALSE(ComIsOpen(kPort));
  // Nothing of the refused attempt is left holding the device.
  EXPECT_EQ(openDefault(), RS232_NO_ERROR);
}

TEST_F(SerialPortTest, PortsWithoutADeviceAreRefused) {
  EXPECT_EQ(openDefault(0), RS232_ERR_BAD_PORT_NUMBER);
  EXPECT_EQ(openDefault(kMaxComPort + 1), RS232_ERR_BAD_PORT_NUMBER);

  ASSERT_EQ(SetComPortMapping(5, folder_.filePath("no-such-tty").toStdString()), RS232_NO_ERROR);
  EXPECT_EQ(openDefault(5), RS232_ERR_NO_SUCH_DEVICE);
  EXPECT_EQ(OpenComConfig(6, "/dev/no-such-tty", 9600, NO_PARITY, 8, 1, 1024, 1024),
            RS232_ERR_NO_SUCH_DEVICE);

  // The first number past the devices the system lists, when there is one that is not mapped.
  const int unlisted = static_cast<int>(ListSerialDevices().size()) + 1;
  if (unlisted <= kMaxComPort && unlisted != kPort && unlisted != 5) {
    EXPECT_EQ(ComPortDevicePath(unlisted), "");
    EXPECT_EQ(openDefault(unlisted), RS232_ERR_NO_SUCH_DEVICE);
  }
}

// A path that leads to something other than a serial device says so, rather than blaming
// the line settings, which no choice of them would fix.
TEST_F(SerialPortTest, PathsThatAreNoSerialDeviceSaySo) {
  const std::string regular = folder_.filePath("records.txt").toStdString();
  std::ofstream(regular) << "not a port";
  const std::string fifo = folder_.filePath("fifo").toStdString();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string linkToNull = folder_.filePath("null-link").toStdString();
  ASSERT_EQ(::symlink("/dev/null", linkToNull.c_str()), 0);
  for (const std::string& path :
       {std::string("/dev/null"), linkToNull, regular, fifo, folder_.path().toStdString()}) {
    EXPECT_EQ(OpenComConfig(6, path, 9600, NO_PARITY, 8, 1, 1024, 1024), RS232_ERR_NOT_SERIAL) << path;
    EXPECT_FALSE(ComIsOpen(6)) << path;
  }
  // A real terminal is still a port.
  EXPECT_EQ(openDefault(), RS232_NO_ERROR);
}

TEST_F(SerialPortTest, DeviceHeldByAnotherOpenerIsBusy) {
  // Qt refuses a device whose lock file another opener holds with a PermissionError.
  QSerialPort other;
  other.setPortName(QString::fromStdString(far_.slavePath()));
  ASSERT_TRUE(other.open(QIODevice::ReadWrite));
  EXPECT_EQ(openDefault(), RS232_ERR_BUSY);
  EXPECT_FALSE(ComIsOpen(kPort));
  other.close();

  ASSERT_EQ(openDefault(), RS232_NO_ERROR);
  QSerialPort second;
  second.setPortName(QString::fromStdString(far_.slavePath()));
  EXPECT_FALSE(second.open(QIODevice::ReadWrite));
  EXPECT_EQ(second.error(), QSerialPort::PermissionError);
}

TEST_F(SerialPortTest, DeviceTheUserMayNotOpenIsAPermissionProblem) {
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not stop the superuser";
  ASSERT_EQ(::chmod(far_.slavePath().c_str(), 0), 0);
  EXPECT_EQ(openDefault(), RS232_ERR_PERMISSION);
}

int lostCalls = 0;
int lostPort = 0;
int lostError = 0;
void recordLoss(int port, int error) {
  ++lostCalls;
  lostPort = port;
  lostError = error;
}

TEST_F(SerialPortTest, FarEndGoingAwayClosesThePortAndReportsItOnce) {
  lostCalls = lostPort = lostError = 0;
  SetComLostHandler(recordLoss);
  ASSERT_EQ(openDefault(), RS232_NO_ERROR);
  LineReader reader;
  ASSERT_EQ(InstallComCallback(kPort, LWRS_RXFLAG, 0, kCR, readOneLine, &reader), RS232_NO_ERROR);

  far_.hangUp();
  ASSERT_TRUE(pumpUntil([] { return lostCalls > 0; }));
  settle();
  EXPECT_EQ(lostCalls, 1);
  EXPECT_EQ(lostPort, kPort);
  EXPECT_EQ(lostError, RS232_ERR_DEVICE_LOST);
  EXPECT_FALSE(ComIsOpen(kPort));
  char buffer[8];
  EXPECT_EQ(ComWrt(kPort, "I\r", 2), RS232_ERR_PORT_NOT_OPEN);
  EXPECT_EQ(ComRdTerm(kPort, buffer, sizeof buffer, kCR), RS232_ERR_PORT_NOT_OPEN);
  EXPECT_EQ(GetInQLen(kPort), RS232_ERR_PORT_NOT_OPEN);
  EXPECT_EQ(CloseCom(kPort), RS232_ERR_PORT_NOT_OPEN);
  EXPECT_EQ(reader.calls, 0);

  // The number works again once a device is behind it.
  FarEnd replacement;
  ASSERT_TRUE(replacement.ok());
  ASSERT_EQ(SetComPortMapping(kPort, replacement.slavePath()), RS232_NO_ERROR);
  ASSERT_EQ(openDefault(), RS232_NO_ERROR);
  EXPECT_EQ(ComWrt(kPort, "I\r", 2), 2);
  EXPECT_EQ(replacement.receive(2), "I\r");
}

// A caller that plays the far end knows from the traffic when its bytes are in and handled:
// the counts go on over every session of the number, and nothing is owed only once every
// announced line and a loss have reached the program.
TEST_F(SerialPortTest, TrafficCountsBothWaysAndOwesNoticesUntilTheyRan) {
  lostCalls = 0;
  SetComLostHandler(recordLoss);
  const ComTraffic before = GetComTraffic(kPort);
  ASSERT_EQ(openDefault(), RS232_NO_ERROR);
  LineReader reader;
  ASSERT_EQ(InstallComCallback(kPort, LWRS_RXFLAG, 0, kCR, readOneLine, &reader), RS232_NO_ERROR);
  EXPECT_EQ(ComWrt(kPort, "I\r", 2), 2);
  EXPECT_EQ(far_.receive(2), "I\r");

  struct Step {
    const char* bytes;
    int linesAfter;  // lines read once nothing is owed
  } steps[] = {{"one\rtwo\r", 2}, {"thr", 2}, {"ee\r", 3}};
  long long sent = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.bytes);
    far_.send(step.bytes);
    sent += static_cast<long long>(std::string(step.bytes).size());
    ASSERT_TRUE(pumpUntil([&] {
      const ComTraffic t = GetComTraffic(kPort);
      return t.received == before.received + sent && !t.noticesOwed;
    }));
    EXPECT_EQ(static_cast<int>(reader.lines.size()), step.linesAfter);
  }
  EXPECT_EQ(GetComTraffic(kPort).sent, before.sent + 2);

  // Another session of the number counts on.
  ASSERT_EQ(openDefault(), RS232_NO_ERROR);
  EXPECT_EQ(ComWrt(kPort, "M\r", 2), 2);
  EXPECT_EQ(far_.receive(2), "M\r");
  EXPECT_EQ(GetComTraffic(kPort).sent, before.sent + 4);

  // A lost device is owed until its loss has been reported: looked at after every single pass
  // of the event loop, the port is never closed with nothing owed before the report.
  far_.hangUp();
  bool reportedTooLate = false;
  QElapsedTimer timer;
  timer.start();
  while (ComIsOpen(kPort) || GetComTraffic(kPort).noticesOwed) {
    ASSERT_LT(timer.elapsed(), 10000) << "the loss was never reported";
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!ComIsOpen(kPort) && !GetComTraffic(kPort).noticesOwed && lostCalls == 0) reportedTooLate = true;
    QTest::qSleep(1);
  }
  EXPECT_FALSE(reportedTooLate);
  EXPECT_EQ(lostCalls, 1);
  EXPECT_EQ(GetComTraffic(kPort).received, before.received + sent);
}

TEST_F(SerialPortTest, ClosedOrInvalidPortsAreRefusedEverywhere) {
  char buffer[8];
  for (const int port : {kPort, 0, kMaxComPort + 1}) {
    const int expected = port == kPort ? RS232_ERR_PORT_NOT_OPEN : RS232_ERR_BAD_PORT_NUMBER;
    EXPECT_EQ(ComWrt(port, "x", 1), expected) << port;
    EXPECT_EQ(ComRdTerm(port, buffer, sizeof buffer, kCR), expected) << port;
    EXPECT_EQ(GetInQLen(port), expected) << port;
    EXPECT_EQ(FlushInQ(port), expected) << port;
    EXPECT_EQ(FlushOutQ(port), expected) << port;
    EXPECT_EQ(SetComTime(port, 1.0), expected) << port;
    EXPECT_EQ(InstallComCallback(port, LWRS_RXFLAG, 0, kCR, readOneLine, nullptr), expected) << port;
    EXPECT_EQ(CloseCom(port), expected) << port;
    EXPECT_FALSE(ComIsOpen(port));
  }
}

// ---- which device a number means ----------------------------------------------------

class SerialMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    SetProjectDirOverride(folder_.path().toStdString());
  }
  void TearDown() override { SetProjectDirOverride(""); }
  std::string mapFile() const { return folder_.filePath("VelmoPorts.ini").toStdString(); }

  QTemporaryDir folder_;
};

TEST_F(SerialMappingTest, HandWrittenEntriesWinAndRemovingOneKeepsTheOthers) {
  std::ofstream(mapFile()) << "; where the loggers are\n[Ports]\nCOM5 = /dev/ttyLOGGER\ncom7=/dev/ttyOTHER\n";
  EXPECT_EQ(ComPortDevicePath(5), "/dev/ttyLOGGER");
  EXPECT_EQ(ComPortDevicePath(7), "/dev/ttyOTHER");

  ASSERT_EQ(SetComPortMapping(5, ""), RS232_NO_ERROR);
  EXPECT_EQ(ComPortDevicePath(7), "/dev/ttyOTHER");
  const auto listed = ListSerialDevices();
  EXPECT_EQ(ComPortDevicePath(5), listed.size() >= 5 ? listed[4].path : "");

  ASSERT_EQ(SetComPortMapping(16, "/dev/ttyLAST"), RS232_NO_ERROR);
  EXPECT_EQ(ComPortDevicePath(16), "/dev/ttyLAST");
  EXPECT_EQ(SetComPortMapping(17, "/dev/ttyLAST"), RS232_ERR_BAD_PORT_NUMBER);
  EXPECT_EQ(ComPortDevicePath(0), "");
}

TEST_F(SerialMappingTest, UnmappedNumbersFollowTheSystemList) {
  const auto listed = ListSerialDevices();
  for (int port = 1; port <= kMaxComPort; ++port) {
    const std::string expected = static_cast<std::size_t>(port) <= listed.size() ? listed[port - 1].path : "";
    EXPECT_EQ(ComPortDevicePath(port), expected) << port;
  }
}

// ---- numbers of the devices the system lists -----------------------------------------

// Device files in a folder of their own, presented by a lister the test changes at will, as
// the system would when adapters are plugged in and out.
class SerialNumberingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    SetProjectDirOverride(folder_.path().toStdString());  // no port mappings here
    SetSerialDeviceLister([this] { return present_; });
  }
  void TearDown() override {
    for (int port = 1; port <= kMaxComPort; ++port) CloseCom(port);
    SetSerialDeviceLister({});
    drainPosted();
    SetProjectDirOverride("");
  }

  std::string device(const std::string& name) const {
    return folder_.filePath(QString::fromStdString(name)).toStdString();
  }
  // A device file that leads to `target`, or a plain file when there is none.
  void makeDevice(const std::string& name, const std::string& target = "") const {
    const std::string path = device(name);
    if (target.empty())
      std::ofstream{path};
    else
      EXPECT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  }
  // The system's list: devices by name with their stable identities ("" = none).
  void present(const std::vector<std::pair<std::string, std::string>>& devices) {
    present_.clear();
    for (const auto& [name, id] : devices) present_.push_back({device(name), "", id});
  }
  static std::vector<std::string> numbered() {
    std::vector<std::string> paths;
    for (int port = 1; port <= kMaxComPort; ++port) paths.push_back(ComPortDevicePath(port));
    while (!paths.empty() && paths.back().empty()) paths.pop_back();
    return paths;
  }
  static std::vector<std::string> listed() {
    std::vector<std::string> paths;
    for (const SerialDeviceInfo& d : ListSerialDevices()) paths.push_back(d.path);
    return paths;
  }

  QTemporaryDir folder_;
  std::vector<SerialDeviceInfo> present_;
};

TEST_F(SerialNumberingTest, ThePcsOwnPortsComeFirstThenAdaptersAndOnlyDevicesThatExist) {
  const struct {
    std::vector<std::string> system;   // in the order the system lists them
    std::vector<std::string> numbers;  // COM1, COM2, ...
  } cases[] = {
      {{"ttyUSB0", "ttyS0"}, {"ttyS0", "ttyUSB0"}},
      {{"ttyUSB0"}, {"ttyUSB0"}},
      {{"ttyS1", "ttyUSB1", "ttyS0", "ttyACM0", "ttyAMA0", "ttyUSB0"},
       {"ttyAMA0", "ttyS0", "ttyS1", "ttyACM0", "ttyUSB0", "ttyUSB1"}},
      {{"ttyUSB0", "ttyS3-gone", "ttyS0"}, {"ttyS0", "ttyUSB0"}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.system));
    std::vector<std::pair<std::string, std::string>> system;
    for (const std::string& name : c.system) {
      if (!name.ends_with("-gone") && !QFileInfo::exists(QString::fromStdString(device(name))))
        makeDevice(name);
      system.emplace_back(name, "");
    }
    present(system);
    SetSerialDeviceLister([this] { return present_; });  // a fresh session
    std::vector<std::string> expected;
    for (const std::string& name : c.numbers) expected.push_back(device(name));
    EXPECT_EQ(numbered(), expected);
    EXPECT_EQ(listed(), expected);
  }
}

TEST_F(SerialNumberingTest, NumbersStayWithTheirDevicesWhileAdaptersComeAndGo) {
  for (const char* name : {"ttyUSB0", "ttyUSB1", "ttyUSB2"}) makeDevice(name);
  present({{"ttyUSB1", "by-id/logger"}});
  EXPECT_EQ(numbered(), std::vector<std::string>{device("ttyUSB1")});

  // A second adapter, whose name sorts first, takes the next number and leaves COM1 alone.
  present({{"ttyUSB0", "by-id/other"}, {"ttyUSB1", "by-id/logger"}});
  EXPECT_EQ(numbered(), (std::vector<std::string>{device("ttyUSB1"), device("ttyUSB0")}));
  EXPECT_EQ(listed(), (std::vector<std::string>{device("ttyUSB1"), device("ttyUSB0")}));

  // The logger's adapter unplugged: its number leads nowhere, and nothing else moves into it.
  present({{"ttyUSB0", "by-id/other"}});
  EXPECT_EQ(ComPortDevicePath(1), "");
  EXPECT_EQ(openDefault(1), RS232_ERR_NO_SUCH_DEVICE);
  EXPECT_EQ(ComPortDevicePath(2), device("ttyUSB0"));
  EXPECT_EQ(listed(), std::vector<std::string>{device("ttyUSB0")});

  // Plugged in again under another name, it is COM1 again.
  present({{"ttyUSB0", "by-id/other"}, {"ttyUSB2", "by-id/logger"}});
  EXPECT_EQ(numbered(), (std::vector<std::string>{device("ttyUSB2"), device("ttyUSB0")}));
}

TEST_F(SerialNumberingTest, BesideABuiltInPortTheAdapterIsTheFirstNumberAboveComOne) {
  FarEnd builtIn, adapter;
  ASSERT_TRUE(builtIn.ok() && adapter.ok());
  makeDevice("ttyS0", builtIn.slavePath());
  makeDevice("ttyUSB0", adapter.slavePath());
  present({{"ttyUSB0", "by-id/usb-logger"}, {"ttyS0", ""}});

  ASSERT_EQ(openDefault(2), RS232_NO_ERROR);
  EXPECT_EQ(ComWrt(2, "I\r", 2), 2);
  EXPECT_EQ(adapter.receive(2), "I\r");
  EXPECT_EQ(builtIn.receive(1, 100), "");
}

TEST(SerialErrorText, EveryResultHasItsOwnActionableText) {
  const std::vector<int> codes = {
      RS232_ERR_BAD_PORT_NUMBER, RS232_ERR_PORT_NOT_OPEN, RS232_ERR_NO_SUCH_DEVICE,
      RS232_ERR_PERMISSION,      RS232_ERR_BUSY,          RS232_ERR_BAD_SETTINGS,
      RS232_ERR_TIMEOUT,         RS232_ERR_WRITE,         RS232_ERR_READ,
      RS232_ERR_DEVICE_LOST,     RS232_ERR_OTHER,         RS232_ERR_NOT_SERIAL};
  std::vector<std::string> texts;
  for (const int code : codes) {
    const std::string text = GetRS232ErrorString(code);
    EXPECT_EQ(text.find("Unknown"), std::string::npos) << code;
    EXPECT_EQ(std::find(texts.begin(), texts.end(), text), texts.end()) << "shared text for " << code;
    texts.push_back(text);
  }
  EXPECT_NE(GetRS232ErrorString(RS232_ERR_PERMISSION).find("dialout"), std::string::npos);
  EXPECT_NE(GetRS232ErrorString(RS232_ERR_NO_SUCH_DEVICE).find("port mapping"), std::string::npos);
  EXPECT_NE(GetRS232ErrorString(RS232_ERR_NOT_SERIAL).find("not a serial"), std::string::npos);
  EXPECT_NE(GetRS232ErrorString(-4711).find("-4711"), std::string::npos);
}

}  // namespace
