// The main file: cached block reads, guarded chain walks, chain writes.
#include "storage/kib_main_file.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/text_format.h"
#include "storage/record_stream.h"
#include "storage/storage_messages.h"

namespace kibako::storage {

using platform::FileErrorReport;
using platform::FileStatus;

// Judges the block just read at pending_ against the chain rules and moves pending_ on to its next
// block; on Error, damaged_ keeps the offending block number for the caller's report.
ChainWalker::Result ChainWalker::Accept(const Block& block) {
  const uint32_t current = pending_;
  // A later block of a chain that starts a record belongs to another record's chain.
  if (!block.UsedIsValid() || (!first_ && (block.flags & kFlagFirstBlock) != 0)) {
    damaged_ = current;
    return Result::Error;
  }
  first_ = false;
  const uint32_t next = block.next;
  // A next of 0 ends the chain: pending_ becomes 0, which stops both WalkChain and
  // ReadNextBlockOfChain.
  if (next == 0) {
    pending_ = 0;
    return Result::Block;
  }
  // The marker is only noted; the range test below still decides whether the walk goes on.
  if (next == kBadNextBlock) badNextMarker_ = true;
  // Every writer appends new blocks at the end of the file and reuses a chain only in its own
  // order, so a healthy chain runs strictly forward through existing blocks. Refusing anything
  // else also makes a loop impossible and bounds the walk by the block count.
  if (next >= blockCount_ || next <= current) {
    damaged_ = current;
    return Result::Error;
  }
  // For example, with 10 blocks, a current block of 3 and a next of 5, pending_ becomes 5; a next
  // of 3, 2 or 12 would have been refused.
  pending_ = next;
  return Result::Block;
}

// The cache holds two consecutive blocks, so a walk over adjacent blocks needs one file read per
// two blocks.
CKibMainFile::CKibMainFile(platform::FileSystem& fs, platform::UserPrompt& prompt)
    : fs_(fs), prompt_(prompt), cache_(2 * kBlockSize) {}

CKibMainFile::~CKibMainFile() = default;

bool CKibMainFile::Open(const std::string& path, platform::OpenMode mode) {
  Close();
  FileStatus status;
  file_ = fs_.Open(path, mode, &status);
  path_ = path;
  if (!file_) {
    FileErrorReport(prompt_, status);
    return false;
  }
  return true;
}

void CKibMainFile::Close() {
  file_.reset();
  chain_.reset();
  // The cache is emptied on close so that a reopened file never serves blocks cached from the
  // earlier one.
  Flush();
}

uint64_t CKibMainFile::Length() {
  if (!file_) return 0;
  uint64_t size = 0;
  if (!file_->Size(&size)) return 0;
  return size;
}

uint32_t CKibMainFile::BlockCount() { return static_cast<uint32_t>(Length() / kBlockSize); }

void CKibMainFile::Flush() {
  // With both bounds at -1, every block number (never negative) falls outside the range, so the
  // next ReadBlock goes to the file.
  cacheFirst_ = -1;
  cacheLast_ = -1;
}

bool CKibMainFile::Sync() {
  if (!file_) return false;
  FileStatus s = file_->Sync();
  if (!s) {
    FileErrorReport(prompt_, s);
    return false;
  }
  return true;
}

bool CKibMainFile::ReadBlock(uint32_t blockNumber, Block* out) {
  if (!file_) return false;
  const int64_t n = blockNumber;
  if (n < cacheFirst_ || n > cacheLast_) {
    // Emptied before the read, so a failed read leaves no range marked as cached.
    Flush();
    size_t got = 0;
    FileStatus s = file_->ReadAt(uint64_t{blockNumber} * kBlockSize, cache_.data(), cache_.size(), &got);
    if (s && got < kBlockSize) s = FileStatus::Error(platform::FileErrorCause::EndOfFile, path_);
    if (!s) {
      FileErrorReport(prompt_, s);
      return false;
    }
    cacheFirst_ = n;
    // Example: reading block 7 of a 9-block file returns two blocks and the cache covers 7..8, so
    // a following read of 8 needs no file access; reading block 8 returns one block and cacheLast_
    // stays 8.
    cacheLast_ = got >= 2 * kBlockSize ? n + 1 : n;
  }
  out->DecodeFrom(cache_.data() + (n - cacheFirst_) * kBlockSize);
  return true;
}

// Reads one whole block past the cache, leaving the cached range untouched; a short read fails
// inside ReadExactAt.
bool CKibMainFile::ReadBlockDirect(uint32_t blockNumber, Block* out) {
  if (!file_) return false;
  BlockBytes bytes;
  FileStatus s = file_->ReadExactAt(uint64_t{blockNumber} * kBlockSize, bytes.data(), bytes.size());
  if (!s) {
    FileErrorReport(prompt_, s);
    return false;
  }
  out->DecodeFrom(bytes.data());
  return true;
}

void CKibMainFile::ReportChainDamage(uint32_t block) {
  prompt_.Message(platform::MessageKind::Warning,
                  platform::Printf(msg::kChainDamaged, path_.c_str(), block));
}

// Reads the walker's pending block and lets the walker judge it; every failure is shown here, so
// callers only pass false on.
bool CKibMainFile::ReadAndCheck(ChainWalker& walker, Block* out, ChainWalker::Result* result) {
  const uint32_t n = walker.pending();
  // Block 0 is the header and a number at or past the block count lies outside the file, so either
  // means the entry or the previous block points nowhere valid.
  if (n == 0 || n >= walker.blockCount()) {
    prompt_.Message(platform::MessageKind::Warning,
                    platform::Printf(msg::kBadFirstBlock, path_.c_str(), n));
    *result = ChainWalker::Result::Error;
    return false;
  }
  if (!ReadBlock(n, out)) {
    *result = ChainWalker::Result::Error;
    return false;
  }
  *result = walker.Accept(*out);
  if (*result == ChainWalker::Result::Error) {
    ReportChainDamage(walker.damagedBlock());
    return false;
  }
  return true;
}

uint16_t CKibMainFile::ReadFirstBlockOfChain(uint32_t blockNumber, Block* out) {
  // Any walk in progress is replaced; the block count is taken once, so blocks appended later lie
  // outside this walk.
  chain_ = std::make_unique<ChainWalker>(blockNumber, BlockCount());
  chainFailed_ = false;
  ChainWalker::Result r;
  if (!ReadAndCheck(*chain_, out, &r)) {
    chainFailed_ = true;
    chain_.reset();
    return 0;
  }
  return out->used;
}

uint16_t CKibMainFile::ReadNextBlockOfChain(Block* out) {
  // Returns 0 without a message when no walk is active or the last block read ended the chain;
  // chainFailed_ marks the failed case.
  if (!chain_ || chain_->pending() == 0) return 0;
  ChainWalker::Result r;
  if (!ReadAndCheck(*chain_, out, &r)) {
    chainFailed_ = true;
    chain_.reset();
    return 0;
  }
  return out->used;
}

// Calls consume for each block in chain order until the chain ends or consume returns false;
// stopping early still counts as success, while a read or chain error returns false after being
// shown.
template <typename Consume>
bool CKibMainFile::WalkChain(uint32_t firstBlock, Consume consume) {
  ChainWalker walker(firstBlock, BlockCount());
  Block block;
  if (firstBlock == 0) {
    // Block 0 is the header: no record starts there.
    ChainWalker::Result r;
    // ReadAndCheck refuses pending block 0 with the bad-first-block message, so this always
    // returns false.
    return ReadAndCheck(walker, &block, &r);
  }
  while (walker.pending() != 0) {
    ChainWalker::Result r;
    if (!ReadAndCheck(walker, &block, &r)) return false;
    if (!consume(block)) return true;
  }
  return true;
}

// Flags come from the first block only; the walk stops once the parser reports the header
// complete, and a chain that ends sooner yields false.
bool CKibMainFile::ParseHeader(uint32_t firstBlock, DataRecord* out) {
  if (!file_) return false;
  HeaderParser parser(out);
  bool first = true;
  bool ok = WalkChain(firstBlock, [&](const Block& block) {
    if (first) {
      out->flags = block.flags;
      first = false;
    }
    parser.Feed(block.data.data(), block.used);
    return !parser.done();
  });
  return ok && parser.done();
}

namespace {

// Appends the bytes after the first end-of-header code, block by block.
class BodyCollector {
 public:
  BodyCollector(std::string* out, bool textRule) : out_(out), textRule_(textRule) {}
  // The search for the end-of-header code carries across blocks, dropping whole blocks until it is
  // found. Example: a block holding "ab", the code, "cd", a 0x00 and "ef" adds "cd" under the text
  // rule and "cd", 0x00, "ef" without it.
  void Consume(const Block& block) {
    const uint8_t* p = block.data.data();
    size_t n = block.used;
    if (!inBody_) {
      const void* end = std::memchr(p, kCodeEndOfHeader, n);
      if (end == nullptr) return;
      const size_t skip = static_cast<const uint8_t*>(end) - p + 1;
      p += skip;
      n -= skip;
      inBody_ = true;
    }
    if (textRule_) {
      // A 0x00 inside a text body ends this block's part.
      const void* nul = std::memchr(p, 0, n);
      // Only this block's part is cut; bytes of later blocks are still appended.
      if (nul != nullptr) n = static_cast<const uint8_t*>(nul) - p;
    }
    out_->append(reinterpret_cast<const char*>(p), n);
  }
  bool inBody() const { return inBody_; }

 private:
  std::string* out_;
  bool textRule_;
  bool inBody_ = false;
};

}  // namespace

// A chain that never holds the end-of-header code gives an empty body and still returns true.
bool CKibMainFile::ReadBodyText(uint32_t firstBlock, std::string* out) {
  out->clear();
  BodyCollector collector(out, true);
  return WalkChain(firstBlock, [&](const Block& b) {
    collector.Consume(b);
    return true;
  });
}

bool CKibMainFile::ReadBodyRaw(uint32_t firstBlock, std::string* out) {
  out->clear();
  BodyCollector collector(out, false);
  return WalkChain(firstBlock, [&](const Block& b) {
    collector.Consume(b);
    return true;
  });
}

// Unlike the body readers, this keeps the header: the used bytes of every block, joined in chain
// order.
bool CKibMainFile::ReadRecordStream(uint32_t firstBlock, std::string* stream, uint16_t* flags) {
  stream->clear();
  bool first = true;
  return WalkChain(firstBlock, [&](const Block& b) {
    if (first && flags) *flags = b.flags;
    first = false;
    stream->append(reinterpret_cast<const char*>(b.data.data()), b.used);
    return true;
  });
}

bool CKibMainFile::WriteBlockRaw(uint32_t blockNumber, const Block& block) {
  if (!file_ || !HasHeaderBlock()) return false;
  // The cache may hold the block about to be replaced, so it is emptied first.
  Flush();
  BlockBytes bytes;
  block.EncodeTo(bytes.data());
  // A block number of 0 means append at the current end, so this call never writes over the header
  // block.
  const uint64_t offset = uint64_t{blockNumber != 0 ? blockNumber : BlockCount()} * kBlockSize;
  FileStatus s = file_->WriteAt(offset, bytes.data(), bytes.size());
  if (!s) {
    FileErrorReport(prompt_, s);
    return false;
  }
  return true;
}

bool CKibMainFile::HasHeaderBlock() {
  // A main file cut short before the end of its header block would have its first record
  // written over the header.
  if (BlockCount() != 0) return true;
  prompt_.Message(platform::MessageKind::Warning, platform::Printf(msg::kNotADataFile, path_.c_str()));
  return false;
}

bool CKibMainFile::WriteChain(ChainWriteRequest& request) {
  if (!file_ || request.length == 0 || request.length > kChainPieceSize || !HasHeaderBlock()) return false;
  Flush();
  // k is the number of blocks the piece fills, rounded up: with capacity C, 2*C + 5 bytes need 3
  // blocks, the last using 5 bytes; exactly 2*C bytes need 2, the last full.
  const uint32_t k = (request.length + kBlockDataCapacity - 1) / kBlockDataCapacity;
  const bool finalPiece =
      request.mode == ChainWriteRequest::kLast || request.mode == ChainWriteRequest::kWhole;

  // A block of the old chain may be reused only where a healthy chain could lead: forward of
  // the block being written (so never one this save has written already), inside the file, and
  // not the start of another record. Anything else means the old chain is damaged, and the rest
  // of the record is appended instead.
  auto canReuse = [&](uint32_t n, uint32_t from) {
    if (n <= from || n >= BlockCount()) return false;
    Block probe;
    if (!ReadBlockDirect(n, &probe)) return false;
    return (probe.flags & kFlagFirstBlock) == 0;
  };

  BlockBytes bytes;
  for (uint32_t i = 0; i < k; ++i) {
    // Taken again for every block, since each append lengthens the file.
    const uint32_t blockCount = BlockCount();
    uint32_t target = request.reuse ? request.nextBlock : blockCount;
    // A reuse target of 0 or past the end cannot be an old chain block, so writing switches to
    // appending.
    if (request.reuse && (target == 0 || target >= blockCount)) {
      request.reuse = false;
      target = blockCount;
    }
    Block block;
    block.flags = request.flags;
    const uint32_t offset = i * kBlockDataCapacity;
    const bool lastOfPiece = i + 1 == k;
    // Only the record's very last block gets next 0; the last block of an earlier piece still
    // links on, and request.nextBlock carries that link into the next piece.
    if (lastOfPiece && finalPiece) {
      const uint32_t rem = request.length % kBlockDataCapacity;
      block.used = static_cast<uint16_t>(rem == 0 ? kBlockDataCapacity : rem);
      block.next = 0;
    } else {
      block.used = kBlockDataCapacity;
      if (!request.reuse) {
        // An appended block lands at the end, so the following one will land right after it.
        block.next = target + 1;
      } else {
        Block old;
        if (!ReadBlockDirect(target, &old)) return false;
        if (canReuse(old.next, target)) {
          block.next = old.next;
        } else {
          // The old chain ends here (or cannot be trusted): the rest is appended.
          block.next = BlockCount();
          request.reuse = false;
        }
      }
      request.nextBlock = block.next;
    }
    // Only the first block of the first piece sets firstBlock, the block the index entry must
    // point at.
    if (i == 0 && (request.mode == ChainWriteRequest::kFirst || request.mode == ChainWriteRequest::kWhole)) {
      request.firstBlock = target;
    }
    std::memcpy(block.data.data(), request.data + offset, block.used);
    block.EncodeTo(bytes.data());
    FileStatus s = file_->WriteAt(uint64_t{target} * kBlockSize, bytes.data(), bytes.size());
    if (!s) {
      FileErrorReport(prompt_, s);
      Flush();
      return false;
    }
    // request lives across pieces, so after the first block no later block of this record carries
    // the first-block flag.
    request.flags &= static_cast<uint16_t>(~kFlagFirstBlock);
  }
  Flush();
  return true;
}

// The first-block flag is added for the first block; a nonzero overwriteFirst makes writing start
// at that block and follow the old chain.
CKibMainFile::RecordWriter::RecordWriter(CKibMainFile& file, uint16_t flags, uint32_t overwriteFirst)
    : file_(file) {
  request_.flags = static_cast<uint16_t>(flags | kFlagFirstBlock);
  request_.reuse = overwriteFirst != 0;
  request_.nextBlock = overwriteFirst;
  buffer_.reserve(kChainPieceSize);
}

bool CKibMainFile::RecordWriter::WritePiece(int mode) {
  request_.mode = mode;
  request_.data = buffer_.data();
  request_.length = static_cast<uint16_t>(buffer_.size());
  if (!file_.WriteChain(request_)) {
    failed_ = true;
    return false;
  }
  anyPieceWritten_ = true;
  buffer_.clear();
  return true;
}

bool CKibMainFile::RecordWriter::Append(const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (n > 0 && !failed_) {
    // A full buffer is written only once more bytes arrive, so the piece holding the last byte is
    // always left for Finish. Example: exactly kChainPieceSize bytes stay buffered and Finish
    // writes them as kWhole.
    if (buffer_.size() == kChainPieceSize) {
      // More bytes follow, so this full piece is not the last.
      if (!WritePiece(anyPieceWritten_ ? ChainWriteRequest::kMiddle : ChainWriteRequest::kFirst)) break;
    }
    const size_t take = std::min(n, kChainPieceSize - buffer_.size());
    buffer_.insert(buffer_.end(), p, p + take);
    p += take;
    n -= take;
  }
  return !failed_;
}

bool CKibMainFile::RecordWriter::Finish(uint32_t* firstBlock) {
  // An empty buffer here means nothing was appended, so a record of no bytes fails.
  if (failed_ || buffer_.empty()) return false;
  if (!WritePiece(anyPieceWritten_ ? ChainWriteRequest::kLast : ChainWriteRequest::kWhole)) return false;
  *firstBlock = request_.firstBlock;
  return true;
}

bool CKibMainFile::WriteRecord(uint16_t flags, uint32_t overwriteFirst, const std::string& header,
                               std::string_view body, uint32_t* firstBlock) {
  if (!file_) return false;
  if (overwriteFirst != 0 && overwriteFirst >= BlockCount()) {
    prompt_.Message(platform::MessageKind::Warning,
                    platform::Printf(msg::kBadFirstBlock, path_.c_str(), overwriteFirst));
    return false;
  }
  // Header and body go through one writer as a single byte stream, so a block may hold the
  // header's end and the body's start.
  RecordWriter writer(*this, flags, overwriteFirst);
  if (!writer.Append(header.data(), header.size())) return false;
  if (!writer.Append(body.data(), body.size())) return false;
  return writer.Finish(firstBlock);
}

}  // namespace kibako::storage
