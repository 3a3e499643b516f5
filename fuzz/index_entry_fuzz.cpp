// Fuzz target: the fixed byte layouts of the index entry and the main-file block, and the
// keyword hash. An entry decoded and encoded again keeps bytes 0..1597 and writes a zero lock
// field; a block keeps all its 1032 bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "storage/index_entry_layout.h"
#include "storage/main_file_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kibako::storage;

  // Short inputs are padded with zeros to a whole entry.
  EntryBytes in{};
  std::memcpy(in.data(), data, std::min<size_t>(size, in.size()));

  IndexEntry entry;
  entry.lockField = 0x5A5A5A5A;
  entry.DecodeFrom(in.data());
  FUZZ_CHECK(entry.lockField == 0x5A5A5A5A, "decoding touched the in-memory lock field");
  FUZZ_CHECK(entry.firstBlock == LoadU32(in.data() + kEntryFirstBlockOffset), "first block misread");
  FUZZ_CHECK(entry.IsDeleted() == (in[0] == 0 && in[1] == 0), "deleted state misread");

  EntryBytes out;
  out.fill(0xA5);
  entry.EncodeTo(out.data());
  FUZZ_CHECK(std::memcmp(in.data(), out.data(), kEntryLockOffset) == 0, "an entry byte changed");
  FUZZ_CHECK(LoadU32(out.data() + kEntryLockOffset) == 0, "the lock field is not written as zero");

  IndexEntry again;
  again.DecodeFrom(out.data());
  FUZZ_CHECK(again.hashes == entry.hashes && again.firstBlock == entry.firstBlock &&
                 again.unused == entry.unused && again.signature == entry.signature,
             "a re-decoded entry differs");

  // The same bytes as a main-file block.
  BlockBytes blockIn{};
  std::memcpy(blockIn.data(), data, std::min<size_t>(size, blockIn.size()));
  Block block;
  block.DecodeFrom(blockIn.data());
  BlockBytes blockOut;
  blockOut.fill(0xA5);
  block.EncodeTo(blockOut.data());
  FUZZ_CHECK(blockIn == blockOut, "a block byte changed");
  FUZZ_CHECK(block.UsedIsValid() == (block.used >= 1 && block.used <= kBlockDataCapacity), "used check");

  // The keyword hash: 0 only for the empty keyword; single-byte spaces do not count unless the
  // keyword is nothing else.
  const std::string_view keyword(reinterpret_cast<const char*>(data), std::min<size_t>(size, 64));
  const uint16_t hash = KeywordHash(keyword);
  FUZZ_CHECK((hash == 0) == keyword.empty(), "a keyword hashed to 0, or the empty one did not");
  std::string squeezed;
  for (char c : keyword) {
    if (c != ' ') squeezed += c;
  }
  if (!squeezed.empty()) {
    FUZZ_CHECK(KeywordHash(squeezed) == hash, "spaces changed a keyword's hash");
    FUZZ_CHECK(KeywordHash(squeezed.substr(0, 4)) == hash, "bytes past the fourth changed the hash");
  }
  return 0;
}
