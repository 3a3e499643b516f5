// Fuzz target: a whole data file. The input becomes a main file and an index file in a temporary
// folder; the engine opens them and reads every record, header and body, walks every chain, moves
// through the records (optionally through a found set), and optionally saves, deletes, restores
// and appends records and runs the maintenance operations. Nothing may crash, hang or read out
// of bounds, and what the engine reports as written must read back.
//
// Input layout:
//   offset  size  content
//   0       4     length of the index file part, little-endian (clamped to what follows)
//   4       1     option bits (kOption*)
//   5       n     the index file (.KPS); n = 0: there is no index file
//   5 + n   rest  the main file (.KPM)
// Reading runs on whatever the files hold; saving and maintenance only on a pair that the
// program's opening accepts.
#include <cstdlib>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/temp_file.h"
#include "platform/user_prompt.h"
#include "search/text_signature_builder.h"
#include "storage/data_record.h"
#include "storage/kib_file.h"
#include "storage/kib_main_file.h"
#include "storage/maintenance.h"
#include "storage/record_stream.h"

namespace {

using namespace kibako;
using storage::Block;
using storage::CKibFile;
using storage::CKibMainFile;
using storage::DataRecord;

constexpr size_t kPrefixSize = 5;
constexpr uint8_t kOptionWrite = 0x01;        // save, delete, restore and append records
constexpr uint8_t kOptionFoundSet = 0x02;     // navigate through a found set taken from the input
constexpr uint8_t kOptionMaintenance = 0x04;  // file check, index rebuild, data file rebuild
// Bits 4..7: the progress step (1..15) at which the rebuilds are stopped; 0 lets them finish.

// Bounds that keep one input fast; the files of an input of 64 KB hold far fewer.
constexpr uint16_t kMaxRecordsVisited = 1000;
constexpr uint32_t kMaxBlocksVisited = 1000;

std::string MakeFolder() {
  std::string pattern = platform::TempDirectory() + "/kibako-fuzz.XXXXXX";
  FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr, "cannot make the temporary folder");
  static std::string folder;
  folder = pattern;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  });
  return pattern;
}

const std::string& Folder() {
  static const std::string folder = MakeFolder();
  return folder;
}

// Empties the folder: a rebuild of the previous input may have left files of its own.
void ClearFolder() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec)) {
    std::filesystem::remove_all(entry.path(), ec);
  }
}

void WriteWholeFile(const std::string& path, const uint8_t* data, size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  FUZZ_CHECK(fd >= 0, "cannot write an input file");
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    FUZZ_CHECK(n > 0, "cannot write an input file");
    data += n;
    size -= static_cast<size_t>(n);
  }
  ::close(fd);
}

bool SameHeader(const DataRecord& a, const DataRecord& b) {
  return a.title == b.title && a.keywords == b.keywords && a.keywordCount == b.keywordCount &&
         a.fileName == b.fileName && a.wrapWidth == b.wrapWidth && a.tabWidth == b.tabWidth &&
         a.registrant == b.registrant && a.created == b.created && a.updated == b.updated &&
         a.attachments == b.attachments;
}

// Block-by-block reading of one chain through the main file's chain readers.
void WalkChainBlocks(CKibMainFile& main, uint32_t firstBlock) {
  Block block;
  const uint32_t limit = main.BlockCount() + 1;
  uint32_t steps = 0;
  for (uint16_t used = main.ReadFirstBlockOfChain(firstBlock, &block); used != 0;
       used = main.ReadNextBlockOfChain(&block)) {
    FUZZ_CHECK(used <= storage::kBlockDataCapacity, "a chain block reports more than 976 bytes");
    FUZZ_CHECK(++steps <= limit, "a chain walk outlasted the block count");
  }
}

// Every way of reading the chain that starts at firstBlock, and how the results agree.
void ReadChain(CKibMainFile& main, uint32_t firstBlock) {
  DataRecord header;
  const bool headerOk = main.ParseHeader(firstBlock, &header);
  std::string stream;
  uint16_t flags = 0;
  const bool streamOk = main.ReadRecordStream(firstBlock, &stream, &flags);
  std::string raw;
  const bool rawOk = main.ReadBodyRaw(firstBlock, &raw);
  std::string text;
  const bool textOk = main.ReadBodyText(firstBlock, &text);
  WalkChainBlocks(main, firstBlock);

  if (streamOk) {
    FUZZ_CHECK(rawOk && textOk, "a chain read whole fails when read for its body");
    DataRecord fromStream;
    size_t headerLength = 0;
    const bool complete = storage::ParseHeaderBytes(stream, &fromStream, &headerLength);
    FUZZ_CHECK(complete == headerOk, "the chain parser and the stream parser disagree");
    if (complete) {
      FUZZ_CHECK(SameHeader(header, fromStream), "the chain parser and the stream parser disagree");
      FUZZ_CHECK(header.flags == flags, "the record flags differ");
      FUZZ_CHECK(raw == stream.substr(headerLength), "the raw body is not the stream after the header");
    } else {
      FUZZ_CHECK(raw.empty(), "a body without a header end");
    }
    FUZZ_CHECK(text.size() <= raw.size(), "the text body is longer than the raw body");
  }
}

void ReadCurrent(CKibFile& file) {
  DataRecord record;
  file.ReadCurrentHeader(&record, true);
  file.IsCurrentDeleted();
  file.RefreshInUse();
  std::string body;
  file.ReadCurrentBodyText(&body);
  Block block;
  const uint32_t limit = file.BlockCount() + 1;
  uint32_t steps = 0;
  for (uint16_t used = file.ReadCurrentBodyFirst(&block); used != 0; used = file.ReadBodyNext(&block)) {
    FUZZ_CHECK(++steps <= limit, "a body walk outlasted the block count");
  }
}

void Navigate(CKibFile& file) {
  const uint16_t viewCount = file.ViewCount();
  uint32_t steps = 0;
  for (uint16_t p = file.First(); p != storage::kFailure; p = file.Forward(1)) {
    FUZZ_CHECK(p == file.Position() && p >= 1 && p <= viewCount, "a position outside the view");
    ReadCurrent(file);
    if (++steps > kMaxRecordsVisited) break;
  }
  steps = 0;
  for (uint16_t p = file.Last(); p != storage::kFailure; p = file.Back(1)) {
    FUZZ_CHECK(p == file.Position() && p >= 1 && p <= viewCount, "a position outside the view");
    if (++steps > kMaxRecordsVisited) break;
  }
  file.GoTo(viewCount + 1);
  file.GoTo(0);
  ReadCurrent(file);
}

// A body that fills a few blocks, so that a rewrite reuses and appends blocks.
std::string TestBody(size_t lines) {
  std::string body;
  for (size_t i = 0; i < lines; ++i) body += "fuzz body line " + std::to_string(i) + "\r\n";
  return body;
}

void SaveAndReadBack(CKibFile& file, bool overwrite, DataRecord& record, const std::string& body) {
  // The document never saves a record without a keyword.
  if (record.keywordCount == 0) record.AddKeyword("fuzz");
  if (!file.SaveCurrentTextBody(overwrite, body, record)) return;
  std::string back;
  FUZZ_CHECK(file.ReadCurrentBodyText(&back), "a saved record cannot be read");
  FUZZ_CHECK(back == body, "a saved body reads back differently");
  DataRecord header;
  FUZZ_CHECK(file.ReadCurrentHeader(&header, false), "a saved header cannot be read");
  FUZZ_CHECK(header.title == record.title && header.keywordCount == record.keywordCount,
             "a saved header reads back differently");
}

void WriteRecords(CKibFile& file) {
  if (file.Count() > 0 && file.GoTo(1) == 1) {
    DataRecord record;
    if (file.ReadCurrentHeader(&record, true)) {
      SaveAndReadBack(file, true, record, TestBody(90));
      SaveAndReadBack(file, true, record, TestBody(3));
    }
    file.DeleteCurrent();
    file.RestoreCurrent();
  }
  file.GoTo(0);
  DataRecord fresh;
  fresh.title = "fuzz";
  SaveAndReadBack(file, false, fresh, TestBody(120));
}

// Every record by number, every chain, and navigation, with and without a found state.
void ReadEverything(CKibFile& file, const uint8_t* indexBytes, size_t indexSize, uint8_t options) {
  const uint16_t count = std::min(file.Count(), kMaxRecordsVisited);
  for (uint16_t n = 1; n <= count; ++n) {
    DataRecord record;
    bool deleted = false;
    file.ReadRecord(n, &record, &deleted);
    storage::IndexEntry entry;
    if (file.ReadEntry(n, &entry)) ReadChain(file.mainFile(), entry.firstBlock);
  }
  // Every block as the start of a chain, as the check and the rebuilds meet them.
  const uint32_t blocks = std::min(file.BlockCount(), kMaxBlocksVisited);
  for (uint32_t b = 0; b <= blocks; ++b) ReadChain(file.mainFile(), b);

  Navigate(file);
  if (options & kOptionFoundSet) {
    // Record numbers from the index bytes, valid or not: 0, past the count, repeated.
    for (size_t i = 0; i + 1 < indexSize && i < 64; i += 2) {
      file.AddFound(static_cast<uint16_t>(storage::LoadU16(indexBytes + i) % (file.Count() + 2u)));
    }
    Navigate(file);
    file.SetFoundCount(0);
  }
}

storage::TextSignature Signature(std::string_view body, const DataRecord& record) {
  return search::BuildRecordSignature(body, record);
}

// A progress that asks to stop at its n-th step (never when n is 0).
class StopAt final : public platform::Progress {
 public:
  explicit StopAt(unsigned n) : left_(n) {}
  bool Step(uint64_t, uint64_t) override { return left_ == 0 || --left_ != 0; }

 private:
  unsigned left_;
};

std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return bytes;
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return bytes;
}

// The check, then both rebuilds. A rebuild that fails or is stopped leaves the files as they
// were; a rebuilt index reads every record it lists; a rebuilt data file passes the check.
void RunMaintenance(CKibFile& file, unsigned stopAt) {
  const storage::DataFilePaths paths = file.paths();
  {
    platform::NullProgress progress;
    storage::CheckCounters counters;
    storage::CheckFile(file, &counters, progress);
  }
  {
    const std::string indexBefore = ReadWholeFile(paths.index);
    StopAt progress(stopAt);
    if (storage::RebuildIndex(file, Signature, progress)) {
      FUZZ_CHECK(file.IsOpen(), "the data file is closed after the index rebuild");
      for (uint16_t n = 1; n <= std::min(file.Count(), kMaxRecordsVisited); ++n) {
        DataRecord record;
        bool deleted = false;
        FUZZ_CHECK(file.ReadRecord(n, &record, &deleted), "a record of a rebuilt index cannot be read");
        // Only a header without keywords hashes to the deleted mark.
        FUZZ_CHECK(!deleted || record.keywordCount == 0, "a rebuilt index lists a deleted record");
      }
      Navigate(file);
    } else {
      FUZZ_CHECK(ReadWholeFile(paths.index) == indexBefore, "a failed index rebuild changed the index");
    }
  }
  if (!file.IsOpen()) return;
  {
    const std::string mainBefore = ReadWholeFile(paths.main);
    const std::string indexBefore = ReadWholeFile(paths.index);
    StopAt progress(stopAt);
    if (storage::RebuildDataFile(file, progress)) {
      FUZZ_CHECK(file.IsOpen(), "the data file is closed after the data file rebuild");
      platform::NullProgress never;
      storage::CheckCounters counters;
      FUZZ_CHECK(storage::CheckFile(file, &counters, never), "the check stopped by itself");
      FUZZ_CHECK(counters.readErrors == 0 && counters.linkErrors == 0, "a rebuilt data file is damaged");
      Navigate(file);
    } else {
      FUZZ_CHECK(ReadWholeFile(paths.main) == mainBefore, "a failed data file rebuild changed the main file");
      FUZZ_CHECK(ReadWholeFile(paths.index) == indexBefore, "a failed data file rebuild changed the index");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kPrefixSize) return 0;
  const size_t indexSize =
      std::min<size_t>(storage::LoadU32(data), size - kPrefixSize);
  const uint8_t options = data[4];
  const uint8_t* indexBytes = data + kPrefixSize;
  const uint8_t* mainBytes = indexBytes + indexSize;
  const size_t mainSize = size - kPrefixSize - indexSize;

  // An empty index part stands for a missing index file, which the opening rebuilds.
  ClearFolder();
  const std::string mainPath = Folder() + "/fuzz.KPM";
  WriteWholeFile(mainPath, mainBytes, mainSize);
  if (indexSize != 0) WriteWholeFile(Folder() + "/fuzz.KPS", indexBytes, indexSize);

  platform::SilentPrompt prompt;
  {
    // Reading goes through the engine whatever the files hold.
    CKibFile file(mainPath, platform::OpenMode::ReadWrite, false, prompt);
    if (file.Open()) ReadEverything(file, indexBytes, indexSize, options);
  }
  if ((options & (kOptionWrite | kOptionMaintenance)) == 0) return 0;

  // Writing only into files that the program opens.
  std::unique_ptr<CKibFile> opened = storage::OpenDataFile(mainPath, false, Signature, prompt);
  if (!opened) return 0;
  CKibFile& file = *opened;
  // A main file shorter than its header block is refused when opened.
  if (file.BlockCount() == 0) std::abort();
  if (options & kOptionWrite) {
    WriteRecords(file);
    Navigate(file);
  }
  if (options & kOptionMaintenance) RunMaintenance(file, options >> 4);
  return 0;
}
