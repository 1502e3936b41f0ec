/*
 * Lists the template files in a folder by reading it through DirListing. Each entry is checked
 * with fstatat against the listing's own descriptor, and only regular files whose names do not
 * start with a dot are kept. The result is sorted by full path, and each item carries a lossy
 * UTF-8 display name.
 */
#include "fileops/templates.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "model/dir_reader.h"
#include "model/utf8.h"

namespace fe {

std::vector<TemplateFile> list_templates(const std::filesystem::path& folder) {
  std::vector<TemplateFile> templates;
  auto listing = DirListing::read(folder);
  if (!listing) return templates;
  for (const RawDirItem& item : listing->items()) {
    if (item.name.starts_with('.')) continue;
    // DT_UNKNOWN entries pass this filter because some file systems give no type here; the fstatat
    // below decides.
    if (item.type != DT_REG && item.type != DT_UNKNOWN) continue;
    const std::string name(item.name);
    struct stat st;
    if (::fstatat(listing->fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    const std::filesystem::path file(name);
    const std::filesystem::path stem = file.stem();
    templates.push_back({folder / file, utf8_lossy(stem.empty() ? name : stem.native())});
  }
  std::sort(templates.begin(), templates.end(),
            [](const TemplateFile& a, const TemplateFile& b) { return a.path < b.path; });
  return templates;
}

}  // namespace fe
