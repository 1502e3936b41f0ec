#pragma once
// The secret vault: one credential per account, each in its own file in a private folder
// (Locations::vault_folder):
//
//   secrets/            a folder of mode 0700 (nothing for group or others), owned by the user
//   secrets/<account>   a regular file of mode 0600 or stricter, owned by the user, named by the
//                       account id; it holds the credential as UTF-8 text, at most kMaxSecretBytes,
//                       with no control characters; one final newline is ignored
//
// A folder or file that is a symbolic link, that group or others may use, or that belongs to
// someone else is refused rather than read. A missing folder or file means no credential.
// A credential is never printed: `Secret` has no stream or format output, it is wiped from memory
// when it goes, and no error text carries any part of it.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vemo_sys/unique_fd.h"

namespace accounts::vault {

inline constexpr std::size_t kMaxSecretBytes = 4096;

// A credential. Move-only; its bytes are overwritten when it is destroyed.
class Secret {
 public:
  explicit Secret(std::string_view value);
  Secret(Secret&& other) noexcept;
  Secret& operator=(Secret&& other) noexcept;
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  ~Secret();

  // The credential's text, for handing it to the transport that sends it; never for display.
  std::string_view reveal() const noexcept { return {bytes_.get(), size_}; }

 private:
  Secret(std::unique_ptr<char[]> bytes, std::size_t size) noexcept : bytes_(std::move(bytes)), size_(size) {}
  void wipe() noexcept;
  friend class SecretVault;

  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
};

enum class VaultErrc : std::uint8_t {
  System,            // the system refused: `sys`
  Link,              // a symbolic link where the folder or file should be
  NotAFolder,        // the vault path is not a folder
  NotAFile,          // the credential is not a regular file
  WidePermissions,   // group or others may use it
  ForeignOwner,      // it belongs to another user
  TooLarge,          // the credential is longer than kMaxSecretBytes
  InvalidContent,    // empty, not UTF-8, or with control characters
  InvalidAccountId,  // the id cannot name a vault file (is_valid_account_id)
};

enum class VaultItem : std::uint8_t { Folder, Credential };

struct VaultError {
  VaultErrc code = VaultErrc::System;
  VaultItem item = VaultItem::Folder;
  int sys = 0;
  std::filesystem::path path;

  friend bool operator==(const VaultError&, const VaultError&) = default;
};

// What is wrong and with which path; never any part of a credential.
std::string describe(const VaultError& error);

class SecretVault {
 public:
  // Opens Locations::from_environment().vault_folder.
  static std::expected<SecretVault, VaultError> open();
  // Opens `folder` after checking it; a missing folder is an empty vault.
  static std::expected<SecretVault, VaultError> open(const std::filesystem::path& folder);

  // The account's credential; nullopt when the vault holds none for it.
  std::expected<std::optional<Secret>, VaultError> get(std::string_view account_id) const;

 private:
  SecretVault() = default;
  std::filesystem::path folder_;
  vemo_sys::UniqueFd folder_fd_;  // none: the folder does not exist
};

}  // namespace accounts::vault
