// Reader of the benchmark corpus.
#include "corpus_reader.h"

#include "search/text_signature_builder.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

namespace kibako::bench {

// ReadCorpus tracks at most one open record at a time, and out is cleared first, so a failed read
// leaves out holding whatever was gathered before the failure.
bool ReadCorpus(const std::string& path, size_t maxRecords, Corpus* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  // The whole file is read into memory once, and each line is a view into this string, so the loop
  // copies only the parts it keeps.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  out->records.clear();
  out->bodyBytes = 0;

  CorpusRecord* open = nullptr;
  size_t lineNo = 0;
  // Splits on LF; a last line with no LF ends at the end of the file, and a final LF adds no empty
  // line because pos then equals the size.
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Dropping the CR makes CR LF and LF files read alike; body lines get CR LF again when
    // appended.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    // A "#" never starts a body line of the corpus, and 0x23 is never a CP932 trail byte, so a
    // marker cannot hide inside a line.
    if (line == "#S") {
      // A second #S before #E stops reading, and the still-open record then fails the check after
      // the loop.
      if (open != nullptr) break;
      // This is reached only between records: with maxRecords 3, the fourth #S returns true with
      // three closed records and the rest of the file unread.
      if (maxRecords != 0 && out->records.size() == maxRecords) return true;
      open = &out->records.emplace_back();
    } else if (open == nullptr) {
      // Lines outside a record are skipped, #T, #K and #E lines included.
      continue;
    } else if (line == "#E") {
      // bodyBytes counts only records closed by #E, each body's CR LF pairs included.
      out->bodyBytes += open->body.size();
      open = nullptr;
    } else if (line.starts_with("#T")) {
      // Only the two marker bytes are dropped, so "#T x" gives the title " x"; a later #T in the
      // same record replaces the title.
      open->title.assign(line.substr(2));
    } else if (line.starts_with("#K")) {
      open->keywords.emplace_back(line.substr(2));
    } else {
      open->body.append(line);
      open->body.append("\r\n");
    }
  }
  if (open != nullptr) {
    *error = path + ": record " + std::to_string(out->records.size()) + " is not closed by #E (line " +
             std::to_string(lineNo) + ")";
    return false;
  }
  if (out->records.empty()) {
    *error = path + ": no record";
    return false;
  }
  return true;
}

std::unique_ptr<storage::CKibFile> ImportCorpus(const Corpus& corpus, const std::string& path,
                                                platform::SilentPrompt& prompt, std::string* error) {
  if (!storage::CKibFile::CreateDataFile(path, prompt)) {
    *error = "cannot create the data file: " + prompt.last_message();
    return nullptr;
  }
  auto file = std::make_unique<storage::CKibFile>(path, platform::OpenMode::ReadWrite, false, prompt);
  if (!file->Open()) {
    *error = "cannot open the new data file: " + prompt.last_message();
    return nullptr;
  }
  for (const CorpusRecord& source : corpus.records) {
    storage::DataRecord record;
    record.title = source.title;
    for (const std::string& keyword : source.keywords) record.AddKeyword(keyword);
    record.registrant = "bench";
    // Fixed values, so every import of the same corpus saves the same registrant and dates.
    record.created = record.updated = "2024/04/01 09:00:00";
    // The signature is built after the title and keywords are set, because the record goes in
    // along with the body.
    record.signature = search::BuildRecordSignature(source.body, record);
    file->GoTo(0);
    if (!file->SaveCurrentTextBody(false, source.body, record)) {
      *error = "saving a record failed: " + prompt.last_message();
      return nullptr;
    }
  }
  return file;
}

std::string CorpusDir() {
  // An empty KIBAKO_CORPUS counts as unset.
  if (const char* dir = std::getenv("KIBAKO_CORPUS"); dir != nullptr && *dir != '\0') return dir;
  return std::string(KIBAKO_SOURCE_DIR) + "/corpus";
}

size_t RecordLimit() {
  const char* limit = std::getenv("KIBAKO_BENCH_RECORDS");
  // strtoul stops at the first non-digit: "25x" gives 25, and a value with no leading digit gives
  // 0, which means all records.
  return limit != nullptr ? std::strtoul(limit, nullptr, 10) : 0;
}

std::string MakeRunFolder(const std::string& program) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + program + ".XXXXXX";
  // mkdtemp fills in the six X in the buffer in place and creates the folder, so the changed
  // pattern is the folder's path.
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror((program + ": mkdtemp").c_str());
    return "";
  }
  return pattern;
}

}  // namespace kibako::bench
