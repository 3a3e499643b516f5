// The text forms of a record body on its way into and out of encryption, and the password as the
// tool takes it from a line of input.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/record_input.h"

namespace kibako::cli {

// The plain text the program encrypts for a stored text body: the body laid out in the editor's
// lines, joined with the line ends those lines hold (CR, whether the body had CR LF, CR or LF)
// and without the fillers after TABs. The editor's loading rules apply (NUL and stray bytes
// become 0x02, 0x1A ends the text). nullopt when the editor cannot hold the whole body.
std::optional<std::string> PlainTextForEncryption(std::string_view storedBody);

// The stored form of decrypted plain text as the program saves it after loading it into its
// editor: every line end as CR LF, the same loading rules. nullopt when the editor cannot hold
// the whole text.
std::optional<std::string> StoredBodyFromPlainText(std::string_view plain);

// Plain text for display: CR LF and lone CR become LF, CP932 decoded to UTF-8 (bytes without a
// CP932 meaning become U+FFFD).
std::string PlainTextForDisplay(std::string_view plain);

// The longest first line read for a password; anything longer is refused as too long anyway.
inline constexpr size_t kMaxPasswordLineBytes = 4096;

// A password from the first line of its input (the line end already removed; a final CR and a
// leading UTF-8 byte-order mark are dropped here): UTF-8 converted to CP932. Refused: invalid
// UTF-8 or a character without a CP932 form, fewer than 4 bytes ("パスワードは４文字以上に
// してください", as the program's dialog says), more than 32 bytes.
Converted PasswordFromLine(std::string_view line);

}  // namespace kibako::cli
