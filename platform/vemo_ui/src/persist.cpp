/*
 * Loads and saves a small per-application JSON state document that holds an actor identity and a
 * map of numbers and texts. open resolves the folder, creates it privately, then reads state.json
 * through a folder handle. A valid document is adopted as it is; an unusable one is renamed aside
 * and replaced by a fresh document with a random identity. The fresh document is written without
 * replacing, so concurrent openers settle on one file, and open retries up to kCreateAttempts
 * times. Document setters mark it dirty only on a real change, and save writes atomically only
 * while it is dirty.
 */
#include "vemo_ui/persist.h"

#include <fcntl.h>
#include <sodium.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "vemo_sys/atomic_file.h"
#include "vemo_sys/sysdirs.h"
#include "vemo_sys/unique_fd.h"

namespace vemo_ui::persist {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFileName = "state.json";
constexpr std::string_view kCorruptPrefix = "state.json.corrupt-";
// View state is a handful of numbers and short texts; a larger file is not ours.
constexpr std::size_t kMaxDocumentBytes = 1 << 20;
// The only format number parse_document accepts and the one serialise writes.
constexpr int kFormat = 1;
// Upper bound on the corrupt-<n> names that set_aside tries before giving up.
constexpr int kMaxCorruptSlots = 10000;
// Fresh documents are created without replacing one another; a lost race means rereading.
constexpr int kCreateAttempts = 3;

// --- small system helpers --------------------------------------------------------------------------

std::string errno_text(std::string_view what, const fs::path& where, int err) {
  // Uses the err passed in rather than the current errno, so callers must capture errno before any
  // other call can change it.
  return fmt::format("{} {}: {}", what, where.string(), std::strerror(err));
}

void ensure_sodium() {
  // The static local runs sodium_init once; every later call reuses the stored result.
  static const bool ready = sodium_init() >= 0;
  if (!ready) std::abort();  // no random source: identities and temporary names would repeat
}

std::string hex(const unsigned char* bytes, std::size_t n) {
  // sodium_bin2hex writes a terminating NUL, hence the extra byte that pop_back removes; for n=2
  // the buffer holds five bytes, e.g. "ab12" plus NUL, and "ab12" is returned.
  std::string out(n * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, n);
  out.pop_back();
  return out;
}

// Creates the folder and its missing parents, each private to the user.
std::expected<void, std::string> ensure_folder(const fs::path& folder) {
  fs::path partial;
  // Iterating a path yields its elements, so for "/a/b" partial grows as "/", "/a", "/a/b"; mode
  // 0700 applies only to folders created here, and existing ones keep their mode.
  for (const fs::path& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) == 0) continue;
    const int err = errno;
    struct stat st {};
    if (err == EEXIST && ::stat(partial.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    // An existing non-directory is reported as ENOTDIR, so the message names the real problem
    // instead of "file exists".
    return std::unexpected(errno_text("cannot create the state folder", partial, err == EEXIST ? ENOTDIR : err));
  }
  return {};
}

vemo_sys::UniqueFd open_folder(const fs::path& folder) {
  // Returns an invalid handle on failure; the caller checks valid() and then reads errno.
  return vemo_sys::UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

using vemo_sys::Replace;

// Writes state.json atomically and privately. With Replace::No an existing state.json wins (EEXIST
// comes back through `error_number`).
std::expected<void, std::string> write_atomically(const fs::path& folder, std::string_view text, Replace replace,
                                                  int* error_number = nullptr) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  auto written = vemo_sys::write_file_atomic(folder / kFileName, {bytes, text.size()},
                                             {replace, vemo_sys::Parents::MustExist, 0600});
  if (written) return {};
  // The raw code lets open tell a lost create race (EEXIST) apart from real failures.
  if (error_number) *error_number = written.error().code;
  if (written.error().step == "open folder") {
    return std::unexpected(errno_text("cannot open the state folder of", folder / kFileName, written.error().code));
  }
  return std::unexpected(errno_text("cannot write", folder / kFileName, written.error().code));
}

// --- reading ---------------------------------------------------------------------------------------

enum class ReadKind { Missing, Text, Unusable };

struct ReadResult {
  ReadKind kind;
  std::string text;
};

// state.json as text, read through the folder handle without following links and with its bound.
ReadResult read_document(int dirfd) {
  // O_NOFOLLOW refuses a symbolic link named state.json, and O_NONBLOCK keeps a FIFO from blocking
  // the open before fstat rejects it. ENOENT means Missing, which leads to a fresh document; any
  // other failure means Unusable, which leads to set_aside.
  vemo_sys::UniqueFd fd(::openat(dirfd, kFileName.data(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) return {errno == ENOENT ? ReadKind::Missing : ReadKind::Unusable, {}};
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {ReadKind::Unusable, {}};
  if (static_cast<std::uint64_t>(st.st_size) > kMaxDocumentBytes) return {ReadKind::Unusable, {}};

  // The buffer is one byte larger than the limit, so a file that grew after fstat fills it and is
  // caught below.
  std::string text(kMaxDocumentBytes + 1, '\0');
  std::size_t used = 0;
  while (used < text.size()) {
    const ssize_t n = ::read(fd.get(), text.data() + used, text.size() - used);
    if (n < 0) {
      // An interrupted read is retried, not treated as a broken file.
      if (errno == EINTR) continue;
      return {ReadKind::Unusable, {}};
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  // Example: a file of 1 MiB at fstat that gains a byte before reading gives used = 1 MiB + 1, so
  // it is refused.
  if (used > kMaxDocumentBytes) return {ReadKind::Unusable, {}};  // grew while we read
  text.resize(used);
  return {ReadKind::Text, std::move(text)};
}

// JSON with duplicate object keys refused (nlohmann would keep the last one silently); never throws.
std::optional<nlohmann::json> parse_strict(std::string_view text) {
  // A stack with one key set per open object, so the same key in two different objects is allowed
  // and only repeats inside one object count.
  std::vector<std::set<std::string>> keys;
  bool duplicate = false;
  auto callback = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    if (event == Event::object_start) {
      keys.emplace_back();
    } else if (event == Event::object_end) {
      if (!keys.empty()) keys.pop_back();
    } else if (event == Event::key && !keys.empty()) {
      // insert reports false when this object has already seen the key; {"a":1,"a":2} sets
      // duplicate.
      if (!keys.back().insert(parsed.get<std::string>()).second) duplicate = true;
    }
    return !duplicate;  // stop building once the document is known to be bad
  };
  nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), callback, /*allow_exceptions=*/false);
  // With exceptions disabled, a syntax error shows up as a discarded value.
  if (duplicate || value.is_discarded()) return std::nullopt;
  return value;
}

std::optional<Document::ActorId> actor_from_hex(const std::string& text) {
  Document::ActorId id{};
  // The length must be exactly twice the byte size of the id.
  if (text.size() != id.size() * 2) return std::nullopt;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;  // we write lower case
  }
  std::size_t len = 0;
  // len must equal the id size, so the whole id is filled from the text.
  if (sodium_hex2bin(id.data(), id.size(), text.data(), text.size(), nullptr, &len, nullptr) != 0 || len != id.size()) {
    return std::nullopt;
  }
  return id;
}

struct Parsed {
  Document::ActorId actor;
  std::map<std::string, Document::Value> values;
};

// {"format":1,"actor":"<32 hex>","values":{key: number|string}} and nothing else.
std::optional<Parsed> parse_document(std::string_view text) {
  const std::optional<nlohmann::json> doc = parse_strict(text);
  // Requiring exactly three members means that, together with the three lookups below, any extra
  // or missing member is refused.
  if (!doc || !doc->is_object() || doc->size() != 3) return std::nullopt;
  const auto format = doc->find("format");
  const auto actor = doc->find("actor");
  const auto values = doc->find("values");
  if (format == doc->end() || actor == doc->end() || values == doc->end()) return std::nullopt;
  // is_number_integer refuses forms such as 1.0, even though they equal kFormat.
  if (!format->is_number_integer() || format->get<std::int64_t>() != kFormat) return std::nullopt;
  if (!actor->is_string() || !values->is_object()) return std::nullopt;

  Parsed out{};
  const auto id = actor_from_hex(actor->get<std::string>());
  if (!id) return std::nullopt;
  out.actor = *id;
  // A value of any other type (bool, null, array, object) rejects the whole document instead of
  // dropping that entry.
  for (const auto& [key, value] : values->items()) {
    if (value.is_number()) {
      // Integers are stored as double, just as set_number stores them.
      out.values.emplace(key, value.get<double>());
    } else if (value.is_string()) {
      out.values.emplace(key, value.get<std::string>());
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::string serialise(const Document::ActorId& actor, const std::map<std::string, Document::Value>& values) {
  // ordered_json keeps format, actor and values in this order, and the std::map iterates keys
  // sorted, so equal state always serialises to identical text.
  nlohmann::ordered_json doc;
  doc["format"] = kFormat;
  doc["actor"] = hex(actor.data(), actor.size());
  nlohmann::ordered_json& out = doc["values"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : values) {
    if (const double* number = std::get_if<double>(&value)) {
      out[key] = *number;
    } else {
      out[key] = std::get<std::string>(value);
    }
  }
  // Texts that are not UTF-8 are stored with replacement characters rather than lost entirely.
  return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// Renames an unusable state.json to the first free "state.json.corrupt-<n>", never over another.
std::expected<void, std::string> set_aside(int dirfd, const fs::path& folder) {
  // Tries corrupt-1, corrupt-2 and so on; rename_without_replacing reports EEXIST for a name that
  // is taken, and the loop then moves on to the next number.
  for (int n = 1; n <= kMaxCorruptSlots; ++n) {
    const std::string name = fmt::format("{}{}", kCorruptPrefix, n);
    if (vemo_sys::rename_without_replacing(dirfd, kFileName.data(), name.c_str()) == 0) return {};
    if (errno == ENOENT) return {};  // someone else moved it already
    if (errno != EEXIST) return std::unexpected(errno_text("cannot set aside", folder / kFileName, errno));
  }
  return std::unexpected(fmt::format("cannot set aside {}: every slot is taken", (folder / kFileName).string()));
}

std::expected<fs::path, std::string> resolve_folder(const OpenArgs& args) {
  // An explicit folder is used as given, without the checks below.
  if (!args.state_folder.empty()) return args.state_folder;
  const std::string_view id = args.app_id;
  // The identifier must form exactly one child name under the state directory: empty, dot names,
  // slashes and NUL are refused.
  if (id.empty() || id == "." || id == ".." || id.find('/') != std::string_view::npos ||
      id.find('\0') != std::string_view::npos) {
    return std::unexpected(fmt::format("invalid application identifier \"{}\"", args.app_id));
  }
  const std::optional<fs::path> base = vemo_sys::sysdirs::state_dir();
  if (!base) return std::unexpected(std::string("no home folder for the state document"));
  return *base / args.app_id;
}

}  // namespace

// --- Document --------------------------------------------------------------------------------------

std::string Document::stored_actor_hex() const {
  return hex(stored_actor_.data(), stored_actor_.size());
}

std::optional<double> Document::number(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (const double* v = std::get_if<double>(&it->second)) return *v;
  return std::nullopt;
}

std::optional<std::string> Document::text(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return std::nullopt;
}

void Document::set_number(const std::string& key, double value) {
  if (!std::isfinite(value)) return;  // JSON cannot hold it; keep the previous value
  // try_emplace inserts only if the key is absent. Setting 2.0 over 2.0 leaves dirty_ false, while
  // a number over a text under the same key changes its type and marks the document dirty.
  auto [it, inserted] = values_.try_emplace(key, value);
  if (inserted) {
    dirty_ = true;
  } else if (const double* old = std::get_if<double>(&it->second); old == nullptr || *old != value) {
    it->second = value;
    dirty_ = true;
  }
}

void Document::set_text(const std::string& key, std::string value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const std::string* old = std::get_if<std::string>(&it->second); old != nullptr && *old == value) return;
    it->second = std::move(value);
  } else {
    values_.emplace(key, std::move(value));
  }
  dirty_ = true;
}

std::expected<void, std::string> Document::save() {
  // A clean document skips the write. A failed write leaves dirty_ true, so a later save tries
  // again.
  if (!dirty_) return {};
  // Replace::Yes overwrites whatever state.json holds now, including one written by another
  // process since open.
  auto written = write_atomically(file_.parent_path(), serialise(stored_actor_, values_), Replace::Yes);
  if (!written) return written;
  dirty_ = false;
  return {};
}

// --- open ------------------------------------------------------------------------------------------

std::expected<Document, std::string> open(const OpenArgs& args) {
  ensure_sodium();
  const auto folder = resolve_folder(args);
  if (!folder) return std::unexpected(folder.error());
  if (auto made = ensure_folder(*folder); !made) return std::unexpected(made.error());

  Document doc;
  doc.file_ = *folder / kFileName;
  // Every attempt reopens the folder handle and rereads, so a document created by a rival process
  // is seen on the next pass.
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    vemo_sys::UniqueFd dir = open_folder(*folder);
    if (!dir.valid()) return std::unexpected(errno_text("cannot open the state folder", *folder, errno));

    ReadResult read = read_document(dir.get());
    if (read.kind == ReadKind::Text) {
      if (std::optional<Parsed> parsed = parse_document(read.text)) {
        doc.stored_actor_ = parsed->actor;
        doc.values_ = std::move(parsed->values);
        // actor_ holds the hex form of the stored identity.
        doc.actor_ = doc.stored_actor_hex();
        doc.dirty_ = false;
        return doc;
      }
      // Text that fails to parse is handled like an unreadable file and set aside.
      read.kind = ReadKind::Unusable;
    }
    if (read.kind == ReadKind::Unusable) {
      if (auto aside = set_aside(dir.get(), *folder); !aside) return std::unexpected(aside.error());
    }

    // A fresh document with a new identity, written at once so that the identity is kept.
    randombytes_buf(doc.stored_actor_.data(), doc.stored_actor_.size());
    // Each fresh attempt starts from an empty value map.
    doc.values_.clear();
    int err = 0;
    // Replace::No makes a concurrent creator's file win: we get EEXIST and loop to read their
    // identity instead of overwriting it.
    auto written = write_atomically(*folder, serialise(doc.stored_actor_, doc.values_), Replace::No, &err);
    if (written) {
      doc.actor_ = doc.stored_actor_hex();
      doc.dirty_ = false;
      return doc;
    }
    if (err != EEXIST) return std::unexpected(written.error());
    // Another process created the document between our read and our write: read theirs.
  }
  // Reached only after kCreateAttempts rounds in which every create lost a race.
  return std::unexpected(fmt::format("cannot settle {}: it keeps changing", doc.file_.string()));
}

}  // namespace vemo_ui::persist
