// The content packs a player has downloaded: the platform's list of their folders.
#pragma once
#include "../SystemTypes.h"

#include <string>
#include <vector>

namespace KRT {

class CMicroDownloads {
public:
    // The pack folders of the player (without a final "/"), in byte order of their names: the
    // sub-folders of <device>/Downloads/Player<N>/. None when that folder is missing.
    static std::vector<std::string> get(Tovrel::Ondra::S32 playerId);
};

} // namespace KRT
