// A stand-in for libFuzzer where the compiler has none: feeds every file of the given paths and
// then a fixed number of pseudo-random mutations of them to LLVMFuzzerTestOneInput.
//
// Usage: <target> [--iterations=N] [--seed=S] [--max-len=N] PATH...
//   PATH          a file, or a folder whose files are all used (in name order)
//   --iterations  mutated inputs to run after the given ones (default 1000)
//   --seed        seed of the mutations; the same seed runs the same inputs (default 1)
//   --max-len     longest mutated input in bytes (default 65536)
// When an input crashes or breaks a property, it is written to crash-<pid>.bin in the current
// folder before the process dies, so that it can be run again on its own.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

// The input being run, for the crash handler.
const Bytes* currentInput = nullptr;
char crashPath[64];

void WriteCrashInput(int signalNumber) {
  // Only async-signal-safe calls here.
  if (currentInput != nullptr) {
    const int fd = ::open(crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      const uint8_t* p = currentInput->data();
      size_t left = currentInput->size();
      while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
      }
      ::close(fd);
      static const char note[] = "standalone fuzz driver: the failing input is in ";
      [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, note, sizeof note - 1);
      ignored = ::write(STDERR_FILENO, crashPath, std::strlen(crashPath));
      ignored = ::write(STDERR_FILENO, "\n", 1);
    }
  }
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

void InstallCrashHandlers() {
  std::snprintf(crashPath, sizeof crashPath, "crash-%ld.bin", static_cast<long>(::getpid()));
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(s, WriteCrashInput);
}

// splitmix64: small, fast and the same everywhere, so a seed names a run.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n); n > 0.
  size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }

 private:
  uint64_t state_;
};

// Values that sit on the edges of the formats' fields: codes, counts, block and entry sizes.
constexpr uint32_t kInteresting[] = {0,   1,    2,    3,    4,    7,    8,    9,    0x10,  0x1A,  0x7F,
                                     0x80, 0x81, 0x9F, 0xE0, 0xFC, 0xFF, 975,  976,  977,   1023,  1024,
                                     1032, 1598, 1602, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF,
                                     0xFFFFFFFE, 0xFFFFFFFF};

void Mutate(Bytes& b, const std::vector<Bytes>& pool, size_t maxLen, Random& rng) {
  switch (rng.Below(9)) {
    case 0:  // flip one bit
      if (!b.empty()) b[rng.Below(b.size())] ^= static_cast<uint8_t>(1u << rng.Below(8));
      break;
    case 1:  // one random byte
      if (!b.empty()) b[rng.Below(b.size())] = static_cast<uint8_t>(rng.Next());
      break;
    case 2:  // an interesting value of 1, 2 or 4 bytes, little-endian
    {
      if (b.empty()) break;
      const uint32_t v = kInteresting[rng.Below(std::size(kInteresting))];
      const size_t width = size_t{1} << rng.Below(3);
      const size_t at = rng.Below(b.size());
      for (size_t i = 0; i < width && at + i < b.size(); ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
      break;
    }
    case 3:  // insert a few random bytes
    {
      const size_t n = 1 + rng.Below(16);
      const size_t at = rng.Below(b.size() + 1);
      Bytes add(n);
      for (uint8_t& x : add) x = static_cast<uint8_t>(rng.Next());
      b.insert(b.begin() + static_cast<ptrdiff_t>(at), add.begin(), add.end());
      break;
    }
    case 4:  // erase a range
      if (!b.empty()) {
        const size_t at = rng.Below(b.size());
        const size_t n = 1 + rng.Below(std::min<size_t>(b.size() - at, 64));
        b.erase(b.begin() + static_cast<ptrdiff_t>(at), b.begin() + static_cast<ptrdiff_t>(at + n));
      }
      break;
    case 5:  // copy a range over another place
      if (b.size() > 1) {
        const size_t from = rng.Below(b.size());
        const size_t to = rng.Below(b.size());
        const size_t n = 1 + rng.Below(std::min<size_t>(b.size() - std::max(from, to), 128));
        std::memmove(b.data() + to, b.data() + from, n);
      }
      break;
    case 6:  // splice: the front of this input, the back of another
      if (!pool.empty()) {
        const Bytes& other = pool[rng.Below(pool.size())];
        const size_t keep = rng.Below(b.size() + 1);
        const size_t from = rng.Below(other.size() + 1);
        b.resize(keep);
        b.insert(b.end(), other.begin() + static_cast<ptrdiff_t>(from), other.end());
      }
      break;
    case 7:  // cut the end off
      if (!b.empty()) b.resize(rng.Below(b.size()));
      break;
    default:  // a byte of a field code 0x00..0x08
      if (!b.empty()) b[rng.Below(b.size())] = static_cast<uint8_t>(rng.Below(9));
      break;
  }
  if (b.size() > maxLen) b.resize(maxLen);
}

bool ReadFile(const std::filesystem::path& path, Bytes* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

void Run(const Bytes& input) {
  currentInput = &input;
  // A copy of exactly the input's size, so that a read past its end is caught by the sanitizer.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[input.size() + (input.empty() ? 1 : 0)]);
  std::memcpy(copy.get(), input.data(), input.size());
  LLVMFuzzerTestOneInput(copy.get(), input.size());
  currentInput = nullptr;
}

bool ParseNumber(const char* arg, const char* name, uint64_t* out) {
  const size_t n = std::strlen(name);
  if (std::strncmp(arg, name, n) != 0 || arg[n] != '=') return false;
  *out = std::strtoull(arg + n + 1, nullptr, 10);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t iterations = 1000;
  uint64_t seed = 1;
  uint64_t maxLen = 65536;
  std::vector<Bytes> inputs;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (ParseNumber(arg, "--iterations", &iterations) || ParseNumber(arg, "--seed", &seed) ||
        ParseNumber(arg, "--max-len", &maxLen)) {
      continue;
    }
    if (arg[0] == '-') {
      std::fprintf(stderr, "%s: unknown option %s\n", argv[0], arg);
      return 2;
    }
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(arg, ec)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg, ec)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
      std::sort(files.begin(), files.end());
    } else {
      files.emplace_back(arg);
    }
    for (const auto& path : files) {
      Bytes bytes;
      if (!ReadFile(path, &bytes)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], path.c_str());
        return 2;
      }
      inputs.push_back(std::move(bytes));
    }
  }

  InstallCrashHandlers();
  for (const Bytes& input : inputs) Run(input);

  Random rng(seed);
  const std::vector<Bytes> pool = inputs.empty() ? std::vector<Bytes>{Bytes{}} : inputs;
  for (uint64_t i = 0; i < iterations; ++i) {
    Bytes input = pool[rng.Below(pool.size())];
    const size_t rounds = 1 + rng.Below(8);
    for (size_t r = 0; r < rounds; ++r) Mutate(input, pool, maxLen, rng);
    Run(input);
  }
  std::printf("%s: %zu given inputs and %llu mutations ran without a failure\n", argv[0], inputs.size(),
              static_cast<unsigned long long>(iterations));
  return 0;
}
