/*
 * Finds the workspace roots. If the variable is set, the roots are its colon-separated elements in
 * order, with empty and nonexistent ones dropped. If it is unset, they are the system root and the
 * Shared folder under the user's home, each only if it exists. user_home prefers the override over
 * the platform's home, and in_workspace matches a path against the roots through path_starts_with.
 */
#include "model/workspace.h"

#include <cstdlib>
#include <system_error>

#include "model/path_compare.h"
#include "vemo_sys/sysdirs.h"

namespace fe {
namespace {

// The error_code overload makes a path that cannot be checked count as absent instead of throwing.
bool path_exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

std::optional<std::filesystem::path> user_home() {
  if (auto home = vemo_sys::sysdirs::user_home_override()) return home;
  return vemo_sys::sysdirs::platform_home();
}

std::vector<std::filesystem::path> workspace_roots_from(const std::optional<std::string>& variable,
                                                        const std::optional<std::filesystem::path>& home) {
  std::vector<std::filesystem::path> roots;
  if (variable) {
    std::string_view rest = *variable;
    while (true) {
      // Example: "a::b" yields "a", then an empty element that is skipped, then "b"; the loop ends
      // after the element that has no colon after it.
      const std::size_t colon = rest.find(':');
      const std::string_view element = rest.substr(0, colon);
      if (!element.empty() && path_exists(std::filesystem::path(element))) roots.emplace_back(element);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
    // A set variable, even an empty one, is used alone, with no default roots.
    return roots;
  }
  const std::filesystem::path system_root = "/var/workspace";
  if (path_exists(system_root)) roots.push_back(system_root);
  if (home) {
    std::filesystem::path shared = *home / "Shared";
    // Shared is skipped when it is the same folder as the system root already taken, so that
    // folder is not listed twice.
    if (path_exists(shared) && !(roots.size() == 1 && same_path(roots.front(), shared))) roots.push_back(shared);
  }
  return roots;
}

std::vector<std::filesystem::path> workspace_roots() {
  // getenv returns null when the variable is unset, which selects the defaults.
  const char* value = std::getenv("VEMO_WORKSPACE_ROOTS");
  return workspace_roots_from(value ? std::optional<std::string>(value) : std::nullopt, user_home());
}

bool in_workspace(const std::filesystem::path& path, std::span<const std::filesystem::path> roots) {
  for (const auto& root : roots) {
    if (path_starts_with(path, root)) return true;
  }
  return false;
}

}  // namespace fe
