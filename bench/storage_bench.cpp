// Storage benchmark over the text corpus: import into a new data file, reading every header and
// every body, the index rebuild and the file check, each run once on the whole corpus.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "corpus_reader.h"
#include "platform/user_prompt.h"
#include "search/text_signature_builder.h"
#include "storage/data_record.h"
#include "storage/kib_file.h"
#include "storage/maintenance.h"
#include "storage/record_stream.h"

namespace kibako::bench {
namespace {

using storage::CKibFile;
using storage::DataRecord;

// Every record gets the same dates, so that runs write identical files.
constexpr char kFixedDate[] = "2024/04/01 09:00:00";
// The registrant field of every imported record.
constexpr char kRegistrant[] = "bench";

// The goals of a 65,000-record corpus.
constexpr double kGoalRecords = 65000;
// Time goals in seconds for 65,000 records, checked after scaling by kGoalRecords / records.
constexpr double kImportGoalSeconds = 10;
constexpr double kRebuildGoalSeconds = 10;
// Compared with the MB/s counter of read_bodies, which is a rate and is not scaled.
constexpr double kBodyGoalMegabytesPerSecond = 300;

// Step names, as the results table shows them.
constexpr char kImport[] = "import";
// These names serve both to register the benchmarks and for the reporter's prefix lookups.
constexpr char kReadHeaders[] = "read_headers";
constexpr char kReadBodies[] = "read_bodies";
constexpr char kRebuildIndex[] = "rebuild_index";
constexpr char kCheckFile[] = "check_file";

struct Setup {
  Corpus corpus;
  // Computed in main by serializing MakeRecord for each corpus record, and used as the byte count
  // of read_headers.
  uint64_t headerBytes = 0;  // the stored headers of all records together
  std::string tempDir;
  std::string dataPath;  // the .KPM of the data file under test
  // Set by a successful ImportCorpus and cleared by RemoveDataFile. EnsureDataFile checks it to
  // avoid a second import.
  bool imported = false;
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

// Builds the same header for the import and for the header-size sum in main, so headerBytes
// matches what is stored.
DataRecord MakeRecord(const CorpusRecord& source) {
  DataRecord record;
  record.title = source.title;
  for (const std::string& keyword : source.keywords) record.AddKeyword(keyword);
  record.registrant = kRegistrant;
  record.created = kFixedDate;
  record.updated = kFixedDate;
  return record;
}

// Passed as a function to RebuildIndex and also used on import, so both compute signatures the
// same way.
storage::TextSignature RecordSignature(std::string_view storedBody, const DataRecord& record) {
  return search::BuildRecordSignature(storedBody, record);
}

// Reads a whole file so that the timed reads after it find it in the page cache (this machine
// drops pages that nobody touched for about a minute).
void WarmPageCache(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  std::vector<char> buffer(1 << 20);
  while (::read(fd, buffer.data(), buffer.size()) > 0) {
  }
  ::close(fd);
}

// Warms both the main file and the index file, as the read, rebuild and check steps touch both.
void WarmDataFile() {
  const storage::DataFilePaths paths = storage::ResolveDataFilePaths(TheSetup().dataPath);
  WarmPageCache(paths.main);
  WarmPageCache(paths.index);
}

// Returns 0 when the size cannot be read, so the MB/s counter then shows 0 rather than stopping
// the run.
uint64_t MainFileBytes() {
  std::error_code ec;
  const auto size = std::filesystem::file_size(storage::ResolveDataFilePaths(TheSetup().dataPath).main, ec);
  return ec ? 0 : size;
}

// Empties tempDir but keeps the folder itself; errors are collected in ec and ignored.
void RemoveDataFile() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(TheSetup().tempDir, ec)) {
    std::filesystem::remove_all(entry.path(), ec);
  }
  TheSetup().imported = false;
}

// Imports the whole corpus into a new data file; *error says why it failed.
bool ImportCorpus(std::string* error) {
  Setup& setup = TheSetup();
  // Each import starts from an empty folder. In BenchImport this runs inside the timed loop, so
  // the deletion counts toward import time.
  RemoveDataFile();
  platform::SilentPrompt prompt;
  if (!CKibFile::CreateDataFile(setup.dataPath, prompt)) {
    *error = "cannot create the data file: " + prompt.last_message();
    return false;
  }
  CKibFile file(setup.dataPath, platform::OpenMode::ReadWrite, false, prompt);
  if (!file.Open()) {
    *error = "cannot open the new data file: " + prompt.last_message();
    return false;
  }
  for (size_t i = 0; i < setup.corpus.records.size(); ++i) {
    const CorpusRecord& source = setup.corpus.records[i];
    DataRecord record = MakeRecord(source);
    record.signature = RecordSignature(source.body, record);
    // Position 0 is set before every save. The count check after the loop confirms the saves added
    // exactly one record each.
    file.GoTo(0);
    if (!file.SaveCurrentTextBody(false, source.body, record)) {
      *error = "saving record " + std::to_string(i + 1) + " failed: " + prompt.last_message();
      return false;
    }
  }
  // Catches saves that reported success without adding a record.
  if (file.Count() != setup.corpus.records.size()) {
    *error = "the data file holds " + std::to_string(file.Count()) + " records";
    return false;
  }
  setup.imported = true;
  return true;
}

// The read steps need the data file; when the import step was filtered out it is made untimed.
bool EnsureDataFile(benchmark::State& state) {
  // Needed when the import step was filtered out or failed, since the read, rebuild and check
  // steps all need the data file.
  if (TheSetup().imported) return true;
  std::string error;
  if (ImportCorpus(&error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

// kIsRate divides by the elapsed time. With one iteration, records/s is the corpus size over the
// run's time.
void SetRates(benchmark::State& state, double records, double bytes) {
  state.counters["records/s"] = benchmark::Counter(records, benchmark::Counter::kIsRate);
  state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
}

void BenchImport(benchmark::State& state) {
  const Setup& setup = TheSetup();
  for (auto _ : state) {
    std::string error;
    if (!ImportCorpus(&error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  // The byte rate is based on the corpus body text, not the size of the written file.
  SetRates(state, setup.corpus.records.size(), setup.corpus.bodyBytes);
}

void BenchReadHeaders(benchmark::State& state) {
  if (!EnsureDataFile(state)) return;
  const Setup& setup = TheSetup();
  platform::SilentPrompt prompt;
  // Constructed once. Open and Close happen inside the loop, so opening the file is part of the
  // time.
  CKibFile file(setup.dataPath, platform::OpenMode::ReadWrite, false, prompt);
  WarmDataFile();
  for (auto _ : state) {
    if (!file.Open()) {
      state.SkipWithError("cannot open the data file");
      break;
    }
    uint64_t titleBytes = 0;
    // The count and the loop index are uint16_t, which fits because main rejects corpora above
    // kMaxRecords.
    const uint16_t count = file.Count();
    DataRecord record;
    for (uint16_t n = 1; n <= count; ++n) {
      bool deleted = false;
      // The deleted flag is not checked: every header is read.
      if (!file.ReadRecord(n, &record, &deleted)) {
        state.SkipWithError(("reading record " + std::to_string(n) + " failed").c_str());
        break;
      }
      // The title sizes are summed only so the reads have a result to keep.
      titleBytes += record.title.size();
    }
    benchmark::DoNotOptimize(titleBytes);
    file.Close();
  }
  SetRates(state, setup.corpus.records.size(), setup.headerBytes);
}

void BenchReadBodies(benchmark::State& state) {
  if (!EnsureDataFile(state)) return;
  const Setup& setup = TheSetup();
  platform::SilentPrompt prompt;
  CKibFile file(setup.dataPath, platform::OpenMode::ReadWrite, false, prompt);
  WarmDataFile();
  // Declared outside the loop. It is compared with the corpus body size after the loop.
  uint64_t bodyBytes = 0;
  for (auto _ : state) {
    if (!file.Open()) {
      state.SkipWithError("cannot open the data file");
      break;
    }
    const uint16_t count = file.Count();
    std::string body;
    for (uint16_t n = 1; n <= count; ++n) {
      // GoTo must land on n, as the body is read from the current record.
      if (file.GoTo(n) != n || !file.ReadCurrentBodyText(&body)) {
        state.SkipWithError(("reading body " + std::to_string(n) + " failed").c_str());
        break;
      }
      bodyBytes += body.size();
    }
    file.Close();
  }
  // A mismatch is reported as an error even though every read succeeded, so a body that was cut
  // short or padded cannot pass unnoticed.
  if (bodyBytes != setup.corpus.bodyBytes && !state.error_occurred()) {
    state.SkipWithError(("read " + std::to_string(bodyBytes) + " body bytes, imported " +
                         std::to_string(setup.corpus.bodyBytes))
                            .c_str());
  }
  SetRates(state, setup.corpus.records.size(), bodyBytes);
}

void BenchRebuildIndex(benchmark::State& state) {
  if (!EnsureDataFile(state)) return;
  const Setup& setup = TheSetup();
  platform::SilentPrompt prompt;
  platform::NullProgress progress;
  CKibFile file(setup.dataPath, platform::OpenMode::ReadWrite, false, prompt);
  // Opened once before the loop, so only the rebuild is timed.
  if (!file.Open()) {
    state.SkipWithError("cannot open the data file");
    return;
  }
  WarmDataFile();
  for (auto _ : state) {
    if (!storage::RebuildIndex(file, RecordSignature, progress)) {
      state.SkipWithError(("the index rebuild failed: " + prompt.last_message()).c_str());
      break;
    }
  }
  // The rebuilt index must list every imported record.
  if (!state.error_occurred() && file.Count() != setup.corpus.records.size()) {
    state.SkipWithError(("the rebuilt index holds " + std::to_string(file.Count()) + " records").c_str());
  }
  // The rate is measured against the main file's size, which the rebuild reads.
  SetRates(state, setup.corpus.records.size(), MainFileBytes());
}

void BenchCheckFile(benchmark::State& state) {
  if (!EnsureDataFile(state)) return;
  const Setup& setup = TheSetup();
  platform::SilentPrompt prompt;
  platform::NullProgress progress;
  CKibFile file(setup.dataPath, platform::OpenMode::ReadWrite, false, prompt);
  if (!file.Open()) {
    state.SkipWithError("cannot open the data file");
    return;
  }
  WarmDataFile();
  // Declared outside the loop, so the error counts checked below are those the CheckFile calls
  // left in it.
  storage::CheckCounters counters;
  for (auto _ : state) {
    if (!storage::CheckFile(file, &counters, progress)) {
      state.SkipWithError("the file check stopped");
      break;
    }
  }
  // A check that runs to the end but finds read or link errors still fails the benchmark.
  if (!state.error_occurred() && (counters.readErrors != 0 || counters.linkErrors != 0)) {
    state.SkipWithError(("the check found " + std::to_string(counters.readErrors) + " read and " +
                         std::to_string(counters.linkErrors) + " link errors")
                            .c_str());
  }
  SetRates(state, setup.corpus.records.size(), MainFileBytes());
}

// The console table, then the goals beside the measured numbers.
class GoalReporter final : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal: the table also goes into logs and the README.
  GoalReporter()
      : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Keyed by name, so a later run with the same name replaces an earlier one.
    for (const Run& run : runs) results_[run.benchmark_name()] = run;
  }

  void PrintGoals(size_t records) const {
    std::printf("\nGoals (%zu records; times scaled to %.0f records where the corpus differs):\n",
                records, kGoalRecords);
    const double scale = kGoalRecords / static_cast<double>(records);
    PrintTimeGoal(kImport, "import of 65,000 records", kImportGoalSeconds, scale);
    PrintTimeGoal(kRebuildIndex, "index rebuild", kRebuildGoalSeconds, scale);
    // A missing or failed read_bodies run prints "not measured" instead of a goal result.
    const Run* bodies = Find(kReadBodies);
    if (bodies == nullptr || bodies->error_occurred) {
      std::printf("  %-26s %12s   goal > %.0f MB/s\n", "reading every body", "not measured",
                  kBodyGoalMegabytesPerSecond);
    } else {
      // at() is reached only for runs without an error, and every such run set MB/s through
      // SetRates.
      const double rate = bodies->counters.at("MB/s").value;
      std::printf("  %-26s %7.0f MB/s   goal > %.0f MB/s   %s\n", "reading every body", rate,
                  kBodyGoalMegabytesPerSecond, rate > kBodyGoalMegabytesPerSecond ? "met" : "MISSED");
    }
  }

 private:
  // Returns the first run, in name order, whose name starts with prefix; nullptr when there is
  // none.
  const Run* Find(const std::string& prefix) const {
    for (const auto& [name, run] : results_) {
      if (name.rfind(prefix, 0) == 0) return &run;
    }
    return nullptr;
  }

  void PrintTimeGoal(const char* step, const char* label, double goalSeconds, double scale) const {
    const Run* run = Find(step);
    if (run == nullptr || run->error_occurred) {
      std::printf("  %-26s %12s   goal < %.0f s\n", label, "not measured", goalSeconds);
      return;
    }
    // Average real time per iteration, in seconds, scaled to kGoalRecords.
    const double seconds = run->real_accumulated_time / static_cast<double>(run->iterations) * scale;
    std::printf("  %-26s %9.2f s     goal < %.0f s      %s\n", label, seconds, goalSeconds,
                seconds < goalSeconds ? "met" : "MISSED");
  }

  std::map<std::string, Run> results_;
};

// Every storage step runs once, on the whole corpus, with wall-clock time in milliseconds.
void Register(const char* name, void (*fn)(benchmark::State&)) {
  benchmark::RegisterBenchmark(name, fn)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace
}  // namespace kibako::bench

int main(int argc, char** argv) {
  using namespace kibako::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  Setup& setup = TheSetup();
  const std::string corpusFile = CorpusDir() + "/records.txt";
  const size_t maxRecords = RecordLimit();
  // The time covers both reading the corpus and summing the header sizes.
  const auto loadStart = std::chrono::steady_clock::now();
  std::string error;
  if (!ReadCorpus(corpusFile, maxRecords, &setup.corpus, &error)) {
    std::fprintf(stderr, "storage_bench: %s\n(make the corpus with bench/run, or set KIBAKO_CORPUS)\n",
                 error.c_str());
    return 1;
  }
  if (setup.corpus.records.size() > kibako::storage::kMaxRecords) {
    std::fprintf(stderr, "storage_bench: %zu records; a data file holds at most %u\n",
                 setup.corpus.records.size(), unsigned{kibako::storage::kMaxRecords});
    return 1;
  }
  // Each header is serialized here once, untimed, to get the byte count read_headers reports.
  for (const CorpusRecord& record : setup.corpus.records) {
    setup.headerBytes += kibako::storage::SerializeHeader(MakeRecord(record)).size();
  }
  const double loadSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count();
  std::printf("corpus: %s: %zu records, %.1f MB of body text (read in %.1f s)\n", corpusFile.c_str(),
              setup.corpus.records.size(), setup.corpus.bodyBytes / 1e6, loadSeconds);

  setup.tempDir = MakeRunFolder("kibako-bench");
  if (setup.tempDir.empty()) return 1;
  setup.dataPath = setup.tempDir + "/bench.KPM";

  // Import is registered first, so the later steps can reuse its file; EnsureDataFile covers runs
  // where it was filtered out.
  Register(kImport, BenchImport);
  Register(kReadHeaders, BenchReadHeaders);
  Register(kReadBodies, BenchReadBodies);
  Register(kRebuildIndex, BenchRebuildIndex);
  Register(kCheckFile, BenchCheckFile);

  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintGoals(setup.corpus.records.size());
  std::fflush(stdout);

  // Errors are ignored here, so a folder that cannot be removed does not change the exit status.
  std::error_code ec;
  std::filesystem::remove_all(setup.tempDir, ec);
  benchmark::Shutdown();
  return 0;
}
