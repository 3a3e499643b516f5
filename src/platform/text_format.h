// printf-style formatting into std::string, for the program's fixed message formats.
#pragma once

#include <string>

namespace kibako::platform {

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kibako::platform
