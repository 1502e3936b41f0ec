/*
 * Maps file entries to thumbnail images for the views. thumbnail_for keys an entry by its content
 * hash, or by path, modification time and size. It returns an image already converted into the
 * shared map, or converts one the service has ready, or else asks the service. Workspace entries
 * are read from an extended attribute and other entries from the file itself. Until the service
 * finishes, callers get nullptr.
 */
#include "views/thumbnails.h"

#include <sys/xattr.h>

#include <cerrno>

#include "model/workspace.h"
#include "vemo_sys/civil_date.h"
#include "vemo_sys/file_kind.h"

namespace fe {
namespace {

constexpr char kThumbAttribute[] = "user.vemo.thumb";
// The kernel refuses attribute values above 64 KiB.
constexpr std::size_t kThumbAttributeMaxBytes = 65536;

// The buffer holds the largest value allowed. A missing attribute, an error or an empty value all
// give nullopt. lgetxattr reads a symlink's own attributes, not its target's.
std::optional<std::vector<std::uint8_t>> read_thumb_attribute(const std::string& path) {
  std::vector<std::uint8_t> buf(kThumbAttributeMaxBytes);
  const ssize_t n = ::lgetxattr(path.c_str(), kThumbAttribute, buf.data(), buf.size());
  if (n <= 0) return std::nullopt;
  buf.resize(static_cast<std::size_t>(n));
  return buf;
}

}  // namespace

// Subtracting the offset turns local time into UTC. For example, 01:00 at offset 3600 gives the
// same value as 00:00 at offset 0. Times before the epoch are clamped to 0.
std::int64_t modification_ms(const std::optional<LocalDateTime>& time) {
  if (!time) return 0;
  const std::int64_t days = vemo_sys::days_from_civil(time->year, time->month, time->day);
  const std::int64_t secs = days * 86400 + time->hour * 3600 + time->minute * 60 + time->second -
                            static_cast<std::int64_t>(time->utc_offset_seconds);
  const std::int64_t ms = secs * 1000 + time->nanosecond / 1'000'000;
  return ms < 0 ? 0 : ms;
}

thumbnail::Key thumbnail_key(const FileEntry& entry, const thumbnail::ThumbnailService& service) {
  if (entry.content_hash) return service.content_key(*entry.content_hash);
  return service.file_key(entry.path.fs(), modification_ms(entry.modified), entry.size);
}

const vemo_ui::Image* thumbnail_for(const FileEntry& entry, const ThumbnailHandles& handles) {
  if (entry.is_dir || !handles.service || !handles.images) return nullptr;
  thumbnail::ThumbnailService& service = *handles.service;
  const thumbnail::Key key = thumbnail_key(entry, service);
  auto& images = handles.images->images;
  if (auto it = images.find(key); it != images.end()) return &it->second;
  if (auto ready = service.ready(key)) {
    // The whole map is cleared once it is full, which drops pointers returned earlier. A returned
    // image is only good until a later call converts a new one.
    if (images.size() >= ThumbnailImages::kMaxImages) images.clear();
    auto [it, inserted] = images.emplace(
        key, vemo_ui::Image::from_rgba(ready->rgba.data(), ready->width, ready->height, ready->width * 4));
    return &it->second;
  }
  // A key the service already knows is not requested again, so a pending or failed request yields
  // nullptr without being queued again.
  if (service.known(key)) return nullptr;
  const vemo_sys::FileKind kind = vemo_sys::file_kind_for(entry.path.native());
  if (in_workspace(entry.path.fs(), handles.workspace_roots)) {
    // The workspace keeps a preview beside the content, which may not be local at all.
    service.request_loaded(
        key, [path = entry.path.native()] { return read_thumb_attribute(path); }, kind);
  } else {
    service.request_file(key, entry.path.fs(), kind);
  }
  return nullptr;
}

}  // namespace fe
