// A small data file of Japanese sample records, for trying the program and for the window tests.
#pragma once

#include <string>

#include "platform/user_prompt.h"

namespace kibako::ui {

// The number of records MakeSampleDataFile writes.
inline constexpr int kSampleRecordCount = 5;

// Creates a new data file at `path` (a .KPM path whose pair must not exist yet) holding
// kSampleRecordCount text records in this order: a longer body with a date keyword (ESC +
// YYYYMMDD), a short list, a record with two attachments (the file one is written into the
// attachment folder), a body with a TAB and half-width katakana, and plain ASCII text. False when
// the file could not be made (the reason went through `prompt`).
bool MakeSampleDataFile(const std::string& path, platform::UserPrompt& prompt);

}  // namespace kibako::ui
