// Feeds arbitrary bytes as a PROPFIND answer: reading must never crash, and whatever it accepts must
// keep the promises the panels rely on (at most 512 entries, names and paths that are valid text
// within their limits, paths made only of segments that can be addressed again).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/utf8.h"
#include "remote/propfind.h"

namespace {

const fe::remote::RemoteBase& base() {
  static const std::string user = "alice";
  static const fe::remote::RemoteBase value = *fe::remote::RemoteBase::make("https://dav.example:8443", &user);
  return value;
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto entries =
      fe::remote::parse_propfind(body, base(), "https://dav.example:8443/remote.php/dav/files/alice/docs/");
  if (!entries) return 0;
  check(entries->size() <= fe::remote::kMaxRemoteEntries);
  for (const fe::remote::RemoteEntry& entry : *entries) {
    check(!entry.name.empty() && fe::is_valid_utf8(entry.name));
    check(!entry.path.empty() && fe::is_valid_utf8(entry.path));
    check(fe::remote::split_remote_path(entry.path).has_value());
    check(!entry.path.starts_with("/"));
  }
  return 0;
}
