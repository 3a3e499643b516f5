// kibako-cli encrypt / decrypt: the cipher the program itself would store, the text back again,
// the refusals, and no temporary file left behind on any path.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/app_prompt.h"
#include "app/document.h"
#include "app/settings.h"
#include "cli/cli_fixture.h"
#include "cli/cli_messages.h"
#include "cli/commands.h"
#include "cli/crypt_text.h"
#include "cli/record_input.h"
#include "platform/cp932.h"
#include "search/text_signature_builder.h"
#include "storage/data_record.h"
#include "storage/record_cipher.h"

namespace kibako::cli {
namespace {

using platform::Cp932Literal;
using storage::CKibFile;
using storage::DataRecord;
using testing::CliResult;
using testing::ReadFileBytes;
using testing::RunCli;

// The program's own encryption command needs a password dialog and the confirmation.
class PasswordPrompt final : public app::AppPrompt {
 public:
  explicit PasswordPrompt(std::string password) : password_(std::move(password)) {}
  void Message(platform::MessageKind, std::string_view text) override { messages.emplace_back(text); }
  platform::Answer Ask(const platform::Question& q) override { return q.defaultAnswer; }
  std::optional<std::string> AskFilePath(const platform::FilePathRequest&) override { return std::nullopt; }
  std::optional<app::NewRecordChoice> AskNewRecord() override { return std::nullopt; }
  std::optional<int> AskRecordNumber(int) override { return std::nullopt; }
  std::optional<app::UserNameResult> AskUserName(const app::UserNameRequest&) override { return std::nullopt; }
  std::optional<std::string> AskPassword(bool) override { return password_; }
  bool RunQuitRequest(app::QuitRequestModel&) override { return false; }
  std::vector<std::string> messages;

 private:
  std::string password_;
};

class CryptTest : public CliFixture {
 protected:
  // Every test in this fixture starts with a freshly created data file.
  void SetUp() override { Create(); }

  std::string PasswordFile(const std::string& line) { return Text("pw.txt", line); }

  // The stored body and the header of record n, read through the engine.
  std::string StoredBody(uint16_t n, DataRecord* record = nullptr) {
    // Text records are read back as text. Any other record, an encrypted one included, is
    // extracted to a file and read as raw bytes, so a cipher comes back exactly as stored.
    auto f = Engine();
    EXPECT_NE(f->GoTo(n), storage::kFailure);
    DataRecord r;
    EXPECT_TRUE(f->ReadCurrentHeader(&r, false));
    if (record != nullptr) *record = r;
    std::string body;
    if (r.IsText()) {
      EXPECT_TRUE(f->ReadCurrentBodyText(&body));
    } else {
      EXPECT_TRUE(f->ExtractCurrentBody(dir_.File("extracted")));
      body = ReadFileBytes(dir_.File("extracted"));
    }
    return body;
  }

  // The files in the temporary folder that the commands use.
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> names;
    // Only these names are checked: with TMPDIR pointed at tmpDir_, a command that leaves a
    // temporary file behind makes this list non-empty.
    for (const auto& e : std::filesystem::directory_iterator(tmpDir_.path())) names.push_back(e.path().filename());
    return names;
  }

  testing::TempDir tmpDir_;
  // This initializer reads tmpDir_.path(), so tmpDir_ must stay declared above tmpEnv_ for its
  // path to exist when TMPDIR is set.
  testing::ScopedEnv tmpEnv_{"TMPDIR", tmpDir_.path()};
};

TEST_F(CryptTest, EncryptStoresTheProgramsCipherAndDecryptGivesTheTextBack) {
  const std::string text = "一行目\n\tタブの行\n\n最終行です";
  ASSERT_EQ(Add("秘密", {"鍵", "@20240101"}, text), 1);
  ASSERT_EQ(Add("ほか", {"k"}, "別の本文\n"), 2);
  DataRecord before;
  // The stored body and header of record 1 before encryption; the later decrypt with --save must
  // restore both.
  const std::string storedBefore = StoredBody(1, &before);
  // The same record for the program's own command.
  std::filesystem::copy_file(Main(), dir_.File("prog.KPM"));
  // The program's own command later encrypts these copies, which are taken while record 1 is still
  // plain text.
  std::filesystem::copy_file(Index(), dir_.File("prog.KPS"));

  std::ostringstream out, err;
  std::istringstream in("pass1234\n");
  TerminalPrompt prompt(err);
  // EncryptCommand runs in-process rather than through RunCli, so the user and the clock can be
  // fixed and the password can be read from the in stream.
  CommandContext ctx{prompt, out, in};
  ctx.defaultUser = "tester";
  // A fixed clock makes the updated time predictable: it must equal LocalTimeText(1700000000).
  ctx.clock = [] { return std::time_t{1700000000}; };
  CryptOptions o;
  o.file = Data();
  o.number = 1;
  ASSERT_EQ(EncryptCommand(ctx, o), kExitOk) << err.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "");

  DataRecord after;
  const std::string cipher = StoredBody(1, &after);
  EXPECT_EQ(after.flags, storage::kEncryptedRecordFlags);
  EXPECT_EQ(after.title, before.title);
  EXPECT_EQ(after.keywordCount, 2);
  EXPECT_EQ(after.keywords, before.keywords);
  EXPECT_EQ(after.created, before.created);
  EXPECT_EQ(after.updated, LocalTimeText(1700000000));
  // Encryption clears the record's search signature in its index entry.
  EXPECT_TRUE(EntryOf(1).signature.IsZero());
  // The plain text is the body with the editor's CR line ends and nothing else.
  EXPECT_EQ(cipher, storage::EncryptBody(Cp932Literal("一行目\r\tタブの行\r\r最終行です"), "pass1234"));
  // The plain text must not appear anywhere in the main file after encryption.
  EXPECT_EQ(ReadFileBytes(Main()).find(Cp932Literal("最終行")), std::string::npos);

  {
    // What the program's own command stores for the same record.
    platform::ProfileStore profile(ConfigHome(), app::kSettingsKey);
    // The same user name as ctx.defaultUser, so the two encryptions can store the same bytes.
    app::WriteString(profile, app::kOptUserName, "tester");
    app::WriteInt(profile, app::kOptDontShowUserInput, 1);
    PasswordPrompt docPrompt("pass1234");
    app::CUmeDoc doc(app::DocumentServices{docPrompt, profile});
    ASSERT_TRUE(doc.OpenPath(dir_.File("prog.KPM")));
    ASSERT_EQ(doc.CurrentRecordNumber(), 1);
    ASSERT_TRUE(doc.ToggleEncryption()) << ::testing::PrintToString(docPrompt.messages);
    // The copy is reopened read-only and its cipher extracted; it must match the CLI's cipher byte
    // for byte.
    storage::CKibFile prog(dir_.File("prog.KPM"), platform::OpenMode::Read, true, enginePrompt_);
    ASSERT_TRUE(prog.Open());
    ASSERT_NE(prog.GoTo(1), storage::kFailure);
    ASSERT_TRUE(prog.ExtractCurrentBody(dir_.File("prog.bin")));
    EXPECT_EQ(ReadFileBytes(dir_.File("prog.bin")), cipher);
  }

  // Decrypting only shows the text; the record stays encrypted.
  const std::string encrypted = BothFiles();
  // The password comes on stdin here. The text is printed with LF line ends, and both files stay
  // byte-identical.
  CliResult r = RunCli({"decrypt", Data(), "1"}, "pass1234\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, text);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(BothFiles(), encrypted);

  r = RunCli({"decrypt", Data(), "1", "--password-file", PasswordFile("pass9999\n")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "パスワードが違います\n");
  EXPECT_EQ(BothFiles(), encrypted);

  // Saved, it is a text record with the body it had, signed again.
  r = RunCli({"decrypt", Data(), "1", "--save", "--password-file", PasswordFile("pass1234\r\n")});
  // The password file's line ends with CRLF and is still accepted. The body goes back to the bytes
  // it had before, the flags return to text, and the signature is rebuilt from the restored body
  // and header.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, text);
  DataRecord saved;
  EXPECT_EQ(StoredBody(1, &saved), storedBefore);
  EXPECT_EQ(saved.flags, storage::kTextRecordFlags);
  EXPECT_EQ(saved.keywords, before.keywords);
  EXPECT_EQ(EntryOf(1).signature, search::BuildRecordSignature(storedBefore, saved));
  EXPECT_EQ(ShowJson(1)["body"], text);
  // Record 2 must be untouched by the rewrite of record 1.
  EXPECT_EQ(ShowJson(2)["body"], "別の本文\n");
  EXPECT_TRUE(TempFiles().empty()) << ::testing::PrintToString(TempFiles());
}

TEST_F(CryptTest, RefusalsChangeNothingAndLeaveNoTemporaryFile) {
  ASSERT_EQ(Add("文", {"k"}, "本文\n"), 1);
  // Sets up record 2 as binary, record 3 as encrypted with "secret", and record 4 as deleted,
  // giving one of each kind the commands refuse.
  const std::string binary = Text("data.bin", std::string("\x00\x01\x02", 3));
  ASSERT_EQ(RunCli({"add", Data(), "--title", "bin", "--key", "k", "--binary", binary}).exitCode, 0);
  ASSERT_EQ(Add("暗", {"k"}, "暗号にする\n"), 3);
  ASSERT_EQ(RunCli({"encrypt", Data(), "3"}, "secret\n").exitCode, 0);
  ASSERT_EQ(Add("消", {"k"}, "消す\n"), 4);
  ASSERT_EQ(RunCli({"delete", Data(), "4"}).exitCode, 0);
  const std::string pw = PasswordFile("secret\n");

  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string err;
  };
  // Cases cover the wrong record kinds, an out-of-range number, wrong passwords that differ by
  // case or length, the length limits, a password not expressible in CP932, a missing password
  // file, and a folder given as the password file.
  const std::vector<Case> cases = {
      {{"encrypt", Data(), "2"}, "secret\n", "データ 2 はテキストデータではないため、暗号化できません\n"},
      {{"encrypt", Data(), "3"}, "secret\n", "データ 3 はすでに暗号化されています\n"},
      {{"encrypt", Data(), "4"}, "secret\n", "データ 4 は削除されています。復活してから実行してください\n"},
      {{"encrypt", Data(), "9"}, "secret\n", "データ 9 はありません (データ数 4)\n"},
      {{"decrypt", Data(), "1"}, "secret\n", "データ 1 は暗号化されていません\n"},
      {{"decrypt", Data(), "2", "--save"}, "secret\n", "データ 2 は暗号化されていません\n"},
      {{"decrypt", Data(), "3", "--save"}, "secreT\n", "パスワードが違います\n"},
      {{"decrypt", Data(), "3"}, "secre\n", "パスワードが違います\n"},
      {{"decrypt", Data(), "3"}, "secrets\n", "パスワードが違います\n"},
      {{"encrypt", Data(), "1"}, "abc\n", "パスワードは４文字以上にしてください\n"},
      {{"encrypt", Data(), "1"}, "", "パスワードは４文字以上にしてください\n"},
      {{"encrypt", Data(), "1"}, std::string(33, 'x') + "\n", "パスワードは 32 バイトまでにしてください\n"},
      {{"encrypt", Data(), "1"}, "비밀번호\n", std::string(msg::kPasswordNotText) + "\n"},
      {{"encrypt", Data(), "1", "--password-file", dir_.File("none")}, "",
       dir_.File("none") + "\nファイルが見つかりません\n"},
      {{"decrypt", Data(), "3", "--password-file", dir_.path()}, "", dir_.path() + "\nファイルへのアクセス権がありません\n"},
  };
  const std::string before = BothFiles();
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += " [" + a + "]";
    SCOPED_TRACE(joined);
    const CliResult r = RunCli(c.args, c.input);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(BothFiles(), before);
    // Each refusal is checked on its own for leftover temporary files.
    EXPECT_TRUE(TempFiles().empty()) << ::testing::PrintToString(TempFiles());
  }
  // The right password from a file works where the wrong ones failed.
  const CliResult r = RunCli({"decrypt", Data(), "3", "--password-file", pw});
  // Uses the "secret" file written before the loop.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "暗号にする\n");
}

TEST_F(CryptTest, ARecordWithoutKeywordsGetsTheMarkerKeyword) {
  {
    // A header without keywords behind a live index entry (an entry written by hand).
    CKibFile f(Main(), platform::OpenMode::ReadWrite, false, enginePrompt_);
    // Writes a record with an empty keyword list straight through the engine, then reads index
    // entry 1 back and gives it a non-zero first hash.
    ASSERT_TRUE(f.Open());
    f.GoTo(0);
    DataRecord r;
    r.title = "無索引";
    ASSERT_TRUE(f.SaveCurrentTextBody(false, "body\r\n", r));
    storage::IndexEntry entry;
    ASSERT_TRUE(f.ReadEntry(1, &entry));
    entry.hashes[0] = 1;
    ASSERT_TRUE(f.WriteEntry(1, entry));
  }
  // Encrypting such a record adds the marker keyword. Decrypting it turns the stored CRLF back
  // into LF.
  const CliResult r = RunCli({"encrypt", Data(), "1"}, "abcd\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto j = ShowJson(1);
  EXPECT_EQ(j["kind"], "encrypted");
  EXPECT_EQ(j["keywords"], nlohmann::json::array({"暗号データ"}));
  EXPECT_EQ(RunCli({"decrypt", Data(), "1"}, "abcd\n").out, "body\n");
}

TEST(PasswordFromLineTest, TheDialogsLengthsAndTheLineEnd) {
  const std::string tooShort = "パスワードは４文字以上にしてください";
  struct Case {
    std::string line;
    std::string password;  // CP932; empty: refused with `error`
    std::string error;
  };
  // Lengths are counted in CP932 bytes, with a minimum of 4 and a maximum of 32. Eight "漢字" make
  // 16 characters and 32 bytes, which is accepted, and one more 'x' makes 33, which is refused. A
  // leading UTF-8 BOM and a trailing CR are stripped; a password with characters outside CP932 or
  // invalid UTF-8 is refused.
  const std::vector<Case> cases = {
      {"abcd", "abcd", ""},
      {"abc", "", tooShort},
      {"", "", tooShort},
      {"あい", Cp932Literal("あい"), ""},  // two double-byte characters are 4 bytes
      {"あ", "", tooShort},
      {std::string(32, 'x'), std::string(32, 'x'), ""},
      {std::string(33, 'x'), "", msg::kPasswordTooLong},
      {"漢字漢字漢字漢字漢字漢字漢字漢字", Cp932Literal("漢字漢字漢字漢字漢字漢字漢字漢字"), ""},
      {"漢字漢字漢字漢字漢字漢字漢字漢字x", "", msg::kPasswordTooLong},
      {"\xEF\xBB\xBF" "pass1234\r", "pass1234", ""},
      {" Pass 1234 ", " Pass 1234 ", ""},  // blanks belong to the password
      {"비밀번호", "", msg::kPasswordNotText},
      {"ab\xFF\xFE", "", msg::kPasswordNotText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Converted r = PasswordFromLine(c.line);
    EXPECT_EQ(r.value, c.password);
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(CryptTextTest, PlainTextIsTheEditorsLinesAndComesBackAsTheStoredForm) {
  struct Case {
    std::string stored;
    std::string plain;
    std::string storedAgain;
  };
  // CRLF, LF and CR all become a single CR in the plain text, and a CR becomes CRLF when stored
  // again. So the stored form "a\nb\rc" does not come back byte for byte.
  const std::vector<Case> cases = {
      {"a\r\nb\r\n", "a\rb\r", "a\r\nb\r\n"},
      {"a\r\n\tb", "a\r\tb", "a\r\n\tb"},  // no TAB fillers
      {"a\nb\rc", "a\rb\rc", "a\r\nb\r\nc"},  // every line end the editor knows becomes CR
      {"", "", ""},
      {std::string(3000, 'x') + "\r\n", std::string(3000, 'x') + "\r", std::string(3000, 'x') + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.substr(0, 20));
    EXPECT_EQ(PlainTextForEncryption(c.stored), c.plain);
    EXPECT_EQ(StoredBodyFromPlainText(c.plain), c.storedAgain);
  }
  // For display both CR and CRLF become LF, and CP932 comes back as UTF-8.
  EXPECT_EQ(PlainTextForDisplay(Cp932Literal("一\r二\r\n三")), "一\n二\n三");
}

}  // namespace
}  // namespace kibako::cli
