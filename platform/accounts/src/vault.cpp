/*
 * Reads one credential per account from a private folder and hands it out as a Secret that wipes
 * its bytes. SecretVault::open checks the folder and keeps a descriptor to it. get opens the
 * account's file relative to that descriptor, checks its type, owner, mode and size, then reads
 * into a buffer that becomes the Secret. A vault without a descriptor answers every valid id with
 * no credential.
 */
#include "accounts/vault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "accounts/locations.h"
#include "private_file.h"

namespace accounts::vault {
namespace {

// The owner/permission checks shared by the folder and the credential files.
std::optional<VaultErrc> check_private(const struct stat& st) {
  // Compared with the effective user id. Any read, write or execute bit for group or others
  // counts, so mode 0640 is refused and 0400 passes.
  if (st.st_uid != ::geteuid()) return VaultErrc::ForeignOwner;
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) return VaultErrc::WidePermissions;
  return std::nullopt;
}

// Well-formed UTF-8 without C0, DEL or C1 control characters.
bool valid_text(std::string_view bytes) {
  if (bytes.empty()) return false;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // Tab, CR, the rest of C0, and DEL are refused, so a file saved as "secret\r\n" fails even
    // after its final newline is dropped.
    if (c < 0x20 || c == 0x7f) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    int extra = 0;
    std::uint32_t cp = 0;
    // Starting the two-byte range at 0xc2 refuses two-byte overlong forms; 0xf5 and above are
    // refused as lead bytes.
    if (c >= 0xc2 && c <= 0xdf) {
      extra = 1;
      cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
      extra = 2;
      cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= bytes.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(bytes[i + k]);
      if ((cc & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
    // Also refuses surrogates and the C1 controls U+0080 to U+009F, which arrive as two-byte
    // sequences such as 0xc2 0x85.
    if (overlong || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff) || (cp >= 0x80 && cp <= 0x9f)) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

std::string_view item_name(VaultItem item) {
  return item == VaultItem::Folder ? "vault folder" : "credential file";
}

}  // namespace

// --- Secret ----------------------------------------------------------------------------------------

Secret::Secret(std::string_view value) : bytes_(new char[value.size() + 1]), size_(value.size()) {
  // The extra byte holds a terminator; wipe clears size_ + 1 bytes to cover it.
  std::memcpy(bytes_.get(), value.data(), value.size());
  bytes_[size_] = '\0';
}

// The moved-from Secret keeps a null buffer and size 0, so its destructor has nothing to wipe.
Secret::Secret(Secret&& other) noexcept : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, 0)) {}

Secret& Secret::operator=(Secret&& other) noexcept {
  if (this != &other) {
    wipe();
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

Secret::~Secret() {
  wipe();
}

void Secret::wipe() noexcept {
  if (bytes_) ::explicit_bzero(bytes_.get(), size_ + 1);
  bytes_.reset();
  size_ = 0;
}

// --- errors ----------------------------------------------------------------------------------------

std::string describe(const VaultError& error) {
  const std::string path = error.path.string();
  const std::string_view item = item_name(error.item);
  switch (error.code) {
    case VaultErrc::System:
      return fmt::format("{} {}: {}", item, path, std::strerror(error.sys));
    case VaultErrc::Link:
      return fmt::format("{} {} is a symbolic link", item, path);
    case VaultErrc::NotAFolder:
      return fmt::format("{} {} is not a folder", item, path);
    case VaultErrc::NotAFile:
      return fmt::format("{} {} is not a regular file", item, path);
    case VaultErrc::WidePermissions:
      return fmt::format("{} {} is accessible to group or others", item, path);
    case VaultErrc::ForeignOwner:
      return fmt::format("{} {} belongs to another user", item, path);
    case VaultErrc::TooLarge:
      return fmt::format("{} {} is larger than {} bytes", item, path, kMaxSecretBytes);
    case VaultErrc::InvalidContent:
      return fmt::format("{} {} does not hold a valid credential", item, path);
    case VaultErrc::InvalidAccountId:
      return fmt::format("{} {}: not a valid account id", item, path);
  }
  return std::string(item);
}

// --- SecretVault -----------------------------------------------------------------------------------

std::expected<SecretVault, VaultError> SecretVault::open() {
  return open(Locations::from_environment().vault_folder);
}

std::expected<SecretVault, VaultError> SecretVault::open(const std::filesystem::path& folder) {
  auto fail = [&](VaultErrc code, int sys = 0) {
    return std::unexpected(VaultError{code, VaultItem::Folder, sys, folder});
  };
  SecretVault vault;
  vault.folder_ = folder;
  // An empty path yields a vault with no descriptor, the same as a missing folder.
  if (folder.empty()) return vault;
  detail::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    const int err = errno;
    if (err == ENOENT) return vault;
    if (err == ELOOP) return fail(VaultErrc::Link);
    // ENOTDIR may come from a link as well as from a file, so lstat tells the two apart.
    if (err == ENOTDIR) {
      struct stat st {};
      if (::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return fail(VaultErrc::Link);
      return fail(VaultErrc::NotAFolder);
    }
    return fail(VaultErrc::System, err);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(VaultErrc::System, errno);
  if (auto problem = check_private(st)) return fail(*problem);
  // The descriptor is kept so that get opens files inside the folder that was checked, even if the
  // path is later replaced.
  vault.folder_fd_ = std::move(fd);
  return vault;
}

std::expected<std::optional<Secret>, VaultError> SecretVault::get(std::string_view account_id) const {
  const std::filesystem::path path = folder_ / std::string(account_id);
  auto fail = [&](VaultErrc code, int sys = 0) {
    return std::unexpected(VaultError{code, VaultItem::Credential, sys, path});
  };
  // The id is checked before anything else, so "../x" is refused even by a vault without a folder.
  if (!is_valid_account_id(account_id)) return fail(VaultErrc::InvalidAccountId);
  if (!folder_fd_) return std::optional<Secret>{};

  const std::string name(account_id);
  // O_NONBLOCK: a FIFO planted under the name must not stall the caller; it is refused below.
  detail::UniqueFd fd(
      ::openat(folder_fd_.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) {
    const int err = errno;
    if (err == ENOENT) return std::optional<Secret>{};
    if (err == ELOOP) return fail(VaultErrc::Link);
    return fail(VaultErrc::System, err);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(VaultErrc::System, errno);
  if (!S_ISREG(st.st_mode)) return fail(VaultErrc::NotAFile);
  if (auto problem = check_private(st)) return fail(*problem);
  // One final newline is allowed on top of the bound.
  if (static_cast<std::uint64_t>(st.st_size) > kMaxSecretBytes + 1) return fail(VaultErrc::TooLarge);

  // Read straight into the buffer the Secret will own, so no other copy needs wiping.
  const std::size_t capacity = kMaxSecretBytes + 2;
  // capacity is kMaxSecretBytes + 2: one byte past the allowed size plus newline, so a file that
  // grew after fstat is still caught. The extra element holds the terminator.
  std::unique_ptr<char[]> bytes(new char[capacity + 1]);
  std::size_t used = 0;
  int read_error = 0;
  while (used < capacity) {
    const ssize_t n = ::read(fd.get(), bytes.get() + used, capacity - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      read_error = errno;
      break;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  // A 4097-byte file ending in a newline drops it and leaves 4096, within the bound. If 4098 bytes
  // are read, at least 4097 remain and the size check below fails.
  if (used > 0 && bytes[used - 1] == '\n') --used;
  Secret secret(std::move(bytes), used);  // owns the buffer from here, so every path below wipes it
  secret.bytes_[used] = '\0';
  // These checks come after the Secret takes the buffer, so its destructor wipes partial reads
  // too.
  if (read_error != 0) return fail(VaultErrc::System, read_error);
  if (used > kMaxSecretBytes) return fail(VaultErrc::TooLarge);
  // valid_text sees the text without the final newline; a second newline would be a control
  // character and is refused.
  if (!valid_text(secret.reveal())) return fail(VaultErrc::InvalidContent);
  return std::optional<Secret>(std::move(secret));
}

}  // namespace accounts::vault
