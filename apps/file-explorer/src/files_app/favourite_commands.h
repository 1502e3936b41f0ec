#pragma once
// Commands on the favourites of the places sidebar.

#include "command/command.h"

namespace fe {

struct CommandContext;

struct FavouriteCommands {
  CommandContext& ctx;

  bool operator()(const cmd::OpenFavouriteMenu& c) const;
  bool operator()(const cmd::AddFavourite& c) const;
  bool operator()(const cmd::RemoveFavourite& c) const;
  bool operator()(const cmd::ReorderFavourite& c) const;
};

}  // namespace fe
