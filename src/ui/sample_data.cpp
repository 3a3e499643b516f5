// The sample records, written through the storage engine.
#include "ui/sample_data.h"

#include <sys/stat.h>

#include "platform/cp932.h"
#include "platform/file.h"
#include "search/text_signature_builder.h"
#include "storage/data_record.h"
#include "storage/kib_file.h"

namespace kibako::ui {

namespace {

// One sample record as source literals, converted to CP932 when it is stored.
struct SampleRecord {
  const char* title;
  const char* keywords[3];  // null-terminated early when fewer
  const char* date;         // YYYYMMDD for a date keyword, or null
  const char* attachments;  // the attachment list, or null
  const char* body;         // UTF-8 with LF; stored with CR LF
};

// The array bound ties this table to kSampleRecordCount, so an extra initializer fails to compile.
const SampleRecord kSamples[kSampleRecordCount] = {
    {"木箱の使い方", {"使い方", "入門", nullptr}, "20261212", nullptr,
     "木箱の情報へようこそ。\n"
     "ひとつのデータには表題と索引（キーワード）と本文があります。索引で探し、"
     "該当したデータを順に見ていくことができます。\n"
     "\n"
     "本文はシフトJISの文字で書きます。全角の文字も半角の文字も使えます。行末に句読点が"
     "来るときは禁則処理で次の行に送られずに、行の終わりにぶら下がります。\n"
     "\n"
     "前のデータ、次のデータへはメニューかキーで移動します。"},
    {"買い物メモ", {"メモ", nullptr, nullptr}, "20261201", nullptr,
     "牛乳\n卵　１０個\n食パン\nりんご（３個）\n"},
    {"会議の記録", {"会議", "仕事", nullptr}, nullptr, "*Nminutes.txt*L/tmp/handout.pdf",
     "日時：１２月１０日　１４時から\n出席：山田、佐藤、鈴木\n議題：来年度の予定について\n"},
    {"俳句", {"俳句", "季語", nullptr}, nullptr, nullptr,
     "古池や\t蛙飛び込む\t水の音\nｶﾀｶﾅ ﾊﾝｶｸ ﾓｼﾞ\n"},
    {"ASCII text", {"English", nullptr, nullptr}, nullptr, nullptr,
     "The quick brown fox jumps over the lazy dog.\n0123456789 !\"#$%&'()*+,-./\n"},
};

// Puts a CR before each LF and then converts to CP932: "a\nb" becomes "a\r\nb". A CR already in
// the input would be copied unchanged.
std::string StoredBody(const char* utf8) {
  std::string out;
  for (const char* p = utf8; *p != '\0'; ++p) {
    if (*p == '\n') out += '\r';
    out += *p;
  }
  return platform::Cp932Literal(out);
}

}  // namespace

// Creates the file pair first and then opens it read-write. Any failed open or save returns false
// at once, and the records saved before that point stay in the file.
bool MakeSampleDataFile(const std::string& path, platform::UserPrompt& prompt) {
  if (!storage::CKibFile::CreateDataFile(path, prompt)) return false;
  storage::CKibFile file(path, platform::OpenMode::ReadWrite, false, prompt);
  if (!file.Open()) return false;
  for (const SampleRecord& sample : kSamples) {
    file.GoTo(0);
    storage::DataRecord record;
    record.title = platform::Cp932Literal(sample.title);
    // A null entry ends the keyword list early; all three slots are read when none is null.
    for (const char* keyword : sample.keywords) {
      if (keyword == nullptr) break;
      record.AddKeyword(platform::Cp932Literal(keyword));
    }
    // A date keyword is the ESC byte followed by the eight digits, for example ESC + "20261212".
    if (sample.date != nullptr) record.AddKeyword(std::string("\x1B") + sample.date);
    if (sample.attachments != nullptr) record.attachments = platform::Cp932Literal(sample.attachments);
    record.registrant = platform::Cp932Literal("見本");
    record.created = record.updated = "2026/12/12 09:00:00";
    const std::string body = StoredBody(sample.body);
    // The signature is built from the stored CR LF body after every keyword has been added to the
    // record.
    record.signature = search::BuildRecordSignature(body, record);
    if (!file.SaveCurrentTextBody(false, body, record)) return false;
  }
  // The file attachment of the third record, so that its entry names a real file.
  const std::string folder = storage::AttachmentFolderOf(file.paths().main);
  ::mkdir(folder.c_str(), 0700);
  // Failing to create or write the attachment file does not change the result; the function still
  // returns true.
  platform::FileStatus status;
  if (auto out = platform::FileSystem::Default().Open(platform::JoinPath(folder, "minutes.txt"),
                                                      platform::OpenMode::Create, &status)) {
    // Written with CR LF, like the record bodies.
    const std::string text = platform::Cp932Literal("議事録の本文\r\n");
    out->WriteAt(0, text.data(), text.size());
  }
  return true;
}

}  // namespace kibako::ui
