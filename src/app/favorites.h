// The favourite commands: the values `Cmd#%d` of section `MyMenu`, named by the command's first
// row in the table (twice its list number); a non-zero value marks a favourite.
#pragma once

#include <vector>

#include "platform/file_error.h"
#include "platform/profile_store.h"

namespace kibako::app {

bool IsFavorite(const platform::Profile& profile, int listNumber);
bool IsFavorite(const platform::ProfileStore& store, int listNumber);

// The list numbers of the favourite commands, in table order.
std::vector<int> FavoriteCommands(const platform::Profile& profile);
std::vector<int> FavoriteCommands(const platform::ProfileStore& store);

// Registers (1) or removes (0) a favourite by writing its value. List numbers out of range are
// refused with an ok status and nothing written.
platform::FileStatus SetFavorite(platform::ProfileStore& store, int listNumber, bool favorite);
// Registers a command that is not a favourite and removes one that is, deciding on the value
// stored at the moment of the write. `*nowFavorite` (when given) receives the new state.
platform::FileStatus ToggleFavorite(platform::ProfileStore& store, int listNumber,
                                    bool* nowFavorite = nullptr);

}  // namespace kibako::app
