// Similarity benchmark over the text corpus: the similar-text search for typed queries, the
// similar-data search for a few records and the duplicate check at each level.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "corpus_reader.h"
#include "platform/cp932.h"
#include "platform/user_prompt.h"
#include "search/similarity_search.h"
#include "search/text_signature_builder.h"
#include "storage/data_record.h"
#include "storage/kib_file.h"

namespace kibako::bench {
namespace {

using storage::CKibFile;
using storage::DataRecord;

// PrintGoals multiplies every measured time by kGoalRecords / records, so a run on a smaller
// corpus is judged as if it had this many records. For example, 3 ms measured on 13,000 records is
// reported as 3 × 5 = 15 ms.
constexpr double kGoalRecords = 65000;
constexpr double kTextSearchGoalMs = 15;
constexpr double kDuplicateGoalSeconds = 5;
// The same value is passed unchanged as the third argument of both SimilarTextSearch and
// SimilarDataSearch.
constexpr int kSearchIndex = 70;

// How many typed queries and which records the searches use.
constexpr size_t kQueries = 4;
// Record numbers used as similar-data queries. main skips any number above the corpus size, so a
// 20,000-record corpus registers only similar_data/1 and similar_data/1000.
const std::vector<uint16_t> kDataRecords{1, 1000, 30000, 64000};

// One instance is shared by main and every benchmark. main fills it before RunSpecifiedBenchmarks,
// and the data file stays open across all benchmarks.
struct Setup {
  Corpus corpus;
  std::vector<std::string> queries;  // CP932
  std::string tempDir;
  std::string dataPath;
  // The prompt is declared before file and is passed to CKibFile by reference. Members are
  // destroyed in reverse order, so file goes before the prompt it uses.
  std::unique_ptr<platform::SilentPrompt> prompt = std::make_unique<platform::SilentPrompt>();
  std::unique_ptr<CKibFile> file;
};

// A function-local static, built on the first call and reused by every benchmark.
Setup& TheSetup() {
  static Setup setup;
  return setup;
}

// Reads a whole file so that the timed reads find it in the page cache (this machine drops pages
// left untouched for about a minute).
void WarmPageCache(const std::string& path) {
  // If the file cannot be opened, nothing is warmed and the benchmarks still run.
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  std::vector<char> buffer(1 << 20);
  // Reads 1 MiB chunks until read returns 0 at end of file or -1 on an error; the bytes are
  // discarded.
  while (::read(fd, buffer.data(), buffer.size()) > 0) {
  }
  ::close(fd);
}

// Only the index file is warmed. Each benchmark calls this just before its timed loop, after any
// untimed setup reads.
void WarmIndex() { WarmPageCache(TheSetup().file->paths().index); }


// The count kept is the result of the last iteration; a kFailure result turns the whole run into
// an error instead.
void SetFound(benchmark::State& state, uint16_t found) {
  if (found == storage::kFailure) {
    state.SkipWithError("the search failed");
    return;
  }
  state.counters["found"] = found;
}

// The floor under the two searches: reading every index entry in the searches' chunks of 256
// entries, with nothing computed.
void BenchReadIndex(benchmark::State& state) {
  CKibFile& file = *TheSetup().file;
  platform::RandomFile* index = file.indexFile().file();
  // Holds one chunk of 256 entries.
  std::vector<uint8_t> buffer(256 * size_t{storage::kEntrySize});
  WarmIndex();
  for (auto _ : state) {
    // Entries are numbered from 1 and entry n sits at offset n × kEntrySize. With Count() = 600
    // the chunks start at 1, 257 and 513, and the last one reads 600 − 513 + 1 = 88 entries.
    for (uint32_t first = 1; first <= file.Count(); first += 256) {
      const uint32_t n = std::min<uint32_t>(256, file.Count() - first + 1);
      if (!index->ReadExactAt(uint64_t{first} * storage::kEntrySize, buffer.data(),
                              n * size_t{storage::kEntrySize})) {
        state.SkipWithError("reading the index failed");
        return;
      }
      // Keeps the compiler from treating the filled buffer as unused and dropping the reads.
      benchmark::DoNotOptimize(buffer.data());
    }
  }
}

void BenchSimilarText(benchmark::State& state, const std::string& query) {
  CKibFile& file = *TheSetup().file;
  platform::NullProgress progress;
  WarmIndex();
  uint16_t found = 0;
  // Each iteration runs the full search. Only the last result is kept for the found counter.
  for (auto _ : state) found = search::SimilarTextSearch(file, query, kSearchIndex, progress);
  SetFound(state, found);
}

void BenchSimilarData(benchmark::State& state, uint16_t number) {
  CKibFile& file = *TheSetup().file;
  platform::NullProgress progress;
  // The query is the record as it is stored: the current record of an unchanged document.
  DataRecord record;
  bool deleted = false;
  std::string body;
  file.SetFoundCount(0);  // positions are record numbers again
  // All three must succeed: the header read, GoTo landing exactly on number, and the body read.
  // The deleted flag is read but not checked.
  if (!file.ReadRecord(number, &record, &deleted) || file.GoTo(number) != number ||
      !file.ReadCurrentBodyText(&body)) {
    state.SkipWithError("cannot read the query record");
    return;
  }
  // The signature is built once, outside the loop, so the timed iterations measure only the
  // search.
  const storage::TextSignature query = search::BuildRecordSignature(body, record);
  WarmIndex();
  uint16_t found = 0;
  for (auto _ : state) found = search::SimilarDataSearch(file, query, kSearchIndex, progress);
  SetFound(state, found);
}

void BenchDuplicates(benchmark::State& state, search::DuplicateLevel level) {
  CKibFile& file = *TheSetup().file;
  platform::NullProgress progress;
  WarmIndex();
  uint16_t found = 0;
  for (auto _ : state)
    found = search::DuplicateCheck(file, search::DuplicateThreshold(level), progress);
  SetFound(state, found);
}

// The console table, then the goals beside the measured numbers.
class GoalReporter final : public benchmark::ConsoleReporter {
 public:
  // Colours are used only when stdout is a terminal.
  GoalReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // A copy of every run is kept so PrintGoals can list them after the table, in the order they
    // ran.
    for (const Run& run : runs) results_.push_back(run);
  }

  void PrintGoals(size_t records) const {
    std::printf("\nGoals (%zu records; times scaled to %.0f records where the corpus differs):\n",
                records, kGoalRecords);
    const double scale = kGoalRecords / static_cast<double>(records);
    for (const Run& run : results_) {
      // Failed or skipped runs get no goal line.
      if (run.error_occurred) continue;
      const std::string name = run.benchmark_name();
      // Average real time per iteration, in seconds, scaled to kGoalRecords.
      const double seconds =
          run.real_accumulated_time / static_cast<double>(run.iterations) * scale;
      // rfind with position 0 is a starts-with test on the registered name prefix.
      if (name.rfind("similar_text", 0) == 0) {
        std::printf("  %-36s %9.2f ms   goal < %.0f ms   %s\n", name.c_str(), seconds * 1e3,
                    kTextSearchGoalMs, seconds * 1e3 < kTextSearchGoalMs ? "met" : "MISSED");
      } else if (name.rfind("duplicate_check", 0) == 0) {
        std::printf("  %-36s %9.2f s    goal < %.0f s    %s\n", name.c_str(), seconds,
                    kDuplicateGoalSeconds, seconds < kDuplicateGoalSeconds ? "met" : "MISSED");
      } else {
        // Reading the entries is the floor under both searches: they cannot be faster.
        const bool floor = name.rfind("read_index_entries", 0) == 0;
        std::printf("  %-36s %9.2f ms   %s\n", name.c_str(), seconds * 1e3,
                    floor ? "(the floor: reading every entry, nothing computed)" : "(no goal)");
      }
    }
  }

 private:
  std::vector<Run> results_;
};

// The first typed queries of the corpus (UTF-8 lines), in CP932.
std::vector<std::string> ReadQueries(const std::string& path, size_t count) {
  // Stops after count non-empty lines or at end of file. A missing file yields an empty vector,
  // and then no similar_text benchmarks are registered.
  std::vector<std::string> out;
  std::ifstream in(path);
  std::string line;
  while (out.size() < count && std::getline(in, line)) {
    // Strips the CR that CRLF files leave after getline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // The conversion is lossy, so characters with no CP932 form do not stop the run.
    out.push_back(platform::Utf8ToCp932Lossy(line));
  }
  return out;
}

}  // namespace
}  // namespace kibako::bench

int main(int argc, char** argv) {
  using namespace kibako::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  Setup& setup = TheSetup();
  const std::string corpusDir = CorpusDir();
  const size_t maxRecords = RecordLimit();
  std::string error;
  if (!ReadCorpus(corpusDir + "/records.txt", maxRecords, &setup.corpus, &error)) {
    std::fprintf(stderr,
                 "similarity_bench: %s\n(make the corpus with bench/run, or set KIBAKO_CORPUS)\n",
                 error.c_str());
    return 1;
  }
  // A single data file cannot hold more than kMaxRecords records, so the run stops before
  // importing.
  if (setup.corpus.records.size() > kibako::storage::kMaxRecords) {
    std::fprintf(stderr, "similarity_bench: too many records for one data file\n");
    return 1;
  }
  setup.queries = ReadQueries(corpusDir + "/queries.txt", kQueries);

  // An empty string means the folder could not be made.
  setup.tempDir = MakeRunFolder("kibako-sim");
  if (setup.tempDir.empty()) return 1;
  setup.dataPath = setup.tempDir + "/bench.KPM";
  // KIBAKO_SIM_DATA names a data file to keep between runs: imported once, then reused.
  const char* kept = std::getenv("KIBAKO_SIM_DATA");
  if (kept != nullptr && *kept != '\0') setup.dataPath = kept;
  const auto importStart = std::chrono::steady_clock::now();
  // The kept file is reused only if it already exists; otherwise the corpus is imported to that
  // path, and the next run reopens it.
  if (kept != nullptr && *kept != '\0' && std::filesystem::exists(setup.dataPath)) {
    // Reopening is counted in the same timer as an import, hence "imported (or reopened)" in the
    // message below.
    setup.file = std::make_unique<CKibFile>(setup.dataPath, kibako::platform::OpenMode::ReadWrite,
                                            false, *setup.prompt);
    if (!setup.file->Open()) {
      std::fprintf(stderr, "similarity_bench: cannot open %s\n", setup.dataPath.c_str());
      return 1;
    }
  } else if (!(setup.file = ImportCorpus(setup.corpus, setup.dataPath, *setup.prompt, &error))) {
    std::fprintf(stderr, "similarity_bench: %s\n", error.c_str());
    std::filesystem::remove_all(setup.tempDir);
    return 1;
  }
  std::printf(
      "corpus: %s: %zu records imported (or reopened) in %.1f s\n", corpusDir.c_str(),
      setup.corpus.records.size(),
      std::chrono::duration<double>(std::chrono::steady_clock::now() - importStart).count());
  // The count comes from the corpus as read, not from the data file; it is saved before the
  // records are freed.
  const size_t records = setup.corpus.records.size();
  // Frees the record texts: only the count is needed from here on, for registration and
  // PrintGoals.
  setup.corpus.records.clear();
  setup.corpus.records.shrink_to_fit();

  benchmark::RegisterBenchmark("read_index_entries", BenchReadIndex)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  for (size_t q = 0; q < setup.queries.size(); ++q) {
    // The query is converted back to UTF-8 only for the benchmark name; the search itself receives
    // the CP932 bytes.
    const std::string name = "similar_text/" + kibako::platform::Cp932ToUtf8(setup.queries[q]);
    benchmark::RegisterBenchmark(name.c_str(), BenchSimilarText, setup.queries[q])
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  for (uint16_t number : kDataRecords) {
    if (number > records) continue;
    benchmark::RegisterBenchmark(("similar_data/" + std::to_string(number)).c_str(),
                                 BenchSimilarData, number)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  // The names start with duplicate_check, which is the prefix PrintGoals matches to apply the
  // seconds goal.
  const std::pair<const char*, kibako::search::DuplicateLevel> levels[] = {
      {"duplicate_check/loose_93", kibako::search::DuplicateLevel::Loose},
      {"duplicate_check/medium_95", kibako::search::DuplicateLevel::Medium},
      {"duplicate_check/strict_97", kibako::search::DuplicateLevel::Strict}};
  for (const auto& [name, level] : levels) {
    // One iteration each, as a duplicate check is measured in seconds.
    benchmark::RegisterBenchmark(name, BenchDuplicates, level)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }

  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintGoals(records);
  std::fflush(stdout);

  // Closes the data file before its folder is removed. A kept file outside tempDir survives the
  // removal.
  setup.file.reset();
  std::error_code ec;
  std::filesystem::remove_all(setup.tempDir, ec);
  benchmark::Shutdown();
  return 0;
}
