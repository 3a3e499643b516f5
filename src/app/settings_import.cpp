// The import of older versions' settings.
#include "app/settings_import.h"

#include <string>

#include "app/settings.h"
#include "app/settings_messages.h"
#include "platform/file_error.h"

namespace kibako::app {

namespace {

using platform::Profile;
using platform::ProfileStore;

// "Job" and four decimal digits: the name of one command's key bindings.
bool IsKeyCustName(std::string_view name) {
  // Case is ignored for the three letters by setting bit 0x20, so "JOB0123" and "job0123" both
  // match, while the four digits are checked as they stand. For example, "Job1204" passes, but
  // "Job12a4" and "Job123" fail.
  if (name.size() != 7) return false;
  for (size_t i = 0; i < 3; ++i) {
    if ((name[i] | 0x20) != "job"[i]) return false;
  }
  for (size_t i = 3; i < 7; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

// Copies the colours and key bindings present in `old` into `target`; returns how many.
int CopyColorsAndKeys(const Profile& old, Profile& target) {
  int copied = 0;
  // Each of the seven colours found in `old` is moved into `target` with its stored value and
  // type, and is counted.
  for (const ColorSetting* c : {&kColorText, &kColorTextBk, &kColorCr, &kColorBlockText,
                                &kColorBlockBk, &kColorMarkText, &kColorMarkBk}) {
    if (auto v = old.Get(c->section, c->name)) {
      target.Set(c->section, c->name, std::move(*v));
      ++copied;
    }
  }
  // Only names of the form Job plus four digits are copied. Any other value in the section is left
  // behind.
  for (const std::string& name : old.Values(kKeyCustSection)) {
    if (!IsKeyCustName(name)) continue;
    if (auto v = old.Get(kKeyCustSection, name)) {
      target.Set(kKeyCustSection, name, std::move(*v));
      ++copied;
    }
  }
  return copied;
}

// The contents of an older key, as it stands and with the blank.
std::vector<Profile> OlderKeyContents(const std::string& root, std::string_view key) {
  std::vector<Profile> out;
  // The key as it stands comes first, so its snapshot is tried before that of the spelling with
  // the trailing blank.
  for (const std::string& k : {std::string(key), std::string(key) + " "}) {
    if (ProfileStore::Exists(root, k)) out.push_back(ProfileStore(root, k).Snapshot());
  }
  return out;
}

}  // namespace

ImportOutcome ImportOlderSettings(ProfileStore& settings, platform::UserPrompt& prompt) {
  // A read before taking the store's write: once GotOld is set, nothing is locked or written.
  if (ReadInt(settings, kOptGotOld) != 0) return ImportOutcome::AlreadyDone;
  ImportOutcome outcome = ImportOutcome::NothingFound;
  const platform::FileStatus s = settings.Update([&](Profile& p) {
    // GotOld is read again under Update, since another process may have set it after the read
    // above. This is the one path that returns false, having changed nothing.
    if (ReadInt(p, kOptGotOld) != 0) {
      outcome = ImportOutcome::AlreadyDone;
      return false;
    }
    // GotOld is set before the older keys are looked at, so it is stored even when nothing is
    // found, and the import is not tried again.
    WriteInt(p, kOptGotOld, 1);
    for (const Profile& old : OlderKeyContents(settings.root(), kVer8SettingsKey)) {
      // Ver.8 counts as found by a non-empty File1 alone. The copy count is not checked, so
      // FromVer8 is reported even when the key held no colours or bindings.
      if (!old.GetString(kRecentFileListSection, "File1", "").empty()) {
        CopyColorsAndKeys(old, p);
        outcome = ImportOutcome::FromVer8;
        return true;
      }
    }
    for (const Profile& old : OlderKeyContents(settings.root(), k95SettingsKey)) {
      // The 95 key counts only when at least one value was copied. A spelling that holds none
      // falls through to the next.
      if (CopyColorsAndKeys(old, p) > 0) {
        outcome = ImportOutcome::From95;
        return true;
      }
    }
    outcome = ImportOutcome::NothingFound;
    return true;
  });
  // The messages follow the write: when it fails, the failure is reported and no import message is
  // shown.
  if (!s) {
    platform::FileErrorReport(prompt, s);
    return ImportOutcome::WriteFailed;
  }
  if (outcome == ImportOutcome::FromVer8) {
    prompt.Message(platform::MessageKind::Information, kImportedFromVer8);
  } else if (outcome == ImportOutcome::From95) {
    prompt.Message(platform::MessageKind::Information, kImportedFrom95);
  }
  return outcome;
}

}  // namespace kibako::app
