// kibako-sample: writes the sample data file to a path, for trying the program.
#include <cstdio>

#include "platform/user_prompt.h"
#include "ui/sample_data.h"

namespace {

class StderrPrompt final : public kibako::platform::UserPrompt {
 public:
  void Message(kibako::platform::MessageKind, std::string_view text) override {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  }
  kibako::platform::Answer Ask(const kibako::platform::Question& q) override { return q.defaultAnswer; }
  std::optional<std::string> AskFilePath(const kibako::platform::FilePathRequest&) override { return std::nullopt; }
};

}  // namespace

int main(int argc, char** argv) {
  // An option is never taken for a path: "--help" would otherwise become a data file.
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: kibako-sample PATH.KPM\n");
    return 2;
  }
  StderrPrompt prompt;
  return kibako::ui::MakeSampleDataFile(argv[1], prompt) ? 0 : 1;
}
