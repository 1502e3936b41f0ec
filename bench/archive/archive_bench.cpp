// Archives against the programs people compare them with, each iteration timing ours and the
// baseline back to back on the same input, so that both see the same load on a shared machine:
//
//   extract/zip-10k-4k     extract_archive of a ZIP of 10,000 files of 4 KiB   vs bsdtar -xf  (<= 1.0x)
//   extract/tar.gz-10k-4k  the same tree as TAR.GZ                              vs tar xzf     (<= 1.1x)
//   extract/zip-200m       one 200 MiB entry                                    vs bsdtar -xf  (throughput >= 0.9x)
//   create/zip-10k-4k      create_zip of the tree                               vs zip -r -q   (<= 1.2x)
//   browse/list-100k       the top level of a 100,000-entry ZIP, cache cold                    (< 300 ms)
//   browse/step-into       a folder of the same archive, already listed                        (< 20 ms)
//   browse/libarchive-100k for reference: the same archive's headers through libarchive's seekable
//                          reader, which the listing does not use for ZIP (it reads every local
//                          header and converts two DOS times per entry)
//
// The inputs are made once per run (the ZIP and TAR.GZ by the zip and tar programs) in
// $FE_BENCH_DIR, else /dev/shm, else /tmp, and removed at the end. The ratios are printed after the
// table: ours / baseline in wall time, summed over the iterations.

#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "archive/archive_browser.h"
#include "archive/create_zip.h"
#include "archive/extract_archive.h"
#include "process_support/environment.h"
#include "process_support/run_to_end.h"

namespace {

namespace fs = std::filesystem;
namespace ps = fe::process_support;
using Clock = std::chrono::steady_clock;

// ---- Inputs --------------------------------------------------------------------------------------

fs::path bench_root() {
  if (const char* dir = std::getenv("FE_BENCH_DIR")) return dir;
  return fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
}

// Text-like bytes: words from a small vocabulary, so that Deflate has real work to do.
std::string text_bytes(std::size_t size, std::uint32_t seed) {
  static const char* words[] = {"archive", "folder",  "entry",  "limit", "deflate", "stream", "header",
                                "offset",  "cluster", "vector", "river", "harbour", "meadow", "lantern"};
  std::string out;
  out.reserve(size + 16);
  std::uint32_t state = seed * 2654435761u + 1;
  while (out.size() < size) {
    state = state * 1664525u + 1013904223u;
    out += words[(state >> 16) % 14];
    out += (state & 0x7) == 0 ? '\n' : ' ';
  }
  out.resize(size);
  return out;
}

bool run(const std::vector<std::string>& argv, const fs::path& in) {
  const auto program = ps::find_on_path(argv[0]);
  if (!program) return false;
  std::vector<std::string> args = argv;
  args[0] = program->native();
  const auto previous = fs::current_path();
  fs::current_path(in);
  auto result = ps::run_to_end(args, ps::inherited_environment(), "", std::chrono::minutes(10));
  fs::current_path(previous);
  return result && result->exit_code == 0;
}

struct Inputs {
  fs::path root;
  fs::path tree;      // root/tree: 100 folders of 100 files of 4 KiB
  fs::path zip_10k;   // made by zip -r -q
  fs::path tgz_10k;   // made by tar czf
  fs::path zip_200m;  // one 200 MiB entry, made by zip -q
  fs::path zip_100k;  // exactly 100,000 entries: "many/", 100 folders, 99,899 empty files; by create_zip
  bool ok = false;
  std::string problem;

  Inputs() {
    std::string pattern = (bench_root() / "fe-bench-archive-XXXXXX").native();
    if (::mkdtemp(pattern.data()) == nullptr) {
      problem = "cannot make a folder in " + bench_root().native();
      return;
    }
    root = pattern;
    tree = root / "tree";
    for (int d = 0; d < 100; ++d) {
      const fs::path folder = tree / ("folder" + std::to_string(d));
      fs::create_directories(folder);
      for (int f = 0; f < 100; ++f) {
        std::ofstream(folder / ("file" + std::to_string(f) + ".txt"), std::ios::binary)
            << text_bytes(4096, static_cast<std::uint32_t>(d * 100 + f));
      }
    }
    zip_10k = root / "tree.zip";
    tgz_10k = root / "tree.tar.gz";
    zip_200m = root / "big.zip";
    zip_100k = root / "many.zip";
    std::ofstream(root / "big.bin", std::ios::binary) << text_bytes(200u << 20, 7);
    const fs::path many = root / "many";
    for (int d = 0; d < 100; ++d) {
      fs::create_directories(many / ("folder" + std::to_string(d)));
      const int files = d < 99 ? 1000 : 899;
      for (int f = 0; f < files; ++f) std::ofstream(many / ("folder" + std::to_string(d)) / ("f" + std::to_string(f)));
    }
    if (!run({"zip", "-r", "-q", zip_10k.native(), "tree"}, root) ||
        !run({"tar", "czf", tgz_10k.native(), "tree"}, root) ||
        !run({"zip", "-q", zip_200m.native(), "big.bin"}, root)) {
      problem = "zip and tar must be installed (scripts/install-deps.sh)";
      return;
    }
    if (!fe::create_zip(std::vector<fs::path>{many}, zip_100k)) {
      problem = "could not write the 100,000-entry ZIP";
      return;
    }
    fs::remove_all(many);
    fs::remove(root / "big.bin");
    ok = true;
  }
  ~Inputs() {
    std::error_code ignored;
    if (!root.empty()) fs::remove_all(root, ignored);
  }
};

Inputs& inputs() {
  static Inputs made;
  return made;
}

// ---- Ours against a baseline, iteration by iteration ----------------------------------------------

struct Totals {
  double ours = 0;
  double baseline = 0;
  double target = 0;
  const char* rule = "";
};
std::map<std::string, Totals>& totals() {
  static std::map<std::string, Totals> all;
  return all;
}

double seconds_of(const std::function<bool()>& work, bool& ok) {
  const auto start = Clock::now();
  ok = work() && ok;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Times `ours` (the iteration time) and `baseline` each iteration; `clean` runs untimed after each.
void compare(benchmark::State& state, const std::string& label, double target, const char* rule,
             const std::function<bool()>& ours, const std::function<bool()>& baseline,
             const std::function<void()>& clean) {
  if (!inputs().ok) {
    state.SkipWithError(inputs().problem.c_str());
    return;
  }
  Totals& t = totals()[label];
  t.target = target;
  t.rule = rule;
  bool ok = true;
  for (auto _ : state) {
    const double mine = seconds_of(ours, ok);
    clean();
    const double theirs = seconds_of(baseline, ok);
    clean();
    state.SetIterationTime(mine);
    t.ours += mine;
    t.baseline += theirs;
  }
  if (!ok) state.SkipWithError("a run failed");
  state.counters["baseline_ms"] = benchmark::Counter(t.baseline * 1000 / static_cast<double>(state.iterations()));
  state.counters["ratio"] = t.ours / t.baseline;
}

void BM_ExtractZip10k(benchmark::State& state) {
  const fs::path out = inputs().root / "out";
  compare(
      state, "extract ZIP 10,000 x 4 KiB vs bsdtar -xf", 1.0,
      "time ratio <=", [&] { return fe::extract_archive(inputs().zip_10k, out).has_value(); },
      [&] {
        fs::create_directory(out);
        return run({"bsdtar", "-xf", inputs().zip_10k.native(), "-C", out.native()}, inputs().root);
      },
      [&] { fs::remove_all(out); });
}

void BM_ExtractTarGz10k(benchmark::State& state) {
  const fs::path out = inputs().root / "out";
  compare(
      state, "extract TAR.GZ 10,000 x 4 KiB vs tar xzf", 1.1,
      "time ratio <=", [&] { return fe::extract_archive(inputs().tgz_10k, out).has_value(); },
      [&] {
        fs::create_directory(out);
        return run({"tar", "xzf", inputs().tgz_10k.native(), "-C", out.native()}, inputs().root);
      },
      [&] { fs::remove_all(out); });
}

void BM_ExtractZip200m(benchmark::State& state) {
  const fs::path out = inputs().root / "out";
  compare(
      state, "extract ZIP one 200 MiB entry vs bsdtar -xf", 1.0 / 0.9, "time ratio <= (throughput >= 0.9x)",
      [&] { return fe::extract_archive(inputs().zip_200m, out).has_value(); },
      [&] {
        fs::create_directory(out);
        return run({"bsdtar", "-xf", inputs().zip_200m.native(), "-C", out.native()}, inputs().root);
      },
      [&] { fs::remove_all(out); });
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (200 << 20));
}

void BM_CreateZip10k(benchmark::State& state) {
  const fs::path zip = inputs().root / "made.zip";
  compare(
      state, "create ZIP of 10,000 x 4 KiB vs zip -r -q", 1.2,
      "time ratio <=", [&] { return fe::create_zip(std::vector<fs::path>{inputs().tree}, zip).has_value(); },
      [&] {
        return run({"zip", "-r", "-q", zip.native(), "tree"}, inputs().root);
      },
      [&] { fs::remove(zip); });
}

void BM_ListHundredThousand(benchmark::State& state) {
  if (!inputs().ok) {
    state.SkipWithError(inputs().problem.c_str());
    return;
  }
  for (auto _ : state) {
    fe::ArchiveListingCache cache;  // nothing read yet
    auto listed = fe::list_archive_folder({inputs().zip_100k, ""}, cache);
    if (!listed || listed->size() != 1) state.SkipWithError("unexpected listing");
    benchmark::DoNotOptimize(listed);
  }
}

void BM_StepIntoFolder(benchmark::State& state) {
  if (!inputs().ok) {
    state.SkipWithError(inputs().problem.c_str());
    return;
  }
  fe::ArchiveListingCache cache;
  (void)fe::list_archive_folder({inputs().zip_100k, ""}, cache);
  int n = 0;
  for (auto _ : state) {
    auto listed = fe::list_archive_folder({inputs().zip_100k, "many/folder" + std::to_string(n++ % 99)}, cache);
    if (!listed || listed->size() != 1000) state.SkipWithError("unexpected listing");
    benchmark::DoNotOptimize(listed);
  }
  if (cache.reads() != 1) state.SkipWithError("the archive was read again");
}

void BM_LibarchiveHundredThousand(benchmark::State& state) {
  if (!inputs().ok) {
    state.SkipWithError(inputs().problem.c_str());
    return;
  }
  for (auto _ : state) {
    archive* a = archive_read_new();
    archive_read_support_format_zip_seekable(a);
    archive_read_open_filename(a, inputs().zip_100k.c_str(), 128 * 1024);
    archive_entry* entry = nullptr;
    std::size_t n = 0;
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) ++n;
    archive_read_free(a);
    if (n != 100000) state.SkipWithError("unexpected count");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("extract/zip-10k-4k", BM_ExtractZip10k)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  benchmark::RegisterBenchmark("extract/tar.gz-10k-4k", BM_ExtractTarGz10k)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  benchmark::RegisterBenchmark("extract/zip-200m", BM_ExtractZip200m)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("create/zip-10k-4k", BM_CreateZip10k)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("browse/list-100k", BM_ListHundredThousand)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("browse/step-into", BM_StepIntoFolder)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("browse/libarchive-100k", BM_LibarchiveHundredThousand)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n");
  for (const auto& [label, t] : totals()) {
    if (t.baseline <= 0) continue;
    std::printf("%-48s ours %8.1f ms  baseline %8.1f ms  ratio %5.2fx  (%s %.2fx)\n", label.c_str(), t.ours * 1000,
                t.baseline * 1000, t.ours / t.baseline, t.rule, t.target);
  }
  benchmark::Shutdown();
  return 0;
}
