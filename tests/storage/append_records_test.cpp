// Appending records to another data file: raw chain copies, the command's checks and
// confirmation, the view it copies, and attachment files that travel with their records.
#include "storage/append_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/text_format.h"
#include "storage/storage_messages.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::storage {
namespace {

using platform::Answer;
using platform::Cp932Literal;
using platform::OpenMode;
using testing::PatchFileBytes;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

std::string BodyOf(size_t bytes) {
  std::string body;
  for (int line = 0; body.size() < bytes; ++line) body += Cp932Literal("行") + std::to_string(line) + "\r\n";
  return body;
}

// Encodes v as four little-endian bytes, so 5 becomes "\x05\0\0\0". This is the form the tests
// patch into a block's next field.
std::string U32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// Each test gets two fresh data files, src.KPM and dst.KPM, in a temporary folder. Only the source
// stays open read-write. The target is opened on demand through OpenTarget, so a test can first
// compare the target's files on disk and then open it to read back what was appended.
class AppendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sourcePath_ = dir_.File("src.KPM");
    targetPath_ = dir_.File("dst.KPM");
    ASSERT_TRUE(CKibFile::CreateDataFile(sourcePath_, prompt_));
    ASSERT_TRUE(CKibFile::CreateDataFile(targetPath_, prompt_));
    source_ = std::make_unique<CKibFile>(sourcePath_, OpenMode::ReadWrite, false, prompt_);
    ASSERT_TRUE(source_->Open());
  }

  std::unique_ptr<CKibFile> OpenTarget() {
    auto f = std::make_unique<CKibFile>(targetPath_, OpenMode::ReadWrite, false, prompt_);
    EXPECT_TRUE(f->Open());
    return f;
  }

  // The signature gets bit title.size()*7 plus bit 100, and there are two keywords. Copies can
  // then be matched against their source by hashes and signature, not only by title.
  static DataRecord Record(const std::string& title, const std::string& attachments = "") {
    DataRecord r;
    r.title = title;
    r.AddKeyword("k-" + title);
    r.AddKeyword(Cp932Literal("索引"));
    r.created = r.updated = "2026/12/12 10:00:00";
    r.attachments = attachments;
    r.signature.Set(static_cast<int>(title.size()) * 7);
    r.signature.Set(100);
    return r;
  }

  // Going to 0 starts a new record, and passing false to SaveCurrentTextBody saves it as a new
  // record; the rewrite form passes true. The record's number is read back from the file
  // afterwards.
  static uint16_t Add(CKibFile& f, const std::string& title, const std::string& body,
                      const std::string& attachments = "") {
    f.GoTo(0);
    DataRecord r = Record(title, attachments);
    EXPECT_TRUE(f.SaveCurrentTextBody(false, body, r));
    return f.CurrentRecordNumber();
  }

  // The content goes through content.bin, which each call overwrites. The final false stores the
  // record unencrypted.
  uint16_t AddBinary(CKibFile& f, const std::string& title, const std::string& content,
                     const std::string& attachments) {
    const std::string file = dir_.File("content.bin");
    WriteFileBytes(file, content);
    f.GoTo(0);
    DataRecord r = Record(title, attachments);
    EXPECT_TRUE(f.SaveFileAsRecord(false, file, r, false));
    return f.CurrentRecordNumber();
  }

  // Block n of a main file as its 1032 bytes.
  static std::string RawBlock(const std::string& mainPath, uint32_t n) {
    // Block n starts at n * kBlockSize, because block 0 is the header block.
    return ReadFileBytes(mainPath).substr(n * kBlockSize, kBlockSize);
  }

  // Walks the next links in the raw main file bytes rather than through the engine. It stops at a
  // zero link, or after 100 blocks so that a looping chain cannot hang the test.
  static std::vector<uint32_t> Chain(CKibFile& f, uint16_t number) {
    IndexEntry e;
    EXPECT_TRUE(f.ReadEntry(number, &e));
    std::vector<uint32_t> chain;
    const std::string bytes = ReadFileBytes(f.paths().main);
    for (uint32_t b = e.firstBlock; b != 0 && chain.size() < 100; ) {
      chain.push_back(b);
      Block block;
      block.DecodeFrom(reinterpret_cast<const uint8_t*>(bytes.data()) + b * kBlockSize);
      b = block.next;
    }
    return chain;
  }

  std::string TitleOf(CKibFile& f, uint16_t number) {
    DataRecord r;
    bool deleted = false;
    EXPECT_TRUE(f.ReadRecord(number, &r, &deleted));
    return r.title;
  }

  // Joins the main and index bytes with a separator, so one comparison shows that neither target
  // file changed.
  std::string TargetBytes() const { return ReadFileBytes(targetPath_) + "|" + ReadFileBytes(dir_.File("dst.KPS")); }

  std::string Confirmation(int count) const {
    return platform::Printf(msg::kAppendConfirm, count, targetPath_.c_str());
  }

  testing::TempDir dir_;
  testing::ScriptedPrompt prompt_;
  std::string sourcePath_;
  std::string targetPath_;
  std::unique_ptr<CKibFile> source_;
};

// ---- The attachment list -------------------------------------------------------------------

TEST(AttachmentListTest, EntriesSplitAtSingleByteStarsOnly) {
  // 0x81 is a CP932 lead byte, so the parser must treat 0x81 0x2A as one character inside the
  // name.
  const std::string kanji = "\x81\x2A";  // a lead byte swallows the "*" after it
  // The text before the first single-byte star is dropped. Each entry is split into its first
  // character, the letter, and the rest, the name; the join below shows the dropped "junk".
  const auto entries = ParseAttachmentList("junk*Na.txt*L/x/y.doc*Nab" + kanji + "c");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].letter, "N");
  EXPECT_EQ(entries[0].name, "a.txt");
  // An "L" entry carries a full path instead of a name inside the attachment folder.
  EXPECT_FALSE(entries[1].IsFolderFile());
  EXPECT_EQ(entries[1].name, "/x/y.doc");
  EXPECT_EQ(entries[2].name, "ab" + kanji + "c");
  EXPECT_EQ(JoinAttachmentList(entries), "*Na.txt*L/x/y.doc*Nab" + kanji + "c");
}

TEST(AttachmentListTest, NamesNeverLeaveTheFolder) {
  const std::string so = Cp932Literal("ソ");  // trail byte 0x5C
  ASSERT_EQ(so[1], '\\');
  // The 0x5C trail byte belongs to the character, so it must not count as a separator that would
  // reject the name.
  EXPECT_EQ(AttachmentFilePath("/f", so + ".txt"), "/f/ソ.txt");
  // Empty names, dot names, and any name containing a slash or backslash give an empty path, which
  // means the name is refused.
  for (const std::string bad : {"", ".", "..", "../x", "a/b", "a\\b"}) {
    EXPECT_EQ(AttachmentFilePath("/f", bad), "") << bad;
  }
}

TEST(AttachmentListTest, NumberedNamesGoBeforeTheExtension) {
  struct Case {
    std::string name;
    int k;
    std::string expected;
  };
  // The number goes before the last dot only. A name whose only dot is its first character, like
  // ".hidden", counts as having no extension and gets the number at its end.
  const Case cases[] = {
      {"a.txt", 2, "a(2).txt"},
      {"noext", 3, "noext(3)"},
      {"arc.tar.gz", 2, "arc.tar(2).gz"},
      {".hidden", 2, ".hidden(2)"},
      {Cp932Literal("資料.doc"), 10, Cp932Literal("資料(10).doc")},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberedAttachmentName(c.name, c.k), c.expected) << c.name;
}

// ---- CopyRecordRaw -------------------------------------------------------------------------

TEST_F(AppendTest, CopiedChainsFollowTheTargetsLastBlockByteForByte) {
  {
    auto target = OpenTarget();
    // Nine bodies of about 3300 bytes take 4 blocks each at 976 bytes per block, and the 2400-byte
    // one takes 3. That is 39 data blocks, plus header block 0, giving 40.
    for (int i = 1; i <= 10; ++i) Add(*target, "t" + std::to_string(i), BodyOf(i == 10 ? 2400 : 3300));
    ASSERT_EQ(target->Count(), 10);
    ASSERT_EQ(target->BlockCount(), 40u);
  }
  // "one" fits in 1 block, "two" in 2 and "three" in 3. Record 2 is then deleted, to check that
  // deleted records are copied too.
  Add(*source_, "one", "one block");
  Add(*source_, "two", BodyOf(1500));
  Add(*source_, "three", BodyOf(2400));
  ASSERT_EQ(source_->GoTo(2), 2);
  ASSERT_TRUE(source_->DeleteCurrent());

  auto target = OpenTarget();
  // Each copied chain is laid down right after the target's current last block: 40, then 41 and
  // 42, then 43 to 45, leaving 46 blocks.
  for (uint16_t n = 1; n <= 3; ++n) ASSERT_TRUE(CopyRecordRaw(*source_, n, *target)) << n;
  EXPECT_EQ(target->Count(), 13);
  EXPECT_EQ(Chain(*target, 11), std::vector<uint32_t>{40});
  EXPECT_EQ(Chain(*target, 12), (std::vector<uint32_t>{41, 42}));
  EXPECT_EQ(Chain(*target, 13), (std::vector<uint32_t>{43, 44, 45}));
  EXPECT_EQ(target->BlockCount(), 46u);

  for (uint16_t n = 1; n <= 3; ++n) {
    IndexEntry from, to;
    ASSERT_TRUE(source_->ReadEntry(n, &from));
    ASSERT_TRUE(target->ReadEntry(static_cast<uint16_t>(10 + n), &to));
    EXPECT_EQ(to.hashes, from.hashes);  // the deleted mark included
    EXPECT_EQ(to.signature, from.signature);
    const std::vector<uint32_t> a = Chain(*source_, n);
    const std::vector<uint32_t> b = Chain(*target, static_cast<uint16_t>(10 + n));
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      std::string x = RawBlock(sourcePath_, a[i]);
      std::string y = RawBlock(targetPath_, b[i]);
      // Only the next links may differ, since the block numbers change between the files, so both
      // links are zeroed before the comparison.
      x.replace(kBlockNextOffset, 4, 4, '\0');
      y.replace(kBlockNextOffset, 4, 4, '\0');
      EXPECT_EQ(x, y) << "record " << n << " block " << i;
    }
  }
  // Record 2 was deleted in the source, and it arrives still carrying its deleted mark.
  IndexEntry copied;
  ASSERT_TRUE(target->ReadEntry(12, &copied));
  EXPECT_TRUE(copied.IsDeleted());
  EXPECT_EQ(TitleOf(*target, 13), "three");
}

TEST_F(AppendTest, ADamagedSourceChainIsNotCopied) {
  Add(*source_, "ok", "fine");         // block 1
  Add(*source_, "bad", BodyOf(2400));  // blocks 2, 3, 4
  struct Case {
    const char* what;
    uint32_t next;
  };
  // The record "bad" ends at block 4. A next of 2 makes a loop back into its own chain, and a next
  // of 5 points one past the last block, since the file holds blocks 0 to 4.
  const Case cases[] = {{"a loop", 2}, {"past the last block", 5}};
  // The untouched source is restored on every pass, so each case patches only one fault.
  const std::string pristine = ReadFileBytes(sourcePath_);
  for (const Case& c : cases) {
    WriteFileBytes(sourcePath_, pristine);
    // Overwrites the next field of block 4, the last block of "bad".
    PatchFileBytes(sourcePath_, 4 * kBlockSize + kBlockNextOffset, U32(c.next));
    source_->Flush();
    prompt_.ClearMessages();
    auto target = OpenTarget();
    const std::string index = ReadFileBytes(dir_.File("dst.KPS"));
    EXPECT_FALSE(CopyRecordRaw(*source_, 2, *target)) << c.what;
    // A refused copy leaves the target's index bytes and count unchanged. The message names the
    // source file and block 4, where the bad link was found.
    EXPECT_EQ(ReadFileBytes(dir_.File("dst.KPS")), index) << c.what;
    EXPECT_EQ(target->Count(), 0) << c.what;
    EXPECT_EQ(prompt_.message_texts(),
              std::vector<std::string>{platform::Printf(msg::kChainDamaged, sourcePath_.c_str(), 4u)})
        << c.what;
  }
}

// ---- The command ---------------------------------------------------------------------------

TEST_F(AppendTest, TheSourceItselfIsRefused) {
  Add(*source_, "a", "body");
  // The source is recognised without an extension, with a lower-case index extension, and through
  // a "." path component. Each form is refused before any question is asked.
  for (const std::string& path : {dir_.File("src"), dir_.File("src.kps"), dir_.path() + "/./src.KPM"}) {
    prompt_.ClearMessages();
    EXPECT_FALSE(AppendViewTo(*source_, path, nullptr)) << path;
    EXPECT_EQ(prompt_.message_texts(), std::vector<std::string>{msg::kAppendToSelf}) << path;
  }
  EXPECT_TRUE(prompt_.questions().empty());
}

TEST_F(AppendTest, ATargetOpenElsewhereIsRefused) {
  Add(*source_, "a", "body");
  const std::string before = TargetBytes();
  std::string asked;
  // The callback receives the resolved main path, so "dst" arrives as dst.KPM. Returning true
  // reports the target as open elsewhere, and nothing is written.
  EXPECT_FALSE(AppendViewTo(*source_, dir_.File("dst"), [&](const std::string& main) {
    asked = main;
    return true;
  }));
  EXPECT_EQ(asked, targetPath_);
  EXPECT_EQ(prompt_.message_texts(), std::vector<std::string>{msg::kAppendTargetInUse});
  EXPECT_EQ(TargetBytes(), before);
}

TEST_F(AppendTest, OnlyCurrentDataFilesAreTargets) {
  Add(*source_, "a", "body");
  // Enough bytes for a header, but not a data file. The message is the path, a line break and the
  // fixed text.
  WriteFileBytes(dir_.File("junk.KPM"), std::string(3000, 'j'));
  EXPECT_FALSE(AppendViewTo(*source_, dir_.File("junk.KPM"), nullptr));
  EXPECT_EQ(prompt_.message_texts().back(), dir_.File("junk.KPM") + "\n木箱ファイルではありません。");
  // Old layout: version 3 in byte 0 and the marker at offset 6, where current files have version
  // 10 and the marker at offset 8. The file is refused with kOldFormat and its bytes are left
  // alone.
  std::string old(256, '\0');
  old[0] = 3;
  old.replace(6, 6, "KIBAKO");
  WriteFileBytes(dir_.File("old.KPM"), old);
  EXPECT_FALSE(AppendViewTo(*source_, dir_.File("old.KPM"), nullptr));
  EXPECT_EQ(prompt_.message_texts().back(), msg::kOldFormat);
  EXPECT_EQ(ReadFileBytes(dir_.File("old.KPM")), old);
}

TEST_F(AppendTest, AnsweringNoLeavesTheTargetUntouched) {
  for (int i = 0; i < 3; ++i) Add(*source_, "r" + std::to_string(i), "body");
  const std::string before = TargetBytes();
  // The question is Yes/No with No as its default, and the scripted No must stop the append before
  // anything is written.
  prompt_.ExpectAsk(Confirmation(3), Answer::No);
  EXPECT_FALSE(AppendViewTo(*source_, targetPath_, nullptr));
  ASSERT_EQ(prompt_.questions().size(), 1u);
  EXPECT_EQ(prompt_.questions()[0].text, Confirmation(3));
  EXPECT_EQ(prompt_.questions()[0].buttons, platform::Buttons::YesNo);
  EXPECT_EQ(prompt_.questions()[0].defaultAnswer, Answer::No);
  EXPECT_EQ(TargetBytes(), before);
}

TEST_F(AppendTest, TheTargetIsAskedForWhenNoneIsGiven) {
  Add(*source_, "a", "body");
  // A cancelled file request, given as nullopt, ends the command with false. The second run picks
  // the target and answers Yes, so the single source record is appended.
  prompt_.ExpectFilePath(std::nullopt);
  EXPECT_FALSE(AppendViewTo(*source_, "", nullptr));
  prompt_.ExpectFilePath(targetPath_).ExpectAsk(Confirmation(1), Answer::Yes);
  EXPECT_TRUE(AppendViewTo(*source_, "", nullptr));
  const platform::FilePathRequest& request = prompt_.file_requests().back();
  EXPECT_EQ(request.title, "他の木箱ファイルへ該当データ追加");
  EXPECT_EQ(request.filter, "木箱ﾌｧｲﾙ(*.KPM)|*.KPM||");
  EXPECT_EQ(request.defaultExtension, "KPM");
  auto target = OpenTarget();
  EXPECT_EQ(target->Count(), 1);
}

TEST_F(AppendTest, AFoundSetViewCopiesOnlyTheFoundRecordsInItsOrder) {
  for (int i = 1; i <= 5; ++i) Add(*source_, "r" + std::to_string(i), BodyOf(static_cast<size_t>(i) * 400));
  // Emptying the found set and then adding 4 before 2 makes a two-record view in that order. The
  // target receives r4 as record 1 and r2 as record 2.
  source_->SetFoundCount(0);
  source_->AddFound(4);
  source_->AddFound(2);
  prompt_.ExpectAsk(Confirmation(2), Answer::Yes);
  ASSERT_TRUE(AppendViewTo(*source_, targetPath_, nullptr));
  auto target = OpenTarget();
  ASSERT_EQ(target->Count(), 2);
  EXPECT_EQ(TitleOf(*target, 1), "r4");
  EXPECT_EQ(TitleOf(*target, 2), "r2");
}

TEST_F(AppendTest, AttachmentsTravelAndANameClashRenamesAndRewrites) {
  const std::string sourceFolder = AttachmentFolderOf(sourcePath_);
  const std::string targetFolder = AttachmentFolderOf(targetPath_);
  std::filesystem::create_directories(sourceFolder);
  std::filesystem::create_directories(targetFolder);
  WriteFileBytes(sourceFolder + "/a.txt", "source a");
  WriteFileBytes(sourceFolder + "/資料.doc", "source document");
  WriteFileBytes(sourceFolder + "/c.txt", "source c");
  // The target folder already holds this name, so the source's copy must take the next numbered
  // name.
  WriteFileBytes(targetFolder + "/資料.doc", "the target's own");
  // An "L" entry points outside the attachment folder, and it is carried as written. Its file is
  // never created, yet no message results.
  const std::string link = "*L" + dir_.File("elsewhere.txt");
  const std::string doc = Cp932Literal("資料.doc");

  const std::string body = BodyOf(1500);
  Add(*source_, "clash", body, "*Na.txt*N" + doc + link);
  Add(*source_, "plain", "body", "*Nc.txt");
  // Record 3 also lists a.txt. By the time record 3 is copied, record 1's a.txt is already in the
  // target folder, so this second a.txt is the one that clashes.
  AddBinary(*source_, "binary", std::string(2000, '\x02'), "*Na.txt");
  ASSERT_EQ(source_->GoTo(3), 3);
  ASSERT_TRUE(source_->DeleteCurrent());

  // The view counts the deleted record 3, so the question names 3 records.
  prompt_.ExpectAsk(Confirmation(3), Answer::Yes);
  ASSERT_TRUE(AppendViewTo(*source_, targetPath_, nullptr));
  EXPECT_TRUE(prompt_.messages().empty());
  auto target = OpenTarget();
  ASSERT_EQ(target->Count(), 3);

  // The clash: the copy gets the next free name and the record is written anew with it.
  EXPECT_EQ(ReadFileBytes(targetFolder + "/資料.doc"), "the target's own");
  EXPECT_EQ(ReadFileBytes(targetFolder + "/資料(2).doc"), "source document");
  EXPECT_EQ(ReadFileBytes(targetFolder + "/a.txt"), "source a");
  DataRecord r;
  bool deleted = true;
  ASSERT_TRUE(target->ReadRecord(1, &r, &deleted));
  EXPECT_FALSE(deleted);
  // Only the clashing entry is renamed. The plain entry and the link keep their text, and the
  // title and dates survive the rewrite.
  EXPECT_EQ(r.attachments, "*Na.txt*N" + Cp932Literal("資料(2).doc") + link);
  EXPECT_EQ(r.title, "clash");
  EXPECT_EQ(r.created, "2026/12/12 10:00:00");
  IndexEntry from, to;
  ASSERT_TRUE(source_->ReadEntry(1, &from));
  ASSERT_TRUE(target->ReadEntry(1, &to));
  // Although the record was written anew, its keyword hashes and signature match the source entry.
  EXPECT_EQ(to.hashes, from.hashes);
  EXPECT_EQ(to.signature, from.signature);
  std::string copiedBody;
  ASSERT_TRUE(target->mainFile().ReadBodyText(to.firstBlock, &copiedBody));
  EXPECT_EQ(copiedBody, body);

  // No clash: the file is copied and the record raw.
  EXPECT_EQ(ReadFileBytes(targetFolder + "/c.txt"), "source c");
  ASSERT_TRUE(target->ReadEntry(2, &to));
  ASSERT_TRUE(source_->ReadEntry(2, &from));
  // Record 2 fits in one block, so its next field is 0 in both files and the whole block can be
  // compared, link included.
  std::string x = RawBlock(sourcePath_, from.firstBlock);
  std::string y = RawBlock(targetPath_, to.firstBlock);
  EXPECT_EQ(x, y);

  // A binary record with a clash is written anew as binary, its deleted mark kept.
  EXPECT_EQ(ReadFileBytes(targetFolder + "/a(2).txt"), "source a");
  ASSERT_TRUE(target->ReadRecord(3, &r, &deleted));
  EXPECT_TRUE(deleted);
  EXPECT_EQ(r.flags, kBinaryRecordFlags);
  EXPECT_EQ(r.attachments, "*Na(2).txt");
  ASSERT_TRUE(target->ReadEntry(3, &to));
  std::string content;
  ASSERT_TRUE(target->mainFile().ReadBodyRaw(to.firstBlock, &content));
  EXPECT_EQ(content, std::string(2000, '\x02'));
}

TEST_F(AppendTest, TheTargetFolderIsMadeWhenAnAttachmentNeedsIt) {
  const std::string sourceFolder = AttachmentFolderOf(sourcePath_);
  std::filesystem::create_directories(sourceFolder);
  WriteFileBytes(sourceFolder + "/only.txt", "x");
  // Beside both folders; a name that climbs out of them must not be copied onto itself again.
  WriteFileBytes(dir_.File("escape.txt"), "not an attachment");
  // The three entries cover three cases: a file that exists, a file that is absent, and a name
  // that climbs out of the folder.
  Add(*source_, "a", "body", "*Nonly.txt*Nmissing.txt*N../escape.txt");
  prompt_.ExpectAsk(Confirmation(1), Answer::Yes);
  ASSERT_TRUE(AppendViewTo(*source_, targetPath_, nullptr));
  // The target had no attachment folder, so this file proves the append created one.
  EXPECT_EQ(ReadFileBytes(AttachmentFolderOf(targetPath_) + "/only.txt"), "x");
  // If "../escape.txt" were followed, it would clash with itself and produce escape(2).txt beside
  // the original.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("escape(2).txt")));
  EXPECT_EQ(ReadFileBytes(dir_.File("escape.txt")), "not an attachment");
  auto target = OpenTarget();
  DataRecord r;
  bool deleted = false;
  ASSERT_TRUE(target->ReadRecord(1, &r, &deleted));
  // Absent and refused entries are neither copied nor renamed, so the record's list is left
  // exactly as written.
  EXPECT_EQ(r.attachments, "*Nonly.txt*Nmissing.txt*N../escape.txt");
}

}  // namespace
}  // namespace kibako::storage
