// Appending records to another data file: the guarded chain walk, raw chain copies, and the
// attachment files that travel with their records.
#include "storage/append_records.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/byte_kind.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/temp_file.h"
#include "platform/text_format.h"
#include "storage/record_stream.h"
#include "storage/storage_messages.h"

namespace kibako::storage {

using platform::FileErrorCause;
using platform::FileErrorReport;
using platform::FileStatus;
using platform::MessageKind;

ChainStatus WalkRecordChain(CKibMainFile& main, uint32_t firstBlock, bool direct, bool cutSelfReference,
                            const std::function<bool(const Block& block, uint32_t number)>& visit,
                            uint32_t* problemBlock) {
  uint32_t unused = 0;
  uint32_t& problem = problemBlock != nullptr ? *problemBlock : unused;
  const uint32_t blockCount = main.BlockCount();
  if (firstBlock == 0 || firstBlock >= blockCount) {
    problem = firstBlock;
    return ChainStatus::BadFirstBlock;
  }
  ChainWalker walker(firstBlock, blockCount);
  uint32_t previous = firstBlock;
  Block block;
  while (walker.pending() != 0) {
    const uint32_t n = walker.pending();
    if (!(direct ? main.ReadBlockDirect(n, &block) : main.ReadBlock(n, &block))) return ChainStatus::ReadFailed;
    if (cutSelfReference && block.next == n) {
      main.prompt().Message(MessageKind::Warning, msg::kSelfReference);
      block.next = 0;
    }
    // A chain that runs into the start of a record has lost its own end; copying it would give
    // the copy a second record start.
    if (n != firstBlock && (block.flags & kFlagFirstBlock) != 0) {
      problem = previous;
      return ChainStatus::Damaged;
    }
    if (walker.Accept(block) == ChainWalker::Result::Error) {
      problem = walker.damagedBlock();
      return ChainStatus::Damaged;
    }
    if (!visit(block, n)) return ChainStatus::Stopped;
    previous = n;
  }
  return ChainStatus::Ok;
}

void ReportChainStatus(CKibMainFile& main, ChainStatus status, uint32_t problemBlock) {
  if (status == ChainStatus::BadFirstBlock) {
    main.prompt().Message(MessageKind::Warning,
                          platform::Printf(msg::kBadFirstBlock, main.path().c_str(), problemBlock));
  } else if (status == ChainStatus::Damaged) {
    main.ReportChainDamage(problemBlock);
  }
}

std::string AttachmentFilePath(const std::string& folder, std::string_view cp932Name) {
  if (cp932Name.empty() || cp932Name == "." || cp932Name == "..") return {};
  for (size_t i = 0; i < cp932Name.size(); ++i) {
    // A 0x5C may be the trail byte of a double-byte character; only a character of its own is
    // a folder separator.
    if (cp932Name[i] == '/' || platform::IsSingleByteCharAt(cp932Name, i, '\\')) return {};
  }
  const std::string name = platform::Cp932ToUtf8(cp932Name);
  if (name.find('/') != std::string::npos) return {};
  return platform::JoinPath(folder, name);
}

std::string NumberedAttachmentName(std::string_view cp932Name, int k) {
  size_t dot = std::string_view::npos;
  for (size_t i = 0; i < cp932Name.size(); i += platform::CharLengthAt(cp932Name, i)) {
    if (cp932Name[i] == '.') dot = i;
  }
  const std::string number = "(" + std::to_string(k) + ")";
  if (dot == std::string_view::npos || dot == 0) return std::string(cp932Name) + number;
  return std::string(cp932Name.substr(0, dot)) + number + std::string(cp932Name.substr(dot));
}

bool CopyRecordRaw(CKibFile& source, uint16_t number, CKibFile& target) {
  IndexEntry entry;
  if (!source.ReadEntry(number, &entry)) return false;
  const uint32_t first = target.BlockCount();
  if (first == 0) return false;  // not even a header block: not a data file to append to
  uint32_t b = first;
  bool writeFailed = false;
  uint32_t problem = 0;
  const ChainStatus status = WalkRecordChain(
      source.mainFile(), entry.firstBlock, false, false,
      [&](const Block& block, uint32_t) {
        Block copy = block;
        copy.next = block.next == 0 ? 0 : b + 1;
        if (!target.WriteBlockRaw(0, copy)) {
          writeFailed = true;
          return false;
        }
        ++b;
        return true;
      },
      &problem);
  if (status != ChainStatus::Ok) {
    ReportChainStatus(source.mainFile(), status, problem);
    return false;
  }
  if (writeFailed) return false;
  entry.firstBlock = first;
  if (!target.WriteEntry(0, entry)) return false;
  target.RefreshCount();
  return true;
}

namespace {

bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::equivalent(a, b, ec) && !ec) return true;
  auto normal = [](const std::string& p) {
    std::error_code e;
    fs::path canonical = fs::weakly_canonical(fs::absolute(p, e), e);
    return e ? fs::path(p).lexically_normal() : canonical;
  };
  return normal(a) == normal(b);
}

// Whether the main file at path is a data file of the current format; says why not.
bool CheckAppendTarget(const std::string& mainPath, platform::UserPrompt& prompt, platform::FileSystem& fs) {
  if (!fs.Exists(mainPath)) {
    FileErrorReport(prompt, FileErrorCause::FileNotFound, mainPath);
    return false;
  }
  uint16_t version = 0;
  if (!CKibFile::CheckDataFile(mainPath, nullptr, &version, fs)) {
    prompt.Message(MessageKind::Warning, platform::Printf(msg::kNotADataFile, mainPath.c_str()));
    return false;
  }
  FileStatus s;
  auto file = fs.Open(mainPath, platform::OpenMode::Read, &s);
  uint8_t head[kMagicOffset + kMagicSize] = {};
  const bool current = file && file->ReadExactAt(0, head, sizeof head).ok() &&
                       std::memcmp(head + kMagicOffset, kMagic, kMagicSize) == 0;
  if (version == kOldFormatVersion || !current) {
    prompt.Message(MessageKind::Warning, msg::kOldFormat);
    return false;
  }
  return true;
}

// Reads a record's header without a message for a damaged chain (the raw copy that follows
// reports it once).
ChainStatus ReadHeaderQuietly(CKibMainFile& main, uint32_t firstBlock, DataRecord* record, bool* complete) {
  HeaderParser parser(record);
  bool firstSeen = false;
  const ChainStatus status = WalkRecordChain(
      main, firstBlock, false, false,
      [&](const Block& block, uint32_t) {
        if (!firstSeen) {
          record->flags = block.flags;
          firstSeen = true;
        }
        parser.Feed(block.data.data(), block.used);
        return !parser.done();
      },
      nullptr);
  *complete = parser.done();
  return status;
}

// Writes the content after the end-of-header code of a chain into an open file.
bool ExtractBody(CKibMainFile& main, uint32_t firstBlock, platform::RandomFile& out) {
  bool inBody = false;
  uint64_t offset = 0;
  FileStatus written;
  uint32_t problem = 0;
  const ChainStatus status = WalkRecordChain(
      main, firstBlock, false, false,
      [&](const Block& block, uint32_t) {
        const uint8_t* p = block.data.data();
        size_t n = block.used;
        if (!inBody) {
          const void* end = std::memchr(p, kCodeEndOfHeader, n);
          if (end == nullptr) return true;
          const size_t skip = static_cast<const uint8_t*>(end) - p + 1;
          p += skip;
          n -= skip;
          inBody = true;
        }
        if (n == 0) return true;
        written = out.WriteAt(offset, p, n);
        offset += n;
        return written.ok();
      },
      &problem);
  if (!written) {
    FileErrorReport(main.prompt(), written);
    return false;
  }
  ReportChainStatus(main, status, problem);
  return status == ChainStatus::Ok;
}

class RecordAppender {
 public:
  RecordAppender(CKibFile& source, CKibFile& target)
      : source_(source),
        target_(target),
        prompt_(source.prompt()),
        fs_(source.fileSystem()),
        sourceFolder_(AttachmentFolderOf(source.paths().main)),
        targetFolder_(AttachmentFolderOf(target.paths().main)) {}

  bool Append(uint16_t number) {
    IndexEntry entry;
    if (!source_.ReadEntry(number, &entry)) return false;
    DataRecord record;
    bool complete = false;
    const ChainStatus status = ReadHeaderQuietly(source_.mainFile(), entry.firstBlock, &record, &complete);
    if (status == ChainStatus::ReadFailed) return false;
    if (!complete) return CopyRecordRaw(source_, number, target_);
    record.signature = entry.signature;

    std::vector<AttachmentEntry> list = ParseAttachmentList(record.attachments);
    std::vector<std::string> copied;
    bool renamed = false;
    bool ok = true;
    for (AttachmentEntry& a : list) {
      if (!a.IsFolderFile()) continue;
      std::string newName;
      std::string copiedPath;
      if (!CopyAttachment(a.name, &newName, &copiedPath)) {
        ok = false;
        break;
      }
      if (!copiedPath.empty()) copied.push_back(copiedPath);
      if (newName != a.name) {
        a.name = newName;
        renamed = true;
      }
    }
    if (ok) {
      if (renamed) {
        record.attachments = JoinAttachmentList(list);
        ok = WriteAnew(entry, record);
      } else {
        ok = CopyRecordRaw(source_, number, target_);
      }
    }
    // Files copied for a record that did not reach the target would belong to nothing.
    if (!ok) {
      for (const std::string& path : copied) fs_.Remove(path);
    }
    return ok;
  }

 private:
  // Copies one folder attachment; *newName is the name it has in the target folder, *copiedPath
  // the file made there ("" when nothing was copied: an unsafe name, or no such file in the
  // source folder, whose entry then travels as it is).
  bool CopyAttachment(const std::string& name, std::string* newName, std::string* copiedPath) {
    *newName = name;
    const std::string from = AttachmentFilePath(sourceFolder_, name);
    if (from.empty() || !fs_.Exists(from) || fs_.IsDirectory(from)) return true;
    if (!fs_.IsDirectory(targetFolder_)) {
      FileStatus s = fs_.CreateDirectory(targetFolder_);
      if (!s) {
        FileErrorReport(prompt_, s);
        return false;
      }
    }
    std::string to = AttachmentFilePath(targetFolder_, name);
    for (int k = 2; fs_.Exists(to); ++k) {
      *newName = NumberedAttachmentName(name, k);
      to = AttachmentFilePath(targetFolder_, *newName);
    }
    FileStatus s = platform::CopyWholeFile(fs_, from, to);
    if (!s) {
      FileErrorReport(prompt_, s);
      fs_.Remove(to);
      return false;
    }
    *copiedPath = to;
    return true;
  }

  // Saves the record in the target as a new record: a text body as stored, binary and cipher
  // content through a private temporary file. The keyword hashes are computed afresh; a text
  // record keeps the signature of its entry, and a deleted record is deleted again.
  bool WriteAnew(const IndexEntry& entry, DataRecord& record) {
    target_.GoTo(0);
    bool ok;
    if (record.IsText()) {
      std::string body;
      if (!source_.mainFile().ReadBodyText(entry.firstBlock, &body)) return false;
      ok = target_.SaveCurrentTextBody(false, body, record);
    } else {
      FileStatus s;
      platform::TempFile temp = platform::TempFile::Create("", "kibako-append-", ".tmp", &s);
      if (!temp.valid()) {
        FileErrorReport(prompt_, s);
        return false;
      }
      {
        auto out = fs_.Open(temp.path(), platform::OpenMode::ReadWrite, &s);
        if (!out) {
          FileErrorReport(prompt_, s);
          return false;
        }
        if (!ExtractBody(source_.mainFile(), entry.firstBlock, *out)) return false;
      }
      ok = target_.SaveFileAsRecord(false, temp.path(), record, record.IsEncrypted());
    }
    if (ok && entry.IsDeleted()) ok = target_.DeleteCurrent();
    return ok;
  }

  CKibFile& source_;
  CKibFile& target_;
  platform::UserPrompt& prompt_;
  platform::FileSystem& fs_;
  std::string sourceFolder_;
  std::string targetFolder_;
};

}  // namespace

bool AppendViewTo(CKibFile& source, const std::string& targetPath, const OpenElsewhereFn& openElsewhere) {
  platform::UserPrompt& prompt = source.prompt();
  platform::FileSystem& fs = source.fileSystem();
  if (!source.IsOpen()) return false;

  std::string chosen = targetPath;
  if (chosen.empty()) {
    platform::FilePathRequest request;
    request.save = false;
    request.title = msg::kAppendTitle;
    request.filter = msg::kAppendFilter;
    request.defaultExtension = "KPM";
    request.initialPath = platform::DirectoryOf(source.paths().main);
    std::optional<std::string> answer = prompt.AskFilePath(request);
    if (!answer || answer->empty()) return false;
    chosen = *answer;
  }
  const DataFilePaths target = ResolveDataFilePaths(chosen, fs);
  if (SameFile(target.main, source.paths().main)) {
    prompt.Message(MessageKind::Warning, msg::kAppendToSelf);
    return false;
  }
  if (openElsewhere && openElsewhere(target.main)) {
    prompt.Message(MessageKind::Warning, msg::kAppendTargetInUse);
    return false;
  }
  if (!CheckAppendTarget(target.main, prompt, fs)) return false;

  const uint16_t count = source.ViewCount();
  const std::string question = platform::Printf(msg::kAppendConfirm, int{count}, target.main.c_str());
  if (prompt.Ask(question, platform::Buttons::YesNo, platform::Answer::No) != platform::Answer::Yes) {
    return false;
  }

  // Other users' writes to the source must be seen.
  source.Flush();
  // No record lock is taken in the target: the command refuses targets shown elsewhere.
  CKibFile targetFile(target.main, platform::OpenMode::ReadWrite, true, prompt, fs);
  if (!targetFile.Open()) return false;
  RecordAppender appender(source, targetFile);
  bool ok = true;
  for (uint32_t p = 1; p <= count && ok; ++p) {
    ok = appender.Append(source.RecordNumberAt(static_cast<uint16_t>(p)));
  }
  if (!targetFile.Sync()) ok = false;
  targetFile.Close();
  return ok;
}

}  // namespace kibako::storage
