// Reader of the benchmark corpus: records in the marker text format (#S, #T, #K, body, #E).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/user_prompt.h"
#include "storage/kib_file.h"

namespace kibako::bench {

// One record of the corpus; every string holds CP932 bytes.
struct CorpusRecord {
  std::string title;
  std::vector<std::string> keywords;
  std::string body;  // the body lines, each ending in CR LF: the form a text record stores
};

struct Corpus {
  std::vector<CorpusRecord> records;
  uint64_t bodyBytes = 0;
};

// Reads path (records.txt of a corpus folder). Lines end in CR LF or LF; "#S" opens a record,
// "#T" and "#K" lines give its title and keywords, "#E" closes it, and every other line of an
// open record is body. At most maxRecords records are read (0: all). Returns false with
// *error set when the file cannot be read, a record is left open, or no record is found.
bool ReadCorpus(const std::string& path, size_t maxRecords, Corpus* out, std::string* error);

// Creates the data file at `path` and saves every record of the corpus into it, signatures built
// from body, title and keywords, with the registrant "bench" and fixed dates. Returns the file,
// open, or null with *error set.
std::unique_ptr<storage::CKibFile> ImportCorpus(const Corpus& corpus, const std::string& path,
                                                platform::SilentPrompt& prompt, std::string* error);

// The corpus folder: $KIBAKO_CORPUS, else corpus/ in the source tree.
std::string CorpusDir();

// How many records of the corpus a run takes: $KIBAKO_BENCH_RECORDS (for quick trials), else 0
// (all).
size_t RecordLimit();

// Makes a private folder for a run's files under $TMPDIR (else /tmp), named after the program.
// "" after printing why it could not.
std::string MakeRunFolder(const std::string& program);

}  // namespace kibako::bench
