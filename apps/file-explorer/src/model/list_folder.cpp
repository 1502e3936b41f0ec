#include "model/list_folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "collab/item_attributes.h"
#include "model/archive_kind.h"
#include "model/dir_reader.h"
#include "model/display_order.h"
#include "model/local_time_cache.h"
#include "model/utf8.h"
#include "vemo_sys/huge_pages.h"

namespace fe {
namespace {

// One item after its metadata was read, before it becomes an entry. The name is made here, in
// directory order, and later moved into its entry: building the entries in display order then
// touches each item once instead of also reading its name bytes at random.
struct RawItem {
  std::string name;  // UTF-8 (invalid bytes of the raw name replaced)
  std::uint64_t size = 0;
  MediaType mime;
  std::optional<LocalDateTime> modified;
  const char* raw_name = nullptr;  // inside the path block's name runs (a NUL follows it)
  std::uint16_t raw_size = 0;      // names are at most 255 bytes
  bool is_dir = false;
  LinkTarget link = LinkTarget::None;
};

// What the first pass gathers: the bytes every path shares, and the items.
struct RawListing {
  std::shared_ptr<PathBlock> block;
  std::vector<RawItem> items;
};

// Copies raw names into the path block's runs, each followed by a NUL.
class NameRuns {
 public:
  NameRuns(PathBlock& block, std::size_t expected_items) : block_(block) {
    // The first run fits the folder when its size says how big it is; later ones are larger.
    next_size_ = std::clamp<std::size_t>(expected_items * 24, 1024, kRunBytes);
  }
  const char* add(std::string_view name) {
    if (left_ < name.size() + 1) {
      const std::size_t size = std::max(next_size_, name.size() + 1);
      block_.name_runs.push_back(std::make_unique_for_overwrite<char[]>(size));
      free_ = block_.name_runs.back().get();
      left_ = size;
      next_size_ = kRunBytes;
    }
    char* out = free_;
    std::memcpy(out, name.data(), name.size());
    out[name.size()] = '\0';
    free_ += name.size() + 1;
    left_ -= name.size() + 1;
    return out;
  }

 private:
  static constexpr std::size_t kRunBytes = 256 * 1024;
  PathBlock& block_;
  char* free_ = nullptr;
  std::size_t left_ = 0;
  std::size_t next_size_;
};

// Reads the folder and every item's metadata, batch by batch through one buffer, so that nothing
// but the items themselves grows with the folder. Hidden items are skipped when `hidden` says so;
// each kept item is also fed to `order` (when given) while its fields are at hand.
std::expected<RawListing, std::error_code> read_raw(const std::filesystem::path& folder, HiddenItems hidden,
                                                    DisplayOrderBuilder* order) {
  auto stream = DirStream::open(folder);
  if (!stream) return std::unexpected(stream.error());

  RawListing raw;
  raw.block = std::make_shared<PathBlock>();
  raw.block->head = folder.native();
  // Reserving from the hint costs address space only: pages are touched as items arrive.
  raw.items.reserve(stream->size_hint());
  vemo_sys::advise_huge_pages(raw.items.data(), raw.items.capacity() * sizeof(RawItem));
  if (order) order->reserve(stream->size_hint());
  NameRuns names(*raw.block, stream->size_hint());
  MediaTypeGuesser guesser;
  LocalTimeCache times;

  for (auto batch = stream->next_batch(); !batch.empty(); batch = stream->next_batch()) {
    for (const RawDirItem& dir_item : batch) {
      const std::string_view name = dir_item.name;
      if (hidden == HiddenItems::Hide && is_hidden_name(name)) continue;
      RawItem& item = raw.items.emplace_back();
      item.raw_name = names.add(name);  // fstatat takes it from here, and the path points here
      item.raw_size = static_cast<std::uint16_t>(name.size());

      struct stat st;
      if (::fstatat(stream->fd(), item.raw_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        item.is_dir = S_ISDIR(st.st_mode);
        item.size = static_cast<std::uint64_t>(st.st_size);
        item.modified = times.convert(st.st_mtim.tv_sec, static_cast<std::uint32_t>(st.st_mtim.tv_nsec));
        // Only links pay for a second look, at what they lead to (a loop counts as missing).
        if (S_ISLNK(st.st_mode)) {
          struct stat target;
          item.link = ::fstatat(stream->fd(), item.raw_name, &target, 0) != 0 ? LinkTarget::Missing
                      : S_ISDIR(target.st_mode)                               ? LinkTarget::Folder
                                                                              : LinkTarget::Other;
        }
      }
      item.name = is_valid_utf8(name) ? std::string(name) : utf8_lossy(name);
      item.mime = guesser.guess(item.name);
      if (order) order->add(item.name, item.is_dir, item.size, item.modified, item.mime);
    }
  }
  return raw;
}

// The entries of `raw` in the order of `positions` (directory order when null); the names move.
std::vector<FileEntry> build_entries(RawListing& raw, const std::vector<std::uint32_t>* positions,
                                     bool read_collaborative) {
  std::vector<FileEntry> entries;
  entries.reserve(raw.items.size());
  vemo_sys::advise_huge_pages(entries.data(), entries.capacity() * sizeof(FileEntry));
  const std::shared_ptr<const PathBlock> block = raw.block;
  std::optional<ItemAttributeReader> attributes;
  std::string path;  // the item's full path for the attribute calls, one buffer for all
  if (read_collaborative) {
    attributes.emplace();
    path = block->head;
    if (path.empty() || path.back() != '/') path.push_back('/');
  }
  const std::size_t folder_size = path.size();

  const std::size_t count = positions ? positions->size() : raw.items.size();
  // In display order the items are visited at random: ask for them a little ahead of use.
  constexpr std::size_t kAhead = 8;
  for (std::size_t k = 0; k < count; ++k) {
    if (positions && k + kAhead < count) {
      const char* ahead = reinterpret_cast<const char*>(&raw.items[(*positions)[k + kAhead]]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + sizeof(RawItem) - 1);
    }
    RawItem& item = raw.items[positions ? (*positions)[k] : k];
    FileEntry& entry = entries.emplace_back();
    const std::string_view raw_name(item.raw_name, item.raw_size);
    entry.name = std::move(item.name);
    entry.path = CompactPath::in_block(block, raw_name);
    entry.size = item.size;
    entry.mime = item.mime;
    entry.modified = item.modified;
    entry.is_dir = item.is_dir;
    entry.link = item.link;
    if (attributes) {
      path.resize(folder_size);
      path.append(raw_name);
      ItemCollab collab = attributes->read(path.c_str(), item.is_dir ? ItemKind::Folder : ItemKind::File);
      entry.sync = collab.sync;
      entry.content_hash = collab.content_hash;
      entry.record_id = collab.record_id;
      entry.collab = std::move(collab.records);
    }
  }
  return entries;
}

}  // namespace

std::expected<std::vector<FileEntry>, std::error_code> list_folder(const std::filesystem::path& folder,
                                                                   bool read_collaborative) {
  auto raw = read_raw(folder, HiddenItems::Show, nullptr);
  if (!raw) return std::unexpected(raw.error());
  return build_entries(*raw, nullptr, read_collaborative);
}

std::expected<std::vector<FileEntry>, std::error_code> list_folder_for_display(const std::filesystem::path& folder,
                                                                               bool read_collaborative,
                                                                               DisplayOptions options) {
  DisplayOrderBuilder order(options.key, 0);
  auto raw = read_raw(folder, options.hidden, &order);
  if (!raw) return std::unexpected(raw.error());
  const std::vector<std::uint32_t> positions = order.finish(options.order);
  return build_entries(*raw, &positions, read_collaborative);
}

std::optional<ArchiveLocation> archive_location(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> below;  // the components stripped so far, nearest last
  std::filesystem::path candidate = path;
  while (true) {
    const std::filesystem::path name = candidate.filename();
    struct stat st;
    // Only names that announce an archive cost a stat; the archive itself may be reached through a link.
    if (!name.empty() && is_archive(name) && ::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      ArchiveLocation location{candidate, {}};
      for (auto it = below.rbegin(); it != below.rend(); ++it) location.inner /= *it;
      return location;
    }
    std::filesystem::path parent = candidate.parent_path();
    if (parent == candidate || parent.empty()) return std::nullopt;
    if (!name.empty()) below.push_back(name);
    candidate = std::move(parent);
  }
}

}  // namespace fe
