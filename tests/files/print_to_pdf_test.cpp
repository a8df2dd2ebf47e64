// SPDX-License-Identifier: GPL-3.0-or-later
// Prints that become PDF files where no printer is installed: the name offered, the question
// before a file is replaced, and the message saying where the file went.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/print_fixture.h"
#include "files/print_jobs.h"
#include "platform/paths/paths.h"

namespace {

// Checks the program's own PDF output, first the building of a file name and then the chart,
// statistics and report commands as a user would run them. The fixture lists the three commands in
// one table, and press queues the dialog answers before it fires the control, so every test runs
// the same steps for each command. What the dialogs were asked is read back from the scripted
// dialogs, whose records pile up until a test clears them.
TEST(PdfFileName, HoldsTheIdentifierMadeSafeAndTheDateYearFirst) {
  // Each forbidden character turns into one underscore, so R?1<2>|" gives R_1_2___. Blanks at the
  // ends are trimmed, and an identifier with nothing left also loses its hyphen. Only a dot in
  // first place is replaced, and UTF-8 letters pass unchanged.
  const struct {
    // The literals with \xBC are split before "che" because a hex escape takes in every hex digit
    // after it and would swallow the c.
    const char* identifier;
    const char* what;
    const char* name;
  } cases[] = {
      {"ROOM1", "chart", "ROOM1-2026-12-15-chart.pdf"},
      {"", "report", "2026-12-15-report.pdf"},
      {"  ", "chart", "2026-12-15-chart.pdf"},
      {" LAB-2 ", "statistics", "LAB-2-2026-12-15-statistics.pdf"},
      {"A/B\\C:D*", "chart", "A_B_C_D_-2026-12-15-chart.pdf"},
      {"R?1<2>|\"", "chart", "R_1_2___-2026-12-15-chart.pdf"},
      {"..ROOM", "chart", "_.ROOM-2026-12-15-chart.pdf"},
      {"K\xC3\xBC"
       "che",
       "chart",
       "K\xC3\xBC"
       "che-2026-12-15-chart.pdf"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pdfFileName(c.identifier, 2026, 12, 15, c.what), c.name) << c.identifier;
  // Month 1 and day 2 are padded to 01 and 02.
  EXPECT_EQ(pdfFileName("X", 2027, 1, 2, "chart"), "X-2027-01-02-chart.pdf");
}

// The program's own PDF file output, as where no printer is installed, with the save dialog
// and the questions answered by the scripted dialogs.
class PrintToPdfFile : public Printing {
 protected:
  void SetUp() override {
    Printing::SetUp();
    // Has to follow Printing::SetUp, which installs its own PdfPrinter; this call replaces it.
    SetPrinterProvider(MakePdfFilePrinterProvider());
    SetDocumentsDirOverride(folder.path);
    fill(1, 30, [](int, int i) { return 20.0 + i / 10.0; });
    // Opens the statistics window, whose print button is one of the three commands.
    FireCtrlEvent(idMonitor, mainctl::kStatistics, EVENT_COMMIT);
    ProcessSystemEvents();
    folder.dialogs->records.clear();
  }
  void TearDown() override {
    SetDocumentsDirOverride("");
    Printing::TearDown();
  }

  struct Command {
    const char* what;
    int panel;
    int control;
    std::vector<std::string> prompts;  // the report asks for its range first
    std::string title;
  };
  // Reads the panel handles when called, so it is of use only once SetUp has opened the windows.
  std::vector<Command> commands() const {
    return {{"chart", idMonitor, mainctl::kPrintGraph, {}, "Chart"},
            {"statistics", idStatistic, statctl::kPrint, {}, wStatistic},
            {"report", idTable, tablectl::kPrint, {"1-3"}, msg12}};
  }
  // The answers must be queued before the event, since the command runs its dialogs while the
  // event is handled. A confirm answer is left to the caller, as only an existing file needs one.
  void press(const Command& c, const std::string& answerFile) {
    for (const std::string& a : c.prompts) folder.dialogs->answerPrompt(a);
    folder.dialogs->answerFile(answerFile);
    FireCtrlEvent(c.panel, c.control, EVENT_COMMIT);
  }
  // A file that cannot be opened reads as an empty string.
  static std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<ScriptedDialogs::Record> dialogsOf(ScriptedDialogs::Kind kind) const {
    std::vector<ScriptedDialogs::Record> found;
    for (const auto& r : folder.dialogs->records)
      if (r.kind == kind) found.push_back(r);
    return found;
  }
};

TEST_F(PrintToPdfFile, EachPrintOffersANameWithTheIdentifierAndTheDateAndSaysWhereTheFileWent) {
  for (const char* id : {"ROOM/1", ""}) {
    std::strcpy(replyFields.eId, id);
    for (const Command& c : commands()) {
      SCOPED_TRACE(std::string(c.what) + " for \"" + id + "\"");
      folder.dialogs->records.clear();
      folder.dialogs->fileRequests.clear();
      // The name differs for each command and identifier, so no pass finds a file left by another
      // and no replace question is due.
      const std::string pdf = folder.file(std::string(c.what) + "-" + (*id ? "id" : "none") + ".pdf");
      press(c, pdf);

      ASSERT_EQ(folder.dialogs->fileRequests.size(), 1u);
      const FileSelectRequest& asked = folder.dialogs->fileRequests[0];
      EXPECT_EQ(asked.defaultFileSpec, std::string(*id ? "ROOM_1-" : "") + "2026-12-14-" + c.what + ".pdf");
      EXPECT_EQ(asked.defaultDirectory, MakePathname(folder.path, "Velmo"));
      EXPECT_TRUE(folder.has("Velmo")) << "the folder offered is there";
      EXPECT_EQ(asked.buttonLabel, VAL_SAVE_BUTTON);
      EXPECT_EQ(asked.filterList, "PDF files (*.pdf)");
      EXPECT_EQ(asked.title, c.title);
      EXPECT_EQ(pdfPages(pdf), 1);
      EXPECT_TRUE(dialogsOf(ScriptedDialogs::Kind::Confirm).empty()) << "a new file asks nothing";
      EXPECT_EQ(folder.dialogs->messageTitles(), std::vector<std::string>{c.title});
      EXPECT_EQ(folder.dialogs->messageTexts(), std::vector<std::string>{savedAs(pdf)});
    }
  }
}

TEST_F(PrintToPdfFile, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes) {
  std::strcpy(replyFields.eId, "ROOM1");
  for (const Command& c : commands()) {
    for (const int yes : {1, 0}) {
      SCOPED_TRACE(std::string(c.what) + (yes ? ": replace" : ": keep"));
      folder.dialogs->records.clear();
      const std::string pdf = folder.file(std::string("existing-") + c.what + ".pdf");
      // Written anew in each pass, so the "keep" pass does not start from the PDF made by the
      // "replace" pass.
      folder.write(std::string("existing-") + c.what + ".pdf", "an older file");
      folder.dialogs->answerConfirm(yes);
      press(c, pdf);

      const auto questions = dialogsOf(ScriptedDialogs::Kind::Confirm);
      ASSERT_EQ(questions.size(), 1u);
      EXPECT_EQ(questions[0].title, warn9);
      EXPECT_EQ(questions[0].text, std::string(warn21) + " " + pdf + " " + warn22);
      if (yes) {
        // pdfPages gives 0 for a file that pdfinfo cannot read, so one page proves that the old
        // text was replaced.
        EXPECT_EQ(pdfPages(pdf), 1);
        EXPECT_EQ(folder.dialogs->messageTexts(), std::vector<std::string>{savedAs(pdf)});
      } else {
        EXPECT_EQ(contentOf(pdf), "an older file");
        EXPECT_TRUE(folder.dialogs->messageTitles().empty()) << "nothing printed, nothing to say";
      }
    }
  }
}

TEST_F(PrintToPdfFile, NoFileChosenPrintsNothingAndSaysNothing) {
  for (const Command& c : commands()) {
    SCOPED_TRACE(c.what);
    folder.dialogs->records.clear();
    press(c, "");
    // The save dialog did come up, so the silence comes from the empty answer and not from a
    // command that stopped earlier.
    EXPECT_EQ(dialogsOf(ScriptedDialogs::Kind::FileSelect).size(), 1u);
    EXPECT_TRUE(folder.dialogs->messageTitles().empty());
  }
}

}  // namespace
