// Running the kibako-cli executable from tests.
#include "cli/cli_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/temp_file.h"
#include "support/temp_dir.h"

// The parent's environment, copied into the child's below.
extern char** environ;

namespace kibako::testing {

CliResult RunCli(const std::vector<std::string>& args, const std::string& input) {
  CliResult result;
  platform::FileStatus s;
  // The child's three standard streams go through temporary files. The input is written before the
  // spawn, and the outputs are read after the child ends.
  platform::TempFile in = platform::TempFile::Create("", "cli-in-", "", &s);
  platform::TempFile out = platform::TempFile::Create("", "cli-out-", "", &s);
  platform::TempFile err = platform::TempFile::Create("", "cli-err-", "", &s);
  if (!in.valid() || !out.valid() || !err.valid()) {
    ADD_FAILURE() << "cannot create the files of the child's streams";
    return result;
  }
  WriteFileBytes(in.path(), input);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The file actions open each temporary file on descriptor 0, 1 or 2 in the child only.
  posix_spawn_file_actions_addopen(&actions, 0, in.path().c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.path().c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.path().c_str(), O_WRONLY | O_TRUNC, 0);

  std::vector<std::string> argStrings{KIBAKO_CLI_PATH};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into argStrings, which must stay alive until posix_spawn has returned.
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The registrant defaults to $USER; a fixed one keeps the results independent of who runs them.
  std::vector<std::string> envStrings{"USER=tester"};
  for (char** e = environ; *e != nullptr; ++e) {
    // Every USER entry of the parent is dropped, so the one set above is the only one.
    if (std::strncmp(*e, "USER=", 5) != 0) envStrings.emplace_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawn reports failure through its return value, not errno, hence strerror(rc).
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(rc);
    return result;
  }
  int status = 0;
  // Waits again when a signal interrupts waitpid.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child that did not exit normally leaves exitCode at -1.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = ReadFileBytes(out.path());
  result.err = ReadFileBytes(err.path());
  return result;
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
  // The old value is kept only if the variable was set, so the destructor can tell unsetting apart
  // from restoring.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  ::setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    ::setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

}  // namespace kibako::testing
