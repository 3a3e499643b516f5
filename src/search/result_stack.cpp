// The result stack file: header layout, opening (created empty when missing), push and pop.
#include "search/result_stack.h"

#include <memory>
#include <vector>

#include "platform/file_error.h"
#include "platform/text_format.h"
#include "search/data_search_messages.h"
#include "storage/main_file_format.h"

namespace kibako::search {

using storage::LoadU16;
using storage::LoadU32;
using storage::StoreU16;
using storage::StoreU32;

// Fields are packed at 2 + 4i, 30 + 2i and 44 + 2i; level 3's offset, for example, sits at byte
// 14, and the last current field ends at byte 58, kBytes.
void ResultStackHeader::EncodeTo(uint8_t* b) const {
  StoreU16(b, static_cast<uint16_t>(top));
  for (int i = 0; i < kLevels; ++i) {
    StoreU32(b + 2 + 4 * i, offset[i]);
    StoreU16(b + 30 + 2 * i, size[i]);
    StoreU16(b + 44 + 2 * i, current[i]);
  }
}

void ResultStackHeader::DecodeFrom(const uint8_t* b) {
  // top is stored as 16 bits, so 0xFFFF reads back as -1.
  top = static_cast<int16_t>(LoadU16(b));
  for (int i = 0; i < kLevels; ++i) {
    offset[i] = LoadU32(b + 2 + 4 * i);
    size[i] = LoadU16(b + 30 + 2 * i);
    current[i] = LoadU16(b + 44 + 2 * i);
  }
}

// Only levels 0..top are checked; leftover values in popped levels are ignored, and an offset
// below kBytes would overlap the header.
bool ResultStackHeader::IsValid(uint64_t fileSize) const {
  if (top < -1 || top >= kLevels) return false;
  for (int i = 0; i <= top; ++i) {
    // The sum is taken in 64 bits so offset + size cannot wrap.
    if (offset[i] < kBytes || uint64_t{offset[i]} + size[i] > fileSize) return false;
  }
  return true;
}

std::string ResultStackPathOf(const std::string& dataFilePath) {
  return platform::WithoutExtension(dataFilePath) + ".STK";
}

namespace {

// The open stack file with its header; null after a reported failure.
struct OpenStack {
  // Owns the open file, which is closed when the OpenStack goes out of scope at the end of a push
  // or pop.
  std::unique_ptr<platform::RandomFile> file;
  ResultStackHeader header;
  uint64_t size = 0;
};

// Shows the error only for a failing status and returns its truth, so each step can be written as
// if (!Report(...)) return false.
bool Report(platform::UserPrompt& prompt, const platform::FileStatus& s) {
  if (!s) platform::FileErrorReport(prompt, s);
  return static_cast<bool>(s);
}

bool WriteHeader(platform::UserPrompt& prompt, platform::RandomFile& file, const ResultStackHeader& h) {
  uint8_t bytes[ResultStackHeader::kBytes] = {};
  h.EncodeTo(bytes);
  return Report(prompt, file.WriteAt(0, bytes, sizeof bytes));
}

bool Open(platform::FileSystem& fs, platform::UserPrompt& prompt, const std::string& path, OpenStack* out) {
  platform::FileStatus status;
  const bool exists = fs.Exists(path);
  // A missing file is created new; an existing one is opened for reading and writing.
  out->file = fs.Open(path, exists ? platform::OpenMode::ReadWrite : platform::OpenMode::CreateNew, &status);
  if (!out->file) return Report(prompt, status);
  if (!Report(prompt, out->file->Size(&out->size))) return false;
  // An empty existing file is also given a fresh header.
  if (out->size == 0) {
    // A new stack: top -1, everything else zero.
    out->header = ResultStackHeader{};
    if (!WriteHeader(prompt, *out->file, out->header)) return false;
    out->size = ResultStackHeader::kBytes;
    return true;
  }
  uint8_t bytes[ResultStackHeader::kBytes];
  // A non-empty file shorter than the header is refused and left as it is.
  if (out->size < sizeof bytes) {
    prompt.Message(platform::MessageKind::Warning, msg::kStackDamaged);
    return false;
  }
  if (!Report(prompt, out->file->ReadExactAt(0, bytes, sizeof bytes))) return false;
  out->header.DecodeFrom(bytes);
  if (!out->header.IsValid(out->size)) {
    prompt.Message(platform::MessageKind::Warning, msg::kStackDamaged);
    return false;
  }
  return true;
}

}  // namespace

bool PushSearchResult(platform::FileSystem& fs, platform::UserPrompt& prompt, const std::string& stkPath,
                      const storage::FoundSet& found, uint16_t currentIndex) {
  // The empty case is refused before the file is opened, so no .STK file is created for it.
  if (found.count() == 0) {
    prompt.Message(platform::MessageKind::Information, msg::kNotNarrowed);
    return false;
  }
  OpenStack stack;
  if (!Open(fs, prompt, stkPath, &stack)) return false;
  ResultStackHeader& h = stack.header;
  // top 6 means levels 0..6, all seven, are held.
  if (h.top >= ResultStackHeader::kLevels - 1) {
    prompt.Message(platform::MessageKind::Information, msg::kStackFull);
    return false;
  }
  platform::Question q;
  q.caption = msg::kStackSaveCaption;
  q.text = platform::Printf("%s: %d\n%s: %u\n%s", msg::kStackLevelToSave, h.top + 2, msg::kStackRecordCount,
                            unsigned{found.count()}, msg::kStackSaveConfirm);
  q.buttons = platform::Buttons::OkCancel;
  if (prompt.Ask(q) != platform::Answer::Ok) return false;

  // Two bytes per record number; 32766 records need 65532 bytes, which still fits the 16-bit size
  // field.
  const uint32_t bytes = uint32_t{found.count()} * 2;
  // Offsets are 32-bit, so a list that would end past that range is refused.
  if (stack.size + bytes > UINT32_MAX) {
    prompt.Message(platform::MessageKind::Warning, msg::kStackDamaged);
    return false;
  }
  std::vector<uint8_t> list(bytes);
  for (uint16_t i = 0; i < found.count(); ++i) StoreU16(list.data() + 2 * i, found.data()[i]);
  // The list goes first and the header last, so a failure in between leaves the old stack whole.
  const uint32_t at = static_cast<uint32_t>(stack.size);
  if (!Report(prompt, stack.file->WriteAt(at, list.data(), list.size()))) return false;
  ResultStackHeader next = h;
  ++next.top;
  next.offset[next.top] = at;
  next.size[next.top] = static_cast<uint16_t>(bytes);
  next.current[next.top] = currentIndex;
  return WriteHeader(prompt, *stack.file, next);
}

std::optional<PoppedResult> PopSearchResult(platform::FileSystem& fs, platform::UserPrompt& prompt,
                                            const std::string& stkPath, storage::FoundSet& found) {
  OpenStack stack;
  if (!Open(fs, prompt, stkPath, &stack)) return std::nullopt;
  const ResultStackHeader& h = stack.header;
  // top -1 means no level is held.
  if (h.top < 0) {
    prompt.Message(platform::MessageKind::Information, msg::kStackEmpty);
    return std::nullopt;
  }
  const int level = h.top;
  platform::Question q;
  q.caption = msg::kStackLoadCaption;
  q.text = platform::Printf("%s: %d\n%s: %u\n%s", msg::kStackLevelsHeld, h.top + 1, msg::kStackRecordCount,
                            unsigned{h.size[level] / 2u}, msg::kStackLoadConfirm);
  q.buttons = platform::Buttons::OkCancel;
  if (prompt.Ask(q) != platform::Answer::Ok) return std::nullopt;

  // The count is capped at the found set's capacity; list bytes beyond the cap are not read.
  const uint16_t count = static_cast<uint16_t>(
      std::min<uint32_t>(h.size[level] / 2u, storage::FoundSet::kCapacity));
  std::vector<uint8_t> list(size_t{count} * 2);
  // An empty list skips the read.
  if (!list.empty() && !Report(prompt, stack.file->ReadExactAt(h.offset[level], list.data(), list.size())))
    return std::nullopt;
  ResultStackHeader next = h;
  --next.top;
  // The header is rewritten before the found set changes, so a failed write leaves the set
  // untouched.
  if (!WriteHeader(prompt, *stack.file, next)) return std::nullopt;
  // The little-endian numbers go straight into the set's storage, and the count is set afterwards.
  for (uint16_t i = 0; i < count; ++i) found.data()[i] = LoadU16(list.data() + 2 * i);
  found.SetFoundCount(count);
  // The level's own current index (the one saved with it), not the one of the level below.
  return PoppedResult{count, h.current[level]};
}

}  // namespace kibako::search
