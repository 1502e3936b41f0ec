// Moving 1,000 files of one folder to the home Trash:
//
//   trash/move_to_trash       our facility, in process
//   gio/trash                 `gio trash` of the same 1,000 paths, one process (the baseline)
//   gio/trash-one             `gio trash` of one file: what starting the gio process alone costs
//
// Every iteration starts from a fresh folder of files and an empty Trash (set up outside the timed
// part); the time is the wall clock around the move, for gio from spawn to exit. The ratio to the
// baseline is printed after the table (target <= 1.5x).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "process_support/environment.h"
#include "process_support/run_to_end.h"
#include "process_support/temp_folder.h"
#include "xdg_trash/trash.h"

namespace {

namespace fs = std::filesystem;
namespace ps = fe::process_support;
using Clock = std::chrono::steady_clock;

constexpr int kItems = 1000;

// A home with a folder of `count` small files and no Trash yet.
struct Scene {
  ps::TempFolder root{"fe-trash-bench-"};
  fs::path home = root.path() / "home";
  fs::path home_trash = home / ".local/share/Trash";
  std::vector<fs::path> paths;

  explicit Scene(int count) {
    fs::create_directories(home / "docs");
    paths.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "file-%04d.txt", i);
      paths.push_back(home / "docs" / name);
      std::ofstream(paths.back()) << "content " << i;
    }
  }
};

void BM_FacilityMove(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<Scene> scene(std::in_place, static_cast<int>(state.range(0)));
    state.ResumeTiming();
    const auto start = Clock::now();
    auto moved = xdg_trash::move_to_trash(scene->paths, scene->home_trash);
    const auto elapsed = Clock::now() - start;
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    if (!moved) state.SkipWithError(xdg_trash::describe(moved.error()).c_str());
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
}

void BM_GioTrash(benchmark::State& state) {
  const auto gio = ps::find_on_path("gio");
  if (!gio) {
    state.SkipWithError("needs gio (Debian libglib2.0-bin)");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<Scene> scene(std::in_place, static_cast<int>(state.range(0)));
    std::vector<std::string> argv = {gio->string(), "trash"};
    for (const fs::path& p : scene->paths) argv.push_back(p.string());
    const auto env = ps::child_environment(ps::home_variables(scene->home));
    state.ResumeTiming();
    const auto start = Clock::now();
    auto run = ps::run_to_end(argv, env, "", std::chrono::seconds(120));
    const auto elapsed = Clock::now() - start;
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    if (!run || run->exit_code != 0) state.SkipWithError(run ? run->err.c_str() : run.error().c_str());
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("trash/move_to_trash", BM_FacilityMove)
      ->Arg(kItems)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  benchmark::RegisterBenchmark("gio/trash", BM_GioTrash)
      ->Arg(kItems)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  benchmark::RegisterBenchmark("gio/trash-one", BM_GioTrash)
      ->Arg(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->MinTime(1.0);

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto find = [&](const std::string& prefix) -> std::optional<double> {
    for (const auto& [name, time] : reporter.times) {
      if (name.starts_with(prefix)) return time;
    }
    return std::nullopt;
  };
  const auto ours = find("trash/move_to_trash/" + std::to_string(kItems));
  const auto base = find("gio/trash/" + std::to_string(kItems));
  if (ours && base) {
    std::printf("\n%-44s %5.2fx  (target <= 1.5x)\n", "move 1,000 items: ours vs gio trash (wall)", *ours / *base);
  }
  benchmark::Shutdown();
  return 0;
}
