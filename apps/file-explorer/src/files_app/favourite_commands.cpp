#include "files_app/favourite_commands.h"

#include "files_app/command_context.h"
#include "i18n/i18n.h"

namespace fe {

bool FavouriteCommands::operator()(const cmd::OpenFavouriteMenu& c) const {
  // The root opens it: at the pointer after a secondary press, beside the row for a key or an
  // accessibility request.
  ctx.state.ui.favourite_menu = c.path;
  return true;
}

// Adding a favourite that is already one, or removing one that is not, is done: nothing changes.
bool FavouriteCommands::operator()(const cmd::AddFavourite& c) const {
  if (ctx.explorer.favourites_store().add(c.path)) ctx.explorer.set_status(tr("files-added-favourite"));
  return true;
}

bool FavouriteCommands::operator()(const cmd::RemoveFavourite& c) const {
  if (ctx.explorer.favourites_store().remove(c.path)) ctx.explorer.set_status(tr("files-removed-favourite"));
  return true;
}

bool FavouriteCommands::operator()(const cmd::ReorderFavourite& c) const {
  return ctx.explorer.favourites_store().move(c.from, c.to);
}

}  // namespace fe
