#pragma once
// The WebDAV test peers that scripts/webdav-peer.sh started (CTest's "webdav_peer" fixture): their
// addresses, CA files and served folders, read from its peer.env. Tests of a peer that is not
// running skip and say why.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace fe::remote::testing {

class PeerEnv {
 public:
  static const PeerEnv& get() {
    static const PeerEnv env = read();
    return env;
  }

  // Why the peer named `name` ("apache" or "rclone") cannot be used, or nullopt when it can.
  std::optional<std::string> unavailable(const std::string& name) const {
    if (!found_) {
      return "the WebDAV test peers are not running (" + file_ +
             " is missing); ctest starts them through scripts/webdav-peer.sh, or run "
             "`bash scripts/webdav-peer.sh start build/webdav-peer` and set FE_WEBDAV_PEER_ENV";
    }
    if (value(name + "_status") != "running") return value(name + "_reason");
    return std::nullopt;
  }

  std::string value(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
  }

 private:
  static PeerEnv read() {
    PeerEnv env;
    const char* override_file = std::getenv("FE_WEBDAV_PEER_ENV");
    env.file_ = override_file != nullptr ? override_file : FE_BINARY_DIR "/webdav-peer/peer.env";
    std::ifstream in(env.file_);
    env.found_ = in.good();
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t eq = line.find('=');
      if (eq != std::string::npos) env.values_[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return env;
  }

  std::string file_;
  bool found_ = false;
  std::map<std::string, std::string> values_;
};

// A folder name of the running test, unique across the processes that share a peer.
inline std::string unique_folder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(::getpid());
}

// The lines of an access log that contain `token`.
inline std::vector<std::string> log_lines(const std::string& file, const std::string& token) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find(token) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

// The lines of `token` once there are at least `at_least` of them, or after five seconds: the
// server writes its log line after the answer is sent, so a client can read the log before it.
inline std::vector<std::string> awaited_log_lines(const std::string& file, const std::string& token,
                                                  std::size_t at_least) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    auto lines = log_lines(file, token);
    if (lines.size() >= at_least || std::chrono::steady_clock::now() >= deadline) return lines;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace fe::remote::testing
