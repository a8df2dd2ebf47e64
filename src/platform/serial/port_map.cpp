// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial/port_map.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/ini/ini.h"
#include "platform/paths/paths.h"

namespace {

constexpr char kMapFile[] = "VelmoPorts.ini";
constexpr char kSection[] = "Ports";
constexpr char kByIdFolder[] = "/dev/serial/by-id";

// Only the last part of the path is tested, so "/dev/ttyUSB0" and a bare "ttyUSB0" both match.
bool isUsbAdapter(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.starts_with("ttyUSB") || name.starts_with("ttyACM");
}

std::string keyOf(int port) { return "COM" + std::to_string(port); }

// Compares without regard to case, so an entry typed by hand as "com3" is found for "COM3". The
// casts are needed because tolower() is undefined for negative char values.
bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

struct IniCloser {
  void operator()(IniFile* handle) const { Ini_Dispose(handle); }
};
using IniHandle = std::unique_ptr<IniFile, IniCloser>;

// A missing or unreadable file simply holds no mappings.
IniHandle loadMapFile() {
  IniHandle ini(Ini_New(0));
  if (ini != nullptr) Ini_ReadFromFile(ini.get(), UserFileReadPath(kMapFile));
  return ini;
}

// Numbers handed out this session: ids[n - 1] is the identity of the device behind COMn.
// A number stays with its device while the device is away, so that nothing else takes it.
struct Numbering {
  // When empty, presentDevices asks the system instead.
  SerialDeviceLister lister;
  // Entries are only appended, never removed or moved, because the position is the port number.
  std::vector<std::string> ids;
};

Numbering& numbering() {
  static Numbering instance;
  return instance;
}

// The stable name is preferred because an adapter plugged in again may come back under another
// ttyUSB path. With the by-id name as its identity it gets its old number back.
std::string identityOf(const SerialDeviceInfo& device) {
  return device.stableId.empty() ? device.path : device.stableId;
}

// The by-id names the system keeps for USB adapters, by the device each one leads to.
std::map<std::string, std::string> byIdNames() {
  std::map<std::string, std::string> names;
  std::error_code ec;
  // If the folder cannot be opened, as when no adapter is plugged in, the iterator starts at its
  // end and the map stays empty.
  for (const auto& entry : std::filesystem::directory_iterator(kByIdFolder, ec)) {
    std::error_code resolved;
    const auto target = std::filesystem::canonical(entry.path(), resolved);
    // emplace keeps the first link found when several lead to one device.
    if (!resolved) names.emplace(target.string(), entry.path().string());
  }
  return names;
}

std::vector<SerialDeviceInfo> systemDevices() {
  const auto byId = byIdNames();
  std::vector<SerialDeviceInfo> devices;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    SerialDeviceInfo device{info.systemLocation().toStdString(), info.description().toStdString(), {}};
    std::error_code ec;
    // Both sides are resolved to real paths before they are compared, so a location that is itself
    // a link still finds its by-id name.
    const auto real = std::filesystem::canonical(device.path, ec);
    if (!ec) {
      if (const auto found = byId.find(real.string()); found != byId.end()) device.stableId = found->second;
    }
    devices.push_back(std::move(device));
  }
  return devices;
}

// The devices present now; the ones seen for the first time take the next free numbers.
std::vector<SerialDeviceInfo> presentDevices() {
  Numbering& n = numbering();
  std::vector<SerialDeviceInfo> present = n.lister ? n.lister() : systemDevices();
  std::erase_if(present, [](const SerialDeviceInfo& d) {
    std::error_code ec;
    return d.path.empty() || !std::filesystem::exists(d.path, ec);
  });
  std::vector<SerialDeviceInfo> fresh;
  for (const SerialDeviceInfo& d : present) {
    const std::string id = identityOf(d);
    const auto sameId = [&id](const SerialDeviceInfo& other) { return identityOf(other) == id; };
    // The first test skips devices numbered by an earlier call, the second a device listed twice
    // in this one.
    if (std::find(n.ids.begin(), n.ids.end(), id) == n.ids.end() &&
        std::none_of(fresh.begin(), fresh.end(), sameId)) {
      fresh.push_back(d);
    }
  }
  // Only the new devices are sorted, so numbers already given do not shift. If ttyS0 is COM1 and
  // ttyUSB0 and ttyS1 then appear together, ttyS1 becomes COM2 and ttyUSB0 COM3.
  for (const SerialDeviceInfo& d : serial_detail::orderSerialDevices(std::move(fresh))) {
    // Once all numbers are taken, a further device stays in the returned list but has no number.
    if (n.ids.size() < static_cast<std::size_t>(kMaxComPort)) n.ids.push_back(identityOf(d));
  }
  return present;
}

// 0 when the device has no number.
int numberOf(const SerialDeviceInfo& device) {
  const auto& ids = numbering().ids;
  const auto found = std::find(ids.begin(), ids.end(), identityOf(device));
  return found == ids.end() ? 0 : static_cast<int>(found - ids.begin()) + 1;
}

}  // namespace

namespace serial_detail {

std::vector<SerialDeviceInfo> orderSerialDevices(std::vector<SerialDeviceInfo> devices) {
  std::sort(devices.begin(), devices.end(), [](const SerialDeviceInfo& a, const SerialDeviceInfo& b) {
    const bool usbA = isUsbAdapter(a.path);
    const bool usbB = isUsbAdapter(b.path);
    // When just one of the two is a USB adapter, a goes first exactly if b is the adapter.
    if (usbA != usbB) return usbB;
    // Paths compare as text, so ttyUSB10 sorts before ttyUSB2.
    return a.path < b.path;
  });
  return devices;
}

}  // namespace serial_detail

// The whole numbering is replaced, so the identities seen so far are forgotten and counting starts
// again at COM1. Mappings for the run and in the file are left alone.
void SetSerialDeviceLister(SerialDeviceLister lister) { numbering() = Numbering{std::move(lister), {}}; }

std::vector<SerialDeviceInfo> ListSerialDevices() {
  std::vector<SerialDeviceInfo> devices = presentDevices();
  // Devices beyond the last number come after the numbered ones.
  const auto rank = [](const SerialDeviceInfo& d) {
    const int number = numberOf(d);
    return number == 0 ? kMaxComPort + 1 : number;
  };
  // Devices without a number share one rank, and the stable sort keeps them in the order they were
  // listed.
  std::stable_sort(
      devices.begin(), devices.end(),
      [&rank](const SerialDeviceInfo& a, const SerialDeviceInfo& b) { return rank(a) < rank(b); });
  return devices;
}

namespace {
// Ports named by their device path for this run (a command line can name one).
std::map<int, std::string>& runMappings() {
  static std::map<int, std::string> mappings;
  return mappings;
}
}  // namespace

int SetComPortPathForRun(int port, const std::string& path) {
  if (port < 1 || port > kMaxComPort) return RS232_ERR_BAD_PORT_NUMBER;
  if (path.empty())
    runMappings().erase(port);
  else
    runMappings()[port] = path;
  return 0;
}

// Looks first at the mappings for this run, then at the map file, and last at the numbered
// devices. A mapped path is returned without checking that the device exists. The last step goes
// through presentDevices and so may hand out new numbers.
std::string ComPortDevicePath(int port) {
  if (port < 1 || port > kMaxComPort) return {};
  if (auto it = runMappings().find(port); it != runMappings().end()) return it->second;
  if (IniHandle ini = loadMapFile(); ini != nullptr) {
    const char* mapped = nullptr;
    if (Ini_GetPointerToRawString(ini.get(), kSection, keyOf(port), &mapped) == 1 && mapped != nullptr &&
        *mapped != '\0') {
      // The string is built before the handle is disposed of, so the raw pointer is not used after
      // it.
      return mapped;
    }
  }
  for (const SerialDeviceInfo& d : presentDevices()) {
    if (numberOf(d) == port) return d.path;
  }
  return {};
}

int SetComPortMapping(int port, const std::string& path) {
  if (port < 1 || port > kMaxComPort) return RS232_ERR_BAD_PORT_NUMBER;
  IniHandle ini = loadMapFile();
  if (ini == nullptr) return RS232_ERR_OTHER;
  const std::string key = keyOf(port);
  if (!path.empty()) {
    if (Ini_PutRawString(ini.get(), kSection, key, path) != 0) return RS232_ERR_OTHER;
  } else if (Ini_ItemExists(ini.get(), kSection, key) == 1) {
    // The INI handle removes whole sections only: rebuild the section without this key,
    // keeping the order of the remaining entries.
    std::vector<std::pair<std::string, std::string>> kept;
    const int count = Ini_NumberOfItems(ini.get(), kSection);
    // Item positions count from 1. Names and values are copied into strings, since the section
    // they come from is removed before they are put back.
    for (int i = 1; i <= count; ++i) {
      std::string tag;
      const char* value = nullptr;
      if (Ini_NthItemName(ini.get(), kSection, i, tag) != 1) continue;
      if (Ini_GetPointerToRawString(ini.get(), kSection, tag, &value) != 1) continue;
      if (sameName(tag, key)) continue;
      kept.emplace_back(tag, value != nullptr ? value : "");
    }
    Ini_RemoveSection(ini.get(), kSection);
    for (const auto& [tag, value] : kept) {
      // Leaving here skips the write below, so the file on disk keeps its old entries.
      if (Ini_PutRawString(ini.get(), kSection, tag, value) != 0) return RS232_ERR_OTHER;
    }
  } else {
    return RS232_NO_ERROR;  // nothing to remove
  }
  // The file read may have been the one among the resources, but the result goes to the user file
  // folder, where the next load looks first.
  return Ini_WriteToFile(ini.get(), UserFileWritePath(kMapFile)) == 0 ? RS232_NO_ERROR : RS232_ERR_OTHER;
}
