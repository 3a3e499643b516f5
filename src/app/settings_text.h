// Settings as text, for the command-line tool's "config get|set SECTION VALUE [NEW]".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/settings.h"

namespace kibako::app {

// The text of a value. A known setting (one of AllSettings, names matched without regard to ASCII
// case) gives the value the program would use: its default when absent, ints and colours in
// decimal, strings as UTF-8 text (CP932 data in its kept form). Any other name gives the stored
// value (an int in decimal, a string as stored), or nullopt when there is none.
std::optional<std::string> GetSettingText(const platform::ProfileStore& store,
                                          std::string_view section, std::string_view name,
                                          const SystemColors& system = {});

struct SetSettingResult {
  std::string refusal;          // the reason the text was refused; empty when accepted
  platform::FileStatus status;  // the store's write status when accepted
  bool ok() const { return refusal.empty() && status.ok(); }
};

// Stores a value given as text. A known int or colour setting takes a decimal integer (or "0x"
// and hexadecimal digits) within its accepted values; a known CP932 data string takes UTF-8 text
// whose characters CP932 holds (or escaped bytes U+F700..U+F7FF); a known program string takes
// the text as it stands. Known settings are written with their own spelling. Any other name keeps
// the type of the value stored under it (an int must be given as an integer); a new one is
// stored as a string.
SetSettingResult SetSettingText(platform::ProfileStore& store, std::string_view section,
                                std::string_view name, std::string_view text);

}  // namespace kibako::app
