// Find benchmark: a plain and an extended search over a 32,000-line body of about 1 MB, and
// 10,000 replacements by 全置換 followed by undoing every step the undo ring keeps.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "corpus_reader.h"
#include "editor/clipboard.h"
#include "editor/dlist.h"
#include "editor/edit_command_ids.h"
#include "editor/editor_host.h"
#include "editor/editor_view.h"
#include "editor/replace_model.h"
#include "editor/text_search.h"
#include "platform/byte_kind.h"
#include "platform/cp932.h"
#include "platform/user_prompt.h"

#ifndef KIBAKO_SOURCE_DIR
#define KIBAKO_SOURCE_DIR "."
#endif

namespace kibako::bench {
namespace {

using editor::BodyPosition;
using editor::CUmeDList;
using editor::SearchDirection;
using editor::TextSearch;

// The target size of SourceText: 1,048,576 bytes; the last file read may push it past this.
constexpr size_t kBodyBytes = 1 << 20;
constexpr int32_t kWidth = 76;

bool ReadWholeFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// About 1 MB of record texts from the corpus, or a repeated sentence when it is missing.
std::string SourceText() {
  std::string body;
  std::string text;
  char name[32];
  // Reads texts/00001.txt, texts/00002.txt and so on, and stops at the first missing file or once
  // 1 MiB is gathered.
  for (int i = 1; body.size() < kBodyBytes; ++i) {
    std::snprintf(name, sizeof name, "/texts/%05d.txt", i);
    if (!ReadWholeFile(CorpusDir() + name, &text)) break;
    body += text;
  }
  if (!body.empty()) {
    std::printf("body text from %s\n", CorpusDir().c_str());
    return body;
  }
  std::printf("body text: a repeated sentence (no corpus)\n");
  const std::string sentence = platform::Cp932Literal(
      "吾輩はここで始めて人間というものを見た。しかもあとで聞くとそれは書生という人間中で一番"
      "獰悪な種族であったそうだ。\r\n");
  while (body.size() < kBodyBytes) body += sentence;
  return body;
}

// The text cut into 32,000 lines of about 32 bytes, each ending in CR LF.
const std::string& Body() {
  static const std::string body = [] {
    const std::string text = SourceText();
    std::string out;
    size_t column = 0;
    int lines = 0;
    // The index wraps to the start of the text, so the source is reused until exactly kMaxLines
    // lines are made, whatever its size; this needs a non-empty text, which SourceText gives.
    for (size_t i = 0; lines < CUmeDList::kMaxLines; i = (i + 1) % text.size()) {
      const char c = text[i];
      if (c == '\r' || c == '\n') continue;
      // A lead byte is copied together with its trail byte, so a cut never splits a double-byte
      // character; a lead byte at the very end is taken as a single byte.
      const bool lead = platform::IsLeadByte(c) && i + 1 < text.size();
      out.push_back(c);
      if (lead) out.push_back(text[++i]);
      column += lead ? 2 : 1;
      // Source CR and LF are skipped, and a line is cut at 30 columns or more: 15 double-byte
      // characters give 30 bytes, while a single byte followed by 15 double-byte characters gives
      // 31.
      if (column >= 30) {
        out += "\r\n";
        column = 0;
        ++lines;
      }
    }
    std::printf("body: %.2f MB in %d lines\n", out.size() / 1048576.0, lines);
    return out;
  }();
  return body;
}

// Relayout runs while the list is still empty, and then the body is loaded; each benchmark starts
// from this same loaded list.
void LoadBody(CUmeDList* list) {
  platform::SilentPrompt prompt;
  list->Relayout(kWidth, prompt);
  list->LoadLines(Body());
}

// A string that occurs nowhere, so that the search reads the whole body.
const std::string& Absent() {
  static const std::string s = platform::Cp932Literal("存在しない語句");
  return s;
}

void BM_PlainSearchWholeBody(benchmark::State& state) {
  CUmeDList list;
  LoadBody(&list);
  for (auto _ : state) {
    TextSearch search(Absent(), false, false);
    auto found = search.Find({list.Head(), 0, 0}, SearchDirection::Down, false);
    // A hit would end the scan early, so the timing would no longer cover a full read of the body.
    if (found) state.SkipWithError("the string occurs in the body");
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(Body().size()));
}
BENCHMARK(BM_PlainSearchWholeBody)->Unit(benchmark::kMillisecond);

void BM_PlainSearchIgnoreCaseWholeBody(benchmark::State& state) {
  CUmeDList list;
  LoadBody(&list);
  for (auto _ : state) {
    // The second TextSearch argument is set here, unlike the other searches, so the ASCII needle
    // is matched with case ignored.
    TextSearch search("qzxwv", true, false);
    auto found = search.Find({list.Head(), 0, 0}, SearchDirection::Down, false);
    if (found) state.SkipWithError("the string occurs in the body");
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(Body().size()));
}
BENCHMARK(BM_PlainSearchIgnoreCaseWholeBody)->Unit(benchmark::kMillisecond);

void BM_PlainSearchUpWholeBody(benchmark::State& state) {
  CUmeDList list;
  LoadBody(&list);
  for (auto _ : state) {
    TextSearch search(Absent(), false, false);
    // The start is the tail node, line Count() - 1, at an offset one past its last byte, so an
    // upward search covers every line.
    const BodyPosition end{list.Tail(), list.Count() - 1,
                           static_cast<int32_t>(list.Tail()->text.size())};
    auto found = search.Find(end, SearchDirection::Up, false);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_PlainSearchUpWholeBody)->Unit(benchmark::kMillisecond);

// An expression that begins with a literal, a class and a repetition, and matches nowhere.
void BM_ExtendedSearchWholeBody(benchmark::State& state) {
  CUmeDList list;
  LoadBody(&list);
  const std::string expression = platform::Cp932Literal(".存在しない語[句節]+|^ｚ+[0-9]");
  for (auto _ : state) {
    TextSearch search(expression, false, true);
    auto found = search.Find({list.Head(), 0, 0}, SearchDirection::Down, false);
    if (found) state.SkipWithError("the string occurs in the body");
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(Body().size()));
}
BENCHMARK(BM_ExtendedSearchWholeBody)->Unit(benchmark::kMillisecond);

// An expression that may start anywhere: "." tries every character of the body.
void BM_ExtendedAnyCharWholeBody(benchmark::State& state) {
  CUmeDList list;
  LoadBody(&list);
  // Two leading "." mean that no literal prefix can narrow where a match may begin.
  const std::string expression = platform::Cp932Literal("..存在しない語句");
  for (auto _ : state) {
    TextSearch search(expression, false, true);
    auto found = search.Find({list.Head(), 0, 0}, SearchDirection::Down, false);
    if (found) state.SkipWithError("the string occurs in the body");
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(Body().size()));
}
BENCHMARK(BM_ExtendedAnyCharWholeBody)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Replacements

constexpr int kReplacements = 10000;

// The body with a word put at the start of every third line, 10,000 times.
const std::string& ReplaceBody() {
  static const std::string body = [] {
    const std::string word = platform::Cp932Literal("置換前");
    const std::string& text = Body();
    std::string out;
    // Reserved for the text plus one word for each replacement, so the appends never reallocate.
    out.reserve(text.size() + kReplacements * word.size());
    int line = 0;
    int placed = 0;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      // The slice includes its CR LF, and a last line with no CR LF runs to the end of the text.
      end = end == std::string::npos ? text.size() : end + 2;
      if (line % 3 == 0 && placed < kReplacements) {
        out += word;
        ++placed;
      }
      out.append(text, start, end - start);
      start = end;
      ++line;
    }
    return out;
  }();
  return body;
}

// An EditorHost with no interface: settings return their defaults, writes are dropped, dialogs
// decline, and only the modified flag is kept.
class BenchHost final : public editor::EditorHost {
 public:
  bool IsModified() const override { return modified_; }
  void SetModified(bool m) override { modified_ = m; }
  int ReadIntSetting(std::string_view, std::string_view, int d) override { return d; }
  std::string ReadTextSetting(std::string_view, std::string_view, std::string_view d) override {
    return std::string(d);
  }
  void WriteIntSetting(std::string_view, std::string_view, int) override {}
  void WriteTextSetting(std::string_view, std::string_view, std::string_view) override {}
  bool RunDateDialog(editor::DateInsertDialogModel&) override { return false; }
  std::optional<size_t> ChooseRegisteredString(const std::vector<std::string>&) override {
    return std::nullopt;
  }
  void SelectionToTitle(std::string_view) override {}
  void SelectionToKeywords(std::string_view) override {}

 private:
  bool modified_ = false;
};

// A body, a view over it and a replace panel for the word, the cursor at the top.
struct ReplaceSetup {
  CUmeDList list;
  platform::SilentPrompt prompt;
  editor::MemoryClipboard clipboard;
  BenchHost host;
  // view and panel are declared after list and the services, so they are destroyed before the
  // objects they were built from.
  std::unique_ptr<editor::EditorView> view;
  std::unique_ptr<editor::ReplacePanelModel> panel;

  ReplaceSetup() {
    list.Relayout(kWidth, prompt);
    list.LoadLines(ReplaceBody());
    view = std::make_unique<editor::EditorView>(list,
                                                editor::EditorServices{prompt, clipboard, host});
    view->SetScreenSize(40, 80);
    // A plain, case-distinguished search for the placed word, each hit replaced by the longer
    // phrase, searching down from the cursor.
    panel = std::make_unique<editor::ReplacePanelModel>(
        *view, TextSearch(platform::Cp932Literal("置換前"), false, false),
        platform::Cp932Literal("置換後の語"), SearchDirection::Down);
  }
};

void BM_ReplaceAll10000(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh setup is built with timing paused, so only ReplaceAll is timed; Iterations(5) keeps
    // the count of these rebuilds fixed.
    state.PauseTiming();
    auto setup = std::make_unique<ReplaceSetup>();
    state.ResumeTiming();
    const size_t n = setup->panel->ReplaceAll();
    state.PauseTiming();
    // A count other than 10,000 means the word also occurs in the source text, or the replace
    // missed some; either way the run is marked as failed.
    if (n != static_cast<size_t>(kReplacements)) state.SkipWithError("not 10,000 replacements");
    setup.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReplaceAll10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Undoing every replacement the undo ring keeps (its last 1024 steps).
void BM_UndoReplacements(benchmark::State& state) {
  // Summed over all iterations and divided by their count at the end, so the counter shows the
  // average number of undo steps per run.
  int64_t undone = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto setup = std::make_unique<ReplaceSetup>();
    setup->panel->ReplaceAll();
    state.ResumeTiming();
    // Undo runs through the same command path the editor uses, until the ring reports empty; the
    // ReplaceAll that fills the ring is not timed.
    while (!setup->view->undo().IsEmpty()) {
      setup->view->RunEditCommand(editor::cmd::kUndo);
      ++undone;
    }
    state.PauseTiming();
    setup.reset();
    state.ResumeTiming();
  }
  state.counters["steps"] = benchmark::Counter(static_cast<double>(undone) / state.iterations());
}
BENCHMARK(BM_UndoReplacements)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace kibako::bench

BENCHMARK_MAIN();
