/*
 * Tests the workspace roots and path comparison. workspace_roots_from is checked both with a
 * colon-separated value and with none, and workspace_roots is checked reading the environment and
 * the home override. Also covered are in_workspace's whole-component prefix match, same_path and
 * parent_folder. Folders are created in a TempDir because only roots that exist are kept.
 */
#include "model/workspace.h"

#include <gtest/gtest.h>

#include "model/path_compare.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"
#include "vemo_sys/sysdirs.h"

namespace fe {
namespace {

using test_support::ScopedEnv;
using test_support::TempDir;
namespace fs = std::filesystem;

TEST(WorkspaceRoots, FromTheVariable) {
  TempDir dir;
  const auto one = dir.folder("one");
  const auto two = dir.folder("two");
  const auto home = dir.folder("home");
  dir.folder("home/Shared");
  struct Case {
    const char* label;
    std::string value;
    std::vector<fs::path> expected;
  };
  // An empty or separator-only value still counts as set, so it gives no roots instead of the
  // defaults.
  const Case cases[] = {
      {"empty: no roots at all", "", {}},
      {"only separators", ":::", {}},
      {"order kept, empty and missing dropped",
       two.native() + "::" + (dir / "missing").native() + ":" + one.native(),
       {two, one}},
      {"no default added", one.native(), {one}},
  };
  // Element order is kept, empty and missing elements are dropped, and the home Shared folder is
  // never added to a given value.
  for (const Case& c : cases) EXPECT_EQ(workspace_roots_from(c.value, home), c.expected) << c.label;
}

TEST(WorkspaceRoots, DefaultsWhenTheVariableIsUnset) {
  TempDir dir;
  const auto home = dir.folder("home");
  std::vector<fs::path> system;
  std::error_code ec;
  // The system root counts only if it exists on the machine running the test, so the expected list
  // is built to match.
  if (fs::exists("/var/workspace", ec)) system.push_back("/var/workspace");

  // Shared is added only once it exists under home, and an unknown home adds nothing.
  EXPECT_EQ(workspace_roots_from(std::nullopt, home), system) << "no Shared folder yet";
  EXPECT_EQ(workspace_roots_from(std::nullopt, std::nullopt), system) << "home unknown";
  dir.folder("home/Shared");
  auto expected = system;
  expected.push_back(home / "Shared");
  EXPECT_EQ(workspace_roots_from(std::nullopt, home), expected);
}

TEST(WorkspaceRoots, ReadsTheEnvironmentAndTheHomeOverride) {
  TempDir dir;
  const auto root = dir.folder("ws");
  {
    ScopedEnv env("VEMO_WORKSPACE_ROOTS", "");
    EXPECT_TRUE(workspace_roots().empty());
  }
  {
    ScopedEnv env("VEMO_WORKSPACE_ROOTS", root.native());
    EXPECT_EQ(workspace_roots(), std::vector<fs::path>{root});
  }
  {
    // With no value for the variable, workspace_roots takes the default roots, using the home
    // override as home.
    ScopedEnv env("VEMO_WORKSPACE_ROOTS", std::nullopt);
    const auto home = dir.folder("home");
    dir.folder("home/Shared");
    vemo_sys::sysdirs::set_user_home_override(home);
    const auto roots = workspace_roots();
    // The override is cleared before the assertions, so a failed ASSERT cannot leave it set for
    // later tests.
    vemo_sys::sysdirs::set_user_home_override(std::nullopt);
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.back(), home / "Shared");
  }
}

TEST(InWorkspace, WholeComponentPrefixes) {
  // The second root ends in a slash, which must not change matching.
  const std::vector<fs::path> roots = {"/var/workspace", "/home/u/Shared/"};
  struct Case {
    fs::path path;
    bool inside;
  };
  // Matching works by whole components after normalising: doubled slashes and "." still match,
  // "workspace2" and "SharedX" do not, and a relative path never does.
  const Case cases[] = {
      {"/var/workspace", true},
      {"/var/workspace/", true},
      {"/var/workspace/a/b", true},
      {"/var//workspace/./a", true},
      {"/var/workspace2", false},
      {"/var/workspace2/a", false},
      {"/var", false},
      {"/home/u/Shared", true},
      {"/home/u/SharedX", false},
      {"var/workspace", false},
  };
  for (const Case& c : cases) EXPECT_EQ(in_workspace(c.path, roots), c.inside) << c.path;
  // With no roots, nothing is inside.
  EXPECT_FALSE(in_workspace("/var/workspace", {}));
}

TEST(PathCompare, SameParentAndComponents) {
  struct Same {
    fs::path a, b;
    bool same;
  };
  // Trailing slashes, doubled slashes and "." are ignored; a relative path never equals an
  // absolute one, and "/" equals "//".
  const Same same_cases[] = {
      {"/a/b", "/a/b/", true}, {"/a//b", "/a/b", true}, {"/a/./b", "/a/b", true},
      {"/a/b", "/a/c", false}, {"a/b", "/a/b", false},  {"/", "//", true},
  };
  for (const Same& c : same_cases) EXPECT_EQ(same_path(c.a, c.b), c.same) << c.a << " vs " << c.b;

  struct Parent {
    fs::path path;
    std::optional<fs::path> parent;
  };
  // The root and the empty path have no parent; a relative path's parent stays relative.
  const Parent parent_cases[] = {
      {"/a/b", fs::path("/a")}, {"/a/b/", fs::path("/a")}, {"/a", fs::path("/")},
      {"/", std::nullopt},      {"", std::nullopt},        {"rel/x", fs::path("rel")},
  };
  for (const Parent& c : parent_cases) EXPECT_EQ(parent_folder(c.path), c.parent) << c.path;
}

}  // namespace
}  // namespace fe
