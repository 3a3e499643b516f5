// The favourite commands in the profile.
#include "app/favorites.h"

#include "app/command_table.h"
#include "app/settings.h"

namespace kibako::app {

namespace {

// Every lookup and write in this file passes through this check first. A list number outside 0 to
// kCommandCount - 1 is never turned into a value name. Reads then give false, and writes give a
// default status with nothing written.
bool InRange(int listNumber) { return listNumber >= 0 && listNumber < kCommandCount; }

std::string ValueName(int listNumber) { return MyMenuValueName(RowOf(listNumber)); }

}  // namespace

bool IsFavorite(const platform::Profile& profile, int listNumber) {
  // A value that was never written reads as the default 0, so such a command is not a favourite.
  return InRange(listNumber) && profile.GetInt(kMyMenuSection, ValueName(listNumber), 0) != 0;
}

bool IsFavorite(const platform::ProfileStore& store, int listNumber) {
  return InRange(listNumber) && store.GetInt(kMyMenuSection, ValueName(listNumber), 0) != 0;
}

std::vector<int> FavoriteCommands(const platform::Profile& profile) {
  std::vector<int> list;
  for (int n = 0; n < kCommandCount; ++n) {
    if (IsFavorite(profile, n)) list.push_back(n);
  }
  return list;
}

std::vector<int> FavoriteCommands(const platform::ProfileStore& store) {
  // Takes a snapshot of the store and runs the profile overload on it.
  return FavoriteCommands(store.Snapshot());
}

platform::FileStatus SetFavorite(platform::ProfileStore& store, int listNumber, bool favorite) {
  if (!InRange(listNumber)) return {};
  return store.SetInt(kMyMenuSection, ValueName(listNumber), favorite ? 1 : 0);
}

platform::FileStatus ToggleFavorite(platform::ProfileStore& store, int listNumber, bool* nowFavorite) {
  if (!InRange(listNumber)) return {};
  bool next = false;
  // The read and the write both run inside one Update on the same profile, so the new state
  // depends on the value stored at that moment.
  const platform::FileStatus s = store.Update([&](platform::Profile& p) {
    next = !IsFavorite(p, listNumber);
    p.SetInt(kMyMenuSection, ValueName(listNumber), next ? 1 : 0);
    return true;
  });
  // When the update fails, the caller gets the state read back from the store rather than the
  // intended `next`.
  if (nowFavorite) *nowFavorite = s ? next : IsFavorite(store, listNumber);
  return s;
}

}  // namespace kibako::app
