// The clipboard as the editor sees it: plain CP932 text in and out, with an in-memory
// implementation for tests and for running without a window system.
#pragma once

#include <string>
#include <string_view>

namespace kibako::editor {

enum class ClipboardStatus {
  Ok,
  Unavailable,  // the clipboard cannot be opened
  NoText,       // it holds no text, or its data cannot be read
  NoMemory,     // no memory for the text to place there
};

// Text on the clipboard is CP932 with CR LF line ends (the GUI converts to and from the system's
// clipboard format). A failed call changes nothing.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Empties the clipboard and places `cp932` on it as its text.
  virtual ClipboardStatus SetText(std::string_view cp932) = 0;
  // The clipboard's text into *cp932; NoText when it holds none.
  virtual ClipboardStatus GetText(std::string* cp932) = 0;
};

// A clipboard held in memory. FailWith makes every following call fail with `status` until
// FailWith(Ok).
class MemoryClipboard final : public Clipboard {
 public:
  ClipboardStatus SetText(std::string_view cp932) override {
    if (failure_ != ClipboardStatus::Ok) return failure_;
    text_.assign(cp932);
    hasText_ = true;
    return ClipboardStatus::Ok;
  }
  ClipboardStatus GetText(std::string* cp932) override {
    if (failure_ != ClipboardStatus::Ok) return failure_;
    if (!hasText_) return ClipboardStatus::NoText;
    *cp932 = text_;
    return ClipboardStatus::Ok;
  }

  void FailWith(ClipboardStatus status) { failure_ = status; }
  bool HasText() const { return hasText_; }
  const std::string& text() const { return text_; }
  void Clear() {
    text_.clear();
    hasText_ = false;
  }

 private:
  std::string text_;
  bool hasText_ = false;
  ClipboardStatus failure_ = ClipboardStatus::Ok;
};

}  // namespace kibako::editor
