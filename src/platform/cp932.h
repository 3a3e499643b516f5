// The one place where Shift-JIS (code page 932) bytes and UTF-8 text are converted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kibako::platform {

// Decodes CP932 bytes to UTF-8. A byte sequence that code page 932 does not define becomes
// U+FFFD, one per byte (a lead byte with an invalid trail consumes only itself).
std::string Cp932ToUtf8(std::string_view cp932);

// Encodes UTF-8 text to CP932. Returns nullopt when a character has no CP932 form or the input
// is not valid UTF-8.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// As Utf8ToCp932, but every character without a CP932 form becomes `replacement`.
std::string Utf8ToCp932Lossy(std::string_view utf8, char replacement = '?');

// A program text (a UTF-8 literal) that the logic needs as CP932 data, such as the banner of the
// main file's header block. Requires: every character of `utf8` exists in CP932.
std::string Cp932Literal(std::string_view utf8);

}  // namespace kibako::platform
