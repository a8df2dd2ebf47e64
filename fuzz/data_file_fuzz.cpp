// Any text picked as a data file: the loader must never read or write outside the record
// store or the model tables, whatever the header and record lines hold.

#include <cstdint>
#include <string_view>

#include "files/data_files.h"
#include "model/device_table.h"
#include "model/records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = false;
  if (!ready) {
    loggedData.ldPtr = obtainRecordStore();
    ready = true;
  }
  currDeviceId = 1;
  ValPtrInit(1);
  loadDataText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
  return 0;
}
