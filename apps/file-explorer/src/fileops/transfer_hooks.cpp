/*
 * Keeps one per-thread pointer to the innermost installed hooks. Each scope saves the pointer it
 * found and puts it back on destruction, so scopes on a thread must end in the reverse order they
 * began. private_name_uuid reads the pointer and falls back to random UUIDs.
 */
#include "fileops/transfer_hooks.h"

#include <utility>

#include "fileops/uuid_v4.h"

namespace fe {
namespace {

thread_local const TransferHooks* t_hooks = nullptr;

}  // namespace

ScopedTransferHooks::ScopedTransferHooks(TransferHooks hooks) : hooks_(std::move(hooks)), outer_(t_hooks) {
  t_hooks = &hooks_;
}

ScopedTransferHooks::~ScopedTransferHooks() {
  t_hooks = outer_;
}

const TransferHooks* installed_transfer_hooks() noexcept {
  return t_hooks;
}

std::string private_name_uuid() {
  if (t_hooks != nullptr && t_hooks->next_uuid) return t_hooks->next_uuid();
  return random_uuid_v4();
}

}  // namespace fe
