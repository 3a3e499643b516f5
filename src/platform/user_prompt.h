// The one interface through which the logic tells and asks the user; the GUI, the command-line
// tool and the scripted fake of the tests implement it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kibako::platform {

enum class MessageKind { Information, Warning, Error };

// The button sets of a question. SaveDontSaveCancel answers Yes (save), No (don't save) or Cancel.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, SaveDontSaveCancel };

enum class Answer { Ok, Cancel, Yes, No };

// A question with fixed buttons. `caption` may be empty (the program's title is shown);
// `labels`, when given, replaces the button texts in the order of `buttons`.
struct Question {
  std::string caption;
  std::string text;
  Buttons buttons = Buttons::OkCancel;
  Answer defaultAnswer = Answer::Ok;
  std::vector<std::string> labels;
};

// A request for a file name through the common file dialog.
struct FilePathRequest {
  bool save = false;           // a save dialog (else open)
  std::string title;           // caption
  std::string filter;          // "name|pattern|name|pattern||"
  std::string defaultExtension;
  std::string initialPath;     // folder or file to start in
};

class UserPrompt {
 public:
  virtual ~UserPrompt() = default;

  // Shows a fixed text (UTF-8) and waits for the user to acknowledge it.
  virtual void Message(MessageKind kind, std::string_view text) = 0;

  // Asks a question; returns the button chosen (Cancel when the box is closed).
  virtual Answer Ask(const Question& question) = 0;
  Answer Ask(std::string_view text, Buttons buttons, Answer defaultAnswer = Answer::Ok) {
    return Ask(Question{{}, std::string(text), buttons, defaultAnswer, {}});
  }

  // Asks for a file path; nullopt when cancelled.
  virtual std::optional<std::string> AskFilePath(const FilePathRequest& request) = 0;
};

// What a long operation reports as it goes, and how it learns that the user stopped it.
class Progress {
 public:
  virtual ~Progress() = default;
  // Reports `done` of `total` units; returns false when the user has asked to stop.
  virtual bool Step(uint64_t done, uint64_t total) = 0;
};

// A progress that is never stopped and shows nothing.
class NullProgress final : public Progress {
 public:
  bool Step(uint64_t, uint64_t) override { return true; }
};

// A prompt that shows nothing and answers every question with its default: for batch work
// where no user is present.
class SilentPrompt final : public UserPrompt {
 public:
  void Message(MessageKind, std::string_view text) override { last_ = std::string(text); }
  Answer Ask(const Question& q) override { return q.defaultAnswer; }
  std::optional<std::string> AskFilePath(const FilePathRequest&) override { return std::nullopt; }
  const std::string& last_message() const { return last_; }

 private:
  std::string last_;
};

}  // namespace kibako::platform
