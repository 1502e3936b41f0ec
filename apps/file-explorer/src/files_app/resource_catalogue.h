#pragma once
// What the explorer publishes for automation and assistants: the resources it shows (the folder,
// its entries, places, templates, remote accounts and entries, nearby transfers), each with the
// actions that can be done with it. Every action is made from its row of the action table, so its
// execution kind and payload are the ones the dispatcher decodes. Rebuilt on every request; it
// keeps nothing.

#include <filesystem>
#include <optional>
#include <vector>

#include "vemo_actions/resource.h"

namespace fe {

class Explorer;
struct FileEntry;

using PublishedResource = vemo_actions::resource::Resource;
using PublishedAction = vemo_actions::resource::ActionSpec;

// The whole catalogue, in its order: the retry button's resources (while the load-error page
// shows), templates (not in the Trash), places, remote accounts, the remote entries of the account
// being browsed, entries (or records), the folder, then its nearby transfers.
std::vector<PublishedResource> resource_catalogue(const Explorer& explorer);

// The resource of one visible entry ("files.entry", or "files.record" when it carries a
// collaborative record); none when the path is not listed.
std::optional<PublishedResource> entry_resource(const Explorer& explorer, const std::filesystem::path& path);

// The parts, each as the catalogue lists it.
std::vector<PublishedResource> retry_resources(const Explorer& explorer);
std::vector<PublishedResource> template_resources(const Explorer& explorer);
std::vector<PublishedResource> place_resources(const Explorer& explorer);
PublishedResource entry_resource_of(const Explorer& explorer, const FileEntry& entry);
PublishedResource folder_resource(const Explorer& explorer);

}  // namespace fe
