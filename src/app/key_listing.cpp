// The key listing file.
#include "app/key_listing.h"

#include "app/command_messages.h"
#include "app/settings.h"
#include "platform/cp932.h"
#include "platform/temp_file.h"
#include "platform/text_format.h"

namespace kibako::app {

std::string KeyListingText(const CUmeCmd& bindings) {
  std::string text;
  for (const CommandInfo& c : CommandTable()) {
    std::string line = platform::Printf("%03d", c.listNumber);
    line += "\t";
    line += c.name;
    line += "\t" + BindingName(bindings.Binding(c.listNumber, 0));
    line += "\t" + BindingName(bindings.Binding(c.listNumber, 1));
    line += "\t" + platform::Printf(cmdmsg::kListingTag, c.id);
    line += "\r\n";
    // Names and key names are all within the code page; the lossy form only guards the file.
    text += platform::Utf8ToCp932Lossy(line);
  }
  return text;
}

platform::FileStatus WriteKeyListingFile(const CUmeCmd& bindings, const std::string& path,
                                         platform::FileSystem& fs) {
  platform::FileStatus s;
  // A bare file name lies in the working folder, not in the temporary folder the empty
  // directory would mean: the rename must stay on one file system.
  std::string folder = platform::DirectoryOf(path);
  if (folder.empty()) folder = ".";
  platform::TempFile temp = platform::TempFile::Create(folder, ".kibako-keys-", ".tmp", &s);
  if (!temp.valid()) return s;
  {
    auto out = fs.Open(temp.path(), platform::OpenMode::ReadWrite, &s);
    if (!out) return s;
    const std::string bytes = KeyListingText(bindings);
    if (!(s = out->WriteAt(0, bytes.data(), bytes.size())) || !(s = out->Sync())) return s;
  }
  if (!(s = fs.Rename(temp.path(), path))) return s;
  temp.Release();
  fs.SyncDirectoryOf(path);  // the listing is in place; a failed directory sync loses nothing
  return {};
}

bool WriteKeyListing(const CUmeCmd& bindings, platform::UserPrompt& prompt, platform::ProfileStore& store,
                     platform::FileSystem& fs) {
  platform::FilePathRequest request;
  request.save = true;
  request.title = cmdmsg::kListingTitle;
  request.filter = cmdmsg::kListingFilter;
  request.initialPath = ReadString(store, kWriteTextFilePath);
  const std::optional<std::string> path = prompt.AskFilePath(request);
  if (!path || path->empty()) return false;
  // The folder is remembered even when the write fails: the user chose it.
  WriteString(store, kWriteTextFilePath, platform::DirectoryOf(*path));
  const platform::FileStatus s = WriteKeyListingFile(bindings, *path, fs);
  if (!s) {
    platform::FileErrorReport(prompt, s);
    return false;
  }
  return true;
}

}  // namespace kibako::app
