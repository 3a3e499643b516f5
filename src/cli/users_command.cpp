// kibako-cli users: who uses a data file, read from its share file without registering.
#include <vector>

#include "app/share_session.h"
#include "cli/command_support.h"
#include "cli/record_json.h"
#include "platform/file_error.h"

namespace kibako::cli {

int UsersCommand(CommandContext& ctx, const std::string& file, bool json) {
  // A missing main file returns kExitFailure directly, without going through Finish.
  const auto main = ExistingMainFile(ctx, file);
  if (!main) return kExitFailure;
  std::vector<app::ShareSlot> users;
  // The share file is read into users without registering this process. A failed status is
  // reported to the prompt and the command finishes as failed.
  if (platform::FileStatus s = app::ListShareUsers(*main, &users, ctx.fs); !s) {
    platform::FileErrorReport(ctx.prompt, s);
    return Finish(ctx, false, "users");
  }
  if (json) {
    Json list = Json::array();
    // Each user becomes one {"slot", "name"} object in list order, and no users yields an empty
    // array.
    for (const app::ShareSlot& user : users) list.push_back(Json{{"slot", user.slot}, {"name", user.name}});
    ctx.out << DumpJson(list) << '\n';
  } else {
    for (const app::ShareSlot& user : users) ctx.out << user.name << '\n';
  }
  return Finish(ctx, true, "users");
}

}  // namespace kibako::cli
