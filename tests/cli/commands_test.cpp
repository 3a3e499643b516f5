// kibako-cli end to end: the built executable run on data files in a temporary folder, with the
// stored bytes checked through the storage engine, plus direct calls where a fixed clock helps.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/cli_fixture.h"
#include "cli/cli_messages.h"
#include "cli/cli_runner.h"
#include "cli/commands.h"
#include "cli/record_input.h"
#include "platform/cp932.h"
#include "platform/text_format.h"
#include "search/text_signature_builder.h"
#include "storage/kib_file.h"
#include "storage/main_file_format.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::cli {
namespace {

using nlohmann::json;
using platform::Cp932Literal;
using storage::CKibFile;
using storage::DataRecord;
using storage::IndexEntry;
using testing::CliResult;
using testing::FileSizeOf;
using testing::ReadFileBytes;
using testing::RunCli;
using testing::WriteFileBytes;

// Every test here uses the fixture's folders and helpers unchanged.
class CliTest : public CliFixture {};

TEST_F(CliTest, AddAndShowRoundTripJapaneseFieldsAndStoreCp932WithCrLf) {
  Create();
  // The body mixes LF, CR LF and a tab. The JSON body expected below has LF everywhere, while the
  // stored text has CR LF everywhere.
  const std::string body = "一行目\n二行目、タブ\tあり\r\n\n最終行";
  const std::string bodyPath = Text("body.txt", body);
  // The date keyword is given as @ and eight digits, and the JSON shows it back in that same form.
  const CliResult add = RunCli({"add", Data(), "--title", "日本語の表題", "--key", "索引一", "--key",
                                "@20240229", "--body", bodyPath, "--user", "山田"});
  ASSERT_EQ(add.exitCode, 0) << add.err;
  EXPECT_EQ(add.out, "1\n");
  EXPECT_EQ(add.err, "");

  const json j = ShowJson(1);
  EXPECT_EQ(j["number"], 1);
  EXPECT_EQ(j["deleted"], false);
  EXPECT_EQ(j["kind"], "text");
  EXPECT_EQ(j["title"], "日本語の表題");
  EXPECT_EQ(j["keywords"], json::array({"索引一", "@20240229"}));
  EXPECT_EQ(j["fileName"], "");
  // No wrap or tab width was given, so these are the values add stores by default.
  EXPECT_EQ(j["wrapWidth"], 76);
  EXPECT_EQ(j["tabWidth"], 8);
  EXPECT_EQ(j["registrant"], "山田");
  EXPECT_TRUE(std::regex_match(j["created"].get<std::string>(),
                               std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d)")));
  // On add, the creation and update times are the same.
  EXPECT_EQ(j["created"], j["updated"]);
  EXPECT_EQ(j["attachments"], json::array());
  EXPECT_EQ(j["body"], "一行目\n二行目、タブ\tあり\n\n最終行");

  // What is on disk: CP932 fields, the ESC date keyword, CR LF line ends, and the signature of
  // exactly those bytes.
  auto f = Engine();
  DataRecord record;
  bool deleted = true;
  ASSERT_TRUE(f->ReadRecord(1, &record, &deleted));
  EXPECT_FALSE(deleted);
  EXPECT_EQ(record.flags, storage::kTextRecordFlags);
  EXPECT_EQ(record.title, Cp932Literal("日本語の表題"));
  ASSERT_EQ(record.keywordCount, 2);
  EXPECT_EQ(record.keywords[0], Cp932Literal("索引一"));
  EXPECT_EQ(record.keywords[1], "\x1B" "20240229");
  EXPECT_EQ(record.registrant, Cp932Literal("山田"));
  ASSERT_NE(f->GoTo(1), storage::kFailure);
  std::string stored;
  ASSERT_TRUE(f->ReadCurrentBodyText(&stored));
  EXPECT_EQ(stored, Cp932Literal("一行目\r\n二行目、タブ\tあり\r\n\r\n最終行"));
  // The signature is rebuilt from the stored bytes and fields; it must equal the stored one and be
  // non-zero.
  EXPECT_EQ(record.signature, search::BuildRecordSignature(stored, record));
  EXPECT_FALSE(record.signature.IsZero());

  // Without --json, show prints labelled header lines, then an empty line, then the body with LF
  // line ends.
  const CliResult plain = RunCli({"show", Data(), "1"});
  ASSERT_EQ(plain.exitCode, 0);
  EXPECT_NE(plain.out.find("表題: 日本語の表題\n"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("索引: 索引一, @20240229\n"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("\n\n一行目\n二行目、タブ\tあり\n\n最終行\n"), std::string::npos) << plain.out;
}

TEST_F(CliTest, BodyFromStandardInputAndRegistrantFromUser) {
  Create();
  // A body of "-" reads standard input. The registrant comes from USER, which RunCli sets to
  // "tester".
  ASSERT_EQ(Add("標準入力", {"キー"}, "\xEF\xBB\xBF" "本文です\n"), 1);
  const json j = ShowJson(1);
  EXPECT_EQ(j["body"], "本文です\n");  // the byte-order mark is not text
  EXPECT_EQ(j["registrant"], "tester");
}

TEST_F(CliTest, AnyExtensionOrNoneNamesTheSamePair) {
  // Created from a name with another extension; the pair made is memo.KPM and memo.KPS, as the
  // listing below shows.
  const CliResult created = RunCli({"create", dir_.File("memo.txt")});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  // All five names reach the same pair, so list finds five records, even when given the index
  // file's name.
  for (const std::string name : {"memo", "memo.KPM", "memo.kps", "memo.dat", "memo.kpm"}) {
    SCOPED_TRACE(name);
    const CliResult r = RunCli({"add", dir_.File(name), "--title", name, "--key", "k"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
  const CliResult list = RunCli({"list", dir_.File("memo.KPS"), "--json"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(json::parse(list.out).size(), 5u);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  // The share file of the writing commands is the only other file.
  EXPECT_EQ(names, (std::vector<std::string>{"memo.KPM", "memo.KPS", "memo.SHP"}));
}

TEST_F(CliTest, ExitCodesAndMessages) {
  Create();
  Add("ある", {"k"}, "本文\n");
  const std::string hangulBody = Text("hangul.txt", "一行目\n二行目に한\n");
  const std::string plainBody = Text("plain.txt", "x");
  // 29 --key options, one more than the limit of 28.
  std::vector<std::string> manyKeys{"add", Data(), "--title", "t"};
  for (int i = 0; i < 29; ++i) manyKeys.insert(manyKeys.end(), {"--key", "k" + std::to_string(i)});
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string errPart;
  };
  // Exit 2 for arguments the tool cannot parse, 1 for a command refused because of the data or the
  // file, 0 for --help. An empty errPart matches any error output.
  const std::vector<Case> cases = {
      {{}, 2, ""},
      {{"frobnicate", Data()}, 2, ""},
      {{"add", Data(), "--title", "t"}, 2, "--key"},
      {{"show", Data(), "abc"}, 2, ""},
      {{"show", Data()}, 2, ""},
      {{"add", Data(), "--title", "t", "--key", "k", "--body", plainBody, "--binary", plainBody}, 2, ""},
      {{"show", dir_.File("missing"), "1"}, 1, dir_.File("missing.KPM") + "\nファイルが見つかりません\n"},
      {{"show", Data(), "2"}, 1, "データ 2 はありません (データ数 1)\n"},
      {{"show", Data(), "0"}, 1, "データ 0 はありません"},
      {{"delete", Data(), "70000"}, 1, "データ 70000 はありません"},
      {{"update", Data(), "9", "--title", "x"}, 1, "データ 9 はありません"},
      {{"add", Data(), "--title", "한국", "--key", "k"}, 1, "表題に CP932 で表せない文字「한」(U+D55C) があります\n"},
      {{"add", Data(), "--title", "t", "--key", "k", "--body", hangulBody}, 1,
       "本文の 2 行目に CP932 で表せない文字「한」(U+D55C) があります\n"},
      {{"add", Data(), "--title", "t", "--key", "@20230229"}, 1, "日付索引 @20230229 が正しくありません"},
      {{"add", Data(), "--title", "t", "--key", ""}, 1, "空の索引は指定できません"},
      {{"add", Data(), "--title", std::string(65, 'x'), "--key", "k"}, 1, "表題は 64 バイトまでです (65 バイトあります)"},
      {manyKeys, 1, "索引は 28 個までです"},
      {{"add", Data(), "--title", "t", "--key", "k", "--body", dir_.File("nobody.txt")}, 1,
       dir_.File("nobody.txt") + "\nファイルが見つかりません\n"},
      {{"create", Data()}, 1, Main() + "\nすでに同じ名前のファイルがあります\n"},
      {{"--help"}, 0, ""},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += " [" + a + "]";
    SCOPED_TRACE(joined);
    // Both files are read before each case and compared after it, so no refused command may write
    // anything.
    const std::string before = BothFiles();
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.exitCode, c.code) << r.err;
    EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
    if (c.code != 0) {
      // Every failing command says why on standard error.
      EXPECT_FALSE(r.err.empty());
    }
    EXPECT_EQ(BothFiles(), before) << "a refused command changed the data file";
  }
}

TEST_F(CliTest, UpdateRewritesInPlaceAndRebuildsTheSignature) {
  Create();
  ASSERT_EQ(Add("短い", {"古い"}, "短い本文\n"), 1);
  ASSERT_EQ(Add("二件目", {"別"}, "二件目の本文\n"), 2);
  const IndexEntry before = EntryOf(1);
  const std::string created = ShowJson(1)["created"];

  // A body several blocks long: the first block stays, the rest is appended.
  std::string longBody;
  // 400 lines make the body span several blocks.
  for (int i = 0; i < 400; ++i) longBody += "長い本文の行です。\n";
  const CliResult r = RunCli({"update", Data(), "1", "--title", "新しい表題", "--key", "新", "--key",
                              "@19991231", "--body", "-"},
                             longBody);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const IndexEntry after = EntryOf(1);
  // The record is rewritten in place: its first block number is unchanged, while its hashes follow
  // the new contents.
  EXPECT_EQ(after.firstBlock, before.firstBlock);
  EXPECT_NE(after.hashes, before.hashes);

  json j = ShowJson(1);
  EXPECT_EQ(j["title"], "新しい表題");
  EXPECT_EQ(j["keywords"], json::array({"新", "@19991231"}));
  EXPECT_EQ(j["body"], longBody);
  // Updating keeps the creation time and leaves record 2 alone.
  EXPECT_EQ(j["created"], created);
  EXPECT_EQ(ShowJson(2)["body"], "二件目の本文\n");

  // Without --body the stored body stays and the signature follows the new title.
  ASSERT_EQ(RunCli({"update", Data(), "1", "--title", "題だけ変更"}).exitCode, 0);
  auto f = Engine();
  DataRecord record;
  bool deleted = false;
  ASSERT_TRUE(f->ReadRecord(1, &record, &deleted));
  ASSERT_NE(f->GoTo(1), storage::kFailure);
  std::string stored;
  ASSERT_TRUE(f->ReadCurrentBodyText(&stored));
  // The stored text is CP932 with CR LF. Converted to UTF-8, it is the body plus one CR for each
  // of the 400 LFs.
  EXPECT_EQ(platform::Cp932ToUtf8(stored).size(), longBody.size() + 400);  // CR before each LF
  EXPECT_EQ(record.title, Cp932Literal("題だけ変更"));
  // No --key was given, so the two keywords set before stay.
  EXPECT_EQ(record.keywordCount, 2);
  EXPECT_EQ(record.signature, search::BuildRecordSignature(stored, record));
  EXPECT_EQ(f->CurrentFirstBlock(), before.firstBlock);
}

TEST_F(CliTest, UpdateStampsTheUpdateTimeAndRefusesDeletedRecords) {
  Create();
  ASSERT_EQ(Add("題", {"k"}, "本文\n"), 1);
  std::ostringstream out, err;
  std::istringstream in;
  TerminalPrompt prompt(err);
  CommandContext ctx{prompt, out, in};
  // A fixed clock makes the update time exact, and it differs from the creation time the real
  // clock gave add.
  ctx.clock = [] { return std::time_t{946652400}; };
  // Only file and number are set, so nothing changes but the update time, and the body stays.
  UpdateOptions o;
  o.file = Data();
  o.number = 1;
  ASSERT_EQ(UpdateCommand(ctx, o), kExitOk) << err.str();
  const json j = ShowJson(1);
  EXPECT_EQ(j["updated"], LocalTimeText(946652400));
  EXPECT_NE(j["created"], j["updated"]);
  EXPECT_EQ(j["body"], "本文\n");

  // Once record 1 is deleted, update refuses it with exit 1 and leaves both files as they were.
  ASSERT_EQ(RunCli({"delete", Data(), "1"}).exitCode, 0);
  const std::string before = BothFiles();
  const CliResult r = RunCli({"update", Data(), "1", "--title", "x"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "データ 1 は削除されています。復活してから更新してください\n");
  EXPECT_EQ(BothFiles(), before);
}

TEST_F(CliTest, ListMarksDeletedRecordsAndDeleteRestoreAreRepeatable) {
  Create();
  Add("一", {"a"}, "1\n");
  Add("二", {"b", "c"}, "2\n");
  Add("三", {"@@at"}, "3\n");
  const IndexEntry original = EntryOf(2);

  // Deleting an already deleted record succeeds and writes nothing.
  ASSERT_EQ(RunCli({"delete", Data(), "2"}).exitCode, 0);
  const std::string deletedBytes = BothFiles();
  const CliResult again = RunCli({"delete", Data(), "2"});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(BothFiles(), deletedBytes);

  // list keeps deleted records, with their title, keywords and a deleted flag, and includes no
  // bodies.
  const CliResult list = RunCli({"list", Data(), "--json"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  const json j = json::parse(list.out);
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[0]["deleted"], false);
  EXPECT_EQ(j[1]["deleted"], true);
  EXPECT_EQ(j[1]["title"], "二");
  EXPECT_EQ(j[1]["keywords"], json::array({"b", "c"}));
  EXPECT_EQ(j[2]["deleted"], false);
  EXPECT_EQ(j[2]["keywords"], json::array({"@@at"}));
  for (const auto& e : j) EXPECT_FALSE(e.contains("body"));

  const CliResult plain = RunCli({"list", Data()});
  // The plain listing right-aligns the number in five columns and puts <削除> before the title of a
  // deleted record.
  EXPECT_EQ(plain.out, "    1 一 [a]\n    2 <削除> 二 [b, c]\n    3 三 [@@at]\n");

  ASSERT_EQ(RunCli({"restore", Data(), "2"}).exitCode, 0);
  EXPECT_EQ(ShowJson(2)["deleted"], false);
  // Restoring brings back the hashes and signature the entry had before deletion, and a second
  // restore writes nothing.
  const IndexEntry restored = EntryOf(2);
  EXPECT_EQ(restored.hashes, original.hashes);
  EXPECT_EQ(restored.signature, original.signature);
  const std::string restoredBytes = BothFiles();
  EXPECT_EQ(RunCli({"restore", Data(), "2"}).exitCode, 0);
  EXPECT_EQ(BothFiles(), restoredBytes);
}

TEST_F(CliTest, BinaryRecordsKeepTheirBytesThroughAddAndUpdate) {
  Create();
  std::string bytes;
  // 3000 bytes of a repeating pattern that is not text.
  for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(i * 7);
  const std::string source = Text("データ.bin", bytes);
  // --binary stores the file as it is; show reports kind binary, the source's own file name and no
  // body.
  const CliResult add = RunCli({"add", Data(), "--title", "画像", "--key", "bin", "--binary", source});
  ASSERT_EQ(add.exitCode, 0) << add.err;
  ASSERT_EQ(add.out, "1\n");
  json j = ShowJson(1);
  EXPECT_EQ(j["kind"], "binary");
  EXPECT_EQ(j["fileName"], "データ.bin");
  EXPECT_FALSE(j.contains("body"));
  const uint32_t first = EntryOf(1).firstBlock;

  // A binary record refuses a new body with exit 1 and the message below.
  const CliResult refused = RunCli({"update", Data(), "1", "--body", "-"}, "text");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "データ 1 はテキストデータではないため、本文は変更できません\n");

  // The title and keywords of a binary record can change. Its data stays in the same first block,
  // extracts byte for byte, and its signature stays zero.
  ASSERT_EQ(RunCli({"update", Data(), "1", "--title", "写真", "--key", "img"}).exitCode, 0);
  j = ShowJson(1);
  EXPECT_EQ(j["kind"], "binary");
  EXPECT_EQ(j["title"], "写真");
  EXPECT_EQ(j["fileName"], "データ.bin");
  EXPECT_EQ(EntryOf(1).firstBlock, first);
  auto f = Engine();
  ASSERT_NE(f->GoTo(1), storage::kFailure);
  const std::string extracted = dir_.File("extracted");
  ASSERT_TRUE(f->ExtractCurrentBody(extracted));
  EXPECT_EQ(ReadFileBytes(extracted), bytes);
  EXPECT_TRUE(EntryOf(1).signature.IsZero());
}

TEST_F(CliTest, EncryptedRecordsStayEncryptedWhenTheirHeaderChanges) {
  Create();
  // The explicit length of 18 keeps the bytes after the leading NUL, where the C string
  // constructor would stop.
  const std::string cipher = Text("cipher", std::string("\x00\x01\x02\xFF cipher bytes", 18));
  {
    // The record is stored by the engine directly, in a form that show reports as encrypted. The
    // block closes the engine object before the tool runs.
    CKibFile f(Main(), platform::OpenMode::ReadWrite, false, enginePrompt_);
    ASSERT_TRUE(f.Open());
    DataRecord r;
    r.title = "secret";
    r.AddKeyword(Cp932Literal("暗号データ"));
    f.GoTo(0);
    ASSERT_TRUE(f.SaveFileAsRecord(false, cipher, r, true));
  }
  // Changing the title leaves the kind, keywords, data bytes and encrypted flags as they were.
  ASSERT_EQ(RunCli({"update", Data(), "1", "--title", "秘密"}).exitCode, 0);
  const json j = ShowJson(1);
  EXPECT_EQ(j["kind"], "encrypted");
  EXPECT_EQ(j["title"], "秘密");
  EXPECT_EQ(j["keywords"], json::array({"暗号データ"}));
  auto f = Engine();
  ASSERT_NE(f->GoTo(1), storage::kFailure);
  ASSERT_TRUE(f->ExtractCurrentBody(dir_.File("out")));
  EXPECT_EQ(ReadFileBytes(dir_.File("out")), ReadFileBytes(cipher));
  DataRecord r;
  ASSERT_TRUE(f->ReadCurrentHeader(&r, false));
  EXPECT_EQ(r.flags, storage::kEncryptedRecordFlags);
}

TEST_F(CliTest, AddIsRefusedOnceTheIndexHoldsTheMostRecords) {
  Create();
  // A sparse index file of 65500 entries after entry 0.
  ASSERT_EQ(::truncate(Index().c_str(), static_cast<off_t>(storage::kEntrySize) * (storage::kMaxRecords + 1)), 0);
  const std::string mainBefore = ReadFileBytes(Main());
  const CliResult r = RunCli({"add", Data(), "--title", "t", "--key", "k"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "これ以上データは登録できません\n");
  // The refused add leaves the main file's bytes and the index's size as they were.
  EXPECT_EQ(ReadFileBytes(Main()), mainBefore);
  EXPECT_EQ(FileSizeOf(Index()), size_t{storage::kEntrySize} * (storage::kMaxRecords + 1));
}

TEST_F(CliTest, InfoReportsCountsAndVersion) {
  Create();
  Add("a", {"k"}, "x\n");
  const CliResult r = RunCli({"info", Data(), "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json j = json::parse(r.out);
  // mainFile is the path with the .KPM extension, derived from the bare name that was given.
  EXPECT_EQ(j["records"], 1);
  EXPECT_EQ(j["blocks"], 2);
  EXPECT_EQ(j["formatVersion"], 10);
  EXPECT_EQ(j["mainFile"], Main());
}

TEST_F(CliTest, CheckCountsABrokenLinkAndReadersReportIt) {
  Create();
  // Two blocks per record: blocks 1-2, 3-4 and 5-6.
  const std::string body(1500, 'a');
  for (const char* t : {"r1", "r2", "r3"}) Add(t, {"k"}, body);
  const CliResult healthy = RunCli({"check", Data()});
  EXPECT_EQ(healthy.exitCode, 0) << healthy.err;
  // A healthy file exits 0 with all four counts printed.
  EXPECT_EQ(healthy.out, "ブロック数: 6\nデータ数: 3\n読み込みエラー: 0\nリンクエラー: 0\n");

  // Block 3's next number pointing past the last block.
  const std::string next999("\xE7\x03\x00\x00", 4);
  // The offset of the next-block field of block 3, the first block of record 2.
  testing::PatchFileBytes(Main(), 3 * storage::kBlockSize + storage::kBlockNextOffset, next999);
  const std::string before = BothFiles();
  // check reports one link error, with exit 1 and an error line, while the block and record counts
  // still read.
  const CliResult damaged = RunCli({"check", Data(), "--json"});
  EXPECT_EQ(damaged.exitCode, 1);
  const json j = json::parse(damaged.out);
  EXPECT_EQ(j["blocks"], 6);
  EXPECT_EQ(j["records"], 3);
  EXPECT_EQ(j["readErrors"], 0);
  EXPECT_EQ(j["linkErrors"], 1);
  EXPECT_EQ(damaged.err, "木箱ファイルに異常が見つかりました (読み込みエラー 0、リンクエラー 1)\n");

  // The damaged chain is reported, not followed; the header of the same record still reads.
  const CliResult show = RunCli({"show", Data(), "2"});
  EXPECT_EQ(show.exitCode, 1);
  EXPECT_FALSE(show.err.empty());
  // Record 1 lies in blocks 1 and 2, away from the damage, so it still shows.
  EXPECT_EQ(RunCli({"show", Data(), "1"}).exitCode, 0);

  // An entry pointing past the end of the main file: listed as damaged, the rest still listed.
  testing::PatchFileBytes(Main(), 3 * storage::kBlockSize + storage::kBlockNextOffset,
                          std::string("\x04\x00\x00\x00", 4));
  testing::PatchFileBytes(Index(), 3 * storage::kEntrySize + storage::kEntryFirstBlockOffset, next999);
  const std::string patched = BothFiles();
  const CliResult list = RunCli({"list", Data(), "--json"});
  EXPECT_EQ(list.exitCode, 1);
  EXPECT_FALSE(list.err.empty());
  // list exits 1 with an error but still lists all three records, the third only as its number
  // with damaged true.
  const json l = json::parse(list.out);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[1]["title"], "r2");
  EXPECT_EQ(l[2], json::parse(R"({"number": 3, "damaged": true})"));
  const CliResult plain = RunCli({"list", Data()});
  EXPECT_NE(plain.out.find("    3 (読み込めません)\n"), std::string::npos) << plain.out;
  // Neither list run wrote to the files.
  EXPECT_EQ(BothFiles(), patched);
}

TEST_F(CliTest, RecordsAnotherUserEditsAreNotWritten) {
  Create();
  Add("一", {"k"}, "1\n");
  Add("二", {"k"}, "2\n");
  // A second engine object holds the lock on record 1 while the tool runs.
  CKibFile other(Main(), platform::OpenMode::ReadWrite, false, enginePrompt_);
  ASSERT_TRUE(other.Open());
  ASSERT_TRUE(other.LockRecord(1));
  const std::string before = BothFiles();
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"delete", Data(), "1"}, {"update", Data(), "1", "--title", "x"}}) {
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 1) << args[0];
    EXPECT_EQ(r.err, "データ 1 は他のユーザーが編集中です\n");
  }
  EXPECT_EQ(BothFiles(), before);
  // Reading the locked record and writing another one still work. Once the lock is released,
  // deleting record 1 succeeds.
  EXPECT_EQ(RunCli({"show", Data(), "1"}).exitCode, 0);
  EXPECT_EQ(RunCli({"delete", Data(), "2"}).exitCode, 0);
  other.UnlockRecord();
  EXPECT_EQ(RunCli({"delete", Data(), "1"}).exitCode, 0);
}

TEST_F(CliTest, WritingToAReadOnlyFileIsRefused) {
  Create();
  Add("一", {"k"}, "1\n");
  // Only the main file is made read-only. Every writing command is then refused with its path and
  // the message, while show still works.
  ASSERT_EQ(::chmod(Main().c_str(), 0444), 0);
  const std::string before = BothFiles();
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"delete", Data(), "1"}, {"add", Data(), "--title", "x", "--key", "k"}}) {
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 1) << args[0];
    EXPECT_EQ(r.err, Main() + "\n読み取り専用の木箱ファイルには書き込めません\n");
  }
  EXPECT_EQ(BothFiles(), before);
  EXPECT_EQ(RunCli({"show", Data(), "1"}).exitCode, 0);
}

TEST_F(CliTest, RebuildsBringBackOrDropDeletedRecords) {
  Create();
  for (const char* t : {"一", "二", "三"}) Add(t, {"k"}, std::string(t) + "\n");
  // Kept to check that the rebuilt entry gets the same signature.
  const storage::TextSignature signature = EntryOf(2).signature;
  ASSERT_EQ(RunCli({"delete", Data(), "2"}).exitCode, 0);

  // The rebuilt entry is signed the same way the tool signed the record when it added it.
  const CliResult index = RunCli({"rebuild-index", Data()});
  ASSERT_EQ(index.exitCode, 0) << index.err;
  // Rebuilding the index brings the deleted record 2 back.
  EXPECT_EQ(ShowJson(2)["deleted"], false);
  EXPECT_EQ(EntryOf(2).signature, signature);

  ASSERT_EQ(RunCli({"delete", Data(), "2"}).exitCode, 0);
  // Rebuilding the data file instead drops the deleted record, leaving the first and third.
  const CliResult data = RunCli({"rebuild", Data()});
  ASSERT_EQ(data.exitCode, 0) << data.err;
  const json list = json::parse(RunCli({"list", Data(), "--json"}).out);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["title"], "一");
  EXPECT_EQ(list[1]["title"], "三");
}

TEST_F(CliTest, ARebuildThatWouldLoseRecordsFails) {
  Create();
  // Two blocks per record: blocks 1-2, 3-4 and 5-6; record 2's chain leaves the file.
  for (const char* t : {"一", "二", "三"}) Add(t, {"k"}, std::string(1500, 'a'));
  // Block 3's next field is pointed past the file, breaking record 2's chain.
  testing::PatchFileBytes(Main(), 3 * storage::kBlockSize + storage::kBlockNextOffset,
                          std::string("\xE7\x03\x00\x00", 4));
  const std::string before = BothFiles();

  // The question's default stops the rebuild; the old pair stays.
  CliResult r = RunCli({"rebuild", Data()});
  EXPECT_EQ(r.exitCode, 1);
  // Nothing goes to standard output, and no temporary $$$$%%%%.KPM file is left behind.
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("構築中にエラー発生: データ 2 を新しい木箱ファイルにコピーできませんでした。"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("[いいえ]\n" + std::string(msg::kRebuildStoppedAtDamage) + "\n"), std::string::npos) << r.err;
  EXPECT_EQ(BothFiles(), before);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("$$$$%%%%.KPM")));

  // Told to go on, it rebuilds without the record and still says that it was lost.
  r = RunCli({"rebuild", Data(), "--yes"});
  // The rebuild finishes with two records but still exits 1, reporting one record left out. The
  // rebuilt file then passes check.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "データ数: 2\n");
  EXPECT_NE(r.err.find("[はい]\n" + platform::Printf(msg::kRebuildLeftOut, 1u) + "\n"), std::string::npos) << r.err;
  const json list = json::parse(RunCli({"list", Data(), "--json"}).out);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["title"], "一");
  EXPECT_EQ(list[1]["title"], "三");
  EXPECT_EQ(RunCli({"check", Data()}).exitCode, 0);
}

TEST_F(CliTest, AppendCopiesEveryRecordToTheEndOfTheTarget) {
  Create();
  Add("元一", {"k"}, "本文一\n");
  Add("元二", {"k"}, "本文二\n");
  const std::string target = dir_.File("target");
  ASSERT_EQ(RunCli({"create", target}).exitCode, 0);
  ASSERT_EQ(RunCli({"add", target, "--title", "先", "--key", "k"}).exitCode, 0);

  // The target is given with its .KPM extension. Its one record stays first, and the two source
  // records follow in order, bodies included.
  const CliResult r = RunCli({"append", Data(), target + ".KPM"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json list = json::parse(RunCli({"list", target, "--json"}).out);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1]["title"], "元一");
  EXPECT_EQ(list[2]["title"], "元二");
  const json shown = json::parse(RunCli({"show", target, "3", "--json"}).out);
  EXPECT_EQ(shown["body"], "本文二\n");

  // Appending a file to itself is refused.
  const CliResult self = RunCli({"append", Data(), Data()});
  EXPECT_EQ(self.exitCode, 1);
  EXPECT_NE(self.err.find("自分自身には書き込みできません"), std::string::npos) << self.err;
}

TEST_F(CliTest, ConvertOldMakesANewFileFromOldChains) {
  // An old-format file: 128-byte blocks, the magic at offset 6, one record in blocks 1 and 2.
  std::string old(128, '\0');
  old[0] = 3;
  old.replace(6, 6, "KIBAKO");
  const std::string stream = std::string("\0", 1) + "old" + "\x02" + "title" + "\x04" + std::string(150, 'b');
  // Builds one old block: flags at byte 0, the next block number in bytes 1 to 4 with the lowest
  // byte first, the data length at byte 5, and the data from byte 6.
  const auto oldBlock = [](uint8_t flags, uint32_t next, std::string_view data) {
    std::string b(128, '\0');
    b[0] = static_cast<char>(flags);
    for (int i = 0; i < 4; ++i) b[1 + i] = static_cast<char>(next >> (8 * i));
    b[5] = static_cast<char>(data.size());
    b.replace(6, data.size(), data);
    return b;
  };
  // Each old block holds 128 - 6 = 122 data bytes. The 161-byte stream therefore fills block 1 and
  // leaves 39 bytes for block 2, which has next number 0.
  old += oldBlock(0x07, 2, std::string_view(stream).substr(0, 122));
  old += oldBlock(0x06, 0, std::string_view(stream).substr(122));
  WriteFileBytes(dir_.File("old.KPM"), old);

  // The current commands refuse the old format, while convert-old reads it into a new pair at
  // Data().
  const CliResult refused = RunCli({"list", dir_.File("old")});
  EXPECT_EQ(refused.exitCode, 1);
  const CliResult r = RunCli({"convert-old", dir_.File("old.KPM"), Data()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json j = ShowJson(1);
  EXPECT_EQ(j["title"], "title");
  EXPECT_EQ(j["keywords"], json::array({"old"}));
  EXPECT_EQ(j["body"], std::string(150, 'b'));
  // A second conversion onto the now existing pair exits 1.
  EXPECT_EQ(RunCli({"convert-old", dir_.File("old.KPM"), Data()}).exitCode, 1);
}

}  // namespace
}  // namespace kibako::cli
