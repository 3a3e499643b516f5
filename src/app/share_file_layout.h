// Byte layout of the share file beside a data file: fixed 20-byte slots holding user names and
// the byte ranges whose locks mark users, the write lock and the maintenance lock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace kibako::app {

// Slot i starts at i * kShareSlotSize.
//   offset  size  content
//   0       16    name, CP932, ended by a zero byte when shorter than 16 bytes
//   16      4     lock region: locked by the opener that holds the slot (content unused, 0)
// Slots 0 .. kUserSlotCount - 1 are users; then the write lock slot and the maintenance slot.
inline constexpr uint32_t kShareSlotSize = 20;
inline constexpr uint32_t kShareNameBytes = 16;
inline constexpr uint32_t kShareLockOffset = 16;
inline constexpr uint32_t kShareLockSize = 4;
static_assert(kShareLockOffset + kShareLockSize == kShareSlotSize);
static_assert(kShareNameBytes <= kShareLockOffset);

inline constexpr int kUserSlotCount = 1022;  // slots 0 .. 1021
inline constexpr int kWriteLockSlot = 1022;
inline constexpr int kMaintenanceSlot = 1023;
inline constexpr int kShareSlotCount = 1024;
// A new share file holds every slot but the maintenance slot, all zero; the maintenance slot
// is written when first used.
inline constexpr uint64_t kNewShareFileSize = uint64_t{kMaintenanceSlot} * kShareSlotSize;
static_assert(kNewShareFileSize == 20460);

// The name every slot list shows in read-only share mode (at slot kReadOnlyUserSlot).
inline constexpr char kReadOnlyUserName[] = "Read Only User";
inline constexpr int kReadOnlyUserSlot = 1;

constexpr uint64_t ShareSlotOffset(int slot) { return uint64_t(slot) * kShareSlotSize; }
constexpr uint64_t ShareLockOffset(int slot) { return ShareSlotOffset(slot) + kShareLockOffset; }

// The 20 bytes of a slot holding `nameCp932`: the name cut to kShareNameBytes without splitting
// a double-byte character, then zeros.
std::string EncodeShareSlot(std::string_view nameCp932);

// The name held by the first `size` bytes of a slot (CP932): the bytes before the first zero,
// never more than kShareNameBytes, and never ending in half a double-byte character. Bytes of
// a damaged file are taken as they are; nothing beyond `size` is read.
std::string DecodeShareSlotName(const char* bytes, size_t size);

// A user name (UTF-8) in the form a slot holds: CP932, characters without a CP932 form as '?',
// cut to kShareNameBytes.
std::string ShareNameFromUtf8(std::string_view userName);

// The share file of a data file: its path with the extension replaced by ".SHP", written in the
// letter case of the data file's extension (".kpm" gives ".shp"; no extension gives ".SHP").
// When that file does not exist but one whose name differs only in case does, that one is
// named, so that every opener meets in the same file.
std::string SharePathOf(const std::string& dataFilePath,
                        platform::FileSystem& fs = platform::FileSystem::Default());

}  // namespace kibako::app
