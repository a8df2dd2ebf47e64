// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/local_settings.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "core/more_texts.h"
#include "platform/ini/ini.h"
#include "platform/paths/paths.h"
#include "platform/text/text.h"

LocalSettings sLocal{};
namespace {
std::string mktActivationText;  // "MKT Activation" as written, when it is no activation
}  // namespace
char localIniPath[260];
char langFileName[20];
char langFilePath[260];

namespace {

constexpr const char* kIniReadError = "ERROR 601: Error reading ini file !";
constexpr const char* kGeneralItemsError = "ERROR 602: Error reading [General] items !";
constexpr const char* kSectionsError = "ERROR 603: Error reading ini sections !";

// The raw value of `key` in the section named by sLocal.sectionName, or nullptr.
const char* lookUp(IniText ini, const char* key) {
  const char* text = nullptr;
  if (Ini_GetPointerToRawString(ini, sLocal.sectionName, key, &text) != 1) return nullptr;
  return text;
}

void readGeneral(IniText ini) {
  if (const char* path = lookUp(ini, "File Retrieve Path")) saveString(path, sLocal.retrievePath);
  if (const char* path = lookUp(ini, "File Save Path")) saveString(path, sLocal.savePath);

  const char* date = lookUp(ini, "Date Format");
  if (date != nullptr && equalsNoCase(date, "Y-M-D")) {
    sLocal.dateFormat = 2;
  } else if (date != nullptr && equalsNoCase(date, "D-M-Y")) {
    sLocal.dateFormat = 1;
  } else {
    sLocal.dateFormat = 0;
  }

  const char* unit = lookUp(ini, "Default Unit");
  sLocal.defaultUnit = (unit != nullptr && equalsNoCase(unit, "ENGLISH")) ? 1 : 0;

  // A name cut to fit would name some other file: a name too long is refused instead, and
  // the language pass then reports the file as unreadable.
  const char* name = lookUp(ini, "Language File");
  if (name != nullptr && std::strlen(name) < sizeof langFileName) saveString(name, langFileName);
}

void readTableProcess(IniText ini) {
  // A missing or unreadable number, or an infinite one, leaves the field as it was.
  double value = 0.0;
  if (Ini_GetDouble(ini, sLocal.sectionName, "defaultHigh", &value) == 1 && std::isfinite(value))
    sLocal.defaultHigh = value;
  if (Ini_GetDouble(ini, sLocal.sectionName, "defaultLow", &value) == 1 && std::isfinite(value))
    sLocal.defaultLow = value;
  // A missing or empty key gives the usual activation; anything else must be a decimal number
  // in the range of real activation energies, else there is none and no mean kinetic
  // temperature is given: a kJ/mol value typed for kelvin would make the MKT the mean.
  std::string_view text = lookUp(ini, "MKT Activation") != nullptr ? lookUp(ini, "MKT Activation") : "";
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  double activation = 0.0;
  mktActivationText.clear();
  if (text.empty()) {
    sLocal.mktActivation = kDefaultMktActivation;
  } else if (parseDecimal(text, activation) && activation >= kLowestMktActivation &&
             activation <= kHighestMktActivation) {
    sLocal.mktActivation = activation;
  } else {
    mktActivationText = text;
    sLocal.mktActivation = std::numeric_limits<double>::quiet_NaN();
  }
}

}  // namespace

std::size_t saveString(const char* source, char* target, std::size_t capacity) {
  return copyTextCut(target, capacity, source != nullptr ? source : "");
}

void localInit() {
  sLocal.dateFormat = 0;
  sLocal.defaultUnit = 0;
}

std::vector<const char*> readLocalSettings() {
  saveString(UserFileReadPath(kLocalIniName).c_str(), localIniPath);

  IniText ini = Ini_New(1);
  if (ini == nullptr || Ini_ReadFromFile(ini, localIniPath) != 0) {
    if (ini != nullptr) Ini_Dispose(ini);
    return {kIniReadError};
  }

  if (Ini_NumberOfSections(ini) == 0) {
    Ini_Dispose(ini);
    return {kSectionsError};
  }

  std::vector<const char*> errors;
  saveString("General", sLocal.sectionName);
  if (Ini_NumberOfItems(ini, sLocal.sectionName) == 0) {
    errors.push_back(kGeneralItemsError);
  } else {
    readGeneral(ini);
  }

  saveString("TableProcess", sLocal.sectionName);
  if (Ini_NumberOfItems(ini, sLocal.sectionName) == 0) {
    // One numbered text serves both sections of "local.ini".
    errors.push_back(kGeneralItemsError);
  } else {
    readTableProcess(ini);
  }

  Ini_Dispose(ini);
  return errors;
}

void findLanguageFile() {
  langFilePath[0] = '\0';
  if (langFileName[0] != '\0') {
    // A path cut to fit would lead to some other file; leave it empty instead.
    const std::string path = UserFileReadPath(langFileName);
    if (path.size() < sizeof langFilePath) saveString(path.c_str(), langFilePath);
  }
}

std::string mktActivationProblem() {
  if (mktActivationText.empty()) return {};
  auto number = [](double v) { return format("%.0f", v); };
  std::string text = std::string(moreText("MktActivationWrong",
                                          "{file}, [TableProcess], MKT Activation: \"{text}\" is not an "
                                          "activation energy over the gas constant from {low} K to {high} K "
                                          "({low kJ} to {high kJ} kJ/mol)"));
  double asKilojoules = 0.0;
  const bool kilojoules = parseDecimal(mktActivationText, asKilojoules) &&
                          asKilojoules * 1000.0 / kGasConstant >= kLowestMktActivation &&
                          asKilojoules * 1000.0 / kGasConstant <= kHighestMktActivation;
  if (kilojoules) text += moreText("MktActivationKilojoules", "; {text} kJ/mol is {kelvin} K");
  const std::pair<const char*, std::string> values[] = {
      {"{file}", localIniPath},
      {"{text}", mktActivationText},
      {"{low}", number(kLowestMktActivation)},
      {"{high}", number(kHighestMktActivation)},
      {"{low kJ}", number(kLowestMktActivation * kGasConstant / 1000.0)},
      {"{high kJ}", number(kHighestMktActivation * kGasConstant / 1000.0)},
      {"{kelvin}", number(asKilojoules * 1000.0 / kGasConstant)}};
  for (const auto& [mark, value] : values)
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, std::strlen(mark), value);
  return text;
}

void resetLocalSettings() {
  mktActivationText.clear();
  sLocal = LocalSettings{};
  localIniPath[0] = '\0';
  langFileName[0] = '\0';
  langFilePath[0] = '\0';
}
