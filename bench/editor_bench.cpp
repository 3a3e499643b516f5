// Editor benchmark: a 1 MB body laid out into display lines, the whole body laid out again at
// another width, and one keystroke (a character typed and deleted again) at the head of a long
// soft-wrapped paragraph, with and without a large body around it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "corpus_reader.h"
#include "editor/dlist.h"
#include "platform/byte_kind.h"
#include "platform/cp932.h"
#include "platform/user_prompt.h"

#ifndef KIBAKO_SOURCE_DIR
#define KIBAKO_SOURCE_DIR "."
#endif

namespace kibako::bench {
namespace {

using editor::CUmeDList;

constexpr size_t kBodyBytes = 1 << 20;
constexpr int32_t kWidth = 76;
constexpr int32_t kOtherWidth = 60;

bool ReadWholeFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// About 1 MB of the corpus's record texts (CR LF lines of Japanese prose), or nothing when the
// corpus is missing.
std::string CorpusBody() {
  std::string body;
  std::string text;
  char name[32];
  for (int i = 1; body.size() < kBodyBytes; ++i) {
    std::snprintf(name, sizeof name, "/texts/%05d.txt", i);
    if (!ReadWholeFile(CorpusDir() + name, &text)) break;
    body += text;
  }
  return body;
}

const std::string& Sentence() {
  static const std::string sentence = platform::Cp932Literal(
      "吾輩はここで始めて人間というものを見た。しかもあとで聞くとそれは書生という人間中で一番"
      "獰悪な種族であったそうだ。「この書生というのは時々我々を捕えて煮て食うという話である。」");
  return sentence;
}

// A stand-in of the same size: one sentence per line, lines of varying length.
std::string SyntheticBody() {
  std::string body;
  for (size_t i = 0; body.size() < kBodyBytes; ++i) {
    body.append(Sentence(), 0, 40 + (i * 37) % (Sentence().size() - 40));
    body += "\r\n";
  }
  return body;
}

const std::string& Body() {
  static const std::string body = [] {
    std::string b = CorpusBody();
    const bool fromCorpus = !b.empty();
    if (!fromCorpus) b = SyntheticBody();
    std::printf("body: %.2f MB from %s\n", b.size() / 1048576.0,
                fromCorpus ? CorpusDir().c_str() : "a repeated sentence (no corpus)");
    return b;
  }();
  return body;
}

// A paragraph of about `lines` display lines, ended by CR LF. Prose has kinsoku characters, whose
// shorter lines absorb an overflow; plain kana fill every line to the width, so that a keystroke
// at the head moves text on every line down to the paragraph's end (the worst case).
std::string Paragraph(int64_t lines, bool prose) {
  static const std::string kana = platform::Cp932Literal("あいうえおかきくけこさしすせそ");
  const std::string& piece = prose ? Sentence() : kana;
  std::string paragraph;
  while (paragraph.size() < static_cast<size_t>(lines * kWidth)) paragraph += piece;
  return paragraph + "\r\n";
}

// The same text cut into 32,000 short lines (about 32 bytes each): the most lines a body holds.
const std::string& ShortLineBody() {
  static const std::string body = [] {
    std::string out;
    const std::string& text = Body();
    size_t column = 0;
    int lines = 0;
    for (size_t i = 0; i < text.size() && lines < CUmeDList::kMaxLines; ++i) {
      const char c = text[i];
      if (c == '\r' || c == '\n') continue;
      const bool lead = platform::IsLeadByte(c) && i + 1 < text.size();
      out.push_back(c);
      if (lead) out.push_back(text[++i]);
      column += lead ? 2 : 1;
      if (column >= 30) {
        out += "\r\n";
        column = 0;
        ++lines;
      }
    }
    return out;
  }();
  return body;
}

// Arg: the corpus body as it is (0) or cut into 32,000 short lines (1).
void BM_LoadBody(benchmark::State& state) {
  const std::string& body = state.range(0) ? ShortLineBody() : Body();
  int32_t lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto list = std::make_unique<CUmeDList>();
    state.ResumeTiming();
    list->LoadLines(body);
    state.PauseTiming();
    lines = list->Count();
    list.reset();
    state.ResumeTiming();
  }
  state.counters["lines"] = lines;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_LoadBody)->ArgName("short_lines")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RelayoutBody(benchmark::State& state) {
  platform::SilentPrompt prompt;
  CUmeDList list;
  const std::string& body = state.range(0) ? ShortLineBody() : Body();
  list.LoadLines(body);
  bool narrow = true;
  for (auto _ : state) {
    list.Relayout(narrow ? kOtherWidth : kWidth, prompt);
    narrow = !narrow;
  }
  state.counters["lines"] = list.Count();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_RelayoutBody)->ArgName("short_lines")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Args: the paragraph's length in lines; prose (1) or every line full (0); whether the 1 MB body
// follows it.
void BM_KeystrokeAtParagraphHead(benchmark::State& state) {
  platform::SilentPrompt prompt;
  CUmeDList list;
  list.LoadLines(Paragraph(state.range(0), state.range(1) != 0) +
                 (state.range(2) ? Body() : std::string()));
  const std::string before = list.BodyText();
  const std::string typed = platform::Cp932Literal("あ");
  CUmeDList::Node* head = list.Head();
  for (auto _ : state) {
    list.SetCursor(head, 0);
    list.InsertAtCursor(typed, prompt);
    list.SetCursor(head, 0);
    list.DeleteCharAtCursor();
  }
  if (list.BodyText() != before) state.SkipWithError("the text changed");
  state.counters["body_lines"] = list.Count();
}
BENCHMARK(BM_KeystrokeAtParagraphHead)
    ->ArgsProduct({{100, 1000, 4000}, {0, 1}, {0, 1}})
    ->ArgNames({"paragraph_lines", "prose", "with_body"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kibako::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  kibako::bench::Body();
  std::printf("goals: BM_LoadBody under 20 ms; one keystroke pair under 1 ms for any body\n");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
