/*
 * Handles the sidebar's request to show an account: it reloads the places first, then opens the
 * details sheet only while the account is still a place.
 */
#include "files_app/remote_commands.h"

#include "files_app/command_context.h"
#include "files_app/remote_accounts.h"

namespace fe {

bool RemoteCommands::operator()(const cmd::ShowRemoteAccount& show) const {
  refresh_remote_places(ctx.state.remote);
  const remote::RemotePlace* place = find_remote_place(ctx.state.remote, show.account_id);
  if (!place) return false;
  ctx.state.sheet = remote_details_sheet(*place, false);
  return true;
}

}  // namespace fe
