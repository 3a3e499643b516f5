// Runs the built kibako-cli executable with arguments and an input text, capturing its exit code,
// output and error output.
#pragma once

#include <string>
#include <vector>

namespace kibako::testing {

struct CliResult {
  int exitCode = -1;  // -1 when the process did not end normally
  std::string out;
  std::string err;
};

// Runs the executable at KIBAKO_CLI_PATH with `args`, `input` on its standard input and USER set
// to "tester"; waits for it to end.
CliResult RunCli(const std::vector<std::string>& args, const std::string& input = {});

}  // namespace kibako::testing
