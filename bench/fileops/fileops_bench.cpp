// The transfer engine against the system's own tools, in the same run on the same data:
//   copy of one 1 GiB file          transfer(Copy) vs `cp`      (goal: at least 0.95x cp's throughput)
//   copy of 10,000 files of 4 KiB   transfer(Copy) vs `cp -r`   (goal: at most 1.3x the time)
//   move of that tree, one file system  transfer(Move) vs `mv`  (goal: at most 2x the time)
// Each iteration runs both on the same data, alternating which goes first. The table's time is our
// mean; `baseline_ms` is the tool's median, `ratio` our median over the tool's, and `cpu_ratio` the
// same for CPU time, which the load of others on a shared machine disturbs less than the wall
// clock. Only the copy or move is timed; removing the copy, or moving the tree back, is not. The
// data live in a temporary folder that is removed at the end.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fileops/transfer.h"
#include "process_support/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kBigFileBytes = std::size_t{1} << 30;
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
constexpr std::size_t kSmallFileBytes = 4096;

struct Data {
  fs::path big_file;    // <root>/big/big.bin
  fs::path tree;        // <root>/trees/tree (10,000 files)
  fs::path copies;      // where copies go, emptied after each iteration
  fs::path moved_into;  // where the tree is moved to and back from
};
Data g_data;

void write_file(const fs::path& path, std::size_t bytes, unsigned seed) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  std::vector<char> block(1 << 20);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 2654435761u + seed) >> 13);
  for (std::size_t done = 0; done < bytes;) {
    const std::size_t n = std::min(block.size(), bytes - done);
    if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) std::abort();
    done += n;
    block[done % block.size()] ^= 1;  // no two blocks alike
  }
  ::close(fd);
}

void make_data(const fs::path& root) {
  fs::create_directories(root / "big");
  fs::create_directories(root / "trees" / "tree");
  fs::create_directories(root / "copies");
  fs::create_directories(root / "moved");
  g_data = {root / "big" / "big.bin", root / "trees" / "tree", root / "copies", root / "moved"};
  write_file(g_data.big_file, kBigFileBytes, 1);
  for (int f = 0; f < kFolders; ++f) {
    const fs::path folder = g_data.tree / ("folder " + std::to_string(f));
    fs::create_directory(folder);
    for (int i = 0; i < kFilesPerFolder; ++i) {
      write_file(folder / ("file " + std::to_string(i) + ".dat"), kSmallFileBytes, static_cast<unsigned>(f * 1000 + i));
    }
  }
  ::sync();
}

// Runs a command to its end; aborts the benchmark when it fails.
void run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) std::abort();
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

void empty_copies() {
  for (const auto& entry : fs::directory_iterator(g_data.copies)) fs::remove_all(entry.path());
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One comparison: our operation and the system tool's on the same data, alternating which goes first
// in each iteration so that both see the same machine (the load of others, the page cache, writeback).
struct Pair {
  std::function<bool()> ours;      // false when it failed
  std::function<void()> baseline;  // aborts when it fails
  std::function<void()> reset;     // after each run, not timed
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// CPU time (user + system) used so far by this process, or by its waited-for children.
double cpu_seconds(int who) {
  struct rusage usage;
  ::getrusage(who, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Sample {
  double wall = 0;
  double cpu = 0;
};

void run_pair(benchmark::State& state, const Pair& pair) {
  // Ours runs in this process, the tool in a child: each side's CPU time is read where it is spent.
  const auto ours = [&] {
    const double cpu = cpu_seconds(RUSAGE_SELF);
    const auto start = Clock::now();
    const bool ok = pair.ours();
    Sample sample{seconds_since(start), cpu_seconds(RUSAGE_SELF) - cpu};
    pair.reset();
    return ok ? std::optional<Sample>(sample) : std::nullopt;
  };
  const auto baseline = [&] {
    const double cpu = cpu_seconds(RUSAGE_CHILDREN);
    const auto start = Clock::now();
    pair.baseline();
    Sample sample{seconds_since(start), cpu_seconds(RUSAGE_CHILDREN) - cpu};
    pair.reset();
    return sample;
  };
  std::vector<double> ours_wall, ours_cpu, baseline_wall, baseline_cpu;
  bool ours_first = true;
  for (auto _ : state) {
    std::optional<Sample> mine;
    Sample theirs;
    if (ours_first) {
      mine = ours();
      theirs = baseline();
    } else {
      theirs = baseline();
      mine = ours();
    }
    ours_first = !ours_first;
    if (!mine) {
      state.SkipWithError("transfer failed");
      return;
    }
    state.SetIterationTime(mine->wall);
    ours_wall.push_back(mine->wall);
    ours_cpu.push_back(mine->cpu);
    baseline_wall.push_back(theirs.wall);
    baseline_cpu.push_back(theirs.cpu);
  }
  // Medians: on a machine shared with other work a single slow run says nothing about either side.
  state.counters["baseline_ms"] = median(baseline_wall) * 1e3;
  state.counters["ratio"] = median(ours_wall) / median(baseline_wall);
  state.counters["cpu_ratio"] = median(ours_cpu) / median(baseline_cpu);
}

void BM_CopyBigFile(benchmark::State& state) {
  run_pair(state, {[] { return fe::transfer(g_data.big_file, g_data.copies, fe::TransferMode::Copy).has_value(); },
                   [] {
                     run({"cp", g_data.big_file.native(), g_data.copies.native() + "/"});
                   },
                   empty_copies});
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBigFileBytes));
}

void BM_CopyTree(benchmark::State& state) {
  run_pair(state, {[] { return fe::transfer(g_data.tree, g_data.copies, fe::TransferMode::Copy).has_value(); },
                   [] {
                     run({"cp", "-r", g_data.tree.native(), g_data.copies.native() + "/"});
                   },
                   empty_copies});
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}

void BM_MoveTree(benchmark::State& state) {
  run_pair(state, {[] { return fe::transfer(g_data.tree, g_data.moved_into, fe::TransferMode::Move).has_value(); },
                   [] {
                     run({"mv", g_data.tree.native(), g_data.moved_into.native() + "/"});
                   },
                   [] { fs::rename(g_data.moved_into / "tree", g_data.tree); }});
}

// Keeps each run's ratio by name, to print them with their goals after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto wall = run.counters.find("ratio");
      const auto cpu = run.counters.find("cpu_ratio");
      if (wall == run.counters.end() || cpu == run.counters.end()) continue;
      ratios[run.run_name.function_name] = wall->second;
      cpu_ratios[run.run_name.function_name] = cpu->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ratios;
  std::map<std::string, double> cpu_ratios;
};

void print_ratio(const RatioReporter& r, const char* name, const char* label, const char* goal) {
  const auto it = r.ratios.find(name);
  if (it == r.ratios.end()) return;
  std::printf("%-46s time %5.3fx  throughput %5.3fx  cpu time %5.3fx  (%s)\n", label, it->second, 1.0 / it->second,
              r.cpu_ratios.at(name), goal);
}

}  // namespace

int main(int argc, char** argv) {
  fe::process_support::TempFolder root("fe-bench-fileops-");
  if (!root.ok()) return 1;
  std::printf("preparing a 1 GiB file and %d files of 4 KiB in %s\n", kFolders * kFilesPerFolder, root.path().c_str());
  make_data(root.path());

  benchmark::RegisterBenchmark("copy 1 GiB (baseline: cp)", BM_CopyBigFile)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(12);
  benchmark::RegisterBenchmark("copy 10,000 x 4 KiB (baseline: cp -r)", BM_CopyTree)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(8);
  benchmark::RegisterBenchmark("move tree, one file system (baseline: mv)", BM_MoveTree)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond)
      ->Iterations(20);

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  print_ratio(reporter, "copy 1 GiB (baseline: cp)", "copy 1 GiB: transfer vs cp", "goal: throughput >= 0.95x");
  print_ratio(reporter, "copy 10,000 x 4 KiB (baseline: cp -r)", "copy 10,000 x 4 KiB: transfer vs cp -r",
              "goal: time <= 1.3x");
  print_ratio(reporter, "move tree, one file system (baseline: mv)", "move tree, one file system: transfer vs mv",
              "goal: time <= 2x");
  benchmark::Shutdown();
  return 0;
}
