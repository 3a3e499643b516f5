// Encoding and decoding of share file slots, and the share file's path.
#include "app/share_file_layout.h"


#include <cctype>

#include "platform/byte_kind.h"
#include "platform/cp932.h"

namespace kibako::app {

std::string EncodeShareSlot(std::string_view nameCp932) {
  std::string slot(kShareSlotSize, '\0');
  const std::string_view name = platform::SafeCut(nameCp932, kShareNameBytes);
  slot.replace(0, name.size(), name);
  return slot;
}

std::string DecodeShareSlotName(const char* bytes, size_t size) {
  // A name of exactly 16 bytes has its terminating zero in the lock region, which is not
  // part of the name; a damaged slot may have no zero at all. Either way the name ends at 16.
  std::string_view raw(bytes, size < kShareNameBytes ? size : kShareNameBytes);
  const size_t zero = raw.find('\0');
  if (zero != std::string_view::npos) raw = raw.substr(0, zero);
  // A lead byte cut off from its trail byte is no character; drop it.
  if (!raw.empty() && platform::ByteKindAt(raw, raw.size() - 1) == platform::ByteKind::Lead) {
    raw.remove_suffix(1);
  }
  return std::string(raw);
}

std::string ShareNameFromUtf8(std::string_view userName) {
  const std::string cp932 = platform::Utf8ToCp932Lossy(userName);
  return std::string(platform::SafeCut(cp932, kShareNameBytes));
}

std::string SharePathOf(const std::string& dataFilePath, platform::FileSystem& fs) {
  const std::string dataExt = platform::ExtensionOf(dataFilePath);
  const std::string base = platform::WithoutExtension(dataFilePath);
  // Letter by letter, so ".Kpm" gives ".Shp".
  std::string ext = ".SHP";
  for (size_t i = 1; i < ext.size() && i < dataExt.size(); ++i) {
    if (std::islower(static_cast<unsigned char>(dataExt[i]))) {
      ext[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(ext[i])));
    }
  }
  const std::string path = base + ext;
  if (fs.Exists(path)) return path;
  const std::string dir = platform::DirectoryOf(base);
  const std::string found = platform::FindNameIgnoringCase(dir, platform::FileNameOf(base) + ".SHP");
  if (found.empty()) return path;
  return platform::JoinPath(dir, found);
}

}  // namespace kibako::app
