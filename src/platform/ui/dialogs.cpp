// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include "platform/paths/paths.h"

namespace {

// Puts the program's popups behind one replaceable provider. The free functions forward to
// Dialogs(), which hands out Qt's dialogs until SetDialogProvider swaps them. QtDialogs asks the
// user and waits; ScriptedDialogs records each request and answers from queues filled beforehand,
// so code that asks questions can run with nobody at the screen. In both, an output argument is
// written only when there is an answer, so callers must look at the result first.
QString q(const std::string& s) { return QString::fromStdString(s); }

// Null when no window of the program is active; the dialog then opens without a parent.
QWidget* activeWindow() { return QApplication::activeWindow(); }

// The extension a file type names: "csv" of "CSV (*.csv)"; empty for "*" or "*.*".
QString suffixOf(const QString& filter) {
  const qsizetype at = filter.indexOf(QLatin1String("(*."));
  if (at < 0) return {};
  // Only the first pattern counts: "Images (*.png *.jpg)" gives "png". The 3 skips the characters
  // "(*.".
  const qsizetype end = filter.indexOf(QRegularExpression(QStringLiteral("[ ;)]")), at + 3);
  const QString suffix = filter.mid(at + 3, end < 0 ? -1 : end - at - 3);
  return suffix == QLatin1String("*") ? QString() : suffix;
}

// The methods wait in a nested event loop until the dialog closes, so timers and other events of
// the program are still handled during the call.
class QtDialogs : public DialogProvider {
 public:
  void message(const std::string& title, const std::string& text) override {
    QMessageBox box(QMessageBox::Information, q(title), q(text), QMessageBox::Ok, activeWindow());
    // Left to itself, Qt guesses the format, and a text with tags such as <b> would appear
    // formatted instead of letter by letter.
    box.setTextFormat(Qt::PlainText);
    box.exec();
  }

  int confirm(const std::string& title, const std::string& question) override {
    QMessageBox box(QMessageBox::Question, q(title), q(question), QMessageBox::Yes | QMessageBox::No,
                    activeWindow());
    box.setTextFormat(Qt::PlainText);
    // Enter alone must not agree to the question. Escape or closing the box also counts as No.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? 1 : 0;
  }

  // Answers with the number of the button, counted from 1. The last button is the way out, taken
  // by Escape and by closing the box, so the cancelling choice belongs at the end of the list.
  int choose(const std::string& title, const std::string& question, const std::vector<std::string>& buttons,
             int defaultButton) override {
    QMessageBox box(QMessageBox::Question, q(title), q(question), QMessageBox::NoButton, activeWindow());
    box.setTextFormat(Qt::PlainText);
    // Keeps the caller's order, as Qt may arrange the buttons on screen by role and platform.
    std::vector<QAbstractButton*> added;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const bool last = i + 1 == buttons.size();
      added.push_back(box.addButton(q(buttons[i]), last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    }
    if (!added.empty()) box.setEscapeButton(added.back());
    // Also counts from 1: 2 makes added[1] the default. A number outside the list leaves the
    // choice to Qt.
    if (defaultButton >= 1 && defaultButton <= static_cast<int>(added.size()))
      box.setDefaultButton(qobject_cast<QPushButton*>(added[static_cast<std::size_t>(defaultButton) - 1]));
    box.exec();
    for (std::size_t i = 0; i < added.size(); ++i)
      if (box.clickedButton() == added[i]) return static_cast<int>(i) + 1;
    // With an empty list Qt supplies an OK button of its own, and the answer is 0.
    return static_cast<int>(buttons.size());
  }

  int prompt(const std::string& title, const std::string& text, std::string& answer, int maxLength) override {
    QInputDialog dialog(activeWindow());
    dialog.setWindowTitle(q(title));
    dialog.setLabelText(q(text));
    // QInputDialog offers no setter for the format of its label, so the label is looked up by
    // type, after setLabelText has filled it.
    for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    // The answer goes in as the suggested text and comes out as the one entered.
    dialog.setTextValue(q(answer));
    if (dialog.exec() != QDialog::Accepted) return 0;
    // Typing is not limited; a longer text is cut after the dialog closes. The length counts
    // QString's UTF-16 units.
    answer = dialog.textValue().left(maxLength).toStdString();
    return 1;
  }

  int askPassword(const std::string& title, const std::string& text, std::string& answer) override {
    QInputDialog dialog(activeWindow());
    dialog.setWindowTitle(q(title));
    dialog.setLabelText(q(text));
    for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    // Unlike prompt, the old content of answer is not offered: the field starts empty and hides
    // what is typed.
    dialog.setTextEchoMode(QLineEdit::Password);
    if (dialog.exec() != QDialog::Accepted) return 0;
    answer = dialog.textValue().toStdString();
    return 1;
  }

  int selectFile(const FileSelectRequest& r, std::string& path) override {
    QFileDialog dialog(activeWindow(), q(r.title), q(r.defaultDirectory));
    dialog.setNameFilter(q(r.filterList));
    // Any other label opens the dialog for an existing file.
    if (r.buttonLabel == VAL_SAVE_BUTTON) {
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      // The program asks its own overwrite question.
      dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
      if (r.restrictExtension) {
        // Covers the file type selected at the start, since the signal below reports only later
        // changes.
        dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
        // Another file type changes the extension the name gets, and the one it has.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
          const QString suffix = suffixOf(filter);
          // A type for all files names no extension, so the name and the previous suffix stay.
          if (suffix.isEmpty()) return;
          dialog.setDefaultSuffix(suffix);
          const QStringList chosen = dialog.selectedFiles();
          const QFileInfo name(chosen.isEmpty() ? QString() : chosen.first());
          // Skips an empty field and a folder. Only the last extension is replaced: "run.1.csv"
          // becomes "run.1.txt" for the suffix "txt".
          if (!name.fileName().isEmpty() && !name.isDir())
            dialog.selectFile(name.completeBaseName() + QLatin1Char('.') + suffix);
        });
      }
      // A specification with a star is a pattern, not a name to suggest.
      if (!r.defaultFileSpec.empty() && r.defaultFileSpec.find('*') == std::string::npos)
        dialog.selectFile(q(r.defaultFileSpec));
    } else {
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return VAL_NO_FILE_SELECTED;
    path = dialog.selectedFiles().first().toStdString();
    // Tells the caller whether the overwrite question is needed.
    return FileExists(path) ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED;
  }

  int chooseColor(int initial, int& chosen) override {
    const QColor c = QColorDialog::getColor(QColor::fromRgb(static_cast<QRgb>(initial)), activeWindow());
    if (!c.isValid()) return 0;
    // rgb() carries the opacity in its top byte; the mask leaves 0xRRGGBB, so 0xFFFF8000 becomes
    // 0xFF8000.
    chosen = static_cast<int>(c.rgb() & 0xFFFFFF);
    return 1;
  }
};

// The provider is made on first use, so it does not depend on the order in which static objects
// are built. Returning a reference lets SetDialogProvider replace it in place.
std::shared_ptr<DialogProvider>& current() {
  static std::shared_ptr<DialogProvider> provider = MakeQtDialogProvider();
  return provider;
}

}  // namespace

std::shared_ptr<DialogProvider> MakeQtDialogProvider() { return std::make_shared<QtDialogs>(); }

// Null brings back the Qt dialogs, so the pointer is never empty and Dialogs() needs no test. The
// old provider is released here unless someone else shares it, so don't swap while one of its
// dialogs is open.
void SetDialogProvider(std::shared_ptr<DialogProvider> provider) {
  current() = provider ? std::move(provider) : MakeQtDialogProvider();
}

// The reference holds only until the provider is replaced; fetch it anew for each call instead of
// storing it.
DialogProvider& Dialogs() { return *current(); }

int MessagePopup(const std::string& title, const std::string& text) {
  Dialogs().message(title, text);
  return 0;
}

int ConfirmPopup(const std::string& title, const std::string& question) {
  return Dialogs().confirm(title, question);
}

int GenericMessagePopup(const std::string& title, const std::string& question,
                        const std::vector<std::string>& buttons, int defaultButton) {
  return Dialogs().choose(title, question, buttons, defaultButton);
}

int PromptPopup(const std::string& title, const std::string& text, std::string& answer, int maxLength) {
  return Dialogs().prompt(title, text, answer, maxLength);
}

int PasswordPopup(const std::string& title, const std::string& text, std::string& answer) {
  return Dialogs().askPassword(title, text, answer);
}

int FileSelectPopupEx(const FileSelectRequest& request, std::string& path) {
  return Dialogs().selectFile(request, path);
}

// ---- scripted dialogs ---------------------------------------------------------------

void ScriptedDialogs::message(const std::string& title, const std::string& text) {
  // The scripted methods record the request before looking for an answer, so unanswered requests
  // are listed too.
  records.push_back({Kind::Message, title, text});
}

int ScriptedDialogs::confirm(const std::string& title, const std::string& question) {
  records.push_back({Kind::Confirm, title, question});
  // With no answer queued the result is No, as when the box is closed.
  if (confirms.empty()) return 0;
  const int answer = confirms.front();
  confirms.pop_front();
  return answer;
}

int ScriptedDialogs::choose(const std::string& title, const std::string& question,
                            const std::vector<std::string>& buttons, int defaultButton) {
  records.push_back({Kind::Choice, title, question});
  choiceButtons.push_back(buttons);
  choiceDefaults.push_back(defaultButton);
  // Falls back to the last button, the way out in the Qt dialog. Queued numbers are returned
  // unchecked.
  if (choices.empty()) return static_cast<int>(buttons.size());
  const int answer = choices.front();
  choices.pop_front();
  return answer;
}

int ScriptedDialogs::prompt(const std::string& title, const std::string& text, std::string& answer,
                            int maxLength) {
  records.push_back({Kind::Prompt, title, text});
  if (prompts.empty()) return 0;
  // Cuts by bytes of the std::string; a negative length counts as 0 and gives an empty answer.
  answer = prompts.front().substr(0, static_cast<std::size_t>(std::max(0, maxLength)));
  prompts.pop_front();
  return 1;
}

int ScriptedDialogs::askPassword(const std::string& title, const std::string& text, std::string& answer) {
  records.push_back({Kind::Password, title, text});
  if (passwords.empty()) return 0;
  answer = passwords.front();
  passwords.pop_front();
  return 1;
}

int ScriptedDialogs::selectFile(const FileSelectRequest& request, std::string& path) {
  records.push_back({Kind::FileSelect, request.title, request.defaultDirectory});
  fileRequests.push_back(request);
  // An empty path in the queue scripts a cancelled dialog and is used up; an empty queue cancels
  // as well.
  if (files.empty() || files.front().empty()) {
    if (!files.empty()) files.pop_front();
    return VAL_NO_FILE_SELECTED;
  }
  path = files.front();
  files.pop_front();
  // Looks at the real disk, so the result depends on whether the scripted file exists at that
  // moment.
  return FileExists(path) ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED;
}

int ScriptedDialogs::chooseColor(int initial, int& chosen) {
  records.push_back({Kind::Color, "", std::to_string(initial)});
  if (colors.empty()) return 0;
  chosen = colors.front();
  colors.pop_front();
  return 1;
}

// Lists message popups only, in the order they were shown; messageTexts() uses the same order, so
// equal positions belong together.
std::vector<std::string> ScriptedDialogs::messageTitles() const {
  std::vector<std::string> out;
  for (const Record& r : records)
    if (r.kind == Kind::Message) out.push_back(r.title);
  return out;
}

std::vector<std::string> ScriptedDialogs::messageTexts() const {
  std::vector<std::string> out;
  for (const Record& r : records)
    if (r.kind == Kind::Message) out.push_back(r.text);
  return out;
}
