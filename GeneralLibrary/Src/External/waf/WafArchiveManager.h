// The holder of the game's resource archives: three slots that a game fills with archives it
// opens with waf_archive_open. The manager closes what its slots hold when it is destroyed.
#pragma once
#include "Base/singleton.h"
#include "External/waf/wafexp.h"

#include <string>

enum E_Archive { E_Archive_0 = 0, E_Archive_1 = 1, E_Archive_2 = 2, E_Archive_Count = 3 };

class WafArchiveManager : public Singleton<WafArchiveManager, Tag_Singleton_Manual> {
public:
    WafArchiveManager();
    // Closes every archive in the slots; one with entries still open is left open (with a
    // message), so that its entries stay usable.
    virtual ~WafArchiveManager();
    void Initialize(const std::string& path);

    // The slot's archive; null for an empty slot or an index outside 0 to 2.
    waf_archive* getCompressedArchive(E_Archive slot) const;
    // Puts an archive into a slot (the manager then closes it); false for an index outside 0
    // to 2 or a slot that already holds an archive.
    bool setCompressedArchive(E_Archive slot, waf_archive* archive);

private:
    waf_archive* mArchives[E_Archive_Count];
};
