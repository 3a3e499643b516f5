// errno to file-error cause mapping and the file error message.
#include "platform/file_error.h"

#include <cerrno>

#include "platform/user_prompt.h"

namespace kibako::platform {

// Several errno values share one cause. For example, EEXIST from a CreateNew open reports
// AccessDenied, and any value not listed falls to Generic. 0 maps to None, so
// FileStatus::FromErrno(0, path) yields a status whose ok() is true.
FileErrorCause CauseFromErrno(int err) {
  switch (err) {
    case 0:
      return FileErrorCause::None;
    case ENOENT:
      return FileErrorCause::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
      return FileErrorCause::BadPath;
    case EMFILE:
    case ENFILE:
      return FileErrorCause::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
      return FileErrorCause::AccessDenied;
    case EBADF:
      return FileErrorCause::InvalidFile;
    case EBUSY:
      return FileErrorCause::RemoveCurrentDir;
    case EMLINK:
      return FileErrorCause::DirectoryFull;
    case ESPIPE:
    case EOVERFLOW:
      return FileErrorCause::BadSeek;
    case EIO:
    case ENXIO:
    case ENODEV:
      return FileErrorCause::HardIO;
    case ETXTBSY:
      return FileErrorCause::SharingViolation;
    // The would-block, deadlock and no-lock errors are all counted as LockViolation, the cause
    // that LockRange is documented to fail with.
    case EAGAIN:
    case EDEADLK:
    case ENOLCK:
      return FileErrorCause::LockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FileErrorCause::DiskFull;
    default:
      return FileErrorCause::Generic;
  }
}

// None gives the empty text, which FileErrorReport never shows because it returns first on None.
std::string_view FileErrorText(FileErrorCause cause) {
  switch (cause) {
    case FileErrorCause::None: return "";
    case FileErrorCause::Generic: return "何等かのエラーが発生しました";
    case FileErrorCause::FileNotFound: return "ファイルが見つかりません";
    case FileErrorCause::BadPath: return "不正なパス名です...";
    case FileErrorCause::TooManyOpenFiles:
      return "オープンされているファイルが多すぎます\n(CONFIG.SYS の FILES=xx の xx を増やして\nください)";
    case FileErrorCause::AccessDenied: return "ファイルへのアクセス権がありません";
    case FileErrorCause::InvalidFile: return "不正なファイルハンドルを使用しました";
    case FileErrorCause::RemoveCurrentDir: return "使用中のディレクトリは削除できません";
    case FileErrorCause::DirectoryFull: return "ディレクトリがいっぱいです";
    case FileErrorCause::BadSeek: return "シークエラーです";
    case FileErrorCause::HardIO: return "ハードウェアのエラーが発生しました";
    case FileErrorCause::SharingViolation:
      return "共有エラーです。(複数のソフトで同一のファイルにアクセスしようとしました)";
    case FileErrorCause::LockViolation:
      return "共有違反です。(ロックされているファイルにアクセスしようとしました)";
    case FileErrorCause::DiskFull: return "ディスクがいっぱいです";
    case FileErrorCause::EndOfFile: return "ファイルの終わり以降にアクセスしようとしました";
  }
  // Reached only for a value outside the enumerators, such as a cause cast from the int 99; that
  // value gets the Generic text.
  return "何等かのエラーが発生しました";
}

// The message is built in one allocation as path, line feed, reason. For example, "data/a.box"
// with FileNotFound shows that path on one line and the not-found text on the next.
void FileErrorReport(UserPrompt& prompt, FileErrorCause cause, std::string_view path) {
  if (cause == FileErrorCause::None) return;
  const std::string_view reason = FileErrorText(cause);
  std::string text;
  text.reserve(path.size() + 1 + reason.size());
  text.append(path).append(1, '\n').append(reason);
  prompt.Message(MessageKind::Warning, text);
}

}  // namespace kibako::platform
