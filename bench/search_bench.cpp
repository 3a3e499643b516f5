// Data search benchmark over the text corpus, side by side with ripgrep and GNU grep searching
// the same CP932 bytes as one file (records.txt of the corpus): for every query of the corpus,
// the strict full-text search, the full-text search on the signatures alone, the fast and the
// normal keyword search, `rg -c` with the query as a raw-byte pattern and `LC_ALL=C grep -cF`.
// The similar-text search and the duplicate check are measured by similarity_bench.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "search/data_search.h"
#include "search/search_condition.h"
#include "storage/data_record.h"
#include "storage/kib_file.h"

extern char** environ;

namespace kibako::bench {
namespace {

using storage::CKibFile;
using storage::DataRecord;

// The signature-only search must beat ripgrep by this factor.
constexpr double kSignatureFactor = 10;

// Kinds of step, in the order they run for each query (one query's steps run one after the
// other, so that a change of load on the machine falls on all of them alike).
enum Kind { kStrict, kRipgrep, kGrep, kSignature, kFast, kNormal, kKinds };
const char* const kKindNames[kKinds] = {"strict", "rg", "grep", "signature", "fast", "normal"};

struct Setup {
  Corpus corpus;
  std::string recordsPath;         // records.txt: what rg and grep search
  std::vector<std::string> queries;  // CP932
  std::string tempDir;
  std::string dataPath;
  std::unique_ptr<platform::SilentPrompt> prompt = std::make_unique<platform::SilentPrompt>();
  std::unique_ptr<CKibFile> file;
  std::string rg;    // the tools' paths, empty when missing
  std::string grep;
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

// Reads a whole file so that the timed reads find it in the page cache (this machine drops pages
// left untouched for about a minute).
void WarmPageCache(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  std::vector<char> buffer(1 << 20);
  while (::read(fd, buffer.data(), buffer.size()) > 0) {
  }
  ::close(fd);
}

void WarmDataFile() {
  const Setup& setup = TheSetup();
  WarmPageCache(setup.file->paths().main);
  WarmPageCache(setup.file->paths().index);
}


// One search of all records for one ordinary key, case distinguished (the dialog's default).
search::SearchCondition MakeCondition(uint32_t method, const std::string& key, bool strict) {
  search::SearchCondition c;
  c.flags = method | search::kTargetAll;
  c.caseSensitive = 1;
  c.keys[0] = key;
  c.keyCount = 1;
  c.requiredMatches = 1;
  c.strict = strict ? 1 : 0;
  return c;
}

void BenchSearch(benchmark::State& state, uint32_t method, bool strict, const std::string& key) {
  CKibFile& file = *TheSetup().file;
  platform::NullProgress progress;
  WarmDataFile();
  uint16_t found = 0;
  for (auto _ : state) {
    search::SearchCondition c = MakeCondition(method, key, strict);
    found = search::Search(file, c, progress);
  }
  if (found == storage::kFailure) {
    state.SkipWithError("the search failed");
    return;
  }
  state.counters["found"] = found;
}

// Runs a program with the arguments (and LC_ALL=C), its output gathered, its processor time
// (user and system) added to *cpuSeconds; returns its exit status or -1 when it could not be
// started.
int RunTool(const std::vector<std::string>& args, std::string* output, double* cpuSeconds) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env{"LC_ALL=C"};
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string_view(*e).starts_with("LC_ALL=")) continue;
    env.emplace_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  output->clear();
  if (spawned == 0) {
    char buffer[4096];
    ssize_t r;
    while ((r = ::read(fds[0], buffer, sizeof buffer)) > 0 || (r < 0 && errno == EINTR)) {
      if (r > 0) output->append(buffer, static_cast<size_t>(r));
    }
  }
  ::close(fds[0]);
  if (spawned != 0) return -1;
  int status = 0;
  struct rusage usage {};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  *cpuSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ripgrep's pattern for the exact bytes of `key`: byte mode, every byte escaped.
std::string RawBytePattern(const std::string& key) {
  std::string pattern = "(?-u)";
  char hex[8];
  for (unsigned char b : key) {
    std::snprintf(hex, sizeof hex, "\\x%02X", b);
    pattern += hex;
  }
  return pattern;
}

void BenchTool(benchmark::State& state, Kind kind, const std::string& key) {
  const Setup& setup = TheSetup();
  std::vector<std::string> args;
  if (kind == kRipgrep) {
    args = {setup.rg, "-c", RawBytePattern(key), setup.recordsPath};
  } else {
    args = {setup.grep, "-cF", key, setup.recordsPath};
  }
  WarmPageCache(setup.recordsPath);
  std::string output;
  double cpuSeconds = 0;
  for (auto _ : state) {
    // Exit status 1 is "no line matched".
    const int status = RunTool(args, &output, &cpuSeconds);
    if (status != 0 && status != 1) {
      state.SkipWithError(("cannot run " + args[0]).c_str());
      return;
    }
  }
  state.counters["found"] = std::strtod(output.c_str(), nullptr);
  // The child's processor time: the benchmark's own CPU column shows only this process's.
  state.counters["cpu_ms"] = cpuSeconds * 1e3 / static_cast<double>(state.iterations());
}

// The console table, then the side-by-side table with the goals.
class SideBySideReporter final : public benchmark::ConsoleReporter {
 public:
  explicit SideBySideReporter(std::vector<std::string> queryNames)
      : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular),
        queryNames_(std::move(queryNames)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      std::string name = run.benchmark_name();
      for (const std::string suffix : {"/real_time", "/process_time"}) {
        if (name.ends_with(suffix)) name.resize(name.size() - suffix.size());
      }
      const size_t slash = name.find('/');
      if (slash == std::string::npos) continue;
      Cell& cell = cells_[name.substr(slash + 1)][name.substr(0, slash)];
      cell.ms = run.real_accumulated_time / static_cast<double>(run.iterations) * 1e3;
      cell.cpuMs = run.cpu_accumulated_time / static_cast<double>(run.iterations) * 1e3;
      const auto found = run.counters.find("found");
      if (found != run.counters.end()) cell.found = static_cast<long>(found->second.value);
      const auto cpu = run.counters.find("cpu_ms");
      if (cpu != run.counters.end()) cell.cpuMs = cpu->second.value;
    }
  }

  // One line per query: times in ms, hit counts (records for ours, lines for rg and grep); the
  // goals judged on those times. Once on the wall clock, once on processor time (a tool's own),
  // which a machine busy with other work disturbs less.
  void PrintTables() const {
    PrintTable(false);
    PrintTable(true);
  }

  void PrintTable(bool cpu) const {
    std::printf("\n%s (ms per search; hits: records found / lines counted by rg):\n",
                cpu ? "Processor time" : "Wall clock");
    std::printf("%-14s %7s %6s | %8s %8s %8s | %9s %8s %8s | %s\n", "query", "hits", "rg hits",
                "strict", "rg", "grep", "signature", "fast", "normal", "goals");
    int strictMet = 0;
    int signatureMet = 0;
    int compared = 0;
    for (const std::string& q : queryNames_) {
      const auto row = cells_.find(q);
      if (row == cells_.end()) continue;
      auto cell = [&](const char* kind) -> const Cell* {
        const auto it = row->second.find(kind);
        return it == row->second.end() ? nullptr : &it->second;
      };
      auto time = [&](const Cell& c) { return cpu ? c.cpuMs : c.ms; };
      auto ms = [&](const char* kind) {
        const Cell* c = cell(kind);
        return c == nullptr ? std::string("-") : Format("%.2f", time(*c));
      };
      auto hits = [&](const char* kind) {
        const Cell* c = cell(kind);
        return c == nullptr || c->found < 0 ? std::string("-") : std::to_string(c->found);
      };
      std::string goals;
      const Cell* strict = cell("strict");
      const Cell* rg = cell("rg");
      const Cell* signature = cell("signature");
      if (rg != nullptr && strict != nullptr && signature != nullptr) {
        ++compared;
        const bool s = time(*strict) <= time(*rg);
        const bool g = time(*signature) * kSignatureFactor <= time(*rg);
        strictMet += s;
        signatureMet += g;
        goals = std::string("strict<=rg ") + (s ? "met" : "MISSED") + ", signature<=rg/10 " +
                (g ? "met" : "MISSED");
      }
      // Pad by display width: the query is UTF-8, 2 columns per Japanese character.
      std::string shown = q;
      int width = 0;
      for (unsigned char ch : q)
        if ((ch & 0xC0) != 0x80) width += ch < 0x80 ? 1 : 2;
      while (width < 14) {
        shown += ' ';
        ++width;
      }
      std::printf("%s %7s %6s | %8s %8s %8s | %9s %8s %8s | %s\n", shown.c_str(),
                  hits("strict").c_str(), hits("rg").c_str(), ms("strict").c_str(),
                  ms("rg").c_str(), ms("grep").c_str(), ms("signature").c_str(),
                  ms("fast").c_str(), ms("normal").c_str(), goals.c_str());
    }
    if (compared > 0) {
      std::printf("Goals over %d queries (%s): strict full text no slower than rg: %d met; "
                  "signature-only at least %.0f times faster than rg: %d met.\n",
                  compared, cpu ? "processor time" : "wall clock", strictMet, kSignatureFactor,
                  signatureMet);
    }
  }

 private:
  struct Cell {
    double ms = 0;
    double cpuMs = 0;  // processor time (a tool's own, not this process's)
    long found = -1;
  };

  static std::string Format(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
  }

  std::vector<std::string> queryNames_;
  std::map<std::string, std::map<std::string, Cell>> cells_;
};

// The typed queries of the corpus (UTF-8 lines), in CP932.
std::vector<std::string> ReadQueries(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    out.push_back(platform::Utf8ToCp932Lossy(line));
  }
  return out;
}

// The path of a program found on PATH, or "".
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace
}  // namespace kibako::bench

int main(int argc, char** argv) {
  using namespace kibako::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  Setup& setup = TheSetup();
  const std::string corpusDir = CorpusDir();
  setup.recordsPath = corpusDir + "/records.txt";
  const size_t maxRecords = RecordLimit();
  std::string error;
  if (!ReadCorpus(setup.recordsPath, maxRecords, &setup.corpus, &error)) {
    std::fprintf(stderr,
                 "search_bench: %s\n(make the corpus with bench/run, or set KIBAKO_CORPUS)\n",
                 error.c_str());
    return 1;
  }
  if (setup.corpus.records.size() > kibako::storage::kMaxRecords) {
    std::fprintf(stderr, "search_bench: too many records for one data file\n");
    return 1;
  }
  setup.queries = ReadQueries(corpusDir + "/queries.txt");
  setup.rg = FindProgram("rg");
  setup.grep = FindProgram("grep");
  if (setup.rg.empty() || setup.grep.empty()) {
    std::fprintf(stderr, "search_bench: rg or grep missing (apt-get install -y ripgrep grep); "
                         "their columns stay empty\n");
  }
  if (maxRecords != 0) {
    std::fprintf(stderr, "search_bench: rg and grep search the whole records.txt, the data file "
                         "only the first %zu records\n", maxRecords);
  }

  setup.tempDir = MakeRunFolder("kibako-search");
  if (setup.tempDir.empty()) return 1;
  setup.dataPath = setup.tempDir + "/bench.KPM";
  // KIBAKO_SEARCH_DATA names a data file to keep between runs: imported once, then reused.
  const char* kept = std::getenv("KIBAKO_SEARCH_DATA");
  if (kept != nullptr && *kept != '\0') setup.dataPath = kept;
  const auto importStart = std::chrono::steady_clock::now();
  if (kept != nullptr && *kept != '\0' && std::filesystem::exists(setup.dataPath)) {
    setup.file = std::make_unique<CKibFile>(setup.dataPath, kibako::platform::OpenMode::ReadWrite,
                                            false, *setup.prompt);
    if (!setup.file->Open()) {
      std::fprintf(stderr, "search_bench: cannot open %s\n", setup.dataPath.c_str());
      return 1;
    }
  } else if (!(setup.file = ImportCorpus(setup.corpus, setup.dataPath, *setup.prompt, &error))) {
    std::fprintf(stderr, "search_bench: %s\n", error.c_str());
    std::filesystem::remove_all(setup.tempDir);
    return 1;
  }
  std::printf(
      "corpus: %s: %zu records imported (or reopened) in %.1f s, %.1f MB of bodies\n",
      corpusDir.c_str(), setup.corpus.records.size(),
      std::chrono::duration<double>(std::chrono::steady_clock::now() - importStart).count(),
      static_cast<double>(setup.corpus.bodyBytes) / 1e6);
  setup.corpus.records.clear();
  setup.corpus.records.shrink_to_fit();

  std::vector<std::string> queryNames;
  for (const std::string& query : setup.queries) {
    const std::string q = kibako::platform::Cp932ToUtf8(query);
    queryNames.push_back(q);
    auto add = [&](Kind kind, auto&&... args) {
      const std::string name = std::string(kKindNames[kind]) + "/" + q;
      // Processor time of the whole process: a search of the whole file runs on two threads.
      benchmark::RegisterBenchmark(name.c_str(), args...)
          ->Unit(benchmark::kMillisecond)
          ->MeasureProcessCPUTime()
          ->UseRealTime();
    };
    add(kStrict, BenchSearch, kibako::search::kMethodFullText, true, query);
    if (!setup.rg.empty()) add(kRipgrep, BenchTool, kRipgrep, query);
    if (!setup.grep.empty()) add(kGrep, BenchTool, kGrep, query);
    add(kSignature, BenchSearch, kibako::search::kMethodFullText, false, query);
    add(kFast, BenchSearch, kibako::search::kMethodFast, false, query);
    add(kNormal, BenchSearch, kibako::search::kMethodNormal, false, query);
  }

  SideBySideReporter reporter(queryNames);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTables();
  std::fflush(stdout);

  setup.file.reset();
  std::error_code ec;
  std::filesystem::remove_all(setup.tempDir, ec);
  benchmark::Shutdown();
  return 0;
}
