// Copying records of one data file to the end of another, chains and entries byte for byte, with
// the guarded chain walk and the attachment-list helpers that copying and rebuilding share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/user_prompt.h"
#include "storage/attachment_list.h"
#include "storage/kib_file.h"
#include "storage/main_file_format.h"

namespace kibako::storage {

// How a walk of one record's chain ended.
enum class ChainStatus {
  Ok,             // the chain ended with a next number of 0
  Stopped,        // the visitor asked to stop
  BadFirstBlock,  // the first block is 0 or not a block of the file
  Damaged,        // a link that the engine's chain guard refuses (past the last block, or one
                  // that could loop), a used count outside 1..976, or a block after the first
                  // that starts a record
  ReadFailed,     // a read failed (already shown through FileErrorReport)
};

// Walks the chain that starts at firstBlock, handing each block and its number to visit (which
// returns false to stop). Shows nothing but the file errors of failed reads; *problemBlock
// receives the block at fault for BadFirstBlock and Damaged. With direct, blocks are read
// without the cache. With cutSelfReference, a block whose next number is its own is shown the
// self-reference message and handed over with next 0, ending the chain there.
ChainStatus WalkRecordChain(CKibMainFile& main, uint32_t firstBlock, bool direct, bool cutSelfReference,
                            const std::function<bool(const Block& block, uint32_t number)>& visit,
                            uint32_t* problemBlock);
// Shows the message of BadFirstBlock or Damaged (nothing for the other results).
void ReportChainStatus(CKibMainFile& main, ChainStatus status, uint32_t problemBlock);


// The path of a folder attachment: folder + the name converted to UTF-8. Empty when the name is
// empty, "." or "..", or holds a "/" or "\" (a name in a record must never reach outside the
// folder).
std::string AttachmentFilePath(const std::string& folder, std::string_view cp932Name);

// The k-th alternative of an attachment name (k >= 2): "name(k).ext", or "name(k)" without an
// extension. CP932 in and out.
std::string NumberedAttachmentName(std::string_view cp932Name, int k);

// Copies record `number` of source to the end of target: its blocks laid out consecutively from
// the target's block count, next numbers renumbered, flags, used counts and data as they are;
// then its entry as it is (hashes, signature, deleted mark) with the new first block. The
// target's count grows by one. A damaged source chain (a link past the source's last block, a
// loop) fails with a message; blocks already appended stay unreferenced and no entry is written.
bool CopyRecordRaw(CKibFile& source, uint16_t number, CKibFile& target);

// Whether another running instance shows this data file in its window (the target must not be
// one of those). The program asks its instance directory; tests and the tool answer as they like.
using OpenElsewhereFn = std::function<bool(const std::string& mainPath)>;

// The command: copies every record of the source's current view, in view order, to the end of
// the data file at targetPath, after the checks and the confirmation (targetPath empty: asked
// with the file dialog). Refuses the source itself, a target that openElsewhere names, and a
// target that is not a current data file. Records whose folder attachments all copy under their
// own names are copied raw; when a name is taken in the target's attachment folder, the file is
// copied as "name(2).ext" (or the next free number) and the record is written anew with the
// changed list, fresh keyword hashes, its signature and its deleted mark. Stops at the first
// failure; records appended before stay. Messages go through the source's prompt.
bool AppendViewTo(CKibFile& source, const std::string& targetPath, const OpenElsewhereFn& openElsewhere);

}  // namespace kibako::storage
