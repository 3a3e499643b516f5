// The command line of kibako-cli: subcommands, their options, and the exit codes of usage errors.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace kibako::cli {

// Parses `args` (without the program name) and runs the command they name. Returns 0 on success,
// 1 when the command failed (the reason written to `err`), 2 on a usage error (the parser's
// message written to `err`). --help prints the usage to `out` and returns 0.
int RunCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace kibako::cli
