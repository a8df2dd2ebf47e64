// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/ini.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace std::string_literals;

// Lets a unique_ptr own the handle, so that Ini_Dispose also runs when a failed ASSERT leaves a
// test early.
struct IniDeleter {
  void operator()(IniFile* handle) const { Ini_Dispose(handle); }
};
using IniHandle = std::unique_ptr<IniFile, IniDeleter>;

// With 1 the handle keeps sections and tags sorted without regard to case; with 0 they stay in the
// order in which they first came in.
IniHandle newIni(int automaticSorting = 1) { return IniHandle(Ini_New(automaticSorting)); }

// The whole content of a handle in one line: "[Section]{tag=value}{tag=value}[Next]...",
// in the order the handle holds it, as the lookup functions report it.
std::string dump(IniText ini) {
  std::string out;
  std::string section;
  int sections = 0;
  // Positions count from 1, and the first one past the end ends the loop, so `sections` finishes
  // as the number of names found. That number is compared with Ini_NumberOfSections below.
  for (; Ini_NthSectionName(ini, sections + 1, section) == 1; ++sections) {
    out += "[" + section + "]";
    std::string tag;
    int items = 0;
    for (; Ini_NthItemName(ini, section, items + 1, tag) == 1; ++items) {
      const char* value = nullptr;
      EXPECT_EQ(Ini_GetPointerToRawString(ini, section, tag, &value), 1) << section << "/" << tag;
      // A null value would be undefined behaviour in the string addition, so a failed lookup shows
      // up as "<null>" in the comparison instead.
      out += "{" + tag + "=" + (value ? value : "<null>") + "}";
    }
    // The count must agree with the position at which the listing stopped; a section with a=1 and
    // b=2 stops at the third request with `items` at 2.
    EXPECT_EQ(Ini_NumberOfItems(ini, section), items) << section;
  }
  EXPECT_EQ(Ini_NumberOfSections(ini), sections);
  return out;
}

// Each test gets a folder of its own under /tmp, removed afterwards.
class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ini_test_XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so `pattern` holds the real folder name
    // only after this call and is copied to `folder_` afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    fs::remove_all(folder_, ignored);
  }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  // Returns the full path so that the call can stand directly as the argument of a read. The
  // stream closes on return, so the bytes are in the file before the caller opens it.
  std::string writeBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path(name), std::ios::binary);
    out << bytes;
    return path(name);
  }

  // Binary and unparsed, so that line ends and trailing blanks are compared exactly as they are on
  // disk.
  static std::string readBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    // A directory is listed in no defined order; sorting makes the result comparable with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
};

using IniLookupTest = IniFileTest;
using IniReadFileTest = IniFileTest;
using IniWriteTest = IniFileTest;
using IniPutTest = IniFileTest;
using IniRoundTripTest = IniFileTest;
using IniReplaceFileTest = IniFileTest;

// ---- reading -------------------------------------------------------------------------------

struct ReadCase {
  // Also becomes the last part of the test's name, so it must be unique within the suite and made
  // of letters and digits.
  const char* name;
  // A std::string and not a C string, because some cases contain NUL bytes.
  std::string file;
  std::string expected;  // dump() of the handle after reading
};

// GoogleTest finds this overload by the argument's type and prints the case name in place of the
// object's bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes in through WithParamInterface because the base fixture, which supplies the
// temporary folder, is an ordinary one shared with tests without parameters.
class IniReadTest : public IniFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IniReadTest, HoldsWhatTheFileSays) {
  const std::string file = writeBytes("in.ini", GetParam().file);
  IniHandle ini = newIni();
  // Reading returns 0 for these files even where lines are unusable: such lines are skipped and
  // are no error.
  ASSERT_EQ(Ini_ReadFromFile(ini.get(), file), 0);
  EXPECT_EQ(dump(ini.get()), GetParam().expected);
}

// Long enough to overrun a fixed line buffer. The item after it in the same case shows that the
// rest of the line is not taken for a line of its own.
const std::string longValue(100000, 'x');

// One pair of quotes is removed, and only when it encloses the whole value: ""y"" becomes "y",
// while a single quote mark and "q"x stay as they are. Blanks inside the pair survive, those
// outside do not. A section name runs to the last bracket, so "[a]b] tail" gives "a]b", and to the
// end of the line if there is none. Repeated sections merge under the first spelling, and the
// first value of a tag wins: the second "[ s ]" adds b=2 but its a=9 is dropped.
INSTANTIATE_TEST_SUITE_P(
    IniRules, IniReadTest,
    ::testing::Values(
        ReadCase{"Comments", "[S]\r\n;c = 1\r\n \t ; d = 2\r\na = 1\r\n", "[S]{a=1}"},
        ReadCase{"Trimming", "  [ S ]  \r\n \t a \t=\t 1  2 \t\r\n", "[S]{a=1  2}"},
        ReadCase{"Quotes", "[S]\r\na = \"  x  \"\r\nb = \"\r\nc = \"q\"x\r\nd = \"\"\r\ne = \"\"y\"\"\r\n",
                 "[S]{a=  x  }{b=\"}{c=\"q\"x}{d=}{e=\"y\"}"},
        ReadCase{"SectionNameRunsToLastBracket", "[a]b] tail\r\nk = v\r\n", "[a]b]{k=v}"},
        ReadCase{"SplitAtFirstEquals", "[S]\r\nk = a = b\r\n", "[S]{k=a = b}"},
        ReadCase{"LfLineEnds", "[S]\na = 1\nb = 2\n", "[S]{a=1}{b=2}"},
        ReadCase{"LoneCrLineEnds", "[S]\ra = 1\rb = 2\r", "[S]{a=1}{b=2}"},
        ReadCase{"MixedLineEndsAndNoFinalEnd", "[S]\na = 1\rb = 2\r\n\r\n[T]\r\nc = 3",
                 "[S]{a=1}{b=2}[T]{c=3}"},
        ReadCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBF[S]\r\na = 1\r\n", "[S]{a=1}"},
        ReadCase{"EmptyFile", "", ""}, ReadCase{"OnlyBlankLinesAndComments", "\r\n  \r\n; nothing\r\n", ""},
        ReadCase{"ItemsBeforeFirstSectionIgnored", "a = 1\r\n[S]\r\nb = 2\r\n", "[S]{b=2}"},
        ReadCase{"LinesWithoutEqualsIgnored", "[S]\r\njust words\r\na = 1\r\n", "[S]{a=1}"},
        ReadCase{"HeaderWithoutClosingBracket", "[S\r\na = 1\r\n", "[S]{a=1}"},
        ReadCase{"DuplicateTagFirstWins", "[S]\r\na = 1\r\nA = 2\r\n a = 3\r\n", "[S]{a=1}"},
        ReadCase{"DuplicateSectionsMerge", "[S]\r\na = 1\r\n[T]\r\nx = 0\r\n[ s ]\r\nb = 2\r\na = 9\r\n",
                 "[S]{a=1}{b=2}[T]{x=0}"},
        ReadCase{"SortedCaseInsensitively", "[b]\r\nz = 1\r\nY = 2\r\nx = 3\r\n[A]\r\n[c]\r\n",
                 "[A][b]{x=3}{Y=2}{z=1}[c]"},
        ReadCase{"BinaryJunkAndNulBytes",
                 "\x01\xFF\xFE junk\r\n[S]\r\n\0\0\0\r\n\x80\x81 = \x82\r\na = 1\0tail\r\n"s,
                 "[S]{a=1}{\x80\x81=\x82}"},
        ReadCase{"OverlongLine", "[S]\r\nlong = " + longValue + "\r\nnext = 2\r\n",
                 "[S]{long=" + longValue + "}{next=2}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniLookupTest, IgnoresCaseAndSurroundingBlanks) {
  IniHandle ini = newIni();
  ASSERT_EQ(Ini_ReadFromFile(ini.get(), writeBytes("in.ini", "[General]\r\nDate Format = Y-M-D\r\n")), 0);
  // The same entry under three spellings: as stored, in other case, and with blanks around the
  // names. Each must reach the one item.
  for (const auto& [section, tag] : std::vector<std::pair<std::string, std::string>>{
           {"General", "Date Format"}, {"GENERAL", "date format"}, {" general\t", "  DATE FORMAT "}}) {
    // Adds the spelling in use to a failure message, which would otherwise not tell which round of
    // the loop failed.
    SCOPED_TRACE(section + "/" + tag);
    EXPECT_EQ(Ini_SectionExists(ini.get(), section), 1);
    EXPECT_EQ(Ini_ItemExists(ini.get(), section, tag), 1);
    EXPECT_EQ(Ini_NumberOfItems(ini.get(), section), 1);
    const char* text = nullptr;
    ASSERT_EQ(Ini_GetPointerToRawString(ini.get(), section, tag, &text), 1);
    EXPECT_STREQ(text, "Y-M-D");
  }
}

TEST_F(IniLookupTest, OfMissingNamesReportsZero) {
  IniHandle ini = newIni();
  ASSERT_EQ(Ini_ReadFromFile(ini.get(), writeBytes("in.ini", "[S]\r\na = 1\r\n")), 0);
  // Starts as a non-null pointer so that the test can see it being set to null. A missed string
  // lookup clears its output, unlike the number lookups below.
  const char* text = "untouched";
  EXPECT_EQ(Ini_GetPointerToRawString(ini.get(), "T", "a", &text), 0);
  EXPECT_EQ(text, nullptr);
  text = "untouched";
  EXPECT_EQ(Ini_GetPointerToRawString(ini.get(), "S", "b", &text), 0);
  EXPECT_EQ(text, nullptr);

  // Callers can put a default in the variable first: a missing item returns 0 and leaves 77 and
  // 7.5 as they were.
  int i = 77;
  double d = 7.5;
  EXPECT_EQ(Ini_GetInt(ini.get(), "T", "a", &i), 0);
  EXPECT_EQ(Ini_GetInt(ini.get(), "S", "b", &i), 0);
  EXPECT_EQ(Ini_GetDouble(ini.get(), "S", "b", &d), 0);
  EXPECT_EQ(i, 77);
  EXPECT_EQ(d, 7.5);

  EXPECT_EQ(Ini_SectionExists(ini.get(), "T"), 0);
  EXPECT_EQ(Ini_ItemExists(ini.get(), "S", "b"), 0);
  EXPECT_EQ(Ini_NumberOfItems(ini.get(), "T"), 0);
  std::string name = "untouched";
  // There is one section, so 2 lies past the end and 0 before the beginning, as counting starts at
  // 1. Both return 0 and leave `name` alone.
  EXPECT_EQ(Ini_NthSectionName(ini.get(), 2, name), 0);
  EXPECT_EQ(Ini_NthSectionName(ini.get(), 0, name), 0);
  EXPECT_EQ(Ini_NthItemName(ini.get(), "S", 2, name), 0);
  EXPECT_EQ(name, "untouched");
}

// A read that cannot open its file must fail before it drops anything, so a caller keeps the
// settings it already had.
TEST_F(IniReadFileTest, OfMissingFileFailsAndKeepsTheHandle) {
  IniHandle ini = newIni();
  ASSERT_EQ(Ini_ReadFromFile(ini.get(), writeBytes("in.ini", "[S]\r\na = 1\r\n")), 0);

  EXPECT_EQ(Ini_ReadFromFile(ini.get(), path("missing.ini")), INI_ERR_CANNOT_OPEN_FILE);
  // A folder is refused with the same code as a missing file, although the path exists.
  EXPECT_EQ(Ini_ReadFromFile(ini.get(), folder_.string()), INI_ERR_CANNOT_OPEN_FILE);
  EXPECT_EQ(dump(ini.get()), "[S]{a=1}");

  IniHandle fresh = newIni();
  EXPECT_EQ(Ini_ReadFromFile(fresh.get(), path("missing.ini")), INI_ERR_CANNOT_OPEN_FILE);
  EXPECT_EQ(Ini_NumberOfSections(fresh.get()), 0);
}

// Reading starts the handle afresh and does not merge: "Old" is gone although the file says
// nothing about it.
TEST_F(IniReadFileTest, ReplacesEarlierContent) {
  IniHandle ini = newIni();
  ASSERT_EQ(Ini_PutInt(ini.get(), "Old", "a", 1), 0);
  ASSERT_EQ(Ini_ReadFromFile(ini.get(), writeBytes("in.ini", "[New]\r\nb = 2\r\n")), 0);
  EXPECT_EQ(dump(ini.get()), "[New]{b=2}");
}

// Names still match without regard to case when sorting is off. "[B]" continues "[b]", so x
// follows Y there, and the later put to "a" lands in "[A]". The new section "0" would sort first
// but is appended last.
TEST_F(IniReadFileTest, WithoutSortingKeepsFileOrder) {
  IniHandle ini = newIni(0);
  ASSERT_EQ(
      Ini_ReadFromFile(ini.get(), writeBytes("in.ini", "[b]\r\nz = 1\r\nY = 2\r\n[A]\r\n[B]\r\nx = 3\r\n")),
      0);
  EXPECT_EQ(dump(ini.get()), "[b]{z=1}{Y=2}{x=3}[A]");
  ASSERT_EQ(Ini_PutInt(ini.get(), "a", "new", 4), 0);
  ASSERT_EQ(Ini_PutInt(ini.get(), "0", "first?", 5), 0);
  EXPECT_EQ(dump(ini.get()), "[b]{z=1}{Y=2}{x=3}[A]{new=4}[0]{first?=5}");
}

// Enough entries, 20 sections of 100 items, to make a lookup search among many neighbours such as
// Key4, Key42 and Key43.
TEST_F(IniReadFileTest, OfALanguageSizedFile) {
  std::string file;
  for (int s = 0; s < 20; ++s) {
    file += "[Window" + std::to_string(s) + "]\r\n";
    for (int k = 0; k < 100; ++k)
      file += "Key" + std::to_string(k) + " = Caption of key " + std::to_string(k) + "\r\n";
  }
  IniHandle ini = newIni();
  ASSERT_EQ(Ini_ReadFromFile(ini.get(), writeBytes("English.lng", file)), 0);
  EXPECT_EQ(Ini_NumberOfSections(ini.get()), 20);
  // The lower-case name checks that matching ignores case in a large file as well.
  EXPECT_EQ(Ini_NumberOfItems(ini.get(), "window19"), 100);
  const char* text = nullptr;
  ASSERT_EQ(Ini_GetPointerToRawString(ini.get(), "Window7", "key42", &text), 1);
  EXPECT_STREQ(text, "Caption of key 42");
  std::string name;
  ASSERT_EQ(Ini_NthItemName(ini.get(), "Window0", 3, name), 1);
  EXPECT_EQ(name, "Key10");  // Key0, Key1, Key10, ...
}

// ---- numbers -------------------------------------------------------------------------------

struct IntCase {
  std::string text;
  // Either 1 for a converted value or the error code that Ini_GetInt must return.
  int result;
  int value;  // expected when result is 1
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class IniGetIntTest : public ::testing::TestWithParam<IntCase> {};

// The output starts at -12345, a value that no case expects, so a failed conversion that wrote to
// it would be noticed.
TEST_P(IniGetIntTest, ConvertsOnlyWholeIntegers) {
  IniHandle ini = newIni();
  // Puts the text straight into the handle, so the conversion is tested apart from the file
  // reader.
  ASSERT_EQ(Ini_PutRawString(ini.get(), "S", "k", GetParam().text), 0);
  int value = -12345;
  EXPECT_EQ(Ini_GetInt(ini.get(), "S", "k", &value), GetParam().result);
  EXPECT_EQ(value, GetParam().result == 1 ? GetParam().value : -12345);
}

// The whole text must be one decimal integer, with blanks allowed around it but not after the
// sign. "007" is 7, not octal, and "12abc" is refused instead of giving 12. The limits of int are
// the edge: 2147483647 converts, while 2147483648 is an error and neither wraps nor is cut to the
// maximum.
INSTANTIATE_TEST_SUITE_P(
    IniTexts, IniGetIntTest,
    ::testing::Values(IntCase{"12", 1, 12}, IntCase{"-7", 1, -7}, IntCase{"+5", 1, 5},
                      IntCase{" \t42 ", 1, 42}, IntCase{"007", 1, 7}, IntCase{"2147483647", 1, 2147483647},
                      IntCase{"-2147483648", 1, std::numeric_limits<int>::min()},
                      IntCase{"2147483648", INI_ERR_INVALID_INTEGER, 0},
                      IntCase{"12abc", INI_ERR_INVALID_INTEGER, 0},
                      IntCase{"1.5", INI_ERR_INVALID_INTEGER, 0}, IntCase{"1e3", INI_ERR_INVALID_INTEGER, 0},
                      IntCase{"0x10", INI_ERR_INVALID_INTEGER, 0}, IntCase{"+-5", INI_ERR_INVALID_INTEGER, 0},
                      IntCase{"- 5", INI_ERR_INVALID_INTEGER, 0}, IntCase{"+", INI_ERR_INVALID_INTEGER, 0},
                      IntCase{"", INI_ERR_INVALID_INTEGER, 0}, IntCase{"1 2", INI_ERR_INVALID_INTEGER, 0}));

// Same layout as IntCase; `value` is compared exactly, without a tolerance, so it must be the
// double nearest to the text.
struct DoubleCase {
  std::string text;
  int result;
  double value;  // expected when result is 1
};

void PrintTo(const DoubleCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class IniGetDoubleTest : public ::testing::TestWithParam<DoubleCase> {};

// As with integers, a refused text must leave the starting value of -12345.0 in place.
TEST_P(IniGetDoubleTest, ConvertsWholeDecimalNumbersAndTheNamedInfinities) {
  IniHandle ini = newIni();
  ASSERT_EQ(Ini_PutRawString(ini.get(), "S", "k", GetParam().text), 0);
  double value = -12345.0;
  EXPECT_EQ(Ini_GetDouble(ini.get(), "S", "k", &value), GetParam().result);
  EXPECT_EQ(value, GetParam().result == 1 ? GetParam().value : -12345.0);
}

constexpr double inf = std::numeric_limits<double>::infinity();

// Several of these texts would be accepted by strtod, which is why they are listed as refused:
// "nan", "Infinity", "0x10" and "0x1p3". Infinity is taken only as "Inf", in either case and with
// an optional sign. A finite number too large for a double, such as 1e999, is an error and does
// not turn into infinity. "1,5" must not pass as 1, since the comma leaves text unread.
INSTANTIATE_TEST_SUITE_P(
    IniTexts, IniGetDoubleTest,
    ::testing::Values(
        DoubleCase{"30.5", 1, 30.5}, DoubleCase{"-10", 1, -10.0}, DoubleCase{"1e-07", 1, 1e-7},
        DoubleCase{" +2.5E3 ", 1, 2500.0}, DoubleCase{".5", 1, 0.5}, DoubleCase{"Inf", 1, inf},
        DoubleCase{"+Inf", 1, inf}, DoubleCase{"-Inf", 1, -inf}, DoubleCase{"+INF", 1, inf},
        DoubleCase{"-inf", 1, -inf}, DoubleCase{"1e999", INI_ERR_INVALID_DOUBLE, 0},
        DoubleCase{"-1e999", INI_ERR_INVALID_DOUBLE, 0}, DoubleCase{"nan", INI_ERR_INVALID_DOUBLE, 0},
        DoubleCase{"-NAN", INI_ERR_INVALID_DOUBLE, 0}, DoubleCase{"Infinity", INI_ERR_INVALID_DOUBLE, 0},
        DoubleCase{"0x10", INI_ERR_INVALID_DOUBLE, 0}, DoubleCase{"0x1p3", INI_ERR_INVALID_DOUBLE, 0},
        DoubleCase{"1.5x", INI_ERR_INVALID_DOUBLE, 0}, DoubleCase{"1,5", INI_ERR_INVALID_DOUBLE, 0},
        DoubleCase{"abc", INI_ERR_INVALID_DOUBLE, 0}, DoubleCase{"", INI_ERR_INVALID_DOUBLE, 0},
        DoubleCase{"+-1", INI_ERR_INVALID_DOUBLE, 0}, DoubleCase{"Infx", INI_ERR_INVALID_DOUBLE, 0},
        DoubleCase{"1 2", INI_ERR_INVALID_DOUBLE, 0}));

// ---- storing and writing ---------------------------------------------------------------------

TEST_F(IniWriteTest, FormatIsExact) {
  // Names go in out of order and in mixed case, so the file shows the sorting as well as the
  // layout.
  IniHandle ini = newIni();
  ASSERT_EQ(Ini_PutInt(ini.get(), "b", "z", 1), 0);
  ASSERT_EQ(Ini_PutInt(ini.get(), "A", "y", -2), 0);
  ASSERT_EQ(Ini_PutRawString(ini.get(), "c", "Beta", "two words"), 0);
  ASSERT_EQ(Ini_PutRawString(ini.get(), "c", "alpha", ""), 0);
  ASSERT_EQ(Ini_PutDouble(ini.get(), "b", "X", 30.5), 0);
  ASSERT_EQ(Ini_PutRawString(ini.get(), "Empty", "gone", "soon"), 0);
  // The return value counts as found or not found: 1 the first time, under another spelling, and 0
  // once the section is gone.
  ASSERT_EQ(Ini_RemoveSection(ini.get(), "EMPTY"), 1);
  ASSERT_EQ(Ini_RemoveSection(ini.get(), "Empty"), 0);
  ASSERT_EQ(Ini_PutRawString(ini.get(), "d", "k", "v"), 0);
  ASSERT_EQ(Ini_RemoveSection(ini.get(), "d"), 1);
  ASSERT_EQ(Ini_PutInt(ini.get(), "d", "k2", 3), 0);  // a removed section can come back

  ASSERT_EQ(Ini_WriteToFile(ini.get(), path("out.ini")), 0);
  // Each section ends with a blank line, the last one included, and lines end in CR LF. An empty
  // value still has the blank after its equals sign, and the removed "Empty" leaves no header
  // behind.
  EXPECT_EQ(readBytes(path("out.ini")),
            "[A]\r\ny = -2\r\n\r\n"
            "[b]\r\nX = 30.5\r\nz = 1\r\n\r\n"
            "[c]\r\nalpha = \r\nBeta = two words\r\n\r\n"
            "[d]\r\nk2 = 3\r\n\r\n");
}

// The third put returns to "b" after "A" has begun. It joins the existing section, after z, and
// does not open a second "[b]" at the end.
TEST_F(IniWriteTest, WithoutSortingKeepsInsertionOrder) {
  IniHandle ini = newIni(0);
  ASSERT_EQ(Ini_PutInt(ini.get(), "b", "z", 1), 0);
  ASSERT_EQ(Ini_PutInt(ini.get(), "A", "y", 2), 0);
  ASSERT_EQ(Ini_PutInt(ini.get(), "b", "a", 3), 0);
  ASSERT_EQ(Ini_WriteToFile(ini.get(), path("out.ini")), 0);
  EXPECT_EQ(readBytes(path("out.ini")), "[b]\r\nz = 1\r\na = 3\r\n\r\n[A]\r\ny = 2\r\n\r\n");
}

// An old file is put there first: writing no sections must still replace it and is not skipped as
// having nothing to do.
TEST_F(IniWriteTest, OfAnEmptyHandleGivesAnEmptyFile) {
  IniHandle ini = newIni();
  writeBytes("out.ini", "[Old]\r\nk = v\r\n");
  ASSERT_EQ(Ini_WriteToFile(ini.get(), path("out.ini")), 0);
  EXPECT_EQ(readBytes(path("out.ini")), "");
}

// The settings file's own example: keys put in the program's order come out sorted, and a
// second model's section lands before the first by name ("#21" < "#9").
TEST_F(IniWriteTest, OfLoggerSettingsSections) {
  IniHandle ini = newIni();
  // "#9" is put before "#21" so that the expected order can come only from sorting, not from the
  // order of the calls.
  for (const char* section : {"#9", "#21"}) {
    for (const auto& [tag, value] : std::vector<std::pair<const char*, int>>{{"POINTS", 2},
                                                                             {"Rate_Hour", 0},
                                                                             {"Rate_Min", 1},
                                                                             {"Rate_Sec", 0},
                                                                             {"Mode", 1},
                                                                             {"CHANNEL", 0}}) {
      ASSERT_EQ(Ini_PutInt(ini.get(), section, tag, value), 0);
    }
    for (const auto& [tag, value] : std::vector<std::pair<const char*, double>>{{"TEMP_HI", 30.5},
                                                                                {"TEMP_LO", -10},
                                                                                {"TEMP2_HI", 30.5},
                                                                                {"TEMP2_LO", -10},
                                                                                {"RH_HI", 80},
                                                                                {"RH_LO", 20},
                                                                                {"Schedule", 788918400.0}}) {
      // Whole numbers are stored without a decimal point or exponent: -10 becomes "-10" and
      // 788918400.0 becomes "788918400".
      ASSERT_EQ(Ini_PutDouble(ini.get(), section, tag, value), 0);
    }
  }
  ASSERT_EQ(Ini_WriteToFile(ini.get(), path("VelmoSetting.ini")), 0);
  // Tags compare by character without regard to case: Rate_Hour precedes RH_HI because "a" comes
  // before "h", and TEMP2_HI precedes TEMP_HI because "2" comes before the underscore.
  const std::string body =
      "CHANNEL = 0\r\nMode = 1\r\nPOINTS = 2\r\nRate_Hour = 0\r\nRate_Min = 1\r\nRate_Sec = 0\r\n"
      "RH_HI = 80\r\nRH_LO = 20\r\nSchedule = 788918400\r\nTEMP2_HI = 30.5\r\nTEMP2_LO = -10\r\n"
      "TEMP_HI = 30.5\r\nTEMP_LO = -10\r\n\r\n";
  EXPECT_EQ(readBytes(path("VelmoSetting.ini")), "[#21]\r\n" + body + "[#9]\r\n" + body);
}

// A line the reader cannot use is not kept: a file saved through the layer (here a panel
// state, read, changed and written back) loses it and keeps every good item.
struct JunkCase {
  const char* name;
  std::string file;
  // The exact bytes expected after saving, with sections and tags in sorted order.
  std::string written;
};

void PrintTo(const JunkCase& c, std::ostream* os) { *os << c.name; }

class IniJunkTest : public IniFileTest, public ::testing::WithParamInterface<JunkCase> {};

// Writes back to the path it read from, so the input is gone afterwards and the comparison sees
// what a second start of the program would read.
TEST_P(IniJunkTest, IsDroppedWhenTheFileIsSaved) {
  const std::string file = writeBytes("Velmo.ini", GetParam().file);
  IniHandle ini = newIni();
  ASSERT_EQ(Ini_ReadFromFile(ini.get(), file), 0);
  // Changes an item next to the junk from 1 to 4, to show that the good lines stay editable and
  // are not merely copied through.
  ASSERT_EQ(Ini_PutInt(ini.get(), "State 1", "C3", 4), 0);
  ASSERT_EQ(Ini_WriteToFile(ini.get(), file), 0);
  EXPECT_EQ(readBytes(file), GetParam().written);
}

// In HeaderWithoutName, C9 stands under "[]" and is dropped with it, not added to the section
// above. "[junk" does open a section, as a header without its bracket does when reading, but a
// section without items is not written. In NulBytes, "C4 = 2" ends at the NUL and keeps 2, the C5
// line is empty before its NUL, and "C6" is cut before its equals sign, so both of those vanish.
INSTANTIATE_TEST_SUITE_P(
    JunkLines, IniJunkTest,
    ::testing::Values(JunkCase{"Words", "[State 1]\r\njunk line\r\nC3 = 1\r\nC4 = 2\r\n",
                               "[State 1]\r\nC3 = 4\r\nC4 = 2\r\n\r\n"},
                      JunkCase{"ItemWithoutTag", "[State 1]\r\nC3 = 1\r\n= orphan\r\n \t = 5\r\nC4 = 2\r\n",
                               "[State 1]\r\nC3 = 4\r\nC4 = 2\r\n\r\n"},
                      // What follows a header without a name belongs to no section a lookup could name.
                      JunkCase{"HeaderWithoutName",
                               "[State 1]\r\nC3 = 1\r\n[]\r\nC9 = 9\r\n[ \t]\r\n[Place 1]\r\nLeft = 5\r\n",
                               "[Place 1]\r\nLeft = 5\r\n\r\n[State 1]\r\nC3 = 4\r\n\r\n"},
                      JunkCase{"UnclosedHeaderWithNothingUnderIt",
                               "[State 1]\r\nC3 = 1\r\nC4 = 2\r\n[junk\r\n",
                               "[State 1]\r\nC3 = 4\r\nC4 = 2\r\n\r\n"},
                      // A line ends at a NUL byte as it would for a reader of C strings.
                      JunkCase{"NulBytes", "[State 1]\r\nC3 = 1\r\nC4 = 2\0junk\r\n\0C5 = 5\r\nC6\0 = 6\r\n"s,
                               "[State 1]\r\nC3 = 4\r\nC4 = 2\r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The three puts differ in case and surrounding blanks yet reach one item. The latest value wins,
// while the names keep the spelling of the first put.
TEST_F(IniPutTest, ReplacesAnItemOfTheSameTag) {
  IniHandle ini = newIni();
  ASSERT_EQ(Ini_PutInt(ini.get(), "Sec", "Mode", 1), 0);
  ASSERT_EQ(Ini_PutInt(ini.get(), " SEC ", " mode ", 2), 0);
  ASSERT_EQ(Ini_PutRawString(ini.get(), "sec", "MODE", "three"), 0);
  EXPECT_EQ(dump(ini.get()), "[Sec]{Mode=three}");
}

// Each refused text would come back as something else if written: a value with a line break would
// start a new line and here a new section, a tag with an equals sign would split too early, and a
// tag beginning with a semicolon or bracket would read as a comment or header. Names that are
// empty after trimming could not be looked up, and a NUL would cut the line short.
TEST_F(IniPutTest, RefusesTextTheFileCannotHold) {
  IniHandle ini = newIni();
  ASSERT_EQ(Ini_PutInt(ini.get(), "S", "keep", 1), 0);
  for (const auto& [section, tag, value] :
       std::vector<std::tuple<std::string, std::string, std::string>>{{"S", "k", "line\r\n[Evil]"},
                                                                      {"S", "k", "lone\rcr"},
                                                                      {"S\n", "k", "v"},
                                                                      {"S", "a=b", "v"},
                                                                      {"S", " ;comment", "v"},
                                                                      {"S", "[x]", "v"},
                                                                      {"S", "k\n", "v"},
                                                                      {"S", "", "v"},
                                                                      {"S", " \t", "v"},
                                                                      {"", "k", "v"},
                                                                      {" ", "k", "v"},
                                                                      {"S\0x"s, "k", "v"},
                                                                      {"S", "k\0x"s, "v"},
                                                                      {"S", "k", "v\0x"s}}) {
    EXPECT_EQ(Ini_PutRawString(ini.get(), section, tag, value), INI_ERR_INVALID_TEXT) << tag << " " << value;
  }
  // Refusal comes before any change: neither a half-made item nor a new empty section may remain.
  EXPECT_EQ(dump(ini.get()), "[S]{keep=1}");
}

// Values that trimming or quote removal would alter are written so that they read back.
TEST_F(IniRoundTripTest, RawStrings) {
  // Each value is one the reader's rules could alter. Plain blanks around "padded" would be
  // trimmed, and "quoted" would lose its own quote marks unless another pair is put around them,
  // since the reader removes just one.
  const std::vector<std::string> values = {
      "  padded  ",      "\"quoted\"",      "\"",    "",           "a \"mid\" b", "tab\t",
      "; not a comment", "[not a section]", "x = y", "caf\xC3\xA9"};
  IniHandle ini = newIni();
  for (std::size_t i = 0; i < values.size(); ++i) {
    ASSERT_EQ(Ini_PutRawString(ini.get(), "S", "k" + std::to_string(i), values[i]), 0);
  }
  ASSERT_EQ(Ini_WriteToFile(ini.get(), path("out.ini")), 0);
  // A second handle is used so that the values can come only from the file.
  IniHandle back = newIni();
  ASSERT_EQ(Ini_ReadFromFile(back.get(), path("out.ini")), 0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const char* text = nullptr;
    ASSERT_EQ(Ini_GetPointerToRawString(back.get(), "S", "k" + std::to_string(i), &text), 1);
    EXPECT_EQ(std::string(text), values[i]);
  }
}

TEST_F(IniRoundTripTest, Numbers) {
  // Covers the edges of the format: negative zero, the smallest positive double 5e-324, a third
  // that has no exact decimal form, and both infinities. A double can need 17 digits to be told
  // from its neighbours, so a value belongs in this list only if 16 digits bring it back, as
  // 0.3333333333333333 does for 1.0 / 3.0.
  const std::vector<double> doubles = {30.5, -10.0, 0.1,    1e-7, 788918400.0, 1.0 / 3.0,
                                       -0.0, 1e300, 5e-324, inf,  -inf};
  // The smallest int has no positive counterpart, so code that converts the digits first and
  // negates afterwards would overflow on it.
  const std::vector<int> ints = {0, -1, 42, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
  IniHandle ini = newIni();
  for (std::size_t i = 0; i < doubles.size(); ++i) {
    ASSERT_EQ(Ini_PutDouble(ini.get(), "D", "d" + std::to_string(i), doubles[i]), 0);
  }
  for (std::size_t i = 0; i < ints.size(); ++i) {
    ASSERT_EQ(Ini_PutInt(ini.get(), "I", "i" + std::to_string(i), ints[i]), 0);
  }
  ASSERT_EQ(Ini_WriteToFile(ini.get(), path("out.ini")), 0);
  IniHandle back = newIni();
  ASSERT_EQ(Ini_ReadFromFile(back.get(), path("out.ini")), 0);

  for (std::size_t i = 0; i < doubles.size(); ++i) {
    const std::string tag = "d" + std::to_string(i);
    char printed[64];
    // The stored text must be what this format gives, for example "1e-07" for 1e-7 and "-inf" for
    // negative infinity. The longest result has 23 characters, so the buffer is ample.
    std::snprintf(printed, sizeof printed, "%.16g", doubles[i]);
    const char* text = nullptr;
    ASSERT_EQ(Ini_GetPointerToRawString(back.get(), "D", tag, &text), 1);
    EXPECT_STREQ(text, printed);
    double value = 0.0;
    ASSERT_EQ(Ini_GetDouble(back.get(), "D", tag, &value), 1) << printed;
    EXPECT_EQ(value, doubles[i]) << printed;
    // Needed for -0.0, which compares equal to 0.0 and would pass the line above even if its sign
    // were lost.
    EXPECT_EQ(std::signbit(value), std::signbit(doubles[i])) << printed;
  }
  for (std::size_t i = 0; i < ints.size(); ++i) {
    const std::string tag = "i" + std::to_string(i);
    const char* text = nullptr;
    ASSERT_EQ(Ini_GetPointerToRawString(back.get(), "I", tag, &text), 1);
    EXPECT_EQ(std::string(text), std::to_string(ints[i]));
    int value = 0;
    ASSERT_EQ(Ini_GetInt(back.get(), "I", tag, &value), 1);
    EXPECT_EQ(value, ints[i]);
  }
}

// A user interface may switch the C library to a locale with a decimal comma; the files
// must keep the decimal point. Runs where such a locale is installed.
TEST_F(IniRoundTripTest, NumbersIgnoreTheLocale) {
  // Copied into a string because a later setlocale call may overwrite the text that the returned
  // pointer refers to.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  // Two spellings are tried because systems name the encoding differently. A failed call leaves
  // the locale as it was, so skipping needs no restore.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8")) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  IniHandle ini = newIni();
  // Results are only collected while the comma locale is active. An ASSERT here could leave the
  // test before the locale is restored and so disturb the tests that follow.
  const int put = Ini_PutDouble(ini.get(), "S", "k", 30.5);
  const char* text = nullptr;
  Ini_GetPointerToRawString(ini.get(), "S", "k", &text);
  // Copies the text, with an empty string for a failed lookup, so that the comparison below fails
  // cleanly instead of reading a null pointer.
  const std::string stored = text ? text : "";
  double value = 0.0;
  const int got = Ini_GetDouble(ini.get(), "S", "k", &value);
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(put, 0);
  EXPECT_EQ(stored, "30.5");
  EXPECT_EQ(got, 1);
  EXPECT_EQ(value, 30.5);
}

// Stored values live apart from their neighbours: growing the handle must not move a value
// whose pointer the caller holds.
TEST_F(IniPutTest, ValuePointerSurvivesOtherInsertions) {
  IniHandle ini = newIni();
  ASSERT_EQ(Ini_PutRawString(ini.get(), "M", "m", "short"), 0);
  const char* text = nullptr;
  ASSERT_EQ(Ini_GetPointerToRawString(ini.get(), "M", "m", &text), 1);
  // The new names sort before the held one, "a0" before "m" and "A0" before "M". Each insertion
  // therefore goes in ahead of the item and its section, which is the case most likely to move
  // them.
  for (int i = 0; i < 500; ++i) {
    ASSERT_EQ(Ini_PutInt(ini.get(), "M", "a" + std::to_string(i), i), 0);
    ASSERT_EQ(Ini_PutInt(ini.get(), "A" + std::to_string(i), "k", i), 0);
  }
  EXPECT_STREQ(text, "short");
}

// ---- replacing the file ------------------------------------------------------------------

TEST_F(IniReplaceFileTest, ReplacesTheFileAndLeavesNoTemporary) {
  writeBytes("out.ini", "[Old]\r\nk = v\r\n");
  IniHandle ini = newIni();
  ASSERT_EQ(Ini_PutInt(ini.get(), "New", "k", 1), 0);
  ASSERT_EQ(Ini_WriteToFile(ini.get(), path("out.ini")), 0);
  EXPECT_EQ(readBytes(path("out.ini")), "[New]\r\nk = 1\r\n\r\n");
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.ini"});
}

TEST_F(IniReplaceFileTest, FailsWhenTheFolderIsAFile) {
  writeBytes("plain", "not a folder");
  IniHandle ini = newIni();
  ASSERT_EQ(Ini_PutInt(ini.get(), "S", "k", 1), 0);
  // "plain" is a file, so nothing can be created beneath it. The empty name must give the same
  // error, and neither attempt may touch "plain" or leave a new entry.
  EXPECT_EQ(Ini_WriteToFile(ini.get(), path("plain") + "/out.ini"), INI_ERR_CANNOT_WRITE_FILE);
  EXPECT_EQ(Ini_WriteToFile(ini.get(), ""), INI_ERR_CANNOT_WRITE_FILE);
  EXPECT_EQ(readBytes(path("plain")), "not a folder");
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"plain"});
}

// Here the folder around the target is writable, so the failure can come as late as the final step
// of putting the file under its name. What was written up to then must be removed, and the folder
// with its content must stay.
TEST_F(IniReplaceFileTest, OverAFolderFailsAndCleansUp) {
  fs::create_directory(path("target"));
  writeBytes("target/inside", "kept");
  IniHandle ini = newIni();
  ASSERT_EQ(Ini_PutInt(ini.get(), "S", "k", 1), 0);
  EXPECT_EQ(Ini_WriteToFile(ini.get(), path("target")), INI_ERR_CANNOT_WRITE_FILE);
  EXPECT_TRUE(fs::is_directory(path("target")));
  EXPECT_EQ(readBytes(path("target/inside")), "kept");
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"target"});
}

// A write that breaks off part way (here: the file size limit, which also binds root) must
// leave the old file whole and take the partial new one away.
TEST_F(IniReplaceFileTest, BrokenOffKeepsTheOldFile) {
  const std::string old = "[Old]\r\nk = v\r\n";
  writeBytes("out.ini", old);
  IniHandle ini = newIni();
  // The value alone has 10000 characters, ten times the limit set below, so the write cannot
  // finish.
  ASSERT_EQ(Ini_PutRawString(ini.get(), "S", "big", std::string(10000, 'x')), 0);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write call returns an error that the writer can handle.
  const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays, so an ordinary user may raise the soft
  // one again afterwards.
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is checked after the limit is restored, since the limit holds for the whole process
  // and would also bind a test report written to a file.
  const int result = Ini_WriteToFile(ini.get(), path("out.ini"));
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
  ::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(result, INI_ERR_CANNOT_WRITE_FILE);
  EXPECT_EQ(readBytes(path("out.ini")), old);
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.ini"});
}

}  // namespace
