// File check, index rebuild, data file rebuild, old-format conversion and opening, on small data
// files built through the engine and damaged byte by byte.
#include "storage/maintenance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/text_format.h"
#include "search/text_signature_builder.h"
#include "storage/maintenance_messages.h"
#include "storage/record_stream.h"
#include "storage/storage_messages.h"
#include "support/faulty_file_system.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::storage {
namespace {

using platform::Answer;
using platform::OpenMode;
using testing::FileSizeOf;
using testing::PatchFileBytes;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

// Drives the maintenance routines against real data files in a temporary directory.
// MaintenanceTest's SetUp creates an empty data.KPM beside data.KPS, and each test or sub-fixture
// fills it through ordinary CKibFile saves. It then damages single next-links with PatchNext, or
// injects read, sync and disk-space faults through a FaultyFileSystem, before calling the routine
// under test. BlockAt, Chain and PairBytes read the files straight from disk, so results are
// checked apart from what CKibFile itself reports. Every fixture shares one ScriptedPrompt that
// records messages and questions, so each ExpectAsk is queued before the call that asks.
TextSignature Signature(std::string_view body, const DataRecord& record) {
  return search::BuildRecordSignature(body, record);
}

// Goes on until its n-th step, which asks to stop (0: never stops).
class StopAtStep : public platform::Progress {
 public:
  explicit StopAtStep(int n) : stopAt_(n) {}
  // Returning true lets the caller go on. With n = 2, the first call raises calls_ to 1 (1 < 2, go
  // on) and the second raises it to 2 (2 < 2 fails, stop). With n = 0 the short-circuit means
  // calls_ is never touched.
  bool Step(uint64_t, uint64_t) override { return stopAt_ == 0 || ++calls_ < stopAt_; }

 private:
  int stopAt_;
  int calls_ = 0;
};

// A body of `bytes` bytes or a little more: numbered CP932 lines ending in CR LF.
std::string BodyOf(size_t bytes, const std::string& tag) {
  // The loop tests the size before adding each line, so the result is at least `bytes` long and
  // overshoots by less than one line; bytes = 0 gives an empty string. The same arguments always
  // give the same bytes, so tests rebuild the expected body by calling BodyOf again.
  std::string body;
  for (int line = 0; body.size() < bytes; ++line) {
    body += platform::Cp932Literal("本文の行") + tag + "-" + std::to_string(line) + "\r\n";
  }
  return body;
}

// Writes v lowest byte first: 3 becomes the bytes 03 00 00 00. PatchNext and OldFileBuilder write
// block numbers into next fields in this form.
std::string U32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

class MaintenanceTest : public ::testing::Test {
 protected:
  // Both paths share the base name "data". ASSERT_TRUE returns from SetUp if the empty data file
  // cannot be created, and gtest then skips the test body.
  void SetUp() override {
    path_ = dir_.File("data.KPM");
    indexPath_ = dir_.File("data.KPS");
    ASSERT_TRUE(CKibFile::CreateDataFile(path_, prompt_));
  }

  // Callers pass a FaultyFileSystem to make the file's later reads, syncs or free-space queries
  // fail. EXPECT_TRUE rather than ASSERT lets the object be returned even if Open fails, so the
  // test goes on and reports further failures.
  std::unique_ptr<CKibFile> OpenFile(platform::FileSystem& fs = platform::FileSystem::Default()) {
    auto f = std::make_unique<CKibFile>(path_, OpenMode::ReadWrite, false, prompt_, fs);
    EXPECT_TRUE(f->Open());
    return f;
  }

  static DataRecord Record(const std::string& title, const std::string& attachments = "") {
    DataRecord r;
    r.title = title;
    r.AddKeyword("key-" + title);
    r.AddKeyword(platform::Cp932Literal("索引"));
    r.created = r.updated = "2026/12/12 10:00:00";
    r.attachments = attachments;
    return r;
  }

  // Appends a text record whose signature is built the way a save builds it.
  static uint16_t Add(CKibFile& f, const std::string& title, const std::string& body,
                      const std::string& attachments = "") {
    // Moving to record 0 before a save with false is how both helpers append; CurrentRecordNumber
    // afterwards gives the new record's number.
    f.GoTo(0);
    DataRecord r = Record(title, attachments);
    // The signature goes into the index entry at save time; the index rebuild tests compare
    // rebuilt entries with these saved bytes.
    r.signature = Signature(body, r);
    EXPECT_TRUE(f.SaveCurrentTextBody(false, body, r));
    return f.CurrentRecordNumber();
  }

  // The content reaches the engine through a file on disk. Each call overwrites the same
  // binary.src, which is harmless because the save has finished reading it before the next call.
  uint16_t AddBinary(CKibFile& f, const std::string& title, const std::string& content) {
    const std::string source = dir_.File("binary.src");
    WriteFileBytes(source, content);
    f.GoTo(0);
    DataRecord r = Record(title);
    EXPECT_TRUE(f.SaveFileAsRecord(false, source, r, false));
    return f.CurrentRecordNumber();
  }

  // Rereads the whole file on every call, so it sees bytes patched on disk after the CKibFile was
  // opened. A block past the end fails the expectation and returns an undecoded Block.
  Block BlockAt(uint32_t n) const {
    const std::string bytes = ReadFileBytes(path_);
    Block b;
    EXPECT_LE((n + 1) * kBlockSize, bytes.size());
    if ((n + 1) * kBlockSize <= bytes.size()) b.DecodeFrom(reinterpret_cast<const uint8_t*>(bytes.data()) + n * kBlockSize);
    return b;
  }

  // Overwrites only the four next bytes on disk: PatchNext(1, 3) makes block 1 link to block 3.
  // The rest of the block and the index stay as they were.
  void PatchNext(uint32_t block, uint32_t next) { PatchFileBytes(path_, block * kBlockSize + kBlockNextOffset, U32(next)); }

  // The block numbers of record n's chain, read straight from the file.
  std::vector<uint32_t> Chain(CKibFile& f, uint16_t number) {
    IndexEntry e;
    EXPECT_TRUE(f.ReadEntry(number, &e));
    std::vector<uint32_t> chain;
    // The walk ends at a next of 0. The cap of 100 entries keeps a looping chain from hanging the
    // helper; such a chain comes back with 100 entries.
    for (uint32_t b = e.firstBlock; b != 0 && chain.size() < 100; b = BlockAt(b).next) chain.push_back(b);
    return chain;
  }

  // Follows the record's chain from the first block named in its index entry, reading through the
  // engine's main file rather than the raw bytes.
  std::string BodyOfRecord(CKibFile& f, uint16_t number) {
    IndexEntry e;
    EXPECT_TRUE(f.ReadEntry(number, &e));
    std::string body;
    EXPECT_TRUE(f.mainFile().ReadBodyText(e.firstBlock, &body));
    return body;
  }

  std::string TitleOf(CKibFile& f, uint16_t number) {
    DataRecord r;
    bool deleted = false;
    // The deleted flag is filled in but never checked, so this also gives the titles of deleted
    // records.
    EXPECT_TRUE(f.ReadRecord(number, &r, &deleted));
    return r.title;
  }

  // The "|" joins both files into one value, so a single comparison shows that neither the data
  // file nor the index changed.
  std::string PairBytes() const { return ReadFileBytes(path_) + "|" + ReadFileBytes(indexPath_); }

  // Declared before the paths and the prompt, so the directory exists by the time SetUp names
  // files in it.
  testing::TempDir dir_;
  testing::ScriptedPrompt prompt_;
  std::string path_;
  std::string indexPath_;
};

// ---- File check ----------------------------------------------------------------------------

// Records A (block 1), B (blocks 2, 3) and C (block 4): five blocks with the header.
class FileCheckTest : public MaintenanceTest {
 protected:
  // BodyOf(1200) fills more than one block, so B takes blocks 2 and 3 between A and C. The two
  // asserts pin this layout, which every damage case below relies on: BlockCount 5 counts header
  // block 0 as well.
  void SetUp() override {
    MaintenanceTest::SetUp();
    auto f = OpenFile();
    Add(*f, "A", "short");
    Add(*f, "B", BodyOf(1200, "b"));
    Add(*f, "C", "short");
    ASSERT_EQ(f->BlockCount(), 5u);
    ASSERT_EQ(Chain(*f, 2), (std::vector<uint32_t>{2, 3}));
  }
};

// The blocks counter is 4, not BlockCount's 5, because header block 0 is left out. progressBlock
// reaching 4 shows the walk got to the last block.
TEST_F(FileCheckTest, AHealthyFileHasNoErrorsAndTheCountersAreFilled) {
  auto f = OpenFile();
  CheckCounters c;
  platform::NullProgress progress;
  ASSERT_TRUE(CheckFile(*f, &c, progress));
  EXPECT_EQ(c.blocks, 4u);
  EXPECT_EQ(c.records, 3);
  EXPECT_EQ(c.readErrors, 0u);
  EXPECT_EQ(c.linkErrors, 0u);
  EXPECT_EQ(c.progressBlock, 4u);
  EXPECT_TRUE(c.finished);
  EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(FileCheckTest, EachDamagedLinkCountsOnce) {
  struct Case {
    const char* what;
    uint32_t block;
    uint32_t next;
  };
  // Each case rewrites one next-link. {1, 3} makes A's block reach B's block 3 as well, so block 3
  // is reached twice. {4, 5} points one past the last block, since BlockCount is 5. {1, 4} runs A
  // into C's first block. Every case must count exactly one link error.
  const Case cases[] = {
      {"two chains reach block 3", 1, 3},
      {"a link runs backward", 3, 1},
      {"a block points to itself", 2, 2},
      {"next equals the block count", 4, 5},
      {"next far past the end", 4, 0xFFFFFFFF},
      {"a chain runs into the start of record C", 1, 4},
  };
  const std::string pristine = ReadFileBytes(path_);
  for (const Case& k : cases) {
    // Restores the clean bytes first so the damage of one case never carries into the next.
    WriteFileBytes(path_, pristine);
    PatchNext(k.block, k.next);
    // Captured after the patch but before the check, so the comparison at the end shows that
    // CheckFile wrote neither file.
    const std::string damaged = PairBytes();
    auto f = OpenFile();
    CheckCounters c;
    platform::NullProgress progress;
    ASSERT_TRUE(CheckFile(*f, &c, progress)) << k.what;
    EXPECT_EQ(c.linkErrors, 1u) << k.what;
    EXPECT_EQ(c.readErrors, 0u) << k.what;
    EXPECT_TRUE(c.finished) << k.what;
    EXPECT_EQ(PairBytes(), damaged) << "the check writes nothing";
  }
}

TEST_F(FileCheckTest, UnreadableBlocksAreCountedAndShownOnce) {
  testing::FaultyFileSystem fs;
  auto f = OpenFile(fs);
  // Reads fail only after OpenFile, so opening succeeds and then every block read of the check
  // fails. That gives 4 read errors, one per data block, but a single message naming the file.
  fs.FailReadsOf(".KPM");
  CheckCounters c;
  platform::NullProgress progress;
  ASSERT_TRUE(CheckFile(*f, &c, progress));
  EXPECT_EQ(c.readErrors, 4u);
  EXPECT_EQ(c.linkErrors, 0u);
  ASSERT_EQ(prompt_.messages().size(), 1u);
  EXPECT_NE(prompt_.messages()[0].text.find(path_), std::string::npos);
}

TEST_F(FileCheckTest, StoppingLeavesTheCheckUnfinished) {
  auto f = OpenFile();
  CheckCounters c;
  // With n = 1 the very first progress step asks to stop, so CheckFile returns false and leaves
  // finished unset.
  StopAtStep progress(1);
  EXPECT_FALSE(CheckFile(*f, &c, progress));
  EXPECT_FALSE(c.finished);
}

// ---- Index rebuild -------------------------------------------------------------------------

class IndexRebuildTest : public MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    auto f = OpenFile();
    // Bodies grow by 250 bytes a record (250 to 2500), so the chains have different lengths.
    // Record 7 is saved from a file instead, so one binary record sits among the text records.
    for (int i = 1; i <= 10; ++i) {
      if (i == 7) {
        AddBinary(*f, "r7", std::string(1500, '\x01'));
      } else {
        Add(*f, "r" + std::to_string(i), BodyOf(static_cast<size_t>(i) * 250, std::to_string(i)));
      }
    }
  }
};

TEST_F(IndexRebuildTest, DeletedRecordsComeBackAndEntriesMatchWhatTheSavesWrote) {
  const std::string saved = ReadFileBytes(indexPath_);
  auto f = OpenFile();
  // Deleting record 5 changes the index, as the assert below confirms. The found list is then set
  // to one entry, so the test can show that the rebuild both restores the deleted record and
  // clears the found count.
  ASSERT_EQ(f->GoTo(5), 5);
  ASSERT_TRUE(f->DeleteCurrent());
  ASSERT_NE(ReadFileBytes(indexPath_), saved);
  f->AddFound(3);
  f->SetFoundCount(1);

  platform::NullProgress progress;
  ASSERT_TRUE(RebuildIndex(*f, Signature, progress));
  // Same hashes, first blocks and signatures (text through the save's function, zero for the
  // binary record), record 5 live again: the very bytes the saves wrote.
  EXPECT_EQ(ReadFileBytes(indexPath_), saved);
  EXPECT_TRUE(f->IsOpen());
  EXPECT_EQ(f->Count(), 10);
  EXPECT_EQ(f->FoundCount(), 0);
  // The rebuild leaves no file named data.%$% in the folder.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("data.%$%")));
  EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(IndexRebuildTest, RecordsAreNumberedInTheOrderOfTheirFirstBlocks) {
  // Swap the first blocks of entries 1 and 2: the rebuild puts them back in block order.
  auto f = OpenFile();
  // Swapping the entries makes entry 1 point to r2's chain and entry 2 to r1's. The rebuild
  // ignores the old order and numbers records by where their first blocks lie.
  IndexEntry e1, e2;
  ASSERT_TRUE(f->ReadEntry(1, &e1));
  ASSERT_TRUE(f->ReadEntry(2, &e2));
  ASSERT_TRUE(f->WriteEntry(1, e2));
  ASSERT_TRUE(f->WriteEntry(2, e1));
  platform::NullProgress progress;
  ASSERT_TRUE(RebuildIndex(*f, Signature, progress));
  EXPECT_EQ(TitleOf(*f, 1), "r1");
  EXPECT_EQ(TitleOf(*f, 2), "r2");
}

TEST_F(IndexRebuildTest, StoppingMidwayKeepsTheOldIndexByteForByte) {
  auto f = OpenFile();
  ASSERT_EQ(f->GoTo(5), 5);
  ASSERT_TRUE(f->DeleteCurrent());
  const std::string before = ReadFileBytes(indexPath_);
  // The second progress step stops the rebuild after it has begun. The index must keep even the
  // deleted mark of record 5, the stop message is the only message, and Count stays 10 because the
  // deleted record is still counted.
  StopAtStep progress(2);
  EXPECT_FALSE(RebuildIndex(*f, Signature, progress));
  EXPECT_EQ(ReadFileBytes(indexPath_), before);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("data.%$%")));
  EXPECT_EQ(prompt_.message_texts(), std::vector<std::string>{msg::kIndexRebuildStopped});
  EXPECT_TRUE(f->IsOpen());
  EXPECT_EQ(f->Count(), 10);
}

TEST_F(IndexRebuildTest, TheCommandAsksFirst) {
  auto f = OpenFile();
  const std::string before = ReadFileBytes(indexPath_);
  platform::NullProgress progress;
  // The first run is cancelled at the question and writes nothing. The second answer is queued
  // before its own call, and the rebuild then goes ahead.
  prompt_.ExpectAsk(msg::kAskRebuildIndex, Answer::Cancel);
  EXPECT_FALSE(RunRebuildIndexCommand(*f, Signature, progress));
  EXPECT_EQ(ReadFileBytes(indexPath_), before);
  prompt_.ExpectAsk(msg::kAskRebuildIndex, Answer::Ok);
  EXPECT_TRUE(RunRebuildIndexCommand(*f, Signature, progress));
}

TEST_F(IndexRebuildTest, ALoopingChainEndsTheRebuildInsteadOfHanging) {
  auto f = OpenFile();
  const std::vector<uint32_t> chain = Chain(*f, 4);
  ASSERT_GE(chain.size(), 2u);
  // Points the chain's last block at the chain's second block. For a two-block chain {b, b+1},
  // this makes b+1 link to itself. The rebuild must end with kIndexRebuildBadRecord naming b, the
  // record's first block, and keep the old index.
  PatchNext(chain.back(), chain.front() + 1);  // back into its own chain
  const std::string before = ReadFileBytes(indexPath_);
  platform::NullProgress progress;
  EXPECT_FALSE(RebuildIndex(*f, Signature, progress));
  EXPECT_EQ(ReadFileBytes(indexPath_), before);
  ASSERT_FALSE(prompt_.messages().empty());
  EXPECT_EQ(prompt_.message_texts().back(), platform::Printf(msg::kIndexRebuildBadRecord, chain.front()));
  EXPECT_TRUE(f->IsOpen());
}

// ---- Data file rebuild ---------------------------------------------------------------------

class DataRebuildTest : public MaintenanceTest {
 protected:
  std::string Folder() const { return AttachmentFolderOf(path_); }
  void AddFolderFile(const std::string& name) {
    std::filesystem::create_directories(Folder());
    WriteFileBytes(Folder() + "/" + name, "content of " + name);
  }
  bool FolderHas(const std::string& name) const { return std::filesystem::exists(Folder() + "/" + name); }

  // Every record's chain runs through consecutive blocks, one record after the other, and the
  // main file ends with the last of them.
  void ExpectCompact(CKibFile& f) {
    uint32_t expected = 1;
    for (uint16_t n = 1; n <= f.Count(); ++n) {
      for (uint32_t b : Chain(f, n)) EXPECT_EQ(b, expected++) << "record " << n;
    }
    EXPECT_EQ(f.BlockCount(), expected);
  }

  void ExpectNoTemporaryFiles() {
    // The working names of the data rebuild: none of them may remain after it succeeds, fails or
    // stops.
    for (const char* name : {"$$$$%%%%.KPM", "$$$$%%%%.KPS", "$$$$%%%%.OLD"}) {
      EXPECT_FALSE(std::filesystem::exists(dir_.File(name))) << name;
    }
  }
};

TEST_F(DataRebuildTest, DeletedRecordsGoAndLaterOnesMoveUp) {
  auto f = OpenFile();
  // Ten records with bodies of 200 to 2000 bytes. Before record 5 is deleted, record 6's entry is
  // kept so the test can show it moves down to number 5 unchanged.
  for (int i = 1; i <= 10; ++i) Add(*f, "r" + std::to_string(i), BodyOf(static_cast<size_t>(i) * 200, std::to_string(i)));
  IndexEntry before6;
  ASSERT_TRUE(f->ReadEntry(6, &before6));
  ASSERT_EQ(f->GoTo(5), 5);
  ASSERT_TRUE(f->DeleteCurrent());

  platform::NullProgress progress;
  ASSERT_TRUE(RebuildDataFile(*f, progress));
  ASSERT_TRUE(f->IsOpen());
  ASSERT_EQ(f->Count(), 9);
  for (uint16_t n = 1; n <= 9; ++n) {
    // Numbers below 5 keep their record; from 5 on, each holds the one after it. For example, n =
    // 5 holds old r6 and n = 9 holds old r10.
    const int old = n < 5 ? n : n + 1;
    EXPECT_EQ(TitleOf(*f, n), "r" + std::to_string(old));
    EXPECT_EQ(BodyOfRecord(*f, n), BodyOf(static_cast<size_t>(old) * 200, std::to_string(old)));
  }
  // Hashes and signature travel unchanged; only the first block is new.
  IndexEntry after5;
  ASSERT_TRUE(f->ReadEntry(5, &after5));
  EXPECT_EQ(after5.hashes, before6.hashes);
  EXPECT_EQ(after5.signature, before6.signature);
  ExpectCompact(*f);
  ExpectNoTemporaryFiles();
  EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(DataRebuildTest, AbandonedBlocksOfARewrittenRecordAreDropped) {
  auto f = OpenFile();
  Add(*f, "long", BodyOf(4000, "x"));
  Add(*f, "next", BodyOf(1200, "y"));
  const uint32_t blocksBefore = f->BlockCount();
  ASSERT_EQ(f->GoTo(1), 1);
  DataRecord r = Record("long");
  // Rewriting record 1 with a short body leaves the block count as it was, so the old record's
  // blocks stay in the file, unused.
  ASSERT_TRUE(f->SaveCurrentTextBody(true, "short now\r\n", r));
  ASSERT_EQ(f->BlockCount(), blocksBefore);

  platform::NullProgress progress;
  ASSERT_TRUE(RebuildDataFile(*f, progress));
  // One header block, one block for the short body, and two for the 1200-byte "next" record: the
  // blocks abandoned by the rewrite are gone.
  EXPECT_EQ(f->BlockCount(), 1u + 1u + 2u);
  EXPECT_EQ(FileSizeOf(path_), (1u + 1u + 2u) * kBlockSize);
  EXPECT_EQ(BodyOfRecord(*f, 1), "short now\r\n");
  EXPECT_EQ(BodyOfRecord(*f, 2), BodyOf(1200, "y"));
  ExpectCompact(*f);
}

TEST_F(DataRebuildTest, ASelfReferencingBlockIsCutWithTheMessage) {
  auto f = OpenFile();
  Add(*f, "one", "single block");    // block 1
  Add(*f, "three", BodyOf(2500, "t"));  // blocks 2, 3, 4
  Add(*f, "after", "tail");          // block 5
  ASSERT_EQ(Chain(*f, 2), (std::vector<uint32_t>{2, 3, 4}));
  // Two loops in one file: record one's only block links to itself, and record three's middle
  // block 3 links to itself. The rebuild must show kSelfReference once for each loop and still
  // succeed.
  PatchNext(1, 1);  // a first block pointing to itself
  PatchNext(3, 3);  // a middle block pointing to itself
  f->Flush();

  platform::NullProgress progress;
  ASSERT_TRUE(RebuildDataFile(*f, progress));
  EXPECT_EQ(prompt_.message_texts(), (std::vector<std::string>{msg::kSelfReference, msg::kSelfReference}));
  ASSERT_EQ(f->Count(), 3);
  // Record one is copied once, not twice; record three keeps the part up to the loop.
  EXPECT_EQ(Chain(*f, 1), std::vector<uint32_t>{1});
  EXPECT_EQ(BlockAt(1).next, 0u);
  // Record three keeps old blocks 2 and 3, with block 4 cut off, so record "after" moves up to
  // block 4. ExpectCompact checks that whole layout.
  EXPECT_EQ(Chain(*f, 2), (std::vector<uint32_t>{2, 3}));
  EXPECT_EQ(TitleOf(*f, 3), "after");
  ExpectCompact(*f);
}

TEST_F(DataRebuildTest, ALoopingChainAsksAndCanBeSkippedOrStopped) {
  for (const Answer answer : {Answer::Yes, Answer::No}) {
    // Each answer gets its own directory and file, so the skipped copy of the Yes run cannot
    // affect the No run.
    testing::TempDir dir;
    const std::string path = dir.File("data.KPM");
    ASSERT_TRUE(CKibFile::CreateDataFile(path, prompt_));
    CKibFile f(path, OpenMode::ReadWrite, false, prompt_);
    ASSERT_TRUE(f.Open());
    Add(f, "first", "one");              // block 1
    Add(f, "looping", BodyOf(2500, "l"));  // blocks 2, 3, 4
    Add(f, "last", "three");             // block 5
    // Sets block 4's next to 3, so record 2's chain runs 2, 3, 4, 3 and loops. The question names
    // record 2 and uses kRebuildErrorCaption.
    PatchFileBytes(path, 4 * kBlockSize + kBlockNextOffset, U32(3));
    f.Flush();
    const std::string before = ReadFileBytes(path) + ReadFileBytes(dir.File("data.KPS"));

    prompt_.ExpectAsk(platform::Printf(msg::kRebuildErrorText, 2u), answer);
    platform::NullProgress progress;
    const bool ok = RebuildDataFile(f, progress);
    ASSERT_EQ(prompt_.questions().back().caption, msg::kRebuildErrorCaption);
    if (answer == Answer::Yes) {
      ASSERT_TRUE(ok);
      // Yes skips the looping record, so "last" becomes record 2. A block count of 3 is the header
      // plus one block each for "first" and "last".
      ASSERT_EQ(f.Count(), 2);
      EXPECT_EQ(TitleOf(f, 2), "last");
      // The blocks of the failed copy were cut off again.
      EXPECT_EQ(f.BlockCount(), 3u);
    } else {
      // No ends the rebuild. The original pair must be byte for byte as before, no new main file
      // may be left, and the file stays open.
      EXPECT_FALSE(ok);
      EXPECT_EQ(ReadFileBytes(path) + ReadFileBytes(dir.File("data.KPS")), before);
      EXPECT_FALSE(std::filesystem::exists(dir.File("$$$$%%%%.KPM")));
      EXPECT_TRUE(f.IsOpen());
    }
  }
}

TEST_F(DataRebuildTest, AnUnreadableEntryAsksInsteadOfDroppingTheRecord) {
  testing::FaultyFileSystem fs;
  auto f = OpenFile(fs);
  Add(*f, "a", "body");
  const std::string before = PairBytes();
  // Index reads fail only after the record is saved. The rebuild asks about record 1 rather than
  // quietly leaving it out, and answering No must leave both files and no working files behind.
  fs.FailReadsOf("data.KPS");
  prompt_.ExpectAsk(platform::Printf(msg::kRebuildErrorText, 1u), Answer::No);
  platform::NullProgress progress;
  EXPECT_FALSE(RebuildDataFile(*f, progress));
  EXPECT_EQ(PairBytes(), before);
  ExpectNoTemporaryFiles();
}

TEST_F(DataRebuildTest, AttachmentFilesOfDeletedRecordsGoOnceTheNewPairIsInPlace) {
  const std::string outside = dir_.File("outside.txt");
  WriteFileBytes(outside, "linked");
  AddFolderFile("gone.txt");
  AddFolderFile("shared.txt");
  AddFolderFile("kept.txt");
  WriteFileBytes(dir_.File("victim.txt"), "must stay");
  auto f = OpenFile();
  Add(*f, "live", "body", "*Nkept.txt*Nshared.txt");
  // The deleted record names gone.txt, shared.txt, an *L entry for a file outside the folder, and
  // a path climbing out of the folder. Only gone.txt may go: the live record still names
  // shared.txt, and the other two lie outside the folder.
  Add(*f, "deleted", "body", "*Ngone.txt*Nshared.txt*L" + outside + "*N../victim.txt");
  ASSERT_EQ(f->GoTo(2), 2);
  ASSERT_TRUE(f->DeleteCurrent());

  // A stopped rebuild deletes nothing: the record can still be restored.
  StopAtStep stop(2);
  // The second progress step stops this run before the new pair is in place, so gone.txt must
  // survive and record 2 can still be restored.
  EXPECT_FALSE(RebuildDataFile(*f, stop));
  EXPECT_TRUE(FolderHas("gone.txt"));

  platform::NullProgress progress;
  ASSERT_TRUE(RebuildDataFile(*f, progress));
  EXPECT_FALSE(FolderHas("gone.txt"));
  EXPECT_TRUE(FolderHas("shared.txt"));  // a copied record still names it
  EXPECT_TRUE(FolderHas("kept.txt"));
  EXPECT_TRUE(std::filesystem::exists(outside));           // a link is not ours to delete
  EXPECT_TRUE(std::filesystem::exists(dir_.File("victim.txt")));  // nor anything outside the folder
}

TEST_F(DataRebuildTest, TooLittleDiskSpaceChangesNothing) {
  testing::FaultyFileSystem fs;
  auto f = OpenFile(fs);
  Add(*f, "a", "body");
  const std::string before = PairBytes();
  // One byte less free space than the pair's total size. The rebuild must refuse with kNoDiskSpace
  // alone and create nothing.
  fs.SetFreeSpace(static_cast<long long>(f->TotalSize()) - 1);
  platform::NullProgress progress;
  EXPECT_FALSE(RebuildDataFile(*f, progress));
  EXPECT_EQ(prompt_.message_texts(), std::vector<std::string>{msg::kNoDiskSpace});
  EXPECT_EQ(PairBytes(), before);
  ExpectNoTemporaryFiles();
}

// Logs the syncs and renames of the files it opens, and fails the syncs of the rebuild's new
// files from the n-th on.
class SyncLoggingFileSystem : public testing::FaultyFileSystem {
 public:
  std::vector<std::string> log;
  // Sync number, counted among the rebuild's new files, from which syncs fail; 0 turns failures
  // off.
  int failNewPairSyncsFrom = 0;

  std::unique_ptr<platform::RandomFile> Open(const std::string& path, OpenMode mode,
                                             platform::FileStatus* status) override {
    auto base = FaultyFileSystem::Open(path, mode, status);
    if (!base) return base;
    return std::make_unique<LoggedFile>(*this, std::move(base));
  }
  platform::FileStatus Rename(const std::string& from, const std::string& to) override {
    log.push_back("rename " + platform::FileNameOf(from) + " " + platform::FileNameOf(to));
    return FaultyFileSystem::Rename(from, to);
  }

 private:
  class LoggedFile : public platform::RandomFile {
   public:
    LoggedFile(SyncLoggingFileSystem& fs, std::unique_ptr<platform::RandomFile> base)
        : RandomFile(base->path()), fs_(fs), base_(std::move(base)) {}
    platform::FileStatus ReadAt(uint64_t o, void* b, size_t n, size_t* got) override { return base_->ReadAt(o, b, n, got); }
    platform::FileStatus WriteAt(uint64_t o, const void* d, size_t n) override { return base_->WriteAt(o, d, n); }
    platform::FileStatus Size(uint64_t* size) override { return base_->Size(size); }
    platform::FileStatus Truncate(uint64_t size) override { return base_->Truncate(size); }
    platform::FileStatus LockRange(uint64_t o, uint64_t n) override { return base_->LockRange(o, n); }
    platform::FileStatus UnlockRange(uint64_t o, uint64_t n) override { return base_->UnlockRange(o, n); }
    bool IsRangeLockedElsewhere(uint64_t o, uint64_t n) override { return base_->IsRangeLockedElsewhere(o, n); }
    platform::FileStatus Sync() override {
      const std::string name = platform::FileNameOf(path());
      fs_.log.push_back("sync " + name);
      // Only names beginning with kDataRebuildBaseName are counted. The counter moves only while
      // failures are on, because the && stops before the increment when failNewPairSyncsFrom is 0.
      // With 3, the first two new-file syncs pass and the third and later fail.
      if (name.rfind(kDataRebuildBaseName, 0) == 0 && fs_.failNewPairSyncsFrom > 0 &&
          ++fs_.newPairSyncs_ >= fs_.failNewPairSyncsFrom) {
        // The real Sync is never called for a failing sync, so the file's data is not flushed.
        return platform::FileStatus::Error(platform::FileErrorCause::HardIO, path(), 5);
      }
      return base_->Sync();
    }

   private:
    SyncLoggingFileSystem& fs_;
    std::unique_ptr<platform::RandomFile> base_;
  };
  int newPairSyncs_ = 0;
};

TEST_F(DataRebuildTest, TheNewPairIsSyncedBeforeItTakesThePlaceOfTheOldOne) {
  SyncLoggingFileSystem fs;
  auto f = OpenFile(fs);
  Add(*f, "a", "body");
  ASSERT_EQ(f->GoTo(1), 1);
  ASSERT_TRUE(f->DeleteCurrent());
  Add(*f, "b", "body");
  // Record a is deleted and b added so the rebuild has a gap to close. The log is cleared so only
  // the rebuild's own syncs and renames are counted.
  fs.log.clear();
  platform::NullProgress progress;
  ASSERT_TRUE(RebuildDataFile(*f, progress));
  const std::vector<std::string>& log = fs.log;
  // Index of the last matching log entry, or -1 when the event never happened.
  auto lastAt = [&](const std::string& event) {
    long at = -1;
    for (size_t i = 0; i < log.size(); ++i) {
      if (log[i] == event) at = static_cast<long>(i);
    }
    return at;
  };
  // std::find yields log.size() when the rename is missing, which the ASSERT_LT below rejects.
  const long firstRename = std::find(log.begin(), log.end(), "rename data.KPS $$$$%%%%.OLD") - log.begin();
  ASSERT_LT(firstRename, static_cast<long>(log.size()));
  // The syncs that count come after the last block was written: the pair's creation synced
  // each file once before any record was copied.
  EXPECT_EQ(std::count(log.begin(), log.end(), "sync $$$$%%%%.KPM"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "sync $$$$%%%%.KPS"), 2);
  EXPECT_GE(lastAt("sync $$$$%%%%.KPM"), 0);
  EXPECT_LT(lastAt("sync $$$$%%%%.KPM"), firstRename);
  EXPECT_LT(lastAt("sync $$$$%%%%.KPS"), firstRename);
  std::vector<std::string> renames;
  for (const std::string& e : log) {
    if (e.rfind("rename", 0) == 0) renames.push_back(e);
  }
  // The old index is renamed to .OLD first, then the new main file and the new index take the old
  // names. Both new files must already have had their last sync before the first rename.
  EXPECT_EQ(renames, (std::vector<std::string>{"rename data.KPS $$$$%%%%.OLD", "rename $$$$%%%%.KPM data.KPM",
                                               "rename $$$$%%%%.KPS data.KPS"}));
  ExpectNoTemporaryFiles();
}

TEST_F(DataRebuildTest, ANewPairThatCannotBeSyncedNeverReplacesTheOldOne) {
  SyncLoggingFileSystem fs;
  auto f = OpenFile(fs);
  Add(*f, "a", "body");
  ASSERT_EQ(f->GoTo(1), 1);
  ASSERT_TRUE(f->DeleteCurrent());
  Add(*f, "b", "body");
  const std::string before = PairBytes();
  // With the value 3, the two syncs made when the pair is created pass and the final sync of the
  // new main file fails. The old pair must stay, with kDataRebuildFailed as the last message and
  // both records, deleted or not, still counted.
  fs.failNewPairSyncsFrom = 3;  // the creation of the pair syncs each file once
  platform::NullProgress progress;
  EXPECT_FALSE(RebuildDataFile(*f, progress));
  EXPECT_EQ(PairBytes(), before);
  ExpectNoTemporaryFiles();
  EXPECT_EQ(prompt_.message_texts().back(), msg::kDataRebuildFailed);
  EXPECT_TRUE(f->IsOpen());
  EXPECT_EQ(f->Count(), 2);
}

TEST_F(DataRebuildTest, StoppingKeepsTheOldPair) {
  auto f = OpenFile();
  for (int i = 0; i < 4; ++i) Add(*f, "r" + std::to_string(i), "body");
  const std::string before = PairBytes();
  // The third progress step stops the rebuild after some records have been copied.
  StopAtStep progress(3);
  EXPECT_FALSE(RebuildDataFile(*f, progress));
  EXPECT_EQ(PairBytes(), before);
  EXPECT_EQ(prompt_.message_texts(), std::vector<std::string>{msg::kDataRebuildStopped});
  ExpectNoTemporaryFiles();
}

TEST_F(DataRebuildTest, TheCommandShowsTheRebuildDialogFirst) {
  auto f = OpenFile();
  Add(*f, "a", "body");
  platform::NullProgress progress;
  // Cancel on the rebuild dialog returns false before any rebuild. The caption and both button
  // labels of the question are checked too.
  prompt_.ExpectAsk(msg::kRebuildDataText, Answer::Cancel);
  EXPECT_FALSE(RunRebuildDataFileCommand(*f, progress));
  EXPECT_EQ(prompt_.questions().back().caption, msg::kRebuildDataCaption);
  EXPECT_EQ(prompt_.questions().back().labels,
            (std::vector<std::string>{msg::kRebuildDataOk, msg::kRebuildDataCancel}));
}

// ---- Old-format conversion -----------------------------------------------------------------

// Builds a version-3 main file of 128-byte blocks.
class OldFileBuilder {
 public:
  OldFileBuilder() {
    // Block 0 of the old format: byte 0 holds 3, and kMagic is written at the data offset.
    std::string head(kOldBlockSize, '\0');
    head[0] = 3;
    head.replace(kOldBlockDataOffset, kMagicSize, kMagic);
    blocks_.push_back(head);
  }
  // Reserves n blocks (their content set by Chain or left unused).
  void Reserve(uint32_t n) {
    while (blocks_.size() < n) blocks_.push_back(std::string(kOldBlockSize, '\0'));
  }
  // Lays `stream` out over the given blocks, 122 bytes each.
  void Chain(const std::vector<uint32_t>& numbers, const std::string& stream, uint8_t flags) {
    size_t offset = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
      Reserve(numbers[i] + 1);
      std::string& b = blocks_[numbers[i]];
      // Every block takes kOldBlockDataCapacity bytes except the last, which takes what is left.
      // With 122 a block, a 300-byte stream fills 122, 122 and 56 bytes.
      const size_t used = std::min<size_t>(kOldBlockDataCapacity, stream.size() - offset);
      // Only the chain's first block keeps bit 0 of flags; the following blocks have it cleared.
      // Bytes 1 to 4 hold the next block (0 at the end), and byte 5 holds the count used.
      b[0] = static_cast<char>(i == 0 ? flags : flags & ~1);
      b.replace(1, 4, U32(i + 1 < numbers.size() ? numbers[i + 1] : 0));
      b[5] = static_cast<char>(used);
      b.replace(kOldBlockDataOffset, used, stream.substr(offset, used));
      offset += used;
    }
    EXPECT_EQ(offset, stream.size()) << "not enough blocks for the stream";
  }
  // Rewrites only bytes 1 to 4, so the block keeps its data and flags but its link changes.
  void SetNext(uint32_t block, uint32_t next) { blocks_[block].replace(1, 4, U32(next)); }
  std::string Bytes() const {
    std::string out;
    for (const std::string& b : blocks_) out += b;
    return out;
  }

 private:
  std::vector<std::string> blocks_;
};

class OldFormatTest : public MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    oldPath_ = dir_.File("old.KPM");
    newPath_ = dir_.File("converted.KPM");
    longRecord_ = Record(platform::Cp932Literal("長い記録"), "*Nnote.txt");
    longRecord_.AddKeyword("third");
    longBody_ = BodyOf(1500, "old");
    const std::string longStream = SerializeHeader(longRecord_) + longBody_;
    shortRecord_ = Record("short");
    const std::string shortStream = SerializeHeader(shortRecord_) + "tiny\r\n";
    ASSERT_LE(shortStream.size(), kOldBlockDataCapacity);
    // The long record's blocks run around the short one and an unused block.
    const uint32_t longBlocks = static_cast<uint32_t>((longStream.size() + 121) / 122);
    std::vector<uint32_t> numbers{1};
    // The long chain is block 1 and then blocks 4, 5 and on. That leaves block 2 for the short
    // record and block 3 unused, which Reserve(4) keeps present as zero bytes.
    for (uint32_t b = 4; numbers.size() < longBlocks; ++b) numbers.push_back(b);
    builder_.Reserve(4);
    builder_.Chain(numbers, longStream, 0x07);
    builder_.Chain({2}, shortStream, 0x07);
    longChain_ = numbers;
  }

  void WriteOld() { WriteFileBytes(oldPath_, builder_.Bytes()); }

  std::string oldPath_;
  std::string newPath_;
  OldFileBuilder builder_;
  DataRecord longRecord_;
  DataRecord shortRecord_;
  std::string longBody_;
  std::vector<uint32_t> longChain_;
};

TEST_F(OldFormatTest, ChainsBecomeNewChainsAndTheIndexIsBuilt) {
  WriteOld();
  std::filesystem::create_directories(AttachmentFolderOf(oldPath_));
  WriteFileBytes(AttachmentFolderOf(oldPath_) + "/note.txt", "attached");
  // Kept to show that the conversion reads the old file without writing it. The attachment
  // folder's file must reach the new file's folder too.
  const std::string oldBytes = ReadFileBytes(oldPath_);

  platform::NullProgress progress;
  ASSERT_TRUE(ConvertOldFormat(oldPath_, newPath_, Signature, prompt_, progress));
  EXPECT_EQ(ReadFileBytes(oldPath_), oldBytes);
  EXPECT_EQ(ReadFileBytes(AttachmentFolderOf(newPath_) + "/note.txt"), "attached");

  CKibFile f(newPath_, OpenMode::Read, true, prompt_);
  ASSERT_TRUE(f.Open());
  ASSERT_EQ(f.Count(), 2);
  DataRecord r;
  bool deleted = true;
  ASSERT_TRUE(f.ReadRecord(1, &r, &deleted));
  EXPECT_FALSE(deleted);
  EXPECT_EQ(r.title, longRecord_.title);
  EXPECT_EQ(r.keywordCount, 3);
  EXPECT_EQ(r.keywords[2], "third");
  EXPECT_EQ(r.attachments, "*Nnote.txt");
  EXPECT_EQ(r.created, longRecord_.created);
  std::string body;
  ASSERT_TRUE(f.mainFile().ReadBodyText(1, &body));
  EXPECT_EQ(body, longBody_);
  EXPECT_EQ(r.signature, Signature(longBody_, r));
  // 976 bytes a block, the old first block's flags, bit 0 only at the start.
  Block first, second;
  ASSERT_TRUE(f.ReadBlock(1, &first));
  ASSERT_TRUE(f.ReadBlock(2, &second));
  // The new first block keeps the old first block's flags 0x07, and the second has bit 0 cleared
  // (0x06). The chain is laid out again on consecutive new blocks 1 and 2.
  EXPECT_EQ(first.flags, 0x07);
  EXPECT_EQ(first.used, kBlockDataCapacity);
  EXPECT_EQ(first.next, 2u);
  EXPECT_EQ(second.flags, 0x06);
  EXPECT_EQ(second.next, 0u);
  ASSERT_TRUE(f.ReadRecord(2, &r, &deleted));
  EXPECT_EQ(r.title, "short");
  EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(OldFormatTest, ADamagedOldChainCanBeLeftOutOrEndTheConversion) {
  // Makes the long chain's fourth block link back to its second. The question names the old file
  // and that fourth block.
  builder_.SetNext(longChain_[3], longChain_[1]);  // back into its own chain
  WriteOld();
  // No comes first because it leaves no target behind. After a Yes the converted file would exist,
  // and a further conversion to the same target is refused.
  for (const Answer answer : {Answer::No, Answer::Yes}) {
    prompt_.ExpectAsk(platform::Printf(msg::kConvertDamaged, oldPath_.c_str(), longChain_[3]), answer);
    platform::NullProgress progress;
    const bool ok = ConvertOldFormat(oldPath_, newPath_, Signature, prompt_, progress);
    if (answer == Answer::No) {
      EXPECT_FALSE(ok);
      EXPECT_FALSE(std::filesystem::exists(newPath_));
      EXPECT_FALSE(std::filesystem::exists(dir_.File("converted.KPS")));
    } else {
      ASSERT_TRUE(ok);
      CKibFile f(newPath_, OpenMode::Read, true, prompt_);
      ASSERT_TRUE(f.Open());
      ASSERT_EQ(f.Count(), 1);
      EXPECT_EQ(TitleOf(f, 1), "short");
    }
  }
}

TEST_F(OldFormatTest, OnlyOldFilesAreConvertedAndNothingIsOverwritten) {
  WriteOld();
  platform::NullProgress progress;
  // Converting the new-format data file is refused with kNotOldFormat and creates no target.
  EXPECT_FALSE(ConvertOldFormat(path_, newPath_, Signature, prompt_, progress));
  EXPECT_EQ(prompt_.message_texts().back(), platform::Printf(msg::kNotOldFormat, path_.c_str()));
  EXPECT_FALSE(std::filesystem::exists(newPath_));

  const std::string existing = ReadFileBytes(path_);
  // An existing target is refused with kConvertTargetExists, and its bytes stay as they were.
  EXPECT_FALSE(ConvertOldFormat(oldPath_, path_, Signature, prompt_, progress));
  EXPECT_EQ(prompt_.message_texts().back(), platform::Printf(msg::kConvertTargetExists, path_.c_str()));
  EXPECT_EQ(ReadFileBytes(path_), existing);

  // Stopping at the first progress step ends with kConvertStopped and leaves no partly written
  // target.
  StopAtStep stop(1);
  EXPECT_FALSE(ConvertOldFormat(oldPath_, newPath_, Signature, prompt_, stop));
  EXPECT_EQ(prompt_.message_texts().back(), msg::kConvertStopped);
  EXPECT_FALSE(std::filesystem::exists(newPath_));
}

// ---- Opening -------------------------------------------------------------------------------

TEST_F(MaintenanceTest, OpeningRefusesTheOldFormatWithItsMessage) {
  // A two-block file in the old layout with byte 0 set to 3. Opening must fail with the single
  // message checked below.
  std::string old(kOldBlockSize * 2, '\0');
  old[0] = 3;
  old.replace(6, 6, "KIBAKO");
  WriteFileBytes(dir_.File("old.KPM"), old);
  EXPECT_EQ(OpenDataFile(dir_.File("old.KPM"), false, Signature, prompt_), nullptr);
  EXPECT_EQ(prompt_.message_texts(),
            std::vector<std::string>{"旧バージョンの木箱ファイルです。変換してからお使いください"});
}

TEST_F(MaintenanceTest, OpeningSaysWhatIsNotADataFile) {
  WriteFileBytes(dir_.File("junk.KPM"), std::string(2000, 'j'));
  WriteFileBytes(dir_.File("notes.txt"), "text");
  // A file of 2000 'j' bytes and a text file both get the same message: the path, a newline, then
  // the text.
  for (const std::string& path : {dir_.File("junk.KPM"), dir_.File("notes.txt")}) {
    prompt_.ClearMessages();
    EXPECT_EQ(OpenDataFile(path, false, Signature, prompt_), nullptr);
    EXPECT_EQ(prompt_.message_texts(), std::vector<std::string>{path + "\n木箱ファイルではありません。"});
  }
  prompt_.ClearMessages();
  // A missing file also fails, with one message that contains its path.
  EXPECT_EQ(OpenDataFile(dir_.File("missing.KPM"), false, Signature, prompt_), nullptr);
  ASSERT_EQ(prompt_.messages().size(), 1u);
  EXPECT_NE(prompt_.messages()[0].text.find(dir_.File("missing.KPM")), std::string::npos);
}

TEST_F(MaintenanceTest, OpeningWithoutTheIndexRebuildsIt) {
  {
    auto f = OpenFile();
    Add(*f, "a", "one");
    Add(*f, "b", BodyOf(2000, "b"));
  }
  const std::string index = ReadFileBytes(indexPath_);
  std::filesystem::remove(indexPath_);
  // Opened by the name without extension. The rebuild announces itself once, opens the file for
  // writing, and writes exactly the index bytes the saves wrote.
  auto f = OpenDataFile(dir_.File("data"), false, Signature, prompt_);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(prompt_.message_texts(), std::vector<std::string>{msg::kIndexWillBeRebuilt});
  EXPECT_EQ(f->Count(), 2);
  EXPECT_EQ(f->mode(), OpenMode::ReadWrite);
  EXPECT_EQ(ReadFileBytes(indexPath_), index);
}

TEST_F(MaintenanceTest, AFailedRebuildOfAMissingIndexLeavesNoEmptyIndexBehind) {
  {
    auto f = OpenFile();
    Add(*f, "a", BodyOf(2000, "a"));
  }
  // Record a's 2000-byte body takes several blocks; block 2 now links back to the record's first
  // block. The rebuild of the missing index fails, so opening returns null and must not leave a
  // new, empty index file.
  PatchNext(2, 1);  // a loop through the record's first block
  std::filesystem::remove(indexPath_);
  EXPECT_EQ(OpenDataFile(path_, false, Signature, prompt_), nullptr);
  EXPECT_FALSE(std::filesystem::exists(indexPath_));
}

TEST_F(MaintenanceTest, ReferenceModeAndReadOnlyFilesOpenForReading) {
  // Reference mode opens for reading but still takes locks, since noLock stays false.
  auto f = OpenDataFile(path_, true, Signature, prompt_);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->mode(), OpenMode::Read);
  EXPECT_FALSE(f->noLock());
  f.reset();
  ::chmod(path_.c_str(), 0444);
  f = OpenDataFile(path_, false, Signature, prompt_);
  ::chmod(path_.c_str(), 0644);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->mode(), OpenMode::Read);
  EXPECT_TRUE(f->noLock());
}

}  // namespace
}  // namespace kibako::storage
