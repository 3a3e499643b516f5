// Encoding and decoding of main-file blocks.
#include "storage/main_file_format.h"

#include <cstring>

#include "platform/cp932.h"

namespace kibako::storage {

void Block::DecodeFrom(const uint8_t* bytes) {
  flags = LoadU16(bytes + kBlockFlagsOffset);
  next = LoadU32(bytes + kBlockNextOffset);
  used = LoadU16(bytes + kBlockUsedOffset);
  std::memcpy(data.data(), bytes + kBlockDataOffset, kBlockDataAreaSize);
}

void Block::EncodeTo(uint8_t* bytes) const {
  StoreU16(bytes + kBlockFlagsOffset, flags);
  StoreU32(bytes + kBlockNextOffset, next);
  StoreU16(bytes + kBlockUsedOffset, used);
  std::memcpy(bytes + kBlockDataOffset, data.data(), kBlockDataAreaSize);
}

BlockBytes MakeHeaderBlock() {
  BlockBytes b{};
  StoreU16(b.data(), kCurrentFormatVersion);
  std::memcpy(b.data() + kMagicOffset, kMagic, kMagicSize);
  // Listed on a console the banner clears the screen, shows the warning and ends the listing.
  std::string banner = "\x1b[2J";
  banner += platform::Cp932Literal("編集しないでください");
  banner += '\x1a';
  std::memcpy(b.data() + kBannerOffset, banner.data(), banner.size());
  return b;
}

}  // namespace kibako::storage
