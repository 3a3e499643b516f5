// The steps that the commands of kibako-cli share: finding and opening the data file, checking a
// record number, taking a record, reading an input file, and turning the outcome into an exit
// code.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "platform/profile_store.h"
#include "storage/kib_file.h"
#include "storage/maintenance.h"

namespace kibako::cli {

// How the tool signs a text record: the same builder for its own saves and for the engine's
// rebuilds and conversions.
const storage::SignatureFn& RecordSignature();

// Shows `text` as an error (the command has failed).
void Error(CommandContext& ctx, const std::string& text);

// The exit code of a command. A failure that the engine reported without a message still gets
// one ("<command> を完了できませんでした"), so that exit code 1 always comes with a reason on the
// error stream. A warning or error shown earlier also makes it 1.
int Finish(CommandContext& ctx, bool ok, std::string_view command);

// The main file of the pair a FILE argument names, after checking that it exists (a missing file
// gets the program's file-not-found message).
std::optional<std::string> ExistingMainFile(CommandContext& ctx, const std::string& file);

// Opens the data file the way the program does. Not in reference mode, a main file without
// write permission is refused with a message. Null on failure (the reason shown).
std::unique_ptr<storage::CKibFile> OpenFile(CommandContext& ctx, const std::string& file, bool referenceMode);

// The record number given, when the file holds such a record; otherwise the message and nullopt.
std::optional<uint16_t> CheckedNumber(CommandContext& ctx, storage::CKibFile& file, int64_t number);

// Makes record `number` current and takes its record lock, refusing a record that another user
// is editing. The lock is released by UnlockRecord or when the file is closed.
bool TakeRecord(CommandContext& ctx, storage::CKibFile& file, uint16_t number);

// Reads a whole file (or the input stream for "-") as it is; a directory or a file error is
// reported.
bool ReadSource(CommandContext& ctx, const std::string& path, std::string* out);

// The profile store of the program's settings under ctx.profileRoot (the default root when
// empty).
platform::ProfileStore SettingsStore(const CommandContext& ctx);

}  // namespace kibako::cli
