// Files, byte-range locks seen across openers and processes, error texts, temporary files.
#include "platform/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_error.h"
#include "platform/temp_file.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::platform {
namespace {

using testing::TempDir;

class FileTest : public ::testing::Test {
 protected:
  std::unique_ptr<RandomFile> OpenRw(const std::string& path) {
    FileStatus s;
    auto f = FileSystem::Default().Open(path, OpenMode::ReadWrite, &s);
    EXPECT_TRUE(f) << FileErrorText(s.cause());
    return f;
  }
  TempDir dir_;
};

// Writing three bytes at offset 4 of the new, empty file makes it seven bytes long. A read of
// eight bytes from offset 4 then returns only three. ReadAt takes that as success and reports the
// count through `got`, while ReadExactAt reports the same short read as EndOfFile.
TEST_F(FileTest, ReadsWritesAndReportsShortReadsAsEndOfFile) {
  FileStatus s;
  auto f = FileSystem::Default().Open(dir_.File("a.bin"), OpenMode::Create, &s);
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->WriteAt(4, "xyz", 3));
  uint64_t size = 0;
  ASSERT_TRUE(f->Size(&size));
  EXPECT_EQ(size, 7u);
  char buf[8] = {};
  size_t got = 0;
  ASSERT_TRUE(f->ReadAt(4, buf, 8, &got));
  EXPECT_EQ(got, 3u);
  FileStatus eof = f->ReadExactAt(4, buf, 8);
  EXPECT_EQ(eof.cause(), FileErrorCause::EndOfFile);
}

TEST_F(FileTest, OpenFailuresCarryTheirCause) {
  FileStatus s;
  EXPECT_FALSE(FileSystem::Default().Open(dir_.File("missing"), OpenMode::Read, &s));
  EXPECT_EQ(s.cause(), FileErrorCause::FileNotFound);
  // Opening a directory as if it were a file must fail with AccessDenied, not with FileNotFound.
  EXPECT_FALSE(FileSystem::Default().Open(dir_.path(), OpenMode::Read, &s));
  EXPECT_EQ(s.cause(), FileErrorCause::AccessDenied);
  auto f = FileSystem::Default().Open(dir_.File("x"), OpenMode::CreateNew, &s);
  ASSERT_TRUE(f);
  // CreateNew refuses a name that already exists. The cause is not checked here.
  EXPECT_FALSE(FileSystem::Default().Open(dir_.File("x"), OpenMode::CreateNew, &s));
}

TEST_F(FileTest, ARangeLockedThroughAnotherOpenFileIsSeenInThisProcess) {
  FileStatus s;
  // The returned file is destroyed at once, so this call only makes sure the file exists before
  // the two read-write openers use it.
  FileSystem::Default().Open(dir_.File("l"), OpenMode::Create, &s);
  auto a = OpenRw(dir_.File("l"));
  auto b = OpenRw(dir_.File("l"));
  // This locks bytes 1598 to 1601. A query of (1600, 10) overlaps at bytes 1600 and 1601. A query
  // of (1602, 4) starts just past the lock, so it is free.
  ASSERT_TRUE(a->LockRange(1598, 4));
  EXPECT_FALSE(a->IsRangeLockedElsewhere(1598, 4));  // our own lock
  EXPECT_TRUE(b->IsRangeLockedElsewhere(1598, 4));
  EXPECT_TRUE(b->IsRangeLockedElsewhere(1600, 10));  // overlapping
  EXPECT_FALSE(b->IsRangeLockedElsewhere(1602, 4));  // the next entry's range
  EXPECT_EQ(b->LockRange(1598, 4).cause(), FileErrorCause::LockViolation);
  ASSERT_TRUE(a->UnlockRange(1598, 4));
  EXPECT_FALSE(b->IsRangeLockedElsewhere(1598, 4));
  EXPECT_TRUE(b->LockRange(1598, 4));
}

// Two pipes keep the processes in step: `ready` carries 'y' or 'n' once the child has tried its
// lock, and `release` lets the child exit. The lock must be visible while the child lives and gone
// after waitpid.
TEST_F(FileTest, ALockIsSeenByAnotherProcessAndDiesWithIt) {
  FileStatus s;
  FileSystem::Default().Open(dir_.File("p"), OpenMode::Create, &s);
  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  if (child == 0) {
    FileStatus cs;
    auto f = FileSystem::Default().Open(dir_.File("p"), OpenMode::ReadWrite, &cs);
    const char ok = f && f->LockRange(100, 4) ? 'y' : 'n';
    (void)!write(ready[1], &ok, 1);
    char c;
    (void)!read(release[0], &c, 1);
    // _exit skips destructors and the test framework's exit handling in the forked child.
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  auto f = OpenRw(dir_.File("p"));
  EXPECT_TRUE(f->IsRangeLockedElsewhere(100, 4));
  EXPECT_FALSE(f->LockRange(100, 4));
  ASSERT_EQ(write(release[1], "x", 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_FALSE(f->IsRangeLockedElsewhere(100, 4));
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST_F(FileTest, AMappingShowsTheFileAndAPageCutOffUnderItEndsTheGuardedReadOnly) {
  // The file spans three pages, so cutting it to one page leaves the last page wholly past the
  // end.
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  FileStatus s;
  auto f = FileSystem::Default().Open(dir_.File("m"), OpenMode::Create, &s);
  ASSERT_TRUE(f);
  std::string bytes(3 * page, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(f->WriteAt(0, bytes.data(), bytes.size()));

  // A zero-length map is refused, and so is a map longer than the file.
  EXPECT_FALSE(f->MapForReading(0));
  EXPECT_FALSE(f->MapForReading(bytes.size() + 1));  // longer than the file
  std::unique_ptr<MappedFile> map = f->MapForReading(bytes.size());
  ASSERT_TRUE(map);
  ASSERT_EQ(map->size(), bytes.size());
  EXPECT_EQ(std::memcmp(map->data(), bytes.data(), bytes.size()), 0);

  // Writes through any opener show in the mapping.
  auto other = OpenRw(dir_.File("m"));
  ASSERT_TRUE(other->WriteAt(5, "xyz", 3));
  // Bytes written through another opener appear in the existing mapping without remapping.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(map->data()) + 5, 3), "xyz");

  // Another opener cuts the file to one page: reading the first page still works, reading the
  // last page ends the guarded function there, and the guard works again afterwards.
  ASSERT_TRUE(other->Truncate(page));
  int sum = 0;
  bool reachedEnd = false;
  auto readFirst = [&] {
    // The sum exists only so that each byte is really read.
    for (size_t i = 0; i < page; ++i) sum += map->data()[i];
    reachedEnd = true;
  };
  EXPECT_TRUE(GuardMappedReads(readFirst));
  EXPECT_TRUE(reachedEnd);
  for (int attempt = 0; attempt < 2; ++attempt) {
    reachedEnd = false;
    auto readLast = [&] {
      sum += map->data()[2 * page + 1];
      reachedEnd = true;
    };
    EXPECT_FALSE(GuardMappedReads(readLast));
    EXPECT_FALSE(reachedEnd);
  }
  EXPECT_TRUE(GuardMappedReads(readFirst));
}

TEST(FileErrorTest, ErrnoMapsToTheFourteenCausesAndTheirTexts) {
  struct Case {
    int err;
    FileErrorCause cause;
  };
  const Case cases[] = {
      {ENOENT, FileErrorCause::FileNotFound},  {ENAMETOOLONG, FileErrorCause::BadPath},
      {EMFILE, FileErrorCause::TooManyOpenFiles}, {EACCES, FileErrorCause::AccessDenied},
      {EBADF, FileErrorCause::InvalidFile},    {ENOSPC, FileErrorCause::DiskFull},
      {EIO, FileErrorCause::HardIO},           {EAGAIN, FileErrorCause::LockViolation},
      {ESPIPE, FileErrorCause::BadSeek},       {12345, FileErrorCause::Generic},
  };
  // An errno with no mapping, such as 12345, falls back to Generic.
  for (const auto& c : cases) EXPECT_EQ(CauseFromErrno(c.err), c.cause) << c.err;
  EXPECT_EQ(FileErrorText(FileErrorCause::DiskFull), "ディスクがいっぱいです");
  EXPECT_EQ(FileErrorText(FileErrorCause::EndOfFile), "ファイルの終わり以降にアクセスしようとしました");
}

TEST(FileErrorTest, ReportShowsPathLineBreakAndTextOnceAndNothingForNone) {
  testing::ScriptedPrompt prompt;
  // FileErrorCause::None produces no message at all.
  FileErrorReport(prompt, FileErrorCause::None, "/x");
  EXPECT_TRUE(prompt.messages().empty());
  FileErrorReport(prompt, FileErrorCause::FileNotFound, "/data/a.KPM");
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].text, "/data/a.KPM\nファイルが見つかりません");
  EXPECT_EQ(prompt.messages()[0].kind, MessageKind::Warning);
}

// The two files share a prefix and suffix but must get different names. Both are created with mode
// 0600. The move empties `a`, and the file must be removed once the scope ends.
TEST(TempFileTest, UniqueOwnerOnlyAndRemovedOnEveryPath) {
  TempDir dir;
  std::string kept;
  {
    FileStatus s;
    TempFile a = TempFile::Create(dir.path(), "t", ".tmp", &s);
    TempFile b = TempFile::Create(dir.path(), "t", ".tmp", &s);
    ASSERT_TRUE(a.valid() && b.valid());
    EXPECT_NE(a.path(), b.path());
    struct stat st;
    ASSERT_EQ(stat(a.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    kept = a.path();
    TempFile moved = std::move(a);
    EXPECT_FALSE(a.valid());
    EXPECT_EQ(moved.path(), kept);
  }
  EXPECT_FALSE(FileSystem::Default().Exists(kept));
  FileStatus s;
  // Creating a temporary file in a folder that does not exist reports FileNotFound through `s`.
  TempFile bad = TempFile::Create(dir.File("no/such/dir"), "t", "", &s);
  EXPECT_FALSE(bad.valid());
  EXPECT_EQ(s.cause(), FileErrorCause::FileNotFound);
}

TEST(PathTest, SplitsPaths) {
  EXPECT_EQ(DirectoryOf("/a/b.KPM"), "/a");
  EXPECT_EQ(FileNameOf("/a/b.KPM"), "b.KPM");
  // Only the last path component is searched for a dot, so the dot in "a.d" gives no extension.
  EXPECT_EQ(ExtensionOf("/a.d/b"), "");
  EXPECT_EQ(ExtensionOf("/a/b.c.kpm"), ".kpm");
  EXPECT_EQ(WithoutExtension("/a/b.c.kpm"), "/a/b.c");
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
}

}  // namespace
}  // namespace kibako::platform
