// File check, index rebuild, data file rebuild, old-format conversion and the opening of a data
// file, as engine operations with a progress callback that can stop them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/user_prompt.h"
#include "storage/data_record.h"
#include "storage/kib_file.h"
#include "storage/text_signature.h"

namespace kibako::storage {

// Builds a text record's signature from its stored body (CR LF line ends) and its header
// fields. The storage layer does not know how; the caller hands it in. An empty function gives
// every record an all-zero signature.
using SignatureFn = std::function<TextSignature(std::string_view storedBody, const DataRecord& record)>;

// The extension of the new index file that the index rebuild writes beside the data file.
inline constexpr char kIndexRebuildExtension[] = ".%$%";
// The base name of the new pair that the data file rebuild writes in the data file's folder,
// and the name under which the old index waits while the new pair is put in place.
inline constexpr char kDataRebuildBaseName[] = "$$$$%%%%";
inline constexpr char kDataRebuildOldIndexName[] = "$$$$%%%%.OLD";

// The counters of the file check, updated as the check runs (a dialog may show them live).
struct CheckCounters {
  uint32_t blocks = 0;       // block count - 1 (the header excluded)
  uint16_t records = 0;      // index count
  uint32_t readErrors = 0;
  uint32_t linkErrors = 0;
  uint32_t progressBlock = 0;
  bool finished = false;     // "OK" is shown
};

// Scans every block of the main file and counts damage: blocks that cannot be read, and links
// that leave the file (next number >= block count), run backward or to the block itself, reach a
// block that another link already reached, or reach the first block of a record. Reads through
// a handle of its own, so only the first read error is shown (the rest are counted). Returns
// false when stopped (progress.Step returned false) or when the bitmap cannot be had. Requires:
// the file is open. Changes nothing on disk.
bool CheckFile(CKibFile& file, CheckCounters* counters, platform::Progress& progress);

// Builds a new index file (base + ".%$%") from the main file alone: one entry per block that
// starts a record, in block order, with fresh keyword hashes, the signature of the stored body
// for a text record (zero for binary and encrypted ones) and lock field 0. Every chain start
// becomes a live record. The new file is synced, the data file closed, the new file renamed
// over the old index in one step, and the data file reopened with its found set emptied (record
// numbers have changed). Returns false when stopped (kIndexRebuildStopped shown) or on failure
// (the reason shown); the old index then stays as it was and the data file stays open.
// Requires: the file is open.
bool RebuildIndex(CKibFile& file, const SignatureFn& signature, platform::Progress& progress);
// The menu command: asks first, then RebuildIndex.
bool RunRebuildIndexCommand(CKibFile& file, const SignatureFn& signature, platform::Progress& progress);

// Writes a compacted copy of both files ("$$$$%%%%.KPM/.KPS" in the data file's folder) without
// deleted records and abandoned blocks, every chain in consecutive blocks, the records in their
// order minus the deleted ones, and puts it in place of the old pair; the data file is reopened
// with its found set emptied. A self-referencing block is cut (with the message); a record whose
// chain cannot be read brings up the error question, whose Yes goes on without the record.
// Attachment files of deleted records that no copied record names are deleted once the new pair
// is in place.
//
// Putting the pair in place: both new files are synced first; then the old index is renamed
// aside, the new main file renamed over the old one, the new index renamed into place, and the
// aside index removed, each step synced. Whatever instant an interruption hits, the folder holds
// either the old pair, the new pair, or a main file without its index, which the opening
// (OpenDataFile) rebuilds from the main file alone; never a main file with an index that
// belongs to the other one. A failed rename before the new main file is in place puts the old
// index back. Returns false on failure or stop; the old pair stays, the new files are deleted
// and the data file is open again. The one exception is a failure of the last rename: the new
// main file is then in place without its index, the data file stays closed (the message says
// so) and the next opening rebuilds the index. Requires: the file is open.
bool RebuildDataFile(CKibFile& file, platform::Progress& progress);
// The menu command: the confirmation dialog, then RebuildDataFile.
bool RunRebuildDataFileCommand(CKibFile& file, platform::Progress& progress);

// Converts an old-format (128-byte block) main file into a new data file at newPath (any
// extension names the pair; its main file must not exist): every old chain becomes a chain of
// 1032-byte blocks holding the same stream, then the index is built by RebuildIndex, then the
// old attachment folder, if there is one, is copied file by file into the new one. A damaged
// old chain asks whether to go on without that record. Returns false when the old file is not
// of the old format, on a file error, or when stopped; nothing new is then left behind. The old
// file is only read.
bool ConvertOldFormat(const std::string& oldPath, const std::string& newPath,
                      const SignatureFn& signature, platform::UserPrompt& prompt,
                      platform::Progress& progress,
                      platform::FileSystem& fs = platform::FileSystem::Default());

// Opens a data file the way the program does. The path may name the main file, the index file
// or the pair without extension; any other extension is not a data file. A missing main file is
// a file error; a file without the magic is not a data file; the old format is refused; a
// missing index file is created with only entry 0, announced, and rebuilt (when that fails the
// created index is removed again, so the next opening retries). In reference mode, or when the
// main file is read-only, both files are opened for reading and noLock is the read-only
// attribute; otherwise for reading and writing. Null on failure (the reason shown).
std::unique_ptr<CKibFile> OpenDataFile(const std::string& path, bool referenceMode,
                                       const SignatureFn& signature, platform::UserPrompt& prompt,
                                       platform::FileSystem& fs = platform::FileSystem::Default());

}  // namespace kibako::storage
