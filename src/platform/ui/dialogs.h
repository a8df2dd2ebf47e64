// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Modal dialogs go through one replaceable provider: real Qt dialogs in the program,
// a scripted provider in tests (no test ever blocks on a modal dialog).

#include <deque>
#include <memory>
#include <string>
#include <vector>

constexpr int VAL_NO_FILE_SELECTED = 0;
constexpr int VAL_EXISTING_FILE_SELECTED = 1;
constexpr int VAL_NEW_FILE_SELECTED = 2;

constexpr int VAL_LOAD_BUTTON = 0;
constexpr int VAL_SAVE_BUTTON = 1;

struct FileSelectRequest {
  std::string defaultDirectory;
  std::string defaultFileSpec;  // default name or pattern ("*.txt")
  std::string filterList;       // "ASCII files(*.txt)"
  std::string title;
  int buttonLabel = VAL_LOAD_BUTTON;
  bool restrictExtension = false;
};

class DialogProvider {
 public:
  virtual ~DialogProvider() = default;
  virtual void message(const std::string& title, const std::string& text) = 0;
  virtual int confirm(const std::string& title, const std::string& question) = 0;  // 1 yes, 0 no
  // 1 with `answer` filled, 0 when cancelled.
  virtual int prompt(const std::string& title, const std::string& text, std::string& answer,
                     int maxLength) = 0;
  // A password: what is typed is not shown. 1 with `answer` filled, 0 when cancelled.
  virtual int askPassword(const std::string& title, const std::string& text, std::string& answer) = 0;
  // One of VAL_NO_FILE_SELECTED, VAL_EXISTING_FILE_SELECTED, VAL_NEW_FILE_SELECTED.
  virtual int selectFile(const FileSelectRequest& request, std::string& path) = 0;
  // 1 with `chosen` filled (0xRRGGBB), 0 when cancelled.
  virtual int chooseColor(int initial, int& chosen) = 0;
  // A question with its own buttons: the number (from 1) of the one pressed; the close box or
  // Escape answers the last one, which is always the way out.
  // `defaultButton` (from 1) is the one Enter presses.
  virtual int choose(const std::string& title, const std::string& question,
                     const std::vector<std::string>& buttons, int /*defaultButton*/) {
    return confirm(title, question) == 1 ? 1 : static_cast<int>(buttons.size());
  }
};

// Replaces the provider; the program installs the Qt one at start-up.
void SetDialogProvider(std::shared_ptr<DialogProvider> provider);
DialogProvider& Dialogs();
std::shared_ptr<DialogProvider> MakeQtDialogProvider();

int MessagePopup(const std::string& title, const std::string& text);
int ConfirmPopup(const std::string& title, const std::string& question);
int PromptPopup(const std::string& title, const std::string& text, std::string& answer, int maxLength);
int PasswordPopup(const std::string& title, const std::string& text, std::string& answer);
int FileSelectPopupEx(const FileSelectRequest& request, std::string& path);
// `defaultButton` (1-based) is what Enter presses: the way out where the action destroys.
int GenericMessagePopup(const std::string& title, const std::string& question,
                        const std::vector<std::string>& buttons, int defaultButton = 1);

// Records every dialog and answers from queues; an empty queue answers "no"/cancel.
class ScriptedDialogs : public DialogProvider {
 public:
  enum class Kind { Message, Confirm, Prompt, Password, FileSelect, Color, Choice };
  struct Record {
    Kind kind;
    std::string title;
    std::string text;
  };

  void message(const std::string& title, const std::string& text) override;
  int confirm(const std::string& title, const std::string& question) override;
  int prompt(const std::string& title, const std::string& text, std::string& answer, int maxLength) override;
  int askPassword(const std::string& title, const std::string& text, std::string& answer) override;
  int selectFile(const FileSelectRequest& request, std::string& path) override;
  int chooseColor(int initial, int& chosen) override;
  int choose(const std::string& title, const std::string& question, const std::vector<std::string>& buttons,
             int defaultButton) override;

  void answerConfirm(int yes) { confirms.push_back(yes); }
  void answerPrompt(const std::string& answer) { prompts.push_back(answer); }
  void answerPassword(const std::string& answer) { passwords.push_back(answer); }
  // `path` empty answers "cancelled"; otherwise existing or new by whether the file exists.
  void answerFile(const std::string& path) { files.push_back(path); }
  void answerColor(int color) { colors.push_back(color); }
  void answerChoice(int button) { choices.push_back(button); }

  std::vector<Record> records;
  std::vector<FileSelectRequest> fileRequests;
  std::deque<int> confirms;
  std::deque<std::string> prompts;
  std::deque<std::string> passwords;
  std::deque<std::string> files;
  std::deque<int> colors;
  std::deque<int> choices;
  std::vector<std::vector<std::string>> choiceButtons;  // the buttons of every question asked
  std::vector<int> choiceDefaults;                      // the button Enter presses, of each

  // Titles of the message pop-ups shown so far, in order.
  std::vector<std::string> messageTitles() const;
  std::vector<std::string> messageTexts() const;
};
