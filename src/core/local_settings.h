// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Regional settings from "local.ini" in the program's folder: the date order, the default
// unit, the default alarm limits and the name of the language file.

#include <cstddef>
#include <string>
#include <vector>

constexpr double kDefaultMktActivation = 10000.0;
// The gas constant in J/(mol K), and the activations (energy over it, in kelvin) that are
// taken: 20 to 300 kJ/mol spans the activation energies of the degradation of medicines and
// foods (the usual 83.144 kJ/mol is 10000 K) and leaves out a kJ/mol value typed for kelvin.
constexpr double kGasConstant = 8.314462618;
constexpr double kLowestMktActivation = 20000.0 / kGasConstant;    // about 2405 K
constexpr double kHighestMktActivation = 300000.0 / kGasConstant;  // about 36082 K

struct LocalSettings {
  char retrievePath[260];   // "File Retrieve Path" of [General]; kept, read by nobody else
  char savePath[260];       // "File Save Path" of [General]; kept, read by nobody else
  signed char dateFormat;   // 0 month-day-year, 1 day-month-year, 2 year-month-day
  signed char defaultUnit;  // 1 Fahrenheit ("ENGLISH"), 0 Celsius
  double defaultHigh;       // "defaultHigh" of [TableProcess]
  double defaultLow;        // "defaultLow" of [TableProcess]
  char sectionName[20];     // the section being read; every lookup passes this buffer
  // "MKT Activation" of [TableProcess]: activation energy over the gas constant, in kelvin,
  // for the mean kinetic temperature of the statistics window.
  double mktActivation = kDefaultMktActivation;
};

extern LocalSettings sLocal;

// Full path of "local.ini"; also the title of every localisation error pop-up.
extern char localIniPath[260];
// "Language File" of [General]; empty until localized() has read it.
extern char langFileName[20];
// The language file in the program's folder; built by the main window's language pass.
extern char langFilePath[260];

constexpr const char* kLocalIniName = "local.ini";

// Date order and default unit back to 0.
void localInit();
// Reads "local.ini" into sLocal and langFileName. What cannot be read leaves the defaults and
// is returned, one text for each failure, in the order met (none when everything was read).
std::vector<const char*> readLocalSettings();
// Why "MKT Activation" of [TableProcess] could not be read, naming file, section and key, ""
// when it was read (or is missing or empty: the usual activation). When it could not be read
// the activation is none (NaN): no mean kinetic temperature is given and a trip report is not
// made.
std::string mktActivationProblem();
// Builds langFilePath from the name readLocalSettings() read: the user's copy of the language
// file if there is one, else the shipped one.
void findLanguageFile();

// Copies `source` into `target` of `capacity` bytes. A text too long for the target is cut at
// a character boundary; the copy is always terminated. Returns the bytes copied.
std::size_t saveString(const char* source, char* target, std::size_t capacity);

template <std::size_t N>
std::size_t saveString(const char* source, char (&target)[N]) {
  return saveString(source, target, N);
}

// Back to the state of a fresh start (paths and names empty, settings 0).
void resetLocalSettings();
