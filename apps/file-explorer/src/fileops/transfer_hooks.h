#pragma once
// Points inside a transfer where a test steps in to provoke, for real and at the exact moment, the
// races and clashes the engine has to survive (an item swapped between its check and its use, a
// name taken before a rename, private names that collide). Nothing installs them outside tests.

#include <filesystem>
#include <functional>
#include <string>

namespace fe {

struct TransferHooks {
  // Replaces the random UUID of every private name (staging containers and quarantines).
  std::function<std::string()> next_uuid{};
  // Copy: runs after a source item's metadata was read and before it is opened or its link read.
  std::function<void(const std::filesystem::path& item)> before_open{};
  // Runs before each no-replace rename onto a name that others can see or take.
  std::function<void(const std::filesystem::path& target)> before_rename{};
};

// Installs `hooks` on the calling thread for the life of the scope; an inner scope replaces an
// outer one until it ends.
class ScopedTransferHooks {
 public:
  explicit ScopedTransferHooks(TransferHooks hooks);
  ~ScopedTransferHooks();
  ScopedTransferHooks(const ScopedTransferHooks&) = delete;
  ScopedTransferHooks& operator=(const ScopedTransferHooks&) = delete;

 private:
  TransferHooks hooks_;
  const TransferHooks* outer_;
};

// The engine's side: the hooks installed on this thread, or none.
const TransferHooks* installed_transfer_hooks() noexcept;

// The UUID for a new private name: the hook's when one is installed, else a random one.
std::string private_name_uuid();

}  // namespace fe
