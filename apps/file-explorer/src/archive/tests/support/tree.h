#pragma once
// Test helpers: what a folder holds, and a file written in one call.

#include <filesystem>
#include <string>
#include <vector>

namespace fe::testing {

// Every item below `root` as its relative path, folders with a trailing "/", links not followed
// (a link is listed as "name@"), sorted.
std::vector<std::string> tree_of(const std::filesystem::path& root);

void write_file(const std::filesystem::path& path, const std::string& bytes);
std::string read_file(const std::filesystem::path& path);

}  // namespace fe::testing
