// The secret vault against real files: what it reads, what it refuses, and that no credential ever
// reaches a text.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "accounts/vault.h"
#include "process_support/temp_folder.h"

namespace accounts::vault {
namespace {

// A credential must never be printable by accident.
template <typename T>
concept Streamable = requires(std::ostream& out, const T& value) {
  // True when `value` can be written to a `std::ostream`.
  out << value;
};
// These checks run at compile time, so a change that makes Secret printable, formattable or
// copyable stops this test from building. Moving is the only way left to hand a credential on.
static_assert(!Streamable<Secret>);
static_assert(!fmt::is_formattable<Secret>::value);
static_assert(!std::is_copy_constructible_v<Secret>);

// `expect_no_secret` looks for both the full phrase and the fragment "horse", so even a partial
// leak into an error text is caught.
constexpr std::string_view kPassword = "correct horse battery staple";

class VaultFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    folder_ = dir_.path() / "secrets";
    // The folder starts private, so `open` succeeds unless a test widens or replaces it.
    ASSERT_EQ(::mkdir(folder_.c_str(), 0700), 0);
  }
  std::filesystem::path put(const std::string& id, std::string_view content, mode_t mode = 0600) {
    const auto path = folder_ / id;
    // Binary mode writes the bytes unchanged, and writing again truncates the file, so each `put`
    // fully replaces the earlier content.
    std::ofstream(path, std::ios::binary) << content;
    ::chmod(path.c_str(), mode);
    return path;
  }
  // Every text an error can turn into, checked for the credential.
  static void expect_no_secret(const VaultError& error) {
    const std::string text = describe(error);
    EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
    EXPECT_EQ(text.find("horse"), std::string::npos) << text;
  }

  fe::process_support::TempFolder dir_{"accounts-vault-"};
  std::filesystem::path folder_;
};

TEST_F(VaultFiles, ReadsTheCredentialWithoutItsFinalNewline) {
  put("cloud", std::string(kPassword) + "\n");
  put("colon", "pa:ss");
  auto vault = SecretVault::open(folder_);
  ASSERT_TRUE(vault.has_value()) << describe(vault.error());
  // The outer expected holds a refusal and the inner optional holds "no credential", so the two
  // checks below test different layers.
  auto secret = vault->get("cloud");
  ASSERT_TRUE(secret.has_value()) << describe(secret.error());
  ASSERT_TRUE(secret->has_value());
  EXPECT_EQ((*secret)->reveal(), kPassword);
  EXPECT_EQ((*vault->get("colon"))->reveal(), "pa:ss");

  // Moving hands the credential over and leaves nothing behind.
  Secret moved = std::move(**secret);
  EXPECT_EQ(moved.reveal(), kPassword);
  // The moved-from Secret reveals an empty text.
  EXPECT_EQ((*secret)->reveal(), "");
}

TEST_F(VaultFiles, MissingFolderOrFileMeansNoCredential) {
  // A folder that does not exist opens as a vault holding nothing, and any `get` answers no
  // credential without an error.
  auto empty = SecretVault::open(dir_.path() / "absent");
  ASSERT_TRUE(empty.has_value());
  auto none = empty->get("cloud");
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());

  auto vault = SecretVault::open(folder_);
  ASSERT_TRUE(vault.has_value());
  auto missing = vault->get("cloud");
  ASSERT_TRUE(missing.has_value());
  EXPECT_FALSE(missing->has_value());
}

TEST_F(VaultFiles, RefusesAFolderThatIsNotPrivate) {
  struct Case {
    const char* name;
    mode_t mode;
  };
  // Each mode adds one group or others bit to 0700, and any such bit is enough for a refusal.
  const Case cases[] = {{"group read", 0740}, {"others execute", 0701}, {"world", 0777}, {"group write", 0720}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(::chmod(folder_.c_str(), c.mode), 0);
    auto vault = SecretVault::open(folder_);
    ASSERT_FALSE(vault.has_value());
    // The error names the folder as the offending item, gives its path, and carries 0 in the third
    // field.
    EXPECT_EQ(vault.error(), (VaultError{VaultErrc::WidePermissions, VaultItem::Folder, 0, folder_}));
  }
  ASSERT_EQ(::chmod(folder_.c_str(), 0500), 0);  // stricter than 0700 is fine
  EXPECT_TRUE(SecretVault::open(folder_).has_value());
}

TEST_F(VaultFiles, RefusesAFileThatIsNotPrivate) {
  const mode_t modes[] = {0640, 0604, 0660, 0666};
  // The vault is opened once and each `get` checks the file again, so a mode changed between calls
  // is seen.
  auto vault = SecretVault::open(folder_);
  ASSERT_TRUE(vault.has_value());
  for (const mode_t mode : modes) {
    const auto path = put("cloud", kPassword, mode);
    auto secret = vault->get("cloud");
    ASSERT_FALSE(secret.has_value()) << std::oct << mode;
    EXPECT_EQ(secret.error(), (VaultError{VaultErrc::WidePermissions, VaultItem::Credential, 0, path}));
    expect_no_secret(secret.error());
  }
  // Read-only for the owner is still private and is accepted.
  put("cloud", kPassword, 0400);
  EXPECT_TRUE(vault->get("cloud").has_value());
}

TEST_F(VaultFiles, RefusesLinks) {
  // A link to a private file is still refused: the vault reads only its own files.
  put("real", kPassword);
  ASSERT_EQ(::symlink((folder_ / "real").c_str(), (folder_ / "cloud").c_str()), 0);
  auto vault = SecretVault::open(folder_);
  ASSERT_TRUE(vault.has_value());
  auto secret = vault->get("cloud");
  ASSERT_FALSE(secret.has_value());
  EXPECT_EQ(secret.error().code, VaultErrc::Link);
  expect_no_secret(secret.error());

  const auto linked = dir_.path() / "linked-secrets";
  // A link to the whole folder is refused too, already at `open`.
  ASSERT_EQ(::symlink(folder_.c_str(), linked.c_str()), 0);
  auto through_link = SecretVault::open(linked);
  ASSERT_FALSE(through_link.has_value());
  EXPECT_EQ(through_link.error().code, VaultErrc::Link);
}

TEST_F(VaultFiles, RefusesWhatIsNotAPlainFolderOrFile) {
  std::ofstream(dir_.path() / "plain") << "x";
  // A regular file where the folder should be is NotAFolder.
  EXPECT_EQ(SecretVault::open(dir_.path() / "plain").error().code, VaultErrc::NotAFolder);

  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((folder_ / "sub").c_str(), 0700), 0);
  auto vault = SecretVault::open(folder_);
  ASSERT_TRUE(vault.has_value());
  EXPECT_EQ(vault->get("fifo").error().code, VaultErrc::NotAFile);  // and does not block
  // A subfolder with a credential's name is NotAFile, the same as the FIFO.
  EXPECT_EQ(vault->get("sub").error().code, VaultErrc::NotAFile);
}

TEST_F(VaultFiles, RefusesAnotherOwner) {
  // Giving a file to another uid needs privilege, so the test skips instead of failing when not
  // run as root.
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const auto path = put("cloud", kPassword);
  // The file stays at mode 0600, so only its owner is wrong.
  ASSERT_EQ(::chown(path.c_str(), 12345, 12345), 0);
  auto vault = SecretVault::open(folder_);
  ASSERT_TRUE(vault.has_value());
  auto secret = vault->get("cloud");
  ASSERT_FALSE(secret.has_value());
  EXPECT_EQ(secret.error().code, VaultErrc::ForeignOwner);
  expect_no_secret(secret.error());

  ASSERT_EQ(::chown(folder_.c_str(), 12345, 12345), 0);
  // A folder with another owner is refused at `open`.
  EXPECT_EQ(SecretVault::open(folder_).error().code, VaultErrc::ForeignOwner);
}

TEST_F(VaultFiles, RefusesContentThatIsNoCredential) {
  struct Case {
    const char* name;
    std::string content;
    VaultErrc code;
  };
  // An empty file, or one holding only the newline that would be stripped, counts as invalid
  // content rather than as no credential.
  const Case cases[] = {
      {"empty", "", VaultErrc::InvalidContent},
      {"only a newline", "\n", VaultErrc::InvalidContent},
      {"inner newline", std::string(kPassword) + "\nsecond line", VaultErrc::InvalidContent},
      {"carriage return", std::string(kPassword) + "\r\n", VaultErrc::InvalidContent},
      {"nul", std::string(kPassword) + std::string(1, '\0'), VaultErrc::InvalidContent},
      {"not utf-8", std::string(kPassword) + "\xff", VaultErrc::InvalidContent},
      {"too large", std::string(kMaxSecretBytes + 1, 'x'), VaultErrc::TooLarge},
      {"much too large", std::string(1 << 20, 'x'), VaultErrc::TooLarge},
  };
  auto vault = SecretVault::open(folder_);
  ASSERT_TRUE(vault.has_value());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put("cloud", c.content);
    auto secret = vault->get("cloud");
    ASSERT_FALSE(secret.has_value());
    EXPECT_EQ(secret.error().code, c.code);
    expect_no_secret(secret.error());
  }
  // This text has kMaxSecretBytes + 1 bytes, the same length as the refused "too large" case, yet
  // it passes. So the limit is applied after the final newline is dropped.
  put("cloud", std::string(kMaxSecretBytes, 'x') + "\n");
  EXPECT_TRUE(vault->get("cloud").has_value());
}

TEST_F(VaultFiles, RefusesIdsThatAreNotPlainNames) {
  put("real", kPassword);
  auto vault = SecretVault::open(folder_);
  ASSERT_TRUE(vault.has_value());
  // "../secrets/real" leads to a real private file and is still refused, because ids are checked
  // as plain names before any path is built.
  for (const char* id : {"../secrets/real", "", ".", "a/b"}) {
    EXPECT_EQ(vault->get(id).error().code, VaultErrc::InvalidAccountId) << id;
  }
}

}  // namespace
}  // namespace accounts::vault
