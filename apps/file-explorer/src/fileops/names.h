#pragma once
// Names for new and renamed items: checking what the user typed, and picking a free name in a
// folder. Nothing here creates or changes anything on disk.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "fileops/file_error.h"

namespace fe {

// `text` without Unicode white space at either end. Ill-formed UTF-8 is not white space and stops
// the trimming where it starts.
std::string_view trim_white_space(std::string_view text) noexcept;

// The trimmed `text` when it is usable as one file name: empty is NameEmpty, a '/' is NameSlash,
// and ".", ".." or a NUL byte are NameInvalid. Nothing else is refused
// here; the file system has the last word.
std::expected<std::string, FileError> validate_name(std::string_view text);

// Whether something exists at `path`, without following a final symbolic link (so a dangling link
// exists). Only "not found" means false; any other failure is DestinationInspectFailed.
std::expected<bool, FileError> destination_exists(const std::filesystem::path& path);

// The largest number a numbered name carries; past it the user has to choose another name.
inline constexpr int kLastNameNumber = 9999;

// The candidate names for one wanted name, in the order they are tried: number 1 is the name itself
// (its bytes unchanged), n = 2..kLastNameNumber is "stem n.ext" with stem and extension as UTF-8
// (a leading '.' does not start an extension: ".profile 2", "report.tar 2.gz", "notes 2").
class NumberedName {
 public:
  explicit NumberedName(std::string_view name);
  std::string candidate(int n) const;

 private:
  std::string name_;
  std::string stem_;
  std::string extension_;  // with its leading '.', empty when there is none
};

// `folder`/`name` when that is free, else the first free "stem n.ext" for n = 2..9999 (a leading
// '.' does not start an extension). `name` is one file name in the file system's bytes. An
// inspection failure ends the search with its error; when every number is taken the result is
// NamesExhausted. The answer is a snapshot: the caller creates right away and
// fails if someone got there first.
std::expected<std::filesystem::path, FileError> unique_destination(const std::filesystem::path& folder,
                                                                   std::string_view name);

}  // namespace fe
