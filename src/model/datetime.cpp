/*
 * Rearranges the PC's date into the configured order and keeps the text in one static buffer that
 * each call overwrites.
 */
#include "model/datetime.h"

#include <cstring>
#include <string>

#include "i18n/local_settings.h"
#include "platform/clock/clock.h"

namespace {
char sDate[16];
}

const char* dateStr() {
  // The PC's date comes as month-day-year ("12-14-2026"); rearrange it by position.
  const std::string mdy = DateStr();
  // Other lengths and other dateFormat values keep this month-first text; format 1 turns
  // "12-14-2026" into "14-12-2026".
  std::string out = mdy;
  if (mdy.size() == 10) {
    const std::string mm = mdy.substr(0, 2), dd = mdy.substr(3, 2), yyyy = mdy.substr(6, 4);
    if (sLocal.dateFormat == 2)
      out = yyyy + "-" + mm + "-" + dd;
    else if (sLocal.dateFormat == 1)
      out = dd + "-" + mm + "-" + yyyy;
  }
  std::strncpy(sDate, out.c_str(), sizeof sDate - 1);
  sDate[sizeof sDate - 1] = '\0';
  return sDate;
}
