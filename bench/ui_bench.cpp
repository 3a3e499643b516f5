// The desktop program's benchmark on the offscreen platform: opening the corpus data file up to
// the first painted record, a full repaint of the editor widget, and the time from a key press at
// the head of a long paragraph to the repainted text.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageLogContext>
#include <QPointer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app_prompt.h"
#include "app/key_bindings.h"
#include "app/settings.h"
#include "corpus_reader.h"
#include "platform/byte_kind.h"
#include "platform/cp932.h"
#include "platform/profile_store.h"
#include "platform/user_prompt.h"
#include "storage/data_record.h"
#include "storage/kib_file.h"
#include "ui/editor_widget.h"
#include "ui/main_window.h"

namespace kibako::bench {
namespace {

// The goals.
constexpr double kOpenGoalMs = 300;
constexpr double kRepaintGoalMs = 8;
constexpr double kKeyGoalMs = 16;

constexpr char kOpenStep[] = "open_to_first_paint";
constexpr char kRepaintStep[] = "full_repaint";
constexpr char kKeyStep[] = "key_to_paint";

// Answers every question with its default and every dialog with cancel: nothing may wait for a
// user during a run.
class BenchPrompt final : public app::AppPrompt {
 public:
  void Message(platform::MessageKind, std::string_view text) override { last = text; }
  platform::Answer Ask(const platform::Question& q) override { return q.defaultAnswer; }
  std::optional<std::string> AskFilePath(const platform::FilePathRequest&) override { return std::nullopt; }
  std::optional<app::NewRecordChoice> AskNewRecord() override { return std::nullopt; }
  std::optional<int> AskRecordNumber(int) override { return std::nullopt; }
  std::optional<app::UserNameResult> AskUserName(const app::UserNameRequest& r) override {
    return app::UserNameResult{r.userName, r.dontShowAgain};
  }
  std::optional<std::string> AskPassword(bool) override { return std::nullopt; }
  bool RunQuitRequest(app::QuitRequestModel&) override { return false; }
  std::string last;
};

struct Setup {
  std::string tempDir;
  std::string dataPath;
  size_t records = 0;
  std::unique_ptr<platform::ProfileStore> profile;
  app::CUmeCmd bindings;
  BenchPrompt prompt;
  std::string prose;  // corpus sentences without line breaks, for the long paragraphs
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

// Counts the paints of a widget (the editor's viewport).
class PaintCounter final : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
  ~PaintCounter() override {
    if (widget_ != nullptr) widget_->removeEventFilter(this);
  }
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::Paint) ++paints;
    return false;
  }

 private:
  QPointer<QWidget> widget_;  // the window may go first
};

// Runs the event loop until the counter has seen another paint; false after two seconds.
bool WaitForPaint(const PaintCounter& counter, int before) {
  QElapsedTimer timer;
  timer.start();
  while (counter.paints == before) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (timer.elapsed() > 2000) return false;
  }
  return true;
}

// A shown window goes hidden first: some features watch the window while it is torn down.
void Dispose(std::unique_ptr<ui::MainWindow>& window) {
  if (!window) return;
  window->hide();
  window.reset();
  QCoreApplication::processEvents();
}

std::unique_ptr<ui::MainWindow> NewWindow() {
  Setup& s = TheSetup();
  return std::make_unique<ui::MainWindow>(*s.profile, s.bindings, &s.prompt);
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }


// --- Opening ---------------------------------------------------------------------------------

// From the window's construction through opening the data file to the first paint of the
// editor showing record 1. The window's teardown is not timed.
void BenchOpenToFirstPaint(benchmark::State& state) {
  Setup& s = TheSetup();
  double openMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<ui::MainWindow> window = NewWindow();
    const auto opening = std::chrono::steady_clock::now();
    if (!window->OpenPath(s.dataPath)) {
      state.SkipWithError(("opening failed: " + s.prompt.last).c_str());
      break;
    }
    const auto opened = std::chrono::steady_clock::now();
    PaintCounter counter(window->editor()->viewport());
    window->show();
    const bool painted = WaitForPaint(counter, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!painted || window->document().CurrentRecordNumber() != 1) {
      state.SkipWithError("record 1 was never painted");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    openMs += Ms(opened - opening);
    Dispose(window);
  }
  if (state.iterations() > 0) state.counters["open_ms"] = openMs / static_cast<double>(state.iterations());
  state.counters["records"] = static_cast<double>(s.records);
}

// --- Repainting ------------------------------------------------------------------------------

std::string TextFileWith(const std::string& name, const std::string& bytes) {
  const std::string path = TheSetup().tempDir + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A paragraph of about `lines` display lines of 76 bytes, ended by CR LF: corpus prose, or kana
// that fill every line (a key at the head then moves every line of the paragraph).
std::string Paragraph(int64_t lines, bool prose) {
  static const std::string kana = platform::Cp932Literal("あいうえおかきくけこさしすせそ");
  const std::string& piece = prose && !TheSetup().prose.empty() ? TheSetup().prose : kana;
  std::string paragraph;
  while (paragraph.size() < static_cast<size_t>(lines * 76)) paragraph += piece;
  // Never end inside a two-byte character.
  paragraph.resize(static_cast<size_t>(lines * 76));
  size_t keep = 0;
  for (size_t i = 0; i < paragraph.size();) {
    const size_t len = platform::IsLeadByte(paragraph[i]) ? 2 : 1;
    if (i + len > paragraph.size()) break;
    i += len;
    keep = i;
  }
  paragraph.resize(keep);
  return paragraph + "\r\n";
}

// Arg 0: the data file at record 1 (0) or a screenful of one prose paragraph (1); arg 1: the
// window size (0: 800 x 600, 1: 1920 x 1080).
void BenchFullRepaint(benchmark::State& state) {
  Setup& s = TheSetup();
  std::unique_ptr<ui::MainWindow> window = NewWindow();
  const bool ok = state.range(0) == 0 ? window->OpenPath(s.dataPath)
                                      : window->OpenPath(TextFileWith("screen.txt", Paragraph(200, true)));
  if (!ok) {
    state.SkipWithError("opening failed");
    return;
  }
  if (state.range(1) != 0) window->resize(1920, 1080);
  PaintCounter counter(window->editor()->viewport());
  window->show();
  if (!WaitForPaint(counter, 0)) {
    state.SkipWithError("the window was never painted");
    return;
  }
  QCoreApplication::processEvents();
  QWidget* viewport = window->editor()->viewport();
  for (auto _ : state) {
    viewport->repaint();
  }
  state.counters["width"] = viewport->width();
  state.counters["height"] = viewport->height();
  Dispose(window);
}

// --- Typing ----------------------------------------------------------------------------------

void SendKey(QWidget* target, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

// Args: the paragraph's length in display lines; prose (1) or full lines of kana (0). Each
// iteration is one key (a letter typed at the paragraph's head, then BackSpace) from its press to
// the end of the paint it caused.
void BenchKeyToPaint(benchmark::State& state) {
  std::unique_ptr<ui::MainWindow> window = NewWindow();
  const std::string text = Paragraph(state.range(0), state.range(1) != 0) + Paragraph(40, true);
  const std::string path = TextFileWith("paragraph.txt", text);
  if (!window->OpenPath(path)) {
    state.SkipWithError("opening failed");
    return;
  }
  ui::EditorWidget* editor = window->editor();
  PaintCounter counter(editor->viewport());
  window->show();
  window->activateWindow();
  editor->setFocus();
  if (!WaitForPaint(counter, 0)) {
    state.SkipWithError("the window was never painted");
    return;
  }
  QCoreApplication::processEvents();
  const std::string before = window->document().lines().BodyText();
  bool typeLetter = true;
  for (auto _ : state) {
    const int paints = counter.paints;
    const auto start = std::chrono::steady_clock::now();
    if (typeLetter) {
      SendKey(editor, Qt::Key_A, QStringLiteral("a"));
    } else {
      SendKey(editor, Qt::Key_Backspace, QString());
    }
    if (!WaitForPaint(counter, paints)) {
      state.SkipWithError("the key caused no paint");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    typeLetter = !typeLetter;
  }
  if (!typeLetter) SendKey(editor, Qt::Key_Backspace, QString());
  QCoreApplication::processEvents();
  if (!state.error_occurred() && window->document().lines().BodyText() != before) {
    state.SkipWithError("typing and BackSpace did not give back the text");
  }
  state.counters["body_lines"] = window->document().lines().Count();
  window->document().SetModified(false);
  Dispose(window);
}

// --- Report ----------------------------------------------------------------------------------

class GoalReporter final : public benchmark::ConsoleReporter {
 public:
  GoalReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) results_[run.benchmark_name()] = run;
  }

  void PrintGoals() const {
    std::printf("\nGoals:\n");
    PrintWorst(kOpenStep, "open to first painted record", kOpenGoalMs);
    PrintWorst(kRepaintStep, "full repaint of the editor", kRepaintGoalMs);
    PrintWorst(kKeyStep, "key to paint, paragraph head", kKeyGoalMs);
  }

 private:
  // The slowest of the runs of a step against its goal.
  void PrintWorst(const char* step, const char* label, double goalMs) const {
    double worst = -1;
    std::string name;
    for (const auto& [n, run] : results_) {
      if (n.rfind(step, 0) != 0 || run.error_occurred || run.iterations == 0) continue;
      const double ms = run.real_accumulated_time / static_cast<double>(run.iterations) * 1e3;
      if (ms > worst) {
        worst = ms;
        name = n;
      }
    }
    if (worst < 0) {
      std::printf("  %-30s %12s   goal < %.0f ms\n", label, "not measured", goalMs);
      return;
    }
    std::printf("  %-30s %9.2f ms   goal < %.0f ms   %s (slowest: %s)\n", label, worst, goalMs,
                worst < goalMs ? "met" : "MISSED", name.c_str());
  }

  std::map<std::string, Run> results_;
};

// The offscreen platform warns of every window feature it lacks; the tables stay readable without.
void QuietOffscreenWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (message.contains(QLatin1String("This plugin does not support"))) return;
  if (type != QtDebugMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace
}  // namespace kibako::bench

int main(int argc, char** argv) {
  using namespace kibako::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  Setup& setup = TheSetup();
  setup.tempDir = MakeRunFolder("kibako-ui-bench");
  if (setup.tempDir.empty()) return 1;
  setup.dataPath = setup.tempDir + "/bench.KPM";
  // The program's settings and instances live in the run's folder; the window has no display.
  ::setenv("KIBAKO_CONFIG_HOME", (setup.tempDir + "/config").c_str(), 1);
  ::setenv("KIBAKO_INSTANCE_DIR", (setup.tempDir + "/inst").c_str(), 1);
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler(QuietOffscreenWarnings);
  QApplication application(argc, argv);

  const size_t maxRecords = RecordLimit();
  const std::string corpusFile = CorpusDir() + "/records.txt";
  Corpus corpus;
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  if (!ReadCorpus(corpusFile, maxRecords, &corpus, &error)) {
    std::fprintf(stderr, "ui_bench: %s\n(make the corpus with bench/run, or set KIBAKO_CORPUS)\n", error.c_str());
    return 1;
  }
  if (corpus.records.size() > kibako::storage::kMaxRecords) corpus.records.resize(kibako::storage::kMaxRecords);
  {
    kibako::platform::SilentPrompt prompt;
    std::unique_ptr<kibako::storage::CKibFile> file = ImportCorpus(corpus, setup.dataPath, prompt, &error);
    if (!file) {
      std::fprintf(stderr, "ui_bench: %s\n", error.c_str());
      return 1;
    }
    setup.records = file->Count();
  }
  // Prose for the paragraphs: the first bodies with their line breaks taken out.
  for (size_t i = 0; i < corpus.records.size() && setup.prose.size() < 400000; ++i) {
    for (const char c : corpus.records[i].body) {
      if (c != '\r' && c != '\n') setup.prose += c;
    }
  }
  corpus.records.clear();
  std::printf("corpus: %s: %zu records imported into %s in %.1f s\n", corpusFile.c_str(), setup.records,
              setup.dataPath.c_str(), std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

  setup.profile = std::make_unique<kibako::platform::ProfileStore>(kibako::app::kSettingsKey);
  WriteString(*setup.profile, kibako::app::kOptUserName, "bench");
  WriteInt(*setup.profile, kibako::app::kOptDontShowUserInput, 1);

  benchmark::RegisterBenchmark(kOpenStep, BenchOpenToFirstPaint)
      ->Iterations(10)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(kRepaintStep, BenchFullRepaint)
      ->ArgsProduct({{0, 1}, {0, 1}})
      ->ArgNames({"prose_screen", "large_window"})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(kKeyStep, BenchKeyToPaint)
      ->ArgsProduct({{100, 1000, 4000}, {1, 0}})
      ->ArgNames({"paragraph_lines", "prose"})
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);

  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintGoals();
  std::fflush(stdout);

  std::error_code ec;
  std::filesystem::remove_all(setup.tempDir, ec);
  benchmark::Shutdown();
  return 0;
}
