// The main file of a data file: blocks through a two-block cache, chain reading with damage
// checks, chain writing with reuse of a record's old blocks, and the header parser.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/user_prompt.h"
#include "storage/data_record.h"
#include "storage/main_file_format.h"

namespace kibako::storage {

// One piece of a record handed to WriteChain.
struct ChainWriteRequest {
  enum Mode : int { kFirst = 0, kLast = 1, kWhole = 2, kMiddle = 3 };
  int mode = kWhole;
  uint16_t flags = kTextRecordFlags;  // bit 0 set for the record; cleared after its first block
  const uint8_t* data = nullptr;
  uint16_t length = 0;                // 1..48800
  uint32_t nextBlock = 0;             // the block to overwrite next (with reuse)
  bool reuse = false;
  uint32_t firstBlock = 0;            // out: the record's first block (modes first and whole)
};

// Walks one chain from its first block, refusing what would loop, leave the file or wander into
// another record: a next number not after the current block or past the last block, a used
// count outside 1..976, a later block that starts a record.
class ChainWalker {
 public:
  enum class Result { Block, End, Error };
  ChainWalker(uint32_t firstBlock, uint32_t blockCount) : pending_(firstBlock), blockCount_(blockCount) {}
  // The block to read next, or 0 when the chain has ended.
  uint32_t pending() const { return pending_; }
  // Checks the block just read (whose number was pending()) and advances. Error leaves
  // damagedBlock() set to the block whose link or count is wrong.
  Result Accept(const Block& block);
  uint32_t damagedBlock() const { return damaged_; }
  uint32_t blockCount() const { return blockCount_; }
  bool badNextMarker() const { return badNextMarker_; }

 private:
  uint32_t pending_;
  uint32_t blockCount_;
  bool first_ = true;
  uint32_t damaged_ = 0;
  bool badNextMarker_ = false;
};

class CKibMainFile {
 public:
  CKibMainFile(platform::FileSystem& fs, platform::UserPrompt& prompt);
  ~CKibMainFile();

  // Opens path with sharing allowed; reports a failure through FileErrorReport.
  bool Open(const std::string& path, platform::OpenMode mode);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

  // Reads block n through the two-block cache. Reports a failure (a block past the end of the
  // file is the end-of-file cause).
  bool ReadBlock(uint32_t blockNumber, Block* out);
  // Reads block n without the cache.
  bool ReadBlockDirect(uint32_t blockNumber, Block* out);

  // The chain readers of record bodies: the used byte count of the block read, 0 when the chain
  // has ended or a read failed (chainFailed() tells which).
  uint16_t ReadFirstBlockOfChain(uint32_t blockNumber, Block* out);
  uint16_t ReadNextBlockOfChain(Block* out);
  bool chainFailed() const { return chainFailed_; }

  // Writes one whole block at n * 1032, or appends it at the end when n is 0.
  bool WriteBlockRaw(uint32_t blockNumber, const Block& block);

  // Writes one piece of a record; see ChainWriteRequest.
  bool WriteChain(ChainWriteRequest& request);

  // Parses the header of the chain starting at firstBlock. The record's flags come from the first
  // block; its signature is left as it is.
  bool ParseHeader(uint32_t firstBlock, DataRecord* out);
  // Every byte after the first end-of-header code; in a text body a 0x00 ends its block's part.
  bool ReadBodyText(uint32_t firstBlock, std::string* out);
  // Every byte after the first end-of-header code, as stored (binary and cipher content).
  bool ReadBodyRaw(uint32_t firstBlock, std::string* out);
  // Header and body of one chain in one walk.
  bool ReadRecordStream(uint32_t firstBlock, std::string* stream, uint16_t* flags);

  // Writes a whole record: the header, then body bytes, in pieces of 48800 bytes. With
  // overwriteFirst not 0 the old chain from that block is reused (the first block stays).
  // *firstBlock receives the record's first block.
  class RecordWriter;
  bool WriteRecord(uint16_t flags, uint32_t overwriteFirst, const std::string& header,
                   std::string_view body, uint32_t* firstBlock);

  // File length / 1032 (0 when the length cannot be read).
  uint32_t BlockCount();
  uint64_t Length();
  // Empties the block cache; the next read sees what other openers wrote.
  void Flush();
  // Makes written blocks durable.
  bool Sync();

  platform::UserPrompt& prompt() { return prompt_; }
  void ReportChainDamage(uint32_t block);

 private:
  bool ReadAndCheck(ChainWalker& walker, Block* out, ChainWalker::Result* result);
  // False (with a message) when the file lacks its header block.
  bool HasHeaderBlock();
  template <typename Consume>
  bool WalkChain(uint32_t firstBlock, Consume consume);

  platform::FileSystem& fs_;
  platform::UserPrompt& prompt_;
  std::unique_ptr<platform::RandomFile> file_;
  std::string path_;

  // Two consecutive blocks: cacheFirst_ .. cacheLast_ (-1 when empty).
  std::vector<uint8_t> cache_;
  int64_t cacheFirst_ = -1;
  int64_t cacheLast_ = -1;

  std::unique_ptr<ChainWalker> chain_;  // the chain of ReadFirst/ReadNextBlockOfChain
  bool chainFailed_ = false;
};

// Builds a record's stream in pieces of 48800 bytes and writes each through WriteChain. A full
// piece is written only when more bytes follow, so the last piece is never empty.
class CKibMainFile::RecordWriter {
 public:
  RecordWriter(CKibMainFile& file, uint16_t flags, uint32_t overwriteFirst);
  bool Append(const void* data, size_t n);
  // Writes the last piece; *firstBlock receives the record's first block.
  bool Finish(uint32_t* firstBlock);

 private:
  bool WritePiece(int mode);

  CKibMainFile& file_;
  ChainWriteRequest request_;
  std::vector<uint8_t> buffer_;
  bool anyPieceWritten_ = false;
  bool failed_ = false;
};

}  // namespace kibako::storage
