// Runs the built kibako-cli executable with arguments and an input text, capturing its exit code,
// output and error output.
#pragma once

#include <optional>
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

// Sets an environment variable for as long as the object lives (the tool that RunCli starts
// inherits it) and puts the old value back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace kibako::testing
