// The data file engine: exact bytes of new files, chains written and rewritten, navigation and
// the found set, delete and restore, record locks between openers, and damaged files.
#include "storage/kib_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "storage/storage_messages.h"
#include "support/faulty_file_system.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::storage {
namespace {

using namespace std::string_literals;
using platform::OpenMode;
using testing::FileSizeOf;
using testing::PatchFileBytes;
using testing::ReadFileBytes;

// Each test starts from a freshly created data.KPM and data.KPS pair in its own temporary folder.
// OpenFile can take another FileSystem, which the fault tests use to make reads, writes or opens
// fail.
class KibFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("data.KPM");
    ASSERT_TRUE(CKibFile::CreateDataFile(path_, prompt_));
  }

  std::unique_ptr<CKibFile> OpenFile(platform::FileSystem& fs = platform::FileSystem::Default()) {
    auto f = std::make_unique<CKibFile>(path_, OpenMode::ReadWrite, false, prompt_, fs);
    EXPECT_TRUE(f->Open());
    return f;
  }

  // The signature bit is the title's byte length, so a read-back record can be recognised by
  // Signature.Test(title.size()).
  static DataRecord Record(const std::string& title, std::vector<std::string> keys = {"key"}) {
    DataRecord r;
    r.title = title;
    for (auto& k : keys) r.AddKeyword(k);
    r.created = r.updated = "2026/12/12 10:00:00";
    r.signature.Set(static_cast<int>(title.size()));  // something recognisable
    return r;
  }

  // Appends a text record and returns its number.
  static uint16_t Add(CKibFile& f, const std::string& title, const std::string& body,
                      std::vector<std::string> keys = {"key"}) {
    // Any found set is emptied and position 0 is chosen before the save. Each call then appends a
    // new record to the whole file.
    f.SetFoundCount(0);
    f.GoTo(0);
    DataRecord r = Record(title, std::move(keys));
    EXPECT_TRUE(f.SaveCurrentTextBody(false, body, r));
    return f.CurrentRecordNumber();
  }

  // The Flush comes first, then the block is read through the engine's own ReadBlock.
  Block BlockAt(CKibFile& f, uint32_t n) {
    Block b;
    f.Flush();
    EXPECT_TRUE(f.ReadBlock(n, &b));
    return b;
  }

  // The chain of a record as a list of block numbers.
  std::vector<uint32_t> Chain(CKibFile& f, uint16_t number) {
    IndexEntry e;
    EXPECT_TRUE(f.ReadEntry(number, &e));
    std::vector<uint32_t> chain;
    // Stops at a zero link, or after 1000 blocks so that a looping chain cannot hang the test.
    for (uint32_t b = e.firstBlock; b != 0 && chain.size() < 1000; b = BlockAt(f, b).next) chain.push_back(b);
    return chain;
  }

  testing::TempDir dir_;
  testing::ScriptedPrompt prompt_;
  std::string path_;
};

TEST_F(KibFileTest, NewFilesHoldExactlyTheHeaderBlockAndEntryZero) {
  const std::string main = ReadFileBytes(path_);
  ASSERT_EQ(main.size(), 1032u);
  std::string expected(1032, '\0');
  // Header layout: version 10 in byte 0, "KIBAKO" at offset 8, and the banner at offset 14, with
  // the rest of the 1032 bytes zero.
  expected[0] = 10;
  expected.replace(8, 6, "KIBAKO");
  const std::string banner = "\x1b[2J" + platform::Cp932Literal("編集しないでください") + "\x1a";
  // The 25 bytes are ESC [ 2 J (4), ten double-byte characters (20) and the 0x1A byte (1).
  ASSERT_EQ(banner.size(), 25u);
  expected.replace(14, 25, banner);
  EXPECT_EQ(main, expected);
  // A new index file is one all-zero 1602-byte entry, entry 0, so a new data file has no records
  // and First fails.
  EXPECT_EQ(ReadFileBytes(dir_.File("data.KPS")), std::string(1602, '\0'));
  auto f = OpenFile();
  EXPECT_EQ(f->Count(), 0);
  EXPECT_EQ(f->First(), kFailure);
}

TEST_F(KibFileTest, CreatingOverAnExistingMainFileTouchesNothing) {
  auto f = OpenFile();
  Add(*f, "t", "body");
  const std::string before = ReadFileBytes(path_) + ReadFileBytes(dir_.File("data.KPS"));
  // Creating over an existing pair fails whether or not an extension is given, and neither file's
  // bytes change.
  EXPECT_FALSE(CKibFile::CreateDataFile(path_, prompt_));
  EXPECT_FALSE(CKibFile::CreateDataFile(dir_.File("data"), prompt_));
  EXPECT_EQ(ReadFileBytes(path_) + ReadFileBytes(dir_.File("data.KPS")), before);
}

TEST_F(KibFileTest, AnyExtensionOrNoneNamesTheSamePair) {
  // The extension given is ignored, whatever its case or kind. The main file always resolves to
  // .KPM and the index to .KPS.
  for (const char* given : {"data", "data.kps", "data.txt", "data.KPM"}) {
    const DataFilePaths p = ResolveDataFilePaths(dir_.File(given));
    EXPECT_EQ(p.main, path_) << given;
    EXPECT_EQ(p.index, dir_.File("data.KPS")) << given;
  }
  // A pair that came with lower-case extensions is found as it is.
  testing::WriteFileBytes(dir_.File("memo.kpm"), "");
  testing::WriteFileBytes(dir_.File("memo.kps"), "");
  EXPECT_EQ(ResolveDataFilePaths(dir_.File("memo")).main, dir_.File("memo.kpm"));
  EXPECT_EQ(ResolveDataFilePaths(dir_.File("memo.KPM")).index, dir_.File("memo.kps"));
}

TEST_F(KibFileTest, CheckDataFileRecognisesCurrentAndOldFormats) {
  bool missing = true;
  uint16_t version = 0;
  ASSERT_TRUE(CKibFile::CheckDataFile(path_, &missing, &version));
  EXPECT_FALSE(missing);
  EXPECT_EQ(version, 10);

  // Old layout, 256 bytes, with version 3 in byte 0 and the marker at offset 6. It is accepted
  // with version 3, and missing comes back true, where it is false for the current layout.
  std::string old(128 * 2, '\0');
  old[0] = 3;
  old.replace(6, 6, "KIBAKO");
  testing::WriteFileBytes(dir_.File("old.kpm"), old);
  ASSERT_TRUE(CKibFile::CheckDataFile(dir_.File("old.kpm"), &missing, &version));
  EXPECT_TRUE(missing);
  EXPECT_EQ(version, 3);

  testing::WriteFileBytes(dir_.File("junk.KPM"), "not a data file at all");
  EXPECT_FALSE(CKibFile::CheckDataFile(dir_.File("junk.KPM"), &missing, &version));
  // An index file, or a path that does not exist, is not a data file.
  EXPECT_FALSE(CKibFile::CheckDataFile(dir_.File("data.KPS"), &missing, &version));
  EXPECT_FALSE(CKibFile::CheckDataFile(dir_.File("nothing.KPM"), &missing, &version));
}

TEST_F(KibFileTest, ATextRecordRoundTripsAndItsChainIsAsTheFormatSays) {
  auto f = OpenFile();
  const std::string body = "第一行\r\n二行目\r\n";
  const uint16_t n = Add(*f, "表題", body, {"索引", "二"});
  EXPECT_EQ(n, 1);
  EXPECT_EQ(f->Count(), 1);
  // Entry 0 plus record 1, each 1602 bytes.
  EXPECT_EQ(FileSizeOf(dir_.File("data.KPS")), 2u * 1602);

  DataRecord r;
  bool deleted = true;
  ASSERT_TRUE(f->ReadRecord(1, &r, &deleted));
  EXPECT_FALSE(deleted);
  EXPECT_EQ(r.flags, kTextRecordFlags);
  EXPECT_EQ(r.title, "表題");
  EXPECT_EQ(r.keywordCount, 2);
  // Bit 6 is the bit Record set from this title's size.
  EXPECT_TRUE(r.signature.Test(6));
  ASSERT_EQ(f->GoTo(1), 1);
  std::string back;
  ASSERT_TRUE(f->ReadCurrentBodyText(&back));
  EXPECT_EQ(back, body);

  IndexEntry e;
  ASSERT_TRUE(f->ReadEntry(1, &e));
  // The first record's chain starts at block 1, right after header block 0.
  EXPECT_EQ(e.firstBlock, 1u);
  // hashes[0] is the first keyword's hash. The record has only two keywords, so slot 2 is 0.
  EXPECT_EQ(e.hashes[0], KeywordHash("索引"));
  EXPECT_EQ(e.hashes[2], 0);
  // The lock field is written as 0 and the entry's bytes are exactly the record's.
  const std::string index = ReadFileBytes(dir_.File("data.KPS"));
  // The lock field is the last 4 bytes of a 1602-byte entry, at offset 1598 within it, so entry
  // 1's lock lies at 1602 + 1598.
  EXPECT_EQ(index.substr(1602 + 1598, 4), std::string(4, '\0'));
}

TEST_F(KibFileTest, StreamsOfExactlyMBlocksEndWithAFullBlock) {
  auto f = OpenFile();
  DataRecord r = Record("t");
  const size_t header = SerializeHeader(r).size();
  for (int m : {1, 2, 50, 51}) {
    // The body is sized so that header plus body is exactly 976 * m. A full last block must end
    // the chain with no extra empty block. The values 50 and 51 sit at and just past the
    // 48800-byte piece size.
    const std::string body(976 * m - header, 'x');
    const uint16_t n = Add(*f, "t", body);
    const auto chain = Chain(*f, n);
    ASSERT_EQ(chain.size(), static_cast<size_t>(m)) << m;
    for (size_t i = 0; i < chain.size(); ++i) {
      const Block b = BlockAt(*f, chain[i]);
      EXPECT_EQ(b.used, 976);
      // Flags 0x07 mark a record's first text block and 0x06 the blocks after it.
      EXPECT_EQ(b.flags, i == 0 ? 0x07 : 0x06) << "only the first block of a record carries bit 0";
      if (i + 1 < chain.size()) {
        // In a freshly appended record, the blocks are consecutive.
        EXPECT_EQ(b.next, chain[i] + 1);
      }
    }
    EXPECT_EQ(BlockAt(*f, chain.back()).next, 0u);
    std::string back;
    f->GoTo(n);
    ASSERT_TRUE(f->ReadCurrentBodyText(&back));
    EXPECT_EQ(back, body);
  }
  EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(KibFileTest, RewritingKeepsTheFirstBlockAndReusesTheOldChain) {
  auto f = OpenFile();
  // This body plus its header fills five blocks. The second record then takes block 6, so any
  // growth of record a must go past it.
  const uint16_t a = Add(*f, "a", std::string(976 * 5 - 100, 'a'));
  Add(*f, "b", "other record");
  const auto longChain = Chain(*f, a);
  ASSERT_EQ(longChain, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  const uint32_t blocksBefore = f->BlockCount();

  // 5 blocks -> 2 blocks: same first block, next 0 in the second, blocks 3..5 left behind.
  f->GoTo(a);
  DataRecord r = Record("a");
  // true rewrites the current record in place.
  ASSERT_TRUE(f->SaveCurrentTextBody(true, std::string(1500, 'c'), r));
  EXPECT_EQ(Chain(*f, a), (std::vector<uint32_t>{1, 2}));
  // Shrinking frees nothing. Blocks 3 to 5 stay in the file with their old contents.
  EXPECT_EQ(f->BlockCount(), blocksBefore);
  EXPECT_EQ(BlockAt(*f, 3).used, 976);  // untouched

  // 2 blocks -> 5 blocks: reuses 1 and 2, then appends; block 2 points to the first appended.
  ASSERT_TRUE(f->SaveCurrentTextBody(true, std::string(976 * 5 - 100, 'd'), r));
  EXPECT_EQ(Chain(*f, a), (std::vector<uint32_t>{1, 2, blocksBefore, blocksBefore + 1, blocksBefore + 2}));
  std::string back;
  ASSERT_TRUE(f->ReadCurrentBodyText(&back));
  EXPECT_EQ(back, std::string(976 * 5 - 100, 'd'));
  EXPECT_EQ(f->Count(), 2);
}

TEST_F(KibFileTest, LongRecordsAreWrittenInPiecesWithoutAnEmptyLastPiece) {
  auto f = OpenFile();
  const size_t header = SerializeHeader(Record("t")).size();
  // Exactly one full piece, one byte more, and exactly two full pieces.
  for (size_t total : {size_t{48800}, size_t{48801}, size_t{97600}}) {
    const std::string body(total - header, 'z');
    const uint16_t n = Add(*f, "t", body);
    const auto chain = Chain(*f, n);
    EXPECT_EQ(chain.size(), (total + 975) / 976) << total;
    for (uint32_t b : chain) EXPECT_LT(b, f->BlockCount());
    f->GoTo(n);
    std::string back;
    ASSERT_TRUE(f->ReadCurrentBodyText(&back));
    EXPECT_EQ(back.size(), body.size());
    // Rewriting it in place over its own chain gives the same chain.
    DataRecord r = Record("t");
    // The same size written over its own chain must reuse every block and append none.
    ASSERT_TRUE(f->SaveCurrentTextBody(true, body, r));
    EXPECT_EQ(Chain(*f, n), chain);
  }
}

TEST_F(KibFileTest, NavigationAndTheFoundSet) {
  auto f = OpenFile();
  for (int i = 0; i < 5; ++i) Add(*f, "r" + std::to_string(i + 1), "b");
  EXPECT_EQ(f->First(), 1);
  EXPECT_TRUE(f->IsFirst());
  // Moves past either end fail without moving. After Forward(4) from 1 reaches 5, Forward(1) fails
  // and the position stays 5.
  EXPECT_EQ(f->Back(1), kFailure);
  EXPECT_EQ(f->Forward(4), 5);
  EXPECT_TRUE(f->IsLast());
  EXPECT_EQ(f->Forward(1), kFailure);
  EXPECT_EQ(f->Position(), 5);
  EXPECT_EQ(f->GoTo(6), kFailure);

  // The found set becomes the view in the order added: 4, 2, 5. Positions are then positions in
  // the view, so Last is position 3, which is record 5, and Back(1) reaches position 2, which is
  // record 2.
  f->AddFound(4);
  f->AddFound(2);
  f->AddFound(5);
  EXPECT_EQ(f->ViewCount(), 3);
  EXPECT_EQ(f->Last(), 3);
  EXPECT_EQ(f->CurrentRecordNumber(), 5);
  EXPECT_EQ(f->Back(1), 2);
  EXPECT_EQ(f->CurrentRecordNumber(), 2);
  DataRecord r;
  ASSERT_TRUE(f->ReadCurrentHeader(&r, false));
  EXPECT_EQ(r.title, "r2");
  f->SetFoundCount(0);
  EXPECT_EQ(f->ViewCount(), 5);
  // The found set accepts repeated numbers up to kCapacity entries, and refuses the next one.
  for (int i = 0; i < FoundSet::kCapacity; ++i) ASSERT_TRUE(f->AddFound(1));
  EXPECT_FALSE(f->AddFound(1));
}

TEST_F(KibFileTest, DeleteTouchesOnlyTheFirstHashAndRestoreRebuildsIt) {
  auto f = OpenFile();
  Add(*f, "a", "body", {"one", "two", "three"});
  f->GoTo(1);
  const std::string mainBefore = ReadFileBytes(path_);
  const std::string indexBefore = ReadFileBytes(dir_.File("data.KPS"));
  // Deleting zeroes only the 2-byte first hash at the start of entry 1, at offset 1602. The main
  // file and the rest of the entry are unchanged, and Count still includes the record.
  ASSERT_TRUE(f->DeleteCurrent());
  EXPECT_TRUE(f->IsCurrentDeleted());
  EXPECT_EQ(ReadFileBytes(path_), mainBefore);
  std::string indexAfter = ReadFileBytes(dir_.File("data.KPS"));
  EXPECT_EQ(indexAfter.substr(1602, 2), "\0\0"s);
  EXPECT_EQ(indexAfter.substr(1604), indexBefore.substr(1604));
  EXPECT_EQ(f->Count(), 1);

  // Restoring recomputes the first hash from the record, so the index returns byte for byte to its
  // state before the delete.
  ASSERT_TRUE(f->RestoreCurrent());
  EXPECT_EQ(ReadFileBytes(dir_.File("data.KPS")), indexBefore);
  EXPECT_FALSE(f->IsCurrentDeleted());
}

TEST_F(KibFileTest, BinaryAndEncryptedRecordsKeepTheirBytesAndFlags) {
  auto f = OpenFile();
  std::string bytes;
  // Covers every byte value, 0 to 255, repeated.
  for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(i % 256);  // zeros and codes included
  testing::WriteFileBytes(dir_.File("in.bin"), bytes);
  for (bool encrypted : {false, true}) {
    f->GoTo(0);
    DataRecord r = Record("bin");
    ASSERT_TRUE(f->SaveFileAsRecord(false, dir_.File("in.bin"), r, encrypted));
    const uint16_t n = f->CurrentRecordNumber();
    const auto chain = Chain(*f, n);
    // The 3000 bytes exceed three blocks' 2928, so at least four blocks are needed; the test
    // expects exactly four.
    ASSERT_EQ(chain.size(), 4u);
    // Binary blocks carry 0x05 in the first block and 0x04 in later ones, and encryption adds
    // 0x80. The signature Record set is not kept for a binary record.
    EXPECT_EQ(BlockAt(*f, chain[0]).flags, encrypted ? 0x85 : 0x05);
    EXPECT_EQ(BlockAt(*f, chain[1]).flags, encrypted ? 0x84 : 0x04);
    IndexEntry e;
    ASSERT_TRUE(f->ReadEntry(n, &e));
    EXPECT_TRUE(e.signature.IsZero());
    ASSERT_TRUE(f->ExtractCurrentBody(dir_.File("out.bin")));
    EXPECT_EQ(ReadFileBytes(dir_.File("out.bin")), bytes);
  }
  f->GoTo(0);
  DataRecord r = Record("missing");
  // A missing input file gives the path and the "not found" text, and adds no record, so Count
  // stays 2.
  EXPECT_FALSE(f->SaveFileAsRecord(false, dir_.File("none.bin"), r, false));
  EXPECT_EQ(prompt_.message_texts().back(), dir_.File("none.bin") + "\nファイルが見つかりません");
  EXPECT_EQ(f->Count(), 2);
}

TEST_F(KibFileTest, IndexCountComesFromWholeEntriesAndAppendsAfterThem) {
  {
    auto f = OpenFile();
    Add(*f, "a", "1");
    Add(*f, "b", "2");
  }
  const std::string kps = dir_.File("data.KPS");
  // Three whole entries plus 100 bytes of garbage. Count comes from whole 1602-byte entries only,
  // so it stays 2.
  testing::WriteFileBytes(kps, ReadFileBytes(kps) + std::string(100, '\x7f'));
  auto f = OpenFile();
  EXPECT_EQ(f->Count(), 2);
  EXPECT_EQ(Add(*f, "c", "3"), 3);
  // Record 3 is written at 3 * 1602, over the garbage, leaving exactly four entries.
  EXPECT_EQ(FileSizeOf(kps), 4u * 1602);  // the damaged tail was overwritten
  DataRecord r;
  ASSERT_TRUE(f->ReadRecord(3, &r, nullptr));
  EXPECT_EQ(r.title, "c");

  // 1000 bytes is less than one entry, so the count becomes 0.
  testing::WriteFileBytes(kps, std::string(1000, '\0'));
  EXPECT_EQ(f->RefreshCount(), 0);
}

TEST_F(KibFileTest, EntryZeroIsRefusedWithAMessage) {
  auto f = OpenFile();
  IndexEntry e;
  EXPECT_FALSE(f->ReadEntry(0, &e));
  EXPECT_EQ(prompt_.message_texts(), std::vector<std::string>{msg::kEntryZero});
}

// Both openers share the same files. A lock taken by one shows up for the other through
// CurrentInUseElsewhere.
TEST_F(KibFileTest, TwoOpenersSeeEachOthersRecordLocks) {
  auto a = OpenFile();
  for (int i = 0; i < 8; ++i) Add(*a, "r", "b");
  auto b = OpenFile();
  ASSERT_TRUE(a->LockRecord(5));
  EXPECT_EQ(a->lockedEntry(), 5);
  ASSERT_EQ(b->GoTo(5), 5);
  EXPECT_TRUE(b->CurrentInUseElsewhere());
  EXPECT_FALSE(b->LockRecord(5));
  EXPECT_FALSE(b->lockedEntry().has_value());
  // The entry itself is still read whole apart from its lock field.
  DataRecord r;
  EXPECT_TRUE(b->ReadCurrentHeader(&r, false));

  ASSERT_TRUE(a->LockRecord(7));  // releases 5 first
  // b sees the release of record 5 only after RefreshInUse, and can then lock it itself.
  ASSERT_TRUE(b->RefreshInUse());
  EXPECT_FALSE(b->CurrentInUseElsewhere());
  EXPECT_TRUE(b->LockRecord(5));
  b->GoTo(7);
  EXPECT_TRUE(b->CurrentInUseElsewhere());
  a->GoTo(0);  // composing a new record releases the lock
  EXPECT_FALSE(a->lockedEntry().has_value());
  ASSERT_TRUE(b->RefreshInUse());
  EXPECT_FALSE(b->CurrentInUseElsewhere());
  // ReadCurrentHeader with lock takes the current record's lock.
  a->GoTo(3);
  ASSERT_TRUE(a->ReadCurrentHeader(&r, true));
  EXPECT_EQ(a->lockedEntry(), 3);

  // The third argument makes this a no-lock opener, so LockRecord reports success without
  // recording a lock.
  CKibFile readOnly(path_, OpenMode::Read, true, prompt_);
  ASSERT_TRUE(readOnly.Open());
  EXPECT_TRUE(readOnly.LockRecord(3));  // noLock: succeeds without touching the file
  EXPECT_FALSE(readOnly.lockedEntry().has_value());
}

TEST_F(KibFileTest, InconsistencyBetweenEntryAndChainIsReported) {
  auto a = OpenFile();
  Add(*a, "first", "one");
  Add(*a, "second", "two");
  auto b = OpenFile();
  ASSERT_EQ(a->GoTo(1), 1);
  // Another opener points entry 1 at record 2's chain.
  IndexEntry e1, e2;
  // Through b, entry 1 is pointed at record 2's chain after a has gone to record 1.
  ASSERT_TRUE(b->ReadEntry(1, &e1));
  ASSERT_TRUE(b->ReadEntry(2, &e2));
  e1.firstBlock = e2.firstBlock;
  ASSERT_TRUE(b->WriteEntry(1, e1));

  std::string body;
  ASSERT_TRUE(a->ReadCurrentBodyText(&body));
  EXPECT_EQ(prompt_.message_texts(), std::vector<std::string>{msg::kInconsistency002});
  // The mismatch is reported with kInconsistency002, but the body is still read from where the
  // entry points.
  EXPECT_EQ(body, "two");  // reading follows the entry

  prompt_.ClearMessages();
  e1.firstBlock = 1;
  ASSERT_TRUE(b->WriteEntry(1, e1));
  a->GoTo(1);
  DataRecord r = Record("first");
  e1.firstBlock = e2.firstBlock;
  ASSERT_TRUE(b->WriteEntry(1, e1));
  // A rewrite through the redirected entry is refused with kInconsistency001, so record 2's chain
  // keeps its contents.
  EXPECT_FALSE(a->SaveCurrentTextBody(true, "changed", r));
  EXPECT_EQ(prompt_.message_texts(), std::vector<std::string>{msg::kInconsistency001});
  // The chain the entry now points at belongs to record 2 and was not overwritten.
  b->GoTo(2);
  ASSERT_TRUE(b->ReadCurrentBodyText(&body));
  EXPECT_EQ(body, "two");
}

// Damaged main files: every walk ends with a message, never a hang or a read past the file.
TEST_F(KibFileTest, DamagedChainsAreReportedNotFollowed) {
  struct Case {
    const char* what;
    uint32_t block;       // the block to patch
    size_t offset;        // within the block
    std::string bytes;
  };
  // Blocks 1 to 4 hold the record. The four-byte little-endian next field is at offset 2 of each
  // block, and the two-byte used count is at offset 6. 0x40 is block 64, far past the end, and 977
  // (0x3D1) is one more than a block holds.
  const std::vector<Case> cases = {
      {"next past the end", 2, 2, "\x40\x00\x00\x00"s},
      {"next 0xFFFFFFFF", 2, 2, "\xff\xff\xff\xff"s},
      {"next back to itself", 2, 2, "\x02\x00\x00\x00"s},
      {"loop to the first block", 3, 2, "\x01\x00\x00\x00"s},
      {"used count 0", 2, 6, "\x00\x00"s},
      {"used count 977", 2, 6, "\xd1\x03"s},
  };
  for (const auto& c : cases) {
    // Each case gets its own folder and file, so patches never pile up.
    testing::TempDir dir;
    const std::string path = dir.File("d.KPM");
    ASSERT_TRUE(CKibFile::CreateDataFile(path, prompt_));
    {
      CKibFile f(path, OpenMode::ReadWrite, false, prompt_);
      ASSERT_TRUE(f.Open());
      Add(f, "t", std::string(976 * 3, 'x'));
    }
    PatchFileBytes(path, c.block * 1032 + c.offset, c.bytes);
    prompt_.ClearMessages();
    CKibFile f(path, OpenMode::ReadWrite, false, prompt_);
    ASSERT_TRUE(f.Open());
    ASSERT_EQ(f.GoTo(1), 1);
    std::string body;
    EXPECT_FALSE(f.ReadCurrentBodyText(&body)) << c.what;
    ASSERT_EQ(prompt_.messages().size(), 1u) << c.what;
    EXPECT_NE(prompt_.messages()[0].text.find("つながりが壊れています"), std::string::npos) << c.what;
    DataRecord r;
    // The header fits in block 1, so it still reads even when a later link is broken.
    EXPECT_TRUE(f.ReadCurrentHeader(&r, false)) << "the header ends in the first block: " << c.what;
    // Rewriting the damaged record appends what its old chain cannot hold.
    prompt_.ClearMessages();
    r = Record("t");
    ASSERT_TRUE(f.SaveCurrentTextBody(true, std::string(976 * 3, 'y'), r)) << c.what;
    ASSERT_TRUE(f.ReadCurrentBodyText(&body)) << c.what;
    EXPECT_EQ(body, std::string(976 * 3, 'y')) << c.what;
  }
}

TEST_F(KibFileTest, TruncatedAndGarbageFilesAreReported) {
  {
    auto f = OpenFile();
    Add(*f, "t", std::string(3000, 'x'));
  }
  // The main file loses its last blocks; the entry still points into it.
  testing::WriteFileBytes(path_, ReadFileBytes(path_).substr(0, 1032 * 2 + 10));
  auto f = OpenFile();
  ASSERT_EQ(f->GoTo(1), 1);
  std::string body;
  EXPECT_FALSE(f->ReadCurrentBodyText(&body));
  EXPECT_FALSE(prompt_.messages().empty());

  // An entry whose first block lies beyond the file.
  prompt_.ClearMessages();
  // Offset 56 of entry 1 holds its first block. The bytes set it to 65536, well beyond the file.
  PatchFileBytes(dir_.File("data.KPS"), 1602 + 56, "\x00\x00\x01\x00"s);
  DataRecord r;
  EXPECT_FALSE(f->ReadRecord(1, &r, nullptr));
  EXPECT_EQ(prompt_.messages().size(), 1u);
  f->GoTo(1);
  r = Record("t");
  EXPECT_FALSE(f->SaveCurrentTextBody(true, "x", r));
  // The file holds only two whole blocks, and a refused rewrite appends nothing.
  EXPECT_EQ(f->BlockCount(), 2u) << "nothing is written for a record whose chain is not in the file";
}

TEST_F(KibFileTest, AMainFileCutInsideItsHeaderIsNeitherAcceptedNorWrittenOver) {
  // 14 bytes keep the version and "KIBAKO" but cut the header block short. CheckDataFile rejects
  // the file, and a save neither extends nor rewrites it.
  testing::WriteFileBytes(path_, ReadFileBytes(path_).substr(0, 14));
  bool missing = false;
  uint16_t version = 0;
  EXPECT_FALSE(CKibFile::CheckDataFile(path_, &missing, &version));
  auto f = OpenFile();
  f->GoTo(0);
  DataRecord r = Record("t");
  EXPECT_FALSE(f->SaveCurrentTextBody(false, "body", r));
  EXPECT_EQ(FileSizeOf(path_), 14u);
  EXPECT_EQ(f->Count(), 0);
  // An entry pointing at block 0 reads as damage, not as an empty record.
  std::string body;
  // Block 0 is the header, so a chain starting there is treated as damage.
  EXPECT_FALSE(f->mainFile().ReadBodyText(0, &body));
}

TEST_F(KibFileTest, AFailedWriteIsReportedOnceAndAddsNoRecord) {
  testing::FaultyFileSystem fs;
  auto f = OpenFile(fs);
  Add(*f, "ok", "x");
  // The first two writes of the next save succeed and every later one fails. The 5000-byte record
  // fails partway through, giving one "disk full" message naming the main file.
  fs.FailWritesFrom(fs.writes() + 2);
  f->GoTo(0);
  DataRecord r = Record("fails");
  EXPECT_FALSE(f->SaveCurrentTextBody(false, std::string(5000, 'x'), r));
  ASSERT_EQ(prompt_.messages().size(), 1u);
  EXPECT_EQ(prompt_.messages()[0].text, path_ + "\nディスクがいっぱいです");
  EXPECT_EQ(f->Count(), 1);
  // The failed record is counted neither in memory nor when the count is reread from the index.
  EXPECT_EQ(f->RefreshCount(), 1);
}

TEST_F(KibFileTest, ReadFailuresAreReportedThroughTheFileErrorMessage) {
  {
    auto f = OpenFile();
    Add(*f, "t", "x");
  }
  testing::FaultyFileSystem fs;
  fs.FailReadsOf(".KPS");
  auto f = OpenFile(fs);
  // Failing reads of the index make GoTo fail with the position left at 0. The message names the
  // index file and the hardware-error text.
  EXPECT_EQ(f->GoTo(1), kFailure);
  EXPECT_EQ(f->Position(), 0);
  EXPECT_EQ(prompt_.message_texts().back(), dir_.File("data.KPS") + "\nハードウェアのエラーが発生しました");

  // If opening the main file fails, Open returns false and the object stays closed.
  fs.FailOpensOf(".KPM");
  CKibFile g(path_, OpenMode::ReadWrite, false, prompt_, fs);
  EXPECT_FALSE(g.Open());
  EXPECT_FALSE(g.IsOpen());
}

}  // namespace
}  // namespace kibako::storage
