#pragma once
// The "user.vemo.*" extended attributes through which the workspace services describe each item,
// and the size bound of each value. A value longer than its bound is treated as absent.

#include <cstddef>
#include <string_view>

namespace fe {

// Read for every listed item inside a workspace (the files-only ones are never read for folders).
inline constexpr std::string_view kAttrShare = "user.vemo.share";
inline constexpr std::string_view kAttrHistory = "user.vemo.history";
inline constexpr std::string_view kAttrMetadata = "user.vemo.metadata";  // files only
inline constexpr std::string_view kAttrRecordId = "user.vemo.record-id";
inline constexpr std::string_view kAttrSync = "user.vemo.sync";  // files only
inline constexpr std::string_view kAttrAvailability = "user.vemo.availability";
inline constexpr std::string_view kAttrContentHash = "user.vemo.content-hash";  // files only
// Read on demand (thumbnails).
inline constexpr std::string_view kAttrThumbnail = "user.vemo.thumb";

inline constexpr std::size_t kShareMaxBytes = 16384;
inline constexpr std::size_t kHistoryMaxBytes = 16384;
inline constexpr std::size_t kMetadataMaxBytes = 2048;
inline constexpr std::size_t kAvailabilityMaxBytes = 2048;
inline constexpr std::size_t kRecordIdBytes = 16;     // exactly
inline constexpr std::size_t kContentHashBytes = 32;  // exactly
// The sync and thumbnail values have no bound of their own; the kernel's limit for one value is
// 64 KiB (XATTR_SIZE_MAX), and nothing longer can be stored.
inline constexpr std::size_t kSyncMaxBytes = 65536;
inline constexpr std::size_t kThumbnailMaxBytes = 65536;

}  // namespace fe
