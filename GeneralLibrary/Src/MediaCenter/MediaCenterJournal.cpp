// Operation journals: a store or a delete that touches several files is bracketed by a small
// journal per type, and the next load of the type finishes or undoes it from the journal's own
// content. The journal names every resource of the operation with its number and media path.
#include "MediaCenter/MediaCenter.h"
#include "MediaCenter/MediaCenterInternal.h"
#include "FileSystem/Archive.h"

#include <AtomicFile.h>
#include <BaseUtils.h>

#include <cstring>
#include <dirent.h>

namespace {

const char* const kCheckName[eRT_Num] = {
    "PhotoCheck", "AudioCheck", "VideoCheck", "ArtCheck", "ScrapBookCheck", "UnSharePhotoCheck",
    "SpecificFolderPhotoCheck", "SpecificFolderArtCheck", "SpecificFolderArtAudio",
};

// "MCJ2": a journal of this form; the older form is 12 bytes without a mark.
const Tovrel::Ondra::U32 kJournalMark = 0x324A434D;
// A journal names at most this many resources (creates of one type before its save).
const Tovrel::Ondra::U32 kMaxJournalEntries = 1024;

using mediacenter::GetInt;
using mediacenter::PutInt;

bool IsAtomicTemporary(const char* name)
{
    return name[0] == '.' && strstr(name, ".tmp") != nullptr;
}

} // namespace

std::string MediaCenter::JournalPath(EResType type) const
{
    return mArchive->mFolderTable[type == eRT_ScrapBook ? 12 : 2] + kCheckName[type] + ".bin";
}

bool MediaCenter::WriteJournal(EResType type)
{
    std::string out;
    PutInt(out, kJournalMark);
    PutInt(out, (Tovrel::Ondra::U32)mOperType);
    PutInt(out, (Tovrel::Ondra::U32)type);
    PutInt(out, (Tovrel::Ondra::U32)mOperEntries.size());
    for (const JournalEntry& e : mOperEntries) {
        PutInt(out, (Tovrel::Ondra::U32)e.first);
        PutInt(out, (Tovrel::Ondra::U32)e.second.size());
        out += e.second;
    }
    const std::string path = JournalPath(type);
    FILE* f = fopenAtomic(path.c_str(), "wb");
    if (!f) {
        printf("Open Filee Error:%s", path.c_str());
        return false;
    }
    printf("Open Filee OK:%s", path.c_str());
    bool written = fwrite(out.data(), 1, out.size(), f) == out.size();
    return fcloseAtomic(f) == 0 && written;
}

void MediaCenter::StartOperProtected(EResType type, ResID id, eProtectedOperType operType)
{
    MC_ASSERT(type != eRT_Invalid, "resType != eRT_Invalid");
    MC_ASSERT(type > eRT_Invalid && type < eRT_Num, "resType > eRT_Invalid && resType < eRT_Num");
    MC_ASSERT(operType > ePOT_Invalid && operType < ePOT_Num, "operType > ePOT_Invalid && operType < ePOT_Num");
    // Stores of one type before its save share one journal.
    const bool joins = mOperResType == type && mOperType == ePOT_Store && operType == ePOT_Store;
    if (!joins) {
        MC_ASSERT(mOperResType == eRT_Invalid, "mOperResType == eRT_Invalid");
        mOperEntries.clear();
    }
    mOperResType = type;
    mOperType = operType;
    std::string media;
    ResInfo* record = GetResInfo(type, id, false);
    if (record)
        media = MediaPath(*record);
    mOperEntries.emplace_back(id, media);
    WriteJournal(type);
}

void MediaCenter::EndOperProtected(EResType type)
{
    MC_ASSERT(type != eRT_Invalid, "type != eRT_Invalid");
    MC_ASSERT(mOperResType == type, "mOperResType == type");
    mOperResType = eRT_Invalid;
    mOperType = ePOT_Invalid;
    mOperEntries.clear();
    mArchive->ArchiveDeleteFile(JournalPath(type));
}

void MediaCenter::DropIncompleteStores(EResType type)
{
    for (const JournalEntry& e : mOperEntries) {
        ResInfo* record = GetResInfo(type, e.first, false);
        if (record && RecordState(*record) == 0 && FileState(MediaPath(*record)) == eFS_Present)
            continue;
        const std::string media = record ? MediaPath(*record) : e.second;
        if (record)
            EraseResInfo(type, e.first);
        printf("Incomplete store dropped:%s\n", media.c_str());
        RemoveResourceFiles(type, e.first, media);
    }
}

void MediaCenter::NoteStorePath(const ResInfo& record)
{
    if (mOperResType != record.mResType || mOperType != ePOT_Store)
        return;
    for (JournalEntry& e : mOperEntries) {
        if (e.first == record.mResID && e.second != MediaPath(record)) {
            // The caller chose another path after the create: the journal follows it before
            // any file is written there.
            e.second = MediaPath(record);
            WriteJournal(record.mResType);
        }
    }
}

void MediaCenter::FinishOpenStore()
{
    if (mOperResType != eRT_Invalid && mOperType == ePOT_Store)
        SaveResInfo(mOperResType);
    if (mOperResType != eRT_Invalid) {
        // The save failed: the journal stays on the disk for the next start, the bracket ends.
        mOperResType = eRT_Invalid;
        mOperType = ePOT_Invalid;
        mOperEntries.clear();
    }
}

// Reads the type's journal in either form; false when there is none or it cannot be used (a
// message then says why).
bool MediaCenter::ReadJournal(EResType type, int& operType, std::vector<JournalEntry>& entries)
{
    const std::string path = JournalPath(type);
    std::vector<unsigned char> d;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    unsigned char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0 && d.size() < (1u << 20))
        d.insert(d.end(), buf, buf + n);
    fclose(f);

    int jtype = -1;
    if (d.size() == 12) {
        operType = (int)GetInt(d, 0);
        jtype = (int)GetInt(d, 4);
        ResID id = (ResID)GetInt(d, 8);
        // The old form names no path: the record, when still listed, gives it.
        std::string media;
        if (jtype == (int)type && id != -1) {
            ResInfo* record = GetResInfo(type, id, false);
            if (record)
                media = MediaPath(*record);
        }
        entries.emplace_back(id, media);
    } else if (d.size() >= 16 && GetInt(d, 0) == kJournalMark) {
        operType = (int)GetInt(d, 4);
        jtype = (int)GetInt(d, 8);
        Tovrel::Ondra::U32 count = GetInt(d, 12);
        std::size_t at = 16;
        bool ok = count >= 1 && count <= kMaxJournalEntries;
        for (Tovrel::Ondra::U32 i = 0; ok && i < count; ++i) {
            if (d.size() - at < 8) {
                ok = false;
                break;
            }
            ResID id = (ResID)GetInt(d, at);
            Tovrel::Ondra::U32 len = GetInt(d, at + 4);
            at += 8;
            if (len > d.size() - at) {
                ok = false;
                break;
            }
            entries.emplace_back(id, std::string((const char*)d.data() + at, len));
            at += len;
        }
        if (!ok || at != d.size())
            entries.clear();
    }
    bool valid = !entries.empty() && (operType == ePOT_Store || operType == ePOT_Delete) && jtype == (int)type;
    for (const JournalEntry& e : entries)
        valid = valid && e.first != -1;
    if (!valid) {
        printf("Bad journal removed:%s\n", path.c_str());
        mArchive->ArchiveDeleteFile(path);
        entries.clear();
        return false;
    }
    return true;
}

void MediaCenter::CheckResInfo(EResType type)
{
    int operType = 0;
    std::vector<JournalEntry> entries;
    if (!ReadJournal(type, operType, entries))
        return;
    for (const JournalEntry& e : entries) {
        RefreshMaxIdIndex(type, e.first);
        SweepTemporariesOf(type, e.first, e.second);
        // Specific-folder photos are numbered by listing position: their path names them.
        ResInfo* record = type == eRT_SpecificFolderPhoto ? GetResInfo(type, e.second, false)
                                                          : GetResInfo(type, e.first, false);
        std::string media = e.second;
        if (record && media.empty())
            media = MediaPath(*record);
        if (operType == ePOT_Store && record && RecordState(*record) == 0 &&
            FileState(MediaPath(*record)) == eFS_Present)
            continue;   // the store was complete
        if (record) {
            for (ResInfoListIt it = mResInfoList[type].begin(); it != mResInfoList[type].end(); ++it) {
                if (&*it == record) {
                    mResInfoList[type].erase(it);
                    break;
                }
            }
        }
        RemoveResourceFiles(type, e.first, media);
    }
    // The index and the numbers (raised past the journal's) are committed before the journal
    // goes; when they cannot be written the journal stays for the next start.
    if (CommitType(type))
        mArchive->ArchiveDeleteFile(JournalPath(type));
}

// Removes the temporary files that atomic writes interrupted by a crash left in the folders
// of the type.
void MediaCenter::SweepTemporaries(EResType type)
{
    std::vector<std::string> folders = {mArchive->mFolderTable[2], mArchive->mFolderTable[12]};
    const std::string& media = mResFolder[type];
    if (!media.empty()) {
        folders.push_back(media);
        folders.push_back(media + "Thumb/");
        folders.push_back(media + "Cover/");
    }
    const std::string list = UploadListPath(type);
    if (!list.empty()) {
        std::string::size_type slash = list.rfind('/');
        folders.push_back(slash == std::string::npos ? std::string("./") : list.substr(0, slash + 1));
    }
    for (const std::string& folder : folders)
        RemoveTemporaries(folder, std::string());
}

// Removes the files of a folder whose names start with prefix; an empty prefix takes every
// temporary file of an atomic write ("." + name + ".tmp...").
void MediaCenter::RemoveTemporaries(const std::string& folder, const std::string& prefix)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> found;
    while (dirent* entry = readdir(dir)) {
        const bool match = prefix.empty() ? IsAtomicTemporary(entry->d_name)
                                          : strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0;
        if (match)
            found.push_back(folder + entry->d_name);
    }
    closedir(dir);
    for (const std::string& path : found)
        mArchive->ArchiveDeleteFile(path);
}

// Removes what interrupted atomic writes left beside the files of one journaled resource and
// in its upload folder (the temporary files are "." + name + ".tmp..." in the same folder).
void MediaCenter::SweepTemporariesOf(EResType type, ResID id, const std::string& mediaPath)
{
    std::vector<std::string> files;
    bool isFolder = false;
    if (!OwnedFiles(type, id, mediaPath, files, isFolder))
        return;
    if (type == eRT_ScrapBook)
        NameStoryBookUploadFolder(id);
    // The upload folder: its list and its meta information are written there.
    const std::string list = UploadListPath(type);
    if (!list.empty()) {
        std::string::size_type slash = list.rfind('/');
        RemoveTemporaries(slash == std::string::npos ? std::string("./") : list.substr(0, slash + 1), std::string());
    }
    for (const std::string& path : files) {
        std::string::size_type slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
        RemoveTemporaries(folder, "." + (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp");
    }
}

void MediaCenter::InitResInfo(EResType type, const std::string& folder)
{
    MC_ASSERT(type > eRT_Invalid && type < eRT_Num, "resType > eRT_Invalid && resType < eRT_Num");
    SweepTemporaries(type);
    if (type == eRT_SpecificFolderPhoto) {
        std::vector<std::string> names;
        mArchive->GetAllFileNameInPath(folder, "*.jpg", names, 0);
        mResInfoList[type].clear();
        int position = 0;
        for (const std::string& name : names)
            mResInfoList[type].emplace_back(type, position++, folder + "/" + name);
        // A delete interrupted in such a folder is finished from its journal.
        CheckResInfo(type);
        return;
    }
    LoadResInfo(type);
    CheckResInfo(type);
}
