// The bulk commands over the current set: 本文→表題一気登録 (empty titles from the bodies) and
// 索引一括入力・置換 (a keyword added to, or replaced in, every record), with the dialog model of
// "索引一括入力".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/document.h"
#include "platform/user_prompt.h"

namespace kibako::app {

// What 索引一括入力・置換 does to each record.
struct BulkKeywordAction {
  enum class Kind {
    Add,               // append `keyword` unless present
    ReplaceWhole,      // a keyword equal to `before` becomes `after` ("1,before,after")
    ReplaceSubstring,  // the first `before` in a keyword becomes `after` ("2,before,after" or "before,after")
  };
  Kind kind = Kind::Add;
  std::string keyword;  // Add (CP932)
  std::string before;   // replacements (CP932)
  std::string after;
};

// The dialog "索引一括入力": one line of input (CP932). A text without a comma is a keyword to
// add; "before,after" replaces substrings; "1,before,after" replaces whole keywords and
// "2,before,after" substrings. An empty `after` removes what it replaces.
class BulkKeywordDialogModel {
 public:
  std::string text;

  static const char* Caption();
  static const char* Text();         // "該当データに共通の索引を付けます。…"
  static const char* ReplaceHint();  // "置換の場合には , で置換前と後を区切ってください。"
  // The field takes at most this many bytes: a prefix, two keywords and their comma.
  static constexpr size_t kMaxInputBytes = 2 + 64 + 1 + 64;

  bool HasText() const { return !text.empty(); }
  // The refusal to show (UTF-8), or nullopt: a replacement with nothing before the comma, or a
  // "1," / "2," prefix without the comma between before and after.
  std::optional<std::string> Validate() const;
  // The action the text asks for (keywords cut to 64 bytes). Requires: HasText() and Validate()
  // gives nullopt.
  BulkKeywordAction Action() const;
};

// Returns true when the user confirmed with the model holding the input; false: cancelled. A
// confirmed model that Validate() refuses gets the refusal as a warning and is shown again.
using BulkKeywordDialog = std::function<bool(BulkKeywordDialogModel&)>;

// Both commands: nothing without an open, writable data file; the quit request obtains the
// maintenance lock (refused: nothing happens); "データを保存しますか" about a changed record
// (保存する saves, and a failed save or キャンセル ends the command); then every record of the
// current set (the found set, else all records) is visited in order with `progress` (a stop ends
// the visit; what was saved stays saved). Deleted records are passed over. A record that is
// saved gets the update date and the automatic date keyword of every save. Afterwards the shown
// record is read again. Return the number of records saved, or storage::kFailure when the
// command did not run; a failed write is shown ("保存失敗") and ends the visit.

// 本文→表題一気登録: each text record with an empty title gets the title taken from its body.
uint16_t TitlesFromBodiesCommand(CUmeDoc& doc, platform::Progress& progress);

// 索引一括入力・置換: asks with `dialog` (after the save question); an empty input ends the
// command. Records without any keyword are left unchanged; so is a record that a replacement
// would leave without keywords. Adding skips a record that holds the keyword already or has 28.
// Replacements leave date keywords alone; a replaced keyword is cut to 64 bytes and the list is
// packed.
uint16_t BulkKeywordCommand(CUmeDoc& doc, const BulkKeywordDialog& dialog, platform::Progress& progress);

// The change of one record's keywords by `action`; true when something changed. Exposed for tests.
bool ApplyBulkKeywordAction(storage::DataRecord& record, const BulkKeywordAction& action);

}  // namespace kibako::app
