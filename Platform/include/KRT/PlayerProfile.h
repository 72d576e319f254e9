// A player's profile: the badges the player has earned, kept in "profile.json" in the player's
// local data folder (docs/meta-files.md gives the format). AddBadge changes only the object;
// Save writes the file atomically.
#pragma once
#include "../SystemTypes.h"
#include <glibmm/ustring.h>
#include <vector>

namespace KRT {

class CPlayerProfile {
public:
    // Players 0 to 3; another id gives a profile that cannot be saved. Reads the profile now.
    explicit CPlayerProfile(Tovrel::Ondra::S32 player);
    ~CPlayerProfile();

    // Adds a badge (one already earned is kept once, in the order first earned).
    void AddBadge(Tovrel::Ondra::U16 id);
    bool HasBadge(Tovrel::Ondra::U16 id) const;
    const std::vector<Tovrel::Ondra::U16>& GetBadges() const { return mBadges; }

    // Writes the profile; false (with a message) for an invalid player, a write failure, or a
    // profile file that could not be read as one (it is left untouched, not overwritten).
    bool Save();
    const Glib::ustring& GetFilePath() const { return mPath; }

private:
    CPlayerProfile(const CPlayerProfile&) = delete;
    CPlayerProfile& operator=(const CPlayerProfile&) = delete;

    Tovrel::Ondra::S32 mPlayer;
    Glib::ustring mPath;
    std::vector<Tovrel::Ondra::U16> mBadges;
    bool mReadable;
};

} // namespace KRT
