// The holder of the game's resource archives (minimal form; the archive reader comes with
// the resource-archive support).
#pragma once
#include "Base/singleton.h"

#include <string>

class WafArchiveManager : public Singleton<WafArchiveManager, Tag_Singleton_Manual> {
public:
    WafArchiveManager();
    virtual ~WafArchiveManager();
    void Initialize(const std::string& path);
};
