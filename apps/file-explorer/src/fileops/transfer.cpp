// The transfer engine. Sections:
//   1. the destination folder, held open for every probe and rename
//   2. retiring a moved source, restoring it
//   3. the staged copy and its failure handling
//   4. transfer: the checks made before anything is touched, the direct move

#include "fileops/transfer.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "fileops/copy_item.h"
#include "fileops/names.h"
#include "fileops/remove_tree.h"
#include "fileops/staging_folder.h"
#include "fileops/transfer_hooks.h"
#include "model/path_compare.h"
#include "vemo_sys/unique_fd.h"

namespace fe {
namespace {

using Path = std::filesystem::path;

constexpr int kQuarantineAttempts = 32;
constexpr char kQuarantinePrefix[] = ".vemo-transfer-source-";

std::unexpected<FileError> fail(FileError error) {
  return std::unexpected(std::move(error));
}

void before_rename(const Path& target) {
  const TransferHooks* hooks = installed_transfer_hooks();
  if (hooks != nullptr && hooks->before_rename) hooks->before_rename(target);
}

// The no-replace rename; 0 or the errno.
int rename_no_replace(int from_dir, const Path& from, int to_dir, const Path& to) {
  if (::renameat2(from_dir, from.c_str(), to_dir, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  return errno;
}

// ---- 1. The destination folder ------------------------------------------------------------------

// The destination held open, so that every probe and rename of one transfer lands in the same
// folder even if its path is changed meanwhile.
class Destination {
 public:
  static std::expected<Destination, FileError> open(const Path& folder) {
    vemo_sys::UniqueFd fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return fail(FileError::inspect_failed(folder, errno));
    return Destination(std::move(fd), folder);
  }

  int fd() const { return fd_.get(); }
  const Path& path() const { return path_; }

  std::expected<bool, FileError> taken(const std::string& name) const {
    struct stat st;
    if (::fstatat(fd_.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return true;
    if (errno == ENOENT) return false;
    return fail(FileError::inspect_failed(path_ / name, errno));
  }

  // Renames `from` to `name` here without replacing anything; 0 or the errno.
  int rename_into(const Path& from, const std::string& name) const {
    before_rename(path_ / name);
    return rename_no_replace(AT_FDCWD, from, fd_.get(), name);
  }

 private:
  Destination(vemo_sys::UniqueFd fd, Path path) : fd_(std::move(fd)), path_(std::move(path)) {}

  vemo_sys::UniqueFd fd_;
  Path path_;
};

// How renaming onto a free name ended, when no inspection failed.
struct Claim {
  std::optional<Path> published;  // the path now holding the item
  // Else the errno of a refusal other than a taken name; 0 when every name was taken.
  int refusal = 0;
};

// Renames `from` into the destination under the first free candidate name; a name taken between
// the probe and the rename is skipped like any other taken name.
std::expected<Claim, FileError> claim_free_name(const Path& from, const Destination& destination,
                                                const NumberedName& names) {
  for (int n = 1; n <= kLastNameNumber; ++n) {
    const std::string candidate = names.candidate(n);
    auto taken = destination.taken(candidate);
    if (!taken) return fail(std::move(taken.error()));
    if (*taken) continue;
    const int error = destination.rename_into(from, candidate);
    if (error == 0) return Claim{destination.path() / candidate};
    if (error != EEXIST) return Claim{std::nullopt, error};
  }
  return Claim{};
}

// ---- 2. Retiring a moved source, restoring it ---------------------------------------------------

// Renames the source to a private name beside it, so that deleting it can never be mistaken for
// deleting anything else. On failure the source is where it was.
std::expected<Path, FileError> quarantine(const Path& source) {
  const Path parent = source.parent_path();
  if (parent.empty()) return fail(FileErrc::SourceNoParent);
  for (int attempt = 0; attempt < kQuarantineAttempts; ++attempt) {
    const Path name = parent / (kQuarantinePrefix + private_name_uuid());
    const int error = rename_no_replace(AT_FDCWD, source, AT_FDCWD, name);
    if (error == 0) return name;
    if (error != EEXIST) return fail(FileError::system(error, source));
  }
  return fail(FileErrc::QuarantineExhausted);
}

// Appends the staging folder as retained when it cannot be removed.
void remove_staging(StagingFolder& staging, FileError& error) {
  if (auto removed = staging.remove(); !removed) {
    error.leftovers.push_back({LeftoverKind::StagingRetained, staging.path(), removed.error().cause()});
  }
}

// Puts the staged copy `payload` back at `original` without replacing anything there: a rename when
// both are on one file system, else a copy built privately beside `original` and renamed onto it,
// so that a failed restoration leaves no partial item at the source's place. The error may carry
// the leftovers of that private copy.
std::expected<void, FileError> restore(const Path& payload, const Path& original) {
  before_rename(original);
  const int error = rename_no_replace(AT_FDCWD, payload, AT_FDCWD, original);
  if (error == 0) return {};
  if (error != EXDEV) return fail(FileError::system(error, original));

  auto staging = StagingFolder::create(original.parent_path());
  if (!staging) return fail(std::move(staging.error()));
  if (auto copied = copy_item(payload, staging->payload()); !copied) {
    remove_staging(*staging, copied.error());
    return fail(std::move(copied.error()));
  }
  before_rename(original);
  if (const int refused = rename_no_replace(AT_FDCWD, staging->payload(), AT_FDCWD, original); refused != 0) {
    FileError failed = FileError::system(refused, original);
    remove_staging(*staging, failed);
    return fail(std::move(failed));
  }
  staging->finish();
  return {};
}

// After a moved source was retired and the transfer failed: restores the source from the staged
// copy. Restored, the staging folder goes (or is named as retained); not restored, it is kept with
// the only copy of the data and named as such. Answers whether the source is back.
bool restore_source(const Path& source, StagingFolder& staging, FileError& error) {
  auto restored = restore(staging.payload(), source);
  if (restored) {
    remove_staging(staging, error);
    return true;
  }
  staging.retain();
  error.leftovers.push_back({LeftoverKind::RestorationFailed, staging.path(), restored.error().cause()});
  for (Leftover& left : restored.error().leftovers) error.leftovers.push_back(std::move(left));
  return false;
}

// ---- 3. The staged copy -------------------------------------------------------------------------

std::expected<Path, FileError> transfer_staged(const Path& source, const Destination& destination,
                                               const NumberedName& names, const std::string& wanted,
                                               TransferMode mode) {
  auto staging = StagingFolder::create(destination.fd(), destination.path());
  if (!staging) return fail(std::move(staging.error()));

  if (auto copied = copy_item(source, staging->payload()); !copied) {
    remove_staging(*staging, copied.error());
    return fail(std::move(copied.error()));
  }

  if (mode == TransferMode::Move) {
    auto retired = quarantine(source);
    if (!retired) {
      // The source never left its place: only the copy goes.
      remove_staging(*staging, retired.error());
      return fail(std::move(retired.error()));
    }
    if (auto deleted = remove_tree(*retired, TreeOwner::User); !deleted) {
      FileError error = std::move(deleted.error());
      if (restore_source(source, *staging, error)) {
        // With the source back, what is left of the quarantine is a partial duplicate.
        if (auto again = remove_tree(*retired, TreeOwner::User); !again) {
          error.leftovers.push_back({LeftoverKind::QuarantineRetained, *retired, again.error().cause()});
        }
      } else {
        error.leftovers.push_back({LeftoverKind::QuarantineRetained, *retired, error.cause()});
      }
      return fail(std::move(error));
    }
  }

  auto claim = claim_free_name(staging->payload(), destination, names);
  if (claim && claim->published) {
    staging->finish();
    return std::move(*claim->published);
  }
  FileError error = !claim                ? std::move(claim.error())
                    : claim->refusal != 0 ? FileError::system(claim->refusal, destination.path())
                                          : FileError::named(FileErrc::NamesExhausted, wanted, destination.path());
  if (mode == TransferMode::Copy) {
    remove_staging(*staging, error);
  } else {
    restore_source(source, *staging, error);
  }
  return fail(std::move(error));
}

}  // namespace

// ---- 4. transfer --------------------------------------------------------------------------------

std::expected<Path, FileError> transfer(const Path& source, const Path& destination, TransferMode mode) {
  struct stat st;
  if (::lstat(source.c_str(), &st) != 0) return fail(FileError::system(errno, source));

  if (S_ISDIR(st.st_mode)) {
    std::error_code error;
    const Path real_source = std::filesystem::canonical(source, error);
    if (error) return fail(FileError::system(error.value(), source));
    const Path real_destination = std::filesystem::canonical(destination, error);
    if (error) return fail(FileError::system(error.value(), destination));
    if (path_starts_with(real_destination, real_source)) return fail(FileErrc::FolderIntoItself);
  }

  const Path name = source.filename();
  if (name.empty() || name == "." || name == "..") return fail(FileErrc::SourceNoName);
  // The name's own bytes: a name that is not UTF-8 is kept as it is, not replaced.
  const std::string& wanted = name.native();

  if (mode == TransferMode::Move) {
    std::error_code parent_error;
    std::error_code destination_error;
    const Path parent = std::filesystem::canonical(source.parent_path(), parent_error);
    const Path real_destination = std::filesystem::canonical(destination, destination_error);
    if (!parent_error && !destination_error && parent == real_destination) return fail(FileErrc::AlreadyInFolder);
  }

  if (auto exists = destination_exists(destination / wanted); !exists) return fail(std::move(exists.error()));
  auto opened = Destination::open(destination);
  if (!opened) return fail(std::move(opened.error()));
  const NumberedName names(wanted);

  if (mode == TransferMode::Move) {
    // Within one file system a move is a rename; any refusal but a taken name leads to the copy.
    auto moved = claim_free_name(source, *opened, names);
    if (!moved) return fail(std::move(moved.error()));
    if (moved->published) return std::move(*moved->published);
  }
  return transfer_staged(source, *opened, names, wanted, mode);
}

}  // namespace fe
