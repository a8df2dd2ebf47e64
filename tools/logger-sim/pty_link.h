// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pseudo-terminal in raw mode whose far end is reachable at a path of our choosing.

#include <string>

namespace loggersim {

class PtyLink {
 public:
  PtyLink() = default;
  ~PtyLink() { close(); }
  PtyLink(const PtyLink&) = delete;
  PtyLink& operator=(const PtyLink&) = delete;

  // Opens the pseudo-terminal and links its device at `linkPath`. An old symbolic link
  // there is replaced; any other file is left alone and the open fails.
  bool open(const std::string& linkPath, int baud, std::string& error);
  // Removes the link (when it is still ours) and closes both ends.
  void close();

  int masterFd() const { return master_; }
  const std::string& devicePath() const { return device_; }

 private:
  int master_ = -1;
  // The logger keeps the device open itself, so that the PC closing its port does not
  // hang up the line and the raw settings stay while no one has the port open.
  int slave_ = -1;
  std::string device_;
  std::string link_;
};

}  // namespace loggersim
