// Folder listing against plain system-call loops over the same folders, in the same run:
//
//   plain       100,000 empty files (20-character names) on /tmp: list + sort for display against a C
//               loop of readdir + fstatat.
//   workspace   the same with a sync state and a content hash on every file: the workspace listing
//               against a C loop of readdir + fstatat + llistxattr + lgetxattr of the names present.
//   records     10,000 files carrying all seven attributes with realistic records (on /dev/shm: ext4
//               keeps about 4 KiB of attributes per item, these take 5): the parse cost per entry is
//               the listing's time minus a C loop that reads the same values, per entry; the in-memory
//               parse of the four JSON records is timed as well.
//
// The ratios come from interleaved rounds (baseline, ours, ours, baseline, …) with the median of
// each, wall clock and process CPU time, printed after the Google Benchmark table. Memory is the
// live heap per entry of a 100,000-entry listing, counted at operator new. The folders are made
// once per run and removed at the end. `bench_model --comparisons-only` prints the comparisons alone.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "collab/attribute_names.h"
#include "collab/availability_projection.h"
#include "collab/history_projection.h"
#include "collab/metadata_projection.h"
#include "collab/share_projection.h"
#include "model/list_folder.h"
#include "model/sort_entries.h"
#include "places/typed_path.h"
#include "test_support/collab_samples.h"

// ---- Live heap bytes, counted at operator new/delete ----------------------------------------------

namespace {
std::atomic<long long> g_live_bytes{0};
}

// Replacing the global allocation functions with malloc/free is the point here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  g_live_bytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  g_live_bytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
void operator delete[](void* p) noexcept {
  operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  operator delete(p);
}

namespace {

namespace samples = test_support::samples;

constexpr int kEntries = 100000;
constexpr int kRecordEntries = 10000;

struct BenchFolders {
  std::string plain;      // 100,000 empty files, 20-character names
  std::string workspace;  // the same, each with a sync state and a content hash
  std::string records;    // 10,000 files with all seven attributes; empty when no file system takes them
};

BenchFolders g_folders;

std::string make_folder(const char* base, const char* tag) {
  std::string pattern = std::string(base) + "/fe-bench-model-" + tag + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// 20 characters, spread like real names rather than a sorted counter.
std::string entry_name(int i) {
  std::uint64_t h = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ULL;
  h ^= h >> 29;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%c%015llx.txt", 'a' + static_cast<int>(h % 26),
                static_cast<unsigned long long>(h >> 4) & 0xFFFFFFFFFFFFFULL);
  return std::string(buffer, 20);
}

enum class Attributes { None, SyncAndHash, AllSeven };

// False when an attribute could not be set (the file system keeps too little per item).
bool fill_folder(const std::string& folder, int count, Attributes attributes) {
  const int dir_fd = ::open(folder.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
  const std::string hash = samples::content_hash_bytes();
  const std::string id = samples::record_id_bytes();
  const std::string availability = samples::availability().dump();
  const std::string share = samples::share().dump();
  const std::string history = samples::history().dump();
  const std::string metadata = samples::metadata().dump();
  const auto set = [](int fd, std::string_view name, const std::string& value) {
    return ::fsetxattr(fd, name.data(), value.data(), value.size(), 0) == 0;
  };
  bool ok = true;
  for (int i = 0; i < count && ok; ++i) {
    const std::string name = entry_name(i);
    const int fd = ::openat(dir_fd, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) {
      std::perror("openat");
      std::exit(1);
    }
    if (attributes != Attributes::None) {
      ok = set(fd, fe::kAttrSync, "local") && set(fd, fe::kAttrContentHash, hash);
    }
    if (ok && attributes == Attributes::AllSeven) {
      ok = set(fd, fe::kAttrRecordId, id) && set(fd, fe::kAttrAvailability, availability) &&
           set(fd, fe::kAttrShare, share) && set(fd, fe::kAttrHistory, history) && set(fd, fe::kAttrMetadata, metadata);
    }
    ::close(fd);
  }
  ::close(dir_fd);
  return ok;
}

// ---- Baselines: the system calls alone, in plain C style --------------------------------------------

void c_readdir_fstatat(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  std::uint64_t total = 0;
  while (struct dirent* e = ::readdir(d)) {
    struct stat st;
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) total += st.st_size + st.st_mtim.tv_sec;
  }
  ::closedir(d);
  benchmark::DoNotOptimize(total);
}

// The listing's attribute strategy without parsing: list the names, read the known ones present,
// each into a buffer of its bound.
void c_readdir_fstatat_xattr(const std::string& folder) {
  static char value[16384];
  DIR* d = ::opendir(folder.c_str());
  std::uint64_t total = 0;
  char path[4096];
  char names[1024];
  while (struct dirent* e = ::readdir(d)) {
    struct stat st;
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) total += st.st_size;
    std::snprintf(path, sizeof path, "%s/%s", folder.c_str(), e->d_name);
    const ssize_t n = ::llistxattr(path, names, sizeof names);
    for (ssize_t pos = 0; pos < n;) {
      const char* name = names + pos;
      const ssize_t len = static_cast<ssize_t>(std::strlen(name));
      std::size_t bound = 0;
      if (std::strcmp(name, "user.vemo.sync") == 0) bound = 64;
      if (std::strcmp(name, "user.vemo.record-id") == 0) bound = 16;
      if (std::strcmp(name, "user.vemo.content-hash") == 0) bound = 32;
      if (std::strcmp(name, "user.vemo.availability") == 0 || std::strcmp(name, "user.vemo.metadata") == 0) {
        bound = 2048;
      }
      if (std::strcmp(name, "user.vemo.share") == 0 || std::strcmp(name, "user.vemo.history") == 0) bound = 16384;
      if (bound) total += static_cast<std::uint64_t>(::lgetxattr(path, name, value, bound));
      pos += len + 1;
    }
  }
  ::closedir(d);
  benchmark::DoNotOptimize(total);
}

// ---- The model ----------------------------------------------------------------------------------------

// What the explorer does to show a folder.
std::size_t list_for_display(const std::string& folder, bool read_collaborative) {
  auto entries = fe::list_folder_for_display(folder, read_collaborative, {});
  benchmark::DoNotOptimize(entries->data());
  return entries->size();
}

void BM_C_ReaddirFstatat(benchmark::State& state, const std::string* folder) {
  for (auto _ : state) c_readdir_fstatat(*folder);
}

void BM_C_ReaddirFstatatXattr(benchmark::State& state, const std::string* folder) {
  for (auto _ : state) c_readdir_fstatat_xattr(*folder);
}

void BM_ListForDisplay(benchmark::State& state, const std::string* folder, bool read_collaborative) {
  std::size_t count = 0;
  for (auto _ : state) count = list_for_display(*folder, read_collaborative);
  state.counters["entries"] = static_cast<double>(count);
}

// The same result in three steps (list, drop hidden, sort), as callers did before the one-pass
// listing; kept to show what the one pass saves.
void BM_ListFilterSort(benchmark::State& state, const std::string* folder) {
  for (auto _ : state) {
    auto entries = fe::list_folder(*folder, false);
    fe::remove_hidden_entries(*entries);
    fe::sort_entries(*entries, fe::SortKey::Name, fe::SortOrder::Ascending);
    benchmark::DoNotOptimize(entries->data());
  }
}

void BM_SortOnly(benchmark::State& state) {
  auto listed = fe::list_folder(g_folders.plain, false);
  for (auto _ : state) {
    state.PauseTiming();
    auto entries = *listed;
    state.ResumeTiming();
    fe::sort_entries(entries, fe::SortKey::Name, fe::SortOrder::Ascending);
    benchmark::DoNotOptimize(entries.data());
  }
}

// The four JSON records of one item parsed from memory: the parse cost without system calls.
void BM_ParseRecords(benchmark::State& state) {
  const std::string availability = samples::availability().dump();
  const std::string share = samples::share().dump();
  const std::string history = samples::history().dump();
  const std::string metadata = samples::metadata().dump();
  for (auto _ : state) {
    benchmark::DoNotOptimize(fe::parse_availability_projection(availability));
    benchmark::DoNotOptimize(fe::parse_share_projection(share));
    benchmark::DoNotOptimize(fe::parse_history_projection(history));
    benchmark::DoNotOptimize(fe::parse_metadata_projection(metadata));
  }
  state.counters["bytes"] = static_cast<double>(availability.size() + share.size() + history.size() + metadata.size());
}

struct HeapFigures {
  double per_entry = 0;
  double per_entry_mallinfo = 0;
};

HeapFigures heap_per_entry(const std::string& folder, bool read_collaborative) {
  const long long before = g_live_bytes.load();
  const auto info_before = ::mallinfo2();
  auto entries = fe::list_folder_for_display(folder, read_collaborative, {});
  const auto info_after = ::mallinfo2();
  const long long after = g_live_bytes.load();
  const auto n = static_cast<double>(entries->size());
  return {static_cast<double>(after - before) / n,
          static_cast<double>(static_cast<long long>(info_after.uordblks + info_after.hblkhd) -
                              static_cast<long long>(info_before.uordblks + info_before.hblkhd)) /
              n};
}

void BM_HeapPerEntry(benchmark::State& state) {
  HeapFigures plain;
  for (auto _ : state) plain = heap_per_entry(g_folders.plain, false);
  state.counters["heap_bytes_per_entry"] = plain.per_entry;
  state.counters["mallinfo_bytes_per_entry"] = plain.per_entry_mallinfo;
  state.counters["sizeof_FileEntry"] = sizeof(fe::FileEntry);
}

void BM_PathCompletions(benchmark::State& state, const char* prefix) {
  const std::string text = g_folders.plain + "/" + prefix;
  std::size_t count = 0;
  for (auto _ : state) {
    auto completions = fe::path_completions(text, std::nullopt);
    count = completions.size();
    benchmark::DoNotOptimize(completions.data());
  }
  state.counters["offered"] = static_cast<double>(count);
}

// Two ways of reaching an item's attributes without following links: the absolute path with the l*
// calls, or an O_PATH descriptor opened relative to the folder and reached through /proc/self/fd.
void BM_Xattr_AbsolutePath(benchmark::State& state) {
  std::vector<std::string> names;
  for (int i = 0; i < kEntries; ++i) names.push_back(g_folders.workspace + "/" + entry_name(i));
  char list[1024];
  for (auto _ : state) {
    long total = 0;
    for (const auto& path : names) total += ::llistxattr(path.c_str(), list, sizeof list);
    benchmark::DoNotOptimize(total);
  }
}

void BM_Xattr_ProcFd(benchmark::State& state) {
  std::vector<std::string> names;
  for (int i = 0; i < kEntries; ++i) names.push_back(entry_name(i));
  const int dir_fd = ::open(g_folders.workspace.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
  char list[1024];
  char proc[64];
  for (auto _ : state) {
    long total = 0;
    for (const auto& name : names) {
      const int fd = ::openat(dir_fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
      std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
      total += ::listxattr(proc, list, sizeof list);
      ::close(fd);
    }
    benchmark::DoNotOptimize(total);
  }
  ::close(dir_fd);
}

// ---- Interleaved comparisons ---------------------------------------------------------------------------

struct Timing {
  double wall_ms, cpu_ms;
};

double now_ms(clockid_t clock) {
  timespec t;
  ::clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

Timing time_once(const std::function<void()>& work) {
  const double wall = now_ms(CLOCK_MONOTONIC), cpu = now_ms(CLOCK_PROCESS_CPUTIME_ID);
  work();
  return {now_ms(CLOCK_MONOTONIC) - wall, now_ms(CLOCK_PROCESS_CPUTIME_ID) - cpu};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Comparison {
  Timing baseline, ours;  // medians
};

// Rounds of (baseline, ours) with the order swapped every other round, after one warm-up of each.
Comparison interleave(int rounds, const std::function<void()>& baseline, const std::function<void()>& ours) {
  baseline();
  ours();
  std::vector<double> bw, bc, ow, oc;
  for (int r = 0; r < rounds; ++r) {
    Timing b, o;
    if (r % 2 == 0) {
      b = time_once(baseline);
      o = time_once(ours);
    } else {
      o = time_once(ours);
      b = time_once(baseline);
    }
    bw.push_back(b.wall_ms);
    bc.push_back(b.cpu_ms);
    ow.push_back(o.wall_ms);
    oc.push_back(o.cpu_ms);
  }
  return {{median(bw), median(bc)}, {median(ow), median(oc)}};
}

// `target` 0: no target, the figure is reported only.
void print_comparison(const char* label, const Comparison& c, double target) {
  char goal[32] = "no target";
  if (target > 0) std::snprintf(goal, sizeof goal, "target <= %.1fx", target);
  std::printf(
      "%s\n  baseline  wall %8.1f ms  cpu %8.1f ms\n  ours      wall %8.1f ms  cpu %8.1f ms\n"
      "  ratio     wall %8.2fx    cpu %8.2fx    (%s)\n",
      label, c.baseline.wall_ms, c.baseline.cpu_ms, c.ours.wall_ms, c.ours.cpu_ms, c.ours.wall_ms / c.baseline.wall_ms,
      c.ours.cpu_ms / c.baseline.cpu_ms, goal);
}

void run_comparisons() {
  std::printf("\n== Interleaved comparisons (medians)\n");
  const Comparison plain = interleave(
      15, [] { c_readdir_fstatat(g_folders.plain); }, [] { list_for_display(g_folders.plain, false); });
  print_comparison("list + sort, 100,000 entries, outside a workspace, vs C readdir + fstatat", plain, 1.3);

  const Comparison workspace = interleave(
      9, [] { c_readdir_fstatat_xattr(g_folders.workspace); }, [] { list_for_display(g_folders.workspace, true); });
  print_comparison("list + sort, 100,000 entries, two attributes each, vs C readdir + fstatat + xattrs", workspace,
                   1.3);

  if (!g_folders.records.empty()) {
    const Comparison records = interleave(
        9, [] { c_readdir_fstatat_xattr(g_folders.records); }, [] { list_for_display(g_folders.records, true); });
    print_comparison("list + sort, 10,000 entries, all seven attributes with records, vs C reading them raw", records,
                     0);
    std::printf("  parse cost per entry: wall %.2f us, cpu %.2f us (listing minus the raw reads)\n",
                (records.ours.wall_ms - records.baseline.wall_ms) * 1e3 / kRecordEntries,
                (records.ours.cpu_ms - records.baseline.cpu_ms) * 1e3 / kRecordEntries);
  } else {
    std::printf("records: skipped, no file system here takes 5 KiB of attributes per item\n");
  }

  const HeapFigures plain_heap = heap_per_entry(g_folders.plain, false);
  std::printf(
      "memory: %.0f bytes per entry at 100,000 entries (malloc's view %.0f; FileEntry itself %zu)"
      " (target <= 300)\n",
      plain_heap.per_entry, plain_heap.per_entry_mallinfo, sizeof(fe::FileEntry));
  if (!g_folders.records.empty()) {
    const HeapFigures records_heap = heap_per_entry(g_folders.records, true);
    std::printf("memory with all seven records: %.0f bytes per entry (the parsed records included)\n",
                records_heap.per_entry);
  }
}

}  // namespace

int main(int argc, char** argv) {
  g_folders.plain = make_folder("/tmp", "plain");
  g_folders.workspace = make_folder("/tmp", "ws");
  if (g_folders.plain.empty() || g_folders.workspace.empty()) {
    std::perror("mkdtemp");
    return 1;
  }
  fill_folder(g_folders.plain, kEntries, Attributes::None);
  if (!fill_folder(g_folders.workspace, kEntries, Attributes::SyncAndHash)) {
    std::fprintf(stderr, "bench_model: /tmp keeps no user attributes\n");
    return 1;
  }
  for (const char* base : {"/dev/shm", "/tmp"}) {
    std::string folder = make_folder(base, "records");
    if (folder.empty()) continue;
    if (fill_folder(folder, kRecordEntries, Attributes::AllSeven)) {
      g_folders.records = folder;
      break;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  benchmark::RegisterBenchmark("C/readdir+fstatat", BM_C_ReaddirFstatat, &g_folders.plain)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(1.5);
  benchmark::RegisterBenchmark("model/list-for-display", BM_ListForDisplay, &g_folders.plain, false)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(1.5);
  benchmark::RegisterBenchmark("model/list+filter+sort (three steps)", BM_ListFilterSort, &g_folders.plain)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(1.5);
  benchmark::RegisterBenchmark("C/readdir+fstatat+xattr", BM_C_ReaddirFstatatXattr, &g_folders.workspace)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(1.5);
  benchmark::RegisterBenchmark("model/list-for-display/workspace", BM_ListForDisplay, &g_folders.workspace, true)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(1.5);
  if (!g_folders.records.empty()) {
    benchmark::RegisterBenchmark("C/readdir+fstatat+xattr/seven-records", BM_C_ReaddirFstatatXattr, &g_folders.records)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("model/list-for-display/seven-records", BM_ListForDisplay, &g_folders.records, true)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("collab/parse-four-records-in-memory", BM_ParseRecords)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("model/sort-only", BM_SortOnly)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("model/heap-per-entry", BM_HeapPerEntry)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("places/path_completions/all", BM_PathCompletions, "")->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("places/path_completions/prefix-a", BM_PathCompletions, "a")
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("xattr/llistxattr-absolute-path", BM_Xattr_AbsolutePath)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("xattr/O_PATH+proc-fd", BM_Xattr_ProcFd)->Unit(benchmark::kMillisecond);

  // --comparisons-only skips the table and prints the interleaved comparisons alone.
  const bool comparisons_only = argc > 1 && std::string_view(argv[argc - 1]) == "--comparisons-only";
  if (comparisons_only) --argc;
  benchmark::Initialize(&argc, argv);
  if (!comparisons_only) benchmark::RunSpecifiedBenchmarks();
  run_comparisons();
  benchmark::Shutdown();

  std::error_code ec;
  std::filesystem::remove_all(g_folders.plain, ec);
  std::filesystem::remove_all(g_folders.workspace, ec);
  if (!g_folders.records.empty()) std::filesystem::remove_all(g_folders.records, ec);
  return 0;
}
