/*
 * Keeps three archive pointers, all null at first. A slot is filled at most once and not emptied
 * before destruction, so the getter's answer for a filled slot does not change. Initialize ignores
 * its path.
 */
#include "External/waf/WafArchiveManager.h"

WafArchiveManager::WafArchiveManager()
{
    for (waf_archive*& slot : mArchives) slot = nullptr;
}

WafArchiveManager::~WafArchiveManager()
{
    for (waf_archive*& slot : mArchives) {
        if (slot) waf_archive_close(slot);
        slot = nullptr;
    }
}

void WafArchiveManager::Initialize(const std::string&) {}

waf_archive* WafArchiveManager::getCompressedArchive(E_Archive slot) const
{
    return slot >= 0 && slot < E_Archive_Count ? mArchives[slot] : nullptr;
}

bool WafArchiveManager::setCompressedArchive(E_Archive slot, waf_archive* archive)
{
    if (slot < 0 || slot >= E_Archive_Count || mArchives[slot]) return false;
    mArchives[slot] = archive;
    return true;
}
