// The remote client against curl on the Apache WebDAV peer over loopback HTTPS, in the same run:
// browsing a 500-entry folder (the whole operation: account, credential, client, TLS, PROPFIND and
// parsing) against `curl` sending the same PROPFIND, and a 64 MiB download against `curl -o`.
// Ratios are printed after the table.
//
// The peer is the one named by FE_WEBDAV_PEER_ENV (a peer.env of scripts/webdav-peer.sh), else one
// started here in a temporary folder and stopped at the end.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "accounts/locations.h"
#include "process_support/environment.h"
#include "process_support/run_to_end.h"
#include "process_support/temp_folder.h"
#include "remote/propfind.h"
#include "remote/remote_operation.h"

namespace {

using namespace std::chrono_literals;
namespace ps = fe::process_support;

// Prepares one WebDAV peer and local account data, then times the remote client against curl on
// the same requests. start() reads or launches the peer, writes the 500 listing files and the 64
// MiB payload into its root, and writes an account store and vault with a "browse" and a
// "download" account. The four benchmark functions read that setup through the global g.
// RatioReporter keeps each run's time by name so that main can print the ratios after the table,
// and stop() shuts the peer down only if start() launched it.
constexpr int kEntries = 500;
// 64 << 20 is 67,108,864 bytes. This is exactly 64 blocks of the 1 MiB block written in start(),
// so the payload size and every download check agree.
constexpr std::uintmax_t kDownloadBytes = 64u << 20;

// Key/value pairs read from the peer's env file. started_here decides whether stop() runs the
// script's stop action.
struct Peer {
  std::map<std::string, std::string> values;
  std::string env_file;
  bool started_here = false;
  // A missing key yields an empty string, so absent values fail comparisons instead of throwing.
  std::string value(const std::string& key) const {
    const auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  }
};

// Lives on main's stack; its address in g is how the benchmark functions, which take only a State,
// reach it.
struct Setup {
  Peer peer;
  std::filesystem::path work;
  accounts::Locations locations;
  std::string curl;
  std::filesystem::path body_file;
};
Setup* g = nullptr;

// Splits each line at its first '=', so values may themselves contain '='. Lines without '=' are
// skipped, a repeated key keeps its last value, and an unreadable file gives an empty map.
std::map<std::string, std::string> read_env(const std::string& file) {
  std::map<std::string, std::string> values;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

// FE_SOURCE_DIR is joined to the neighbouring literals at compile time; the script's output is
// discarded, so only its exit status is seen.
std::string peer_script_call(const std::string& action, const std::filesystem::path& dir) {
  return "bash '" FE_SOURCE_DIR "/scripts/webdav-peer.sh' " + action + " '" + dir.string() + "' >/dev/null";
}

// Returns false at the first failure: the script fails, the peer is not "running", or curl is not
// on PATH. main then reports apache_reason.
bool start(Setup& s) {
  if (const char* env = std::getenv("FE_WEBDAV_PEER_ENV")) {
    s.peer.env_file = env;
  } else {
    s.peer.env_file = (s.work / "peer" / "peer.env").string();
    // Only a peer launched here is marked started_here, so a peer named by FE_WEBDAV_PEER_ENV is
    // left running.
    if (std::system(peer_script_call("start", s.work / "peer").c_str()) != 0) return false;
    s.peer.started_here = true;
  }
  s.peer.values = read_env(s.peer.env_file);
  // Also catches an env file that is missing, since its values map is then empty.
  if (s.peer.value("apache_status") != "running") return false;

  const std::filesystem::path root = s.peer.value("root");
  std::filesystem::create_directories(root / "bench-500");
  for (int i = 0; i < kEntries; ++i) {
    std::ofstream(root / "bench-500" / ("document-" + std::to_string(i) + ".txt")) << "entry " << i << "\n";
  }
  std::filesystem::create_directories(root / "bench-download");
  {
    std::ofstream out(root / "bench-download" / "payload.bin", std::ios::binary);
    std::string block(1 << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 2654435761u) >> 24);
    // Adds one 1 MiB block per pass until 64 MiB are written: 64 passes, no partial block.
    for (std::uintmax_t written = 0; written < kDownloadBytes; written += block.size()) out << block;
  }

  // Config and state under the temporary folder, so the run does not touch the user's own
  // accounts.
  s.locations = accounts::Locations::under(s.work / "config", s.work / "state");
  std::filesystem::create_directories(s.locations.store_file.parent_path());
  ::mkdir(s.locations.vault_folder.c_str(), 0700);
  nlohmann::json list = nlohmann::json::array();
  // One account per folder: the browse account's server URL ends in bench-500/ and the download
  // account's in bench-download/, so each operation starts in its own folder.
  for (const auto& [id, folder] : {std::pair{"browse", "bench-500/"}, std::pair{"download", "bench-download/"}}) {
    list.push_back({{"id", id},
                    {"kind", "webdav"},
                    {"user_name", s.peer.value("user")},
                    {"options", {{"server_url", s.peer.value("url") + folder}, {"ca_file", s.peer.value("ca")}}}});
    const auto secret = s.locations.vault_folder / id;
    // Each account's secret is a vault file named by its id and holding the peer password,
    // readable by the owner only.
    std::ofstream(secret) << s.peer.value("password");
    ::chmod(secret.c_str(), 0600);
  }
  std::ofstream(s.locations.store_file) << nlohmann::json{{"version", 1}, {"accounts", list}}.dump();

  s.body_file = s.work / "propfind.xml";
  // curl sends the same PROPFIND body the client uses, so both sides ask the server for the same
  // listing.
  std::ofstream(s.body_file, std::ios::binary) << fe::remote::kPropfindBody;
  const auto curl = ps::find_on_path("curl");
  if (!curl) return false;
  s.curl = curl->string();
  return true;
}

void stop(Setup& s) {
  if (s.peer.started_here) std::system(peer_script_call("stop", s.work / "peer").c_str());
}

void run_curl(benchmark::State& state, const std::vector<std::string>& argv) {
  const auto result = ps::run_to_end(argv, ps::inherited_environment(), "", 60s);
  // A failed or nonzero-exit curl marks the benchmark as errored; the iteration's time still
  // includes the failed run.
  if (!result || result->exit_code != 0) state.SkipWithError("curl failed");
}

void BM_BrowseClient(benchmark::State& state) {
  for (auto _ : state) {
    auto result = fe::remote::run_remote_operation({"browse", "browse", {}, g->work},
                                                   fe::remote::RemoteSettings{g->locations, 20s});
    // An entry count other than 500 counts as a failure as well, so a partial listing is not timed
    // as a success.
    if (!result || std::get<fe::remote::RemoteListing>(*result).entries.size() != kEntries) {
      state.SkipWithError("browse failed");
      break;
    }
    benchmark::DoNotOptimize(result);
  }
}

void BM_BrowseCurl(benchmark::State& state) {
  const std::vector<std::string> argv = {g->curl,
                                         "-sS",
                                         "--fail",
                                         "--cacert",
                                         g->peer.value("ca"),
                                         "-u",
                                         g->peer.value("user") + ":" + g->peer.value("password"),
                                         "-X",
                                         "PROPFIND",
                                         "-H",
                                         "Depth: 1",
                                         "-H",
                                         "Content-Type: application/xml; charset=utf-8",
                                         "--data-binary",
                                         "@" + g->body_file.string(),
                                         "-o",
                                         "/dev/null",
                                         g->peer.value("url") + "bench-500/"};
  for (auto _ : state) run_curl(state, argv);
}

// Runs with the timer paused, so the size check and the deletion are not timed. Removing the file
// makes each download write a new file.
void remove_download(const std::filesystem::path& path, benchmark::State& state) {
  state.PauseTiming();
  if (std::filesystem::file_size(path) != kDownloadBytes) state.SkipWithError("short download");
  std::filesystem::remove(path);
  state.ResumeTiming();
}

void BM_DownloadClient(benchmark::State& state) {
  const auto target = g->work / "payload.bin";
  for (auto _ : state) {
    auto result = fe::remote::run_remote_operation({"download", "download", {"payload.bin"}, g->work},
                                                   fe::remote::RemoteSettings{g->locations, 20s});
    if (!result) {
      state.SkipWithError("download failed");
      break;
    }
    remove_download(target, state);
  }
  // With N iterations this reports N × 67,108,864 bytes, so the table shows throughput next to
  // time.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDownloadBytes));
}

void BM_DownloadCurl(benchmark::State& state) {
  const auto target = g->work / "payload.bin";
  const std::vector<std::string> argv = {g->curl,
                                         "-sS",
                                         "--fail",
                                         "--cacert",
                                         g->peer.value("ca"),
                                         "-u",
                                         g->peer.value("user") + ":" + g->peer.value("password"),
                                         "-o",
                                         target.string(),
                                         g->peer.value("url") + "bench-download/payload.bin"};
  for (auto _ : state) {
    run_curl(state, argv);
    remove_download(target, state);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDownloadBytes));
}

// ReportRuns is called as results arrive. Each run's adjusted real time, in its unit of
// milliseconds, is stored under its full name before the console prints it.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

// Prints nothing if either name is missing, for example when a filter skipped that benchmark.
// Client 30 ms and curl 20 ms print ratio 1.50x against a 1.5x target.
void print_ratio(const RatioReporter& r, const char* label, const std::string& ours, const std::string& base,
                 double target) {
  const auto a = r.times.find(ours);
  const auto b = r.times.find(base);
  if (a == r.times.end() || b == r.times.end()) return;
  std::printf("%-44s %8.2f ms vs %8.2f ms  ratio %5.2fx  (target <= %.1fx)\n", label, a->second, b->second,
              a->second / b->second, target);
}

}  // namespace

int main(int argc, char** argv) {
  ps::TempFolder work("bench-remote-");
  Setup setup;
  setup.work = work.path();
  // Set before start() so g is valid for every benchmark. It points at a local that lives until
  // main returns.
  g = &setup;
  if (!work.ok() || !start(setup)) {
    std::fprintf(stderr, "bench_remote: the WebDAV peer is not available (%s)\n",
                 setup.peer.value("apache_reason").c_str());
    // Called on this path too, so a peer started before a later step failed is still stopped.
    stop(setup);
    return 1;
  }

  // Browse runs for at least 2 s and downloads for at least 4 s, in wall-clock time, since most of
  // the work is I/O in other processes.
  benchmark::RegisterBenchmark("remote/browse-500/client", BM_BrowseClient)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MinTime(2.0);
  benchmark::RegisterBenchmark("remote/browse-500/curl", BM_BrowseCurl)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MinTime(2.0);
  benchmark::RegisterBenchmark("remote/download-64MiB/client", BM_DownloadClient)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MinTime(4.0);
  benchmark::RegisterBenchmark("remote/download-64MiB/curl", BM_DownloadCurl)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MinTime(4.0);

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  // The lookup names include the "/min_time:…/real_time" suffixes that MinTime and UseRealTime
  // add, so they must change together with the registrations.
  print_ratio(reporter, "browse 500 entries vs curl PROPFIND", "remote/browse-500/client/min_time:2.000/real_time",
              "remote/browse-500/curl/min_time:2.000/real_time", 1.5);
  print_ratio(reporter, "download 64 MiB vs curl -o", "remote/download-64MiB/client/min_time:4.000/real_time",
              "remote/download-64MiB/curl/min_time:4.000/real_time", 1.2);
  benchmark::Shutdown();
  stop(setup);
  return 0;
}
