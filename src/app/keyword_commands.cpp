// The bulk title and keyword commands: the exclusive visit of the current set and the change
// each one makes to a record.
#include "app/keyword_commands.h"

#include <algorithm>

#include "app/document_messages.h"
#include "app/keyword_messages.h"
#include "app/keyword_rules.h"
#include "app/share_session.h"
#include "platform/byte_kind.h"
#include "platform/file_error.h"
#include "platform/temp_file.h"
#include "search/text_signature_builder.h"
#include "storage/index_entry_layout.h"

namespace kibako::app {

namespace {

using storage::kFailure;

// The first occurrence of `needle` in `text` that starts on a character, or npos.
size_t FindOnCharacter(std::string_view text, std::string_view needle) {
  if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
  for (size_t i = 0; i + needle.size() <= text.size(); i += platform::CharLengthAt(text, i)) {
    if (text.compare(i, needle.size(), needle) == 0) return i;
  }
  return std::string_view::npos;
}

std::string CutKeyword(std::string_view keyword) {
  return std::string(platform::SafeCut(keyword, kKeywordMaxBytes));
}

// Writes the visited (current) record back in place: a text record with its body, any other
// with its content carried over unchanged.
bool WriteVisitedRecord(storage::CKibFile& file, storage::DataRecord& record, const std::string* textBody) {
  if (textBody != nullptr) {
    record.flags = storage::kTextRecordFlags;
    record.signature = search::BuildRecordSignature(*textBody, record);
    return file.SaveCurrentTextBody(true, *textBody, record);
  }
  platform::FileStatus s;
  platform::TempFile temp = platform::TempFile::Create("", "kibako-bin-", ".tmp", &s);
  if (!temp.valid()) {
    platform::FileErrorReport(file.prompt(), s);
    return false;
  }
  if (!file.ExtractCurrentBody(temp.path())) return false;
  return file.SaveFileAsRecord(true, temp.path(), record, record.IsEncrypted());
}

// Visits every record of the current set; `change` says whether the record (and, for a text
// record, its body) was changed and must be saved. Returns the number saved.
uint16_t VisitCurrentSet(CUmeDoc& doc, platform::Progress& progress,
                         const std::function<bool(storage::DataRecord&, const std::string*)>& change) {
  storage::CKibFile& file = *doc.file();
  AppPrompt& prompt = doc.services().prompt;
  const uint16_t shown = file.Position();
  const AutoEntryOptions options = ReadAutoEntryOptions(doc.services().profile);
  uint16_t saved = 0;
  {
    WriteLockGuard writeLock(doc.share(), prompt, doc.userName());
    if (!writeLock.held()) return 0;
    const uint16_t count = file.ViewCount();
    for (uint16_t p = 1; p <= count; ++p) {
      if (!progress.Step(p - 1, count)) break;
      if (file.GoTo(p) == kFailure || file.IsCurrentDeleted()) continue;
      storage::DataRecord record;
      if (!file.ReadCurrentHeader(&record, false)) continue;
      std::string body;
      const bool isText = record.IsText();
      if (isText && !file.ReadCurrentBodyText(&body)) continue;
      const std::string* textBody = isText ? &body : nullptr;
      if (!change(record, textBody)) continue;
      // What every save does to a record.
      record.updated = doc.services().clock.NowText();
      ApplyAutomaticEntries(record, textBody, options, record.updated);
      PackKeywords(record);
      // An empty first keyword marks a deleted record: such a record is never written.
      if (record.keywordCount == 0) continue;
      if (!WriteVisitedRecord(file, record, textBody)) {
        prompt.Message(platform::MessageKind::Warning, docmsg::kSaveFailed);
        break;
      }
      ++saved;
    }
    progress.Step(count, count);
  }
  // Back to the record that was shown, as it now stands.
  if (shown == 0) {
    file.GoTo(0);
  } else if (file.GoTo(shown) != kFailure) {
    doc.LoadCurrentRecord();
  }
  doc.UpdateTitle();
  return saved;
}

// The common frame: a writable data file, the maintenance lock, the save question, then `ask`
// (may be empty) and the visit.
uint16_t RunBulk(CUmeDoc& doc, platform::Progress& progress, const std::function<bool()>& ask,
                 const std::function<bool(storage::DataRecord&, const std::string*)>& change) {
  if (!doc.IsDataFile() || doc.file() == nullptr || doc.IsReferenceOnly()) return kFailure;
  uint16_t saved = kFailure;
  doc.RunExclusive([&] {
    if (!doc.ConfirmLeave()) return false;
    if (ask && !ask()) return false;
    saved = VisitCurrentSet(doc, progress, change);
    return true;
  });
  return saved;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The dialog model

const char* BulkKeywordDialogModel::Caption() { return kwmsg::kBulkCaption; }
const char* BulkKeywordDialogModel::Text() { return kwmsg::kBulkText; }
const char* BulkKeywordDialogModel::ReplaceHint() { return kwmsg::kBulkReplaceHint; }

std::optional<std::string> BulkKeywordDialogModel::Validate() const {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  const bool prefixed = text.size() >= 2 && (text[0] == '1' || text[0] == '2') && text[1] == ',';
  if (prefixed) {
    const std::string_view rest = std::string_view(text).substr(2);
    const size_t second = rest.find(',');
    if (second == std::string_view::npos) return std::string(kwmsg::kBulkReplaceHint);
    if (second == 0) return std::string(kwmsg::kBulkNoBefore);
    return std::nullopt;
  }
  if (comma == 0) return std::string(kwmsg::kBulkNoBefore);
  return std::nullopt;
}

BulkKeywordAction BulkKeywordDialogModel::Action() const {
  BulkKeywordAction a;
  std::string_view rest = text;
  if (rest.find(',') == std::string_view::npos) {
    a.kind = BulkKeywordAction::Kind::Add;
    a.keyword = CutKeyword(rest);
    return a;
  }
  a.kind = BulkKeywordAction::Kind::ReplaceSubstring;
  if (rest.size() >= 2 && (rest[0] == '1' || rest[0] == '2') && rest[1] == ',' &&
      rest.find(',', 2) != std::string_view::npos) {
    if (rest[0] == '1') a.kind = BulkKeywordAction::Kind::ReplaceWhole;
    rest.remove_prefix(2);
  }
  const size_t comma = rest.find(',');
  a.before = CutKeyword(rest.substr(0, comma));
  a.after = CutKeyword(rest.substr(comma + 1));
  return a;
}

// ---------------------------------------------------------------------------------------------
// The changes

bool ApplyBulkKeywordAction(storage::DataRecord& record, const BulkKeywordAction& action) {
  auto& slots = record.keywords;
  const auto used = [](const std::string& k) { return !k.empty(); };
  if (std::none_of(slots.begin(), slots.end(), used)) return false;
  if (action.kind == BulkKeywordAction::Kind::Add) {
    if (action.keyword.empty()) return false;
    if (std::find(slots.begin(), slots.end(), action.keyword) != slots.end()) return false;
    PackKeywords(record);
    return record.AddKeyword(action.keyword);
  }
  bool changed = false;
  for (std::string& k : slots) {
    // A date keyword's digits are never text the user meant to replace.
    if (k.empty() || IsDateKeyword(k)) continue;
    std::string replaced;
    if (action.kind == BulkKeywordAction::Kind::ReplaceWhole) {
      if (k != action.before) continue;
      replaced = action.after;
    } else {
      const size_t at = FindOnCharacter(k, action.before);
      if (at == std::string::npos) continue;
      replaced = CutKeyword(k.substr(0, at) + action.after + k.substr(at + action.before.size()));
    }
    if (replaced != k) {
      k = std::move(replaced);
      changed = true;
    }
  }
  if (changed) PackKeywords(record);
  return changed;
}

// ---------------------------------------------------------------------------------------------
// The commands

uint16_t TitlesFromBodiesCommand(CUmeDoc& doc, platform::Progress& progress) {
  return RunBulk(doc, progress, {}, [](storage::DataRecord& record, const std::string* body) {
    if (body == nullptr || !record.title.empty()) return false;
    record.title = TitleFromBody(*body);
    return !record.title.empty();
  });
}

uint16_t BulkKeywordCommand(CUmeDoc& doc, const BulkKeywordDialog& dialog, platform::Progress& progress) {
  BulkKeywordDialogModel model;
  BulkKeywordAction action;
  const auto ask = [&] {
    while (dialog(model)) {
      if (!model.HasText()) return false;
      const std::optional<std::string> refusal = model.Validate();
      if (!refusal) {
        action = model.Action();
        return true;
      }
      doc.services().prompt.Message(platform::MessageKind::Warning, *refusal);
    }
    return false;
  };
  return RunBulk(doc, progress, ask, [&action](storage::DataRecord& record, const std::string*) {
    return ApplyBulkKeywordAction(record, action);
  });
}

}  // namespace kibako::app
