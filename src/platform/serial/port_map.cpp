#include "platform/serial/port_map.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <utility>

#include "platform/ini/ini.h"
#include "platform/paths/paths.h"

namespace {

constexpr char kMapFile[] = "VelmoPorts.ini";
constexpr char kSection[] = "Ports";

bool isUsbAdapter(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.starts_with("ttyUSB") || name.starts_with("ttyACM");
}

std::string mapFilePath() { return MakePathname(GetProjectDir(), kMapFile); }

std::string keyOf(int port) { return "COM" + std::to_string(port); }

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
  if (ini != nullptr) Ini_ReadFromFile(ini.get(), mapFilePath());
  return ini;
}

}  // namespace

namespace serial_detail {

std::vector<SerialDeviceInfo> orderSerialDevices(std::vector<SerialDeviceInfo> devices) {
  std::sort(devices.begin(), devices.end(), [](const SerialDeviceInfo& a, const SerialDeviceInfo& b) {
    const bool usbA = isUsbAdapter(a.path);
    const bool usbB = isUsbAdapter(b.path);
    if (usbA != usbB) return usbA;
    return a.path < b.path;
  });
  return devices;
}

}  // namespace serial_detail

std::vector<SerialDeviceInfo> ListSerialDevices() {
  std::vector<SerialDeviceInfo> devices;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    devices.push_back({info.systemLocation().toStdString(), info.description().toStdString()});
  }
  return serial_detail::orderSerialDevices(std::move(devices));
}

std::string ComPortDevicePath(int port) {
  if (port < 1 || port > kMaxComPort) return {};
  if (IniHandle ini = loadMapFile(); ini != nullptr) {
    const char* mapped = nullptr;
    if (Ini_GetPointerToRawString(ini.get(), kSection, keyOf(port), &mapped) == 1 && mapped != nullptr &&
        *mapped != '\0') {
      return mapped;
    }
  }
  const auto devices = ListSerialDevices();
  return static_cast<std::size_t>(port) <= devices.size() ? devices[port - 1].path : std::string();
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
      if (Ini_PutRawString(ini.get(), kSection, tag, value) != 0) return RS232_ERR_OTHER;
    }
  } else {
    return RS232_NO_ERROR;  // nothing to remove
  }
  return Ini_WriteToFile(ini.get(), mapFilePath()) == 0 ? RS232_NO_ERROR : RS232_ERR_OTHER;
}
