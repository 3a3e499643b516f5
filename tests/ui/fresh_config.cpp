// Every run of a front-end test program starts from empty settings: a private folder made before
// main and removed at exit stands for the user's configuration folder, so that nothing a run
// stores (a rank, a recent file, a window position) reaches the next run.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

struct FreshConfig {
  FreshConfig() {
    const char* tmp = ::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kibako-ui-config.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    dir = pattern;
    ::setenv("KIBAKO_CONFIG_HOME", dir.c_str(), 1);
  }
  ~FreshConfig() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};

const FreshConfig fresh;

}  // namespace
