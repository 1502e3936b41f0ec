/*
 * Checks that the path is UTF-8, asks the toolkit host to open it, and wraps the host's refusal
 * text, with the path, as OpenerFailed.
 */
#include "fileops/open_item.h"

#include "model/utf8.h"
#include "vemo_ui/host.h"

namespace fe {

std::expected<void, FileError> open_with_desktop(const std::filesystem::path& path) {
  if (!is_valid_utf8(path.native())) return std::unexpected(FileErrc::OpenerNeedsUtf8);
  auto opened = vemo_ui::host::current().open_document(path);
  if (opened) return {};
  FileError error(FileErrc::OpenerFailed);
  error.path = path;
  error.detail = std::move(opened.error());
  return std::unexpected(std::move(error));
}

}  // namespace fe
