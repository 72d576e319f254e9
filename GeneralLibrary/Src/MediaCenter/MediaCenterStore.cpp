// Store and delete operations of the media store, its space checks and the upload lists.
#include "MediaCenter/MediaCenter.h"
#include "MediaCenter/MediaCenterInternal.h"
#include "Base/MemPool.h"
#include "FileSystem/Archive.h"

#include <AtomicFile.h>
#include <BaseUtils.h>
#include <KRT/MetaInfo.h>

#include <climits>
#include <cstring>

// Media files come in through the Store methods, which write a picture or move a finished
// recording into place and then add its path to the upload list of its type. DeleteRes goes the
// other way, in a fixed order: journal, index commit, files, upload line, end of journal. Both
// sides build paths from mArchive's folder table and the records in mResInfoList, so the path
// written to a list and the one later removed must be the same string. Deletion passes through
// OwnedFiles, which decides what may be removed.
double MEDIA_DEVICE_DISK_BYTES = 536870912.0;

namespace {

// Free bytes kept back for the system, and for the recording room.
const Tovrel::Ondra::U64 kReserveBytes = 52428800;
const Tovrel::Ondra::U64 kVideoReserveBytes = 20971520;
// The unit in which availableVideoDuration counts: 1048576 bytes above the reserve make 4 units.
const Tovrel::Ondra::U64 kVideoUnitBytes = 262144;

// One row ties a record type to its upload list. folder is an index into mArchive->mFolderTable,
// and list is appended to that entry without a separator, so a non-empty entry must bring its own
// trailing slash. package is the key by which WriteUploadPath finds the row again.
struct UploadKind {
    int folder;
    const char* list;
    const char* package;
};
// Per record type 0 to 4.
const UploadKind kUpload[5] = {
    {15, "UploadPhotoList.txt", "Photos"}, {17, "UploadAudioList.txt", "Audio"},
    {16, "UploadVideoList.txt", "Videos"}, {18, "UploadArtList.txt", "Art"},
    {19, "UploadScrapBookList.txt", "StoryBooks"},
};

// Reads the whole file and splits it at CR or LF, dropping empty lines, so "a\r\n\r\nb" gives "a"
// and "b". A file that can't be opened gives an empty list, just like an empty file.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return lines;
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        text.append(buf, n);
    fclose(f);
    std::string line;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    // A last line without a line end counts too.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Tests whole path steps, not substrings: "a/../b" is true, "a/..b" is false.
bool HasParentStep(const std::string& path)
{
    std::string::size_type start = 0;
    while (start <= path.size()) {
        std::string::size_type slash = path.find('/', start);
        // The end of the string acts as a last slash, so a closing ".." is tested too and start
        // then passes size(), which ends the loop.
        if (slash == std::string::npos)
            slash = path.size();
        if (path.compare(start, slash - start, "..") == 0 && slash - start == 2)
            return true;
        start = slash + 1;
    }
    return false;
}

// A lone "/" is kept and an empty string stays empty.
std::string WithoutTrailingSlash(std::string s)
{
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

} // namespace

// ---- space --------------------------------------------------------------------------------

Tovrel::Ondra::U64 MediaCenter::availableMediaBytes()
{
    // Without an archive the answer is 0, which the space checks below treat as a full device.
    return mArchive ? mArchive->GetAvailableDiskSpace() : 0;
}

EMediaErrorCode MediaCenter::RequestResSpace(EResType type)
{
    MC_ASSERT(type > eRT_Invalid && type < eRT_Num, "resType > eRT_Invalid && resType < eRT_Num");
    MC_ASSERT(type != eRT_SpecificFolderPhoto, "0");
    // Exactly kReserveBytes free still passes. The type plays no part beyond the assertions.
    return availableMediaBytes() < kReserveBytes ? eMEC_NotEnoughSpace : eMEC_Ok;
}

// The used share of the space above the system reserve. With the default disk size that space is
// 484442112 bytes, so 294649856 bytes free leave 242221056 above the reserve and give 0.5.
float MediaCenter::MediaConsumedRatio()
{
    const double free = (double)availableMediaBytes();
    const double room = free - (double)kReserveBytes;
    // At or below the reserve the room counts as 0 and the ratio is 1.0.
    return (float)(1.0 - (room > 0.0 ? room : 0.0) / (MEDIA_DEVICE_DISK_BYTES - (double)kReserveBytes));
}

unsigned int MediaCenter::availableVideoDuration()
{
    const Tovrel::Ondra::U64 free = availableMediaBytes();
    // The numbers are unsigned, so this test has to come before the subtraction, which would
    // otherwise wrap to a huge value.
    if (free < kVideoReserveBytes)
        return 0;
    const Tovrel::Ondra::U64 units = (free - kVideoReserveBytes) / kVideoUnitBytes;
    // Four units or fewer count as no room: 22020096 bytes free give 4 units and return 0,
    // 22282240 give 5 and return 5.
    if (units <= 4)
        return 0;
    // Clamped before the cast, which would cut off the high bits.
    return units > UINT_MAX ? UINT_MAX : (unsigned int)units;
}

// ---- paths the store owns -----------------------------------------------------------------

std::string MediaCenter::MediaPath(const ResInfo& record) const
{
    // A book's mName is already its folder, to which the page names are appended directly.
    if (record.mResType == eRT_ScrapBook)
        return record.mName;
    // The range test guards the index into mResFolder; a type outside it gets its bare name back.
    if (record.mResType > eRT_Invalid && record.mResType < eRT_Num)
        return mResFolder[record.mResType] + record.mName;
    return record.mName;
}

std::string MediaCenter::UploadListPath(EResType type) const
{
    // Types without an upload list get an empty path, and kUpload is not indexed outside its five
    // rows.
    if (type < eRT_Photo || type > eRT_ScrapBook)
        return std::string();
    // For a book, the folder entry depends on the last NameStoryBookUploadFolder call, so that has
    // to run first for the same book.
    return mArchive->mFolderTable[kUpload[type].folder] + kUpload[type].list;
}

// The folder GenerateResName gives a book of the current player.
std::string MediaCenter::StoryBookFolder(ResID id) const
{
    char sub[64];
    snprintf(sub, sizeof(sub), "/SD-%d-%d/", (int)mArchive->getCurrentPlayID(), (int)id);
    // sub brings its own leading slash, so the entry's is stripped first: "/data/" with player 2
    // and book 7 gives "/data/SD-2-7/".
    return WithoutTrailingSlash(mArchive->mFolderTable[1]) + sub;
}

// Has the archive fill its story-book entries (the upload folder, entry 19, among them) for
// the book of the current player with that number.
void MediaCenter::NameStoryBookUploadFolder(ResID id)
{
    char sub[250];
    memset(sub, 0, sizeof(sub));
    snprintf(sub, sizeof(sub), "/SD-%d-%d/", (int)mArchive->getCurrentPlayID(), (int)id);
    mArchive->CreateScrapBookSubFolder(sub);
}

// Stored names of types 5 to 8 may be full paths: only the bare name the store generates, or
// a path inside the device's data folder (two levels above the file-index folder), without a
// step up, may be deleted.
bool MediaCenter::IsAllowedStoredPath(EResType type, ResID id, const std::string& path) const
{
    if (path.empty() || HasParentStep(path))
        return false;
    // A name without a slash must equal the one generated for this type and number. Folder photos
    // have no such form and need a full path.
    if (path.find('/') == std::string::npos)
        return type != eRT_SpecificFolderPhoto && path == const_cast<MediaCenter*>(this)->GenerateResName(type, id);
    // Two steps are cut from the end: "/a/b/c/" becomes "/a/b/c", then "/a/b", then "/a".
    std::string root = WithoutTrailingSlash(mArchive->mFolderTable[2]);
    for (int up = 0; up < 2; ++up) {
        std::string::size_type slash = root.rfind('/');
        root = slash == std::string::npos ? std::string() : root.substr(0, slash);
    }
    // With nothing left, the root would become "/" and match every absolute path, so the answer is
    // no.
    if (root.empty())
        return false;
    // The slash makes the prefix end at a step, so root "/a" does not accept "/ab/x".
    root += '/';
    // The path must be longer than the root, so the data folder itself is refused.
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0;
}

// Lists what belongs to a resource and may be deleted with it. On false the list is empty and
// nothing may be removed. The media file comes first, because RemoveResourceFiles takes
// files.front() as the upload line to drop. isFolder tells the caller to remove a whole tree.
bool MediaCenter::OwnedFiles(EResType type, ResID id, const std::string& mediaPath,
                             std::vector<std::string>& files, bool& isFolder)
{
    files.clear();
    isFolder = false;
    if (id == -1)
        return false;
    switch (type) {
    case eRT_Photo:
    case eRT_Audio:
    case eRT_Video:
    case eRT_Art: {
        // Regenerated from the number: a name read from a file is never trusted.
        const std::string media = mResFolder[type] + GenerateResName(type, id);
        files.push_back(media);
        // Sound has no thumbnail; a video has a cover photo as well as one.
        if (type != eRT_Audio)
            files.push_back(GetThumbImageName(media));
        if (type == eRT_Video)
            files.push_back(GetCoverPhotoName(media));
        return true;
    }
    case eRT_ScrapBook:
        // The folder is rebuilt from the current player and the book number, so a book recorded
        // under another player's folder is refused. Trailing slashes don't count in the
        // comparison.
        if (WithoutTrailingSlash(mediaPath) != WithoutTrailingSlash(StoryBookFolder(id)))
            return false;
        files.push_back(mediaPath);
        isFolder = true;
        return true;
    default:
        if (!IsAllowedStoredPath(type, id, mediaPath))
            return false;
        files.push_back(mediaPath);
        if (type == eRT_UnSharePhoto || type == eRT_SpecificFolderArt) {
            // An empty thumbnail name is left out, so no delete is tried on an empty path.
            std::string thumb = GetThumbImageName(mediaPath);
            if (!thumb.empty())
                files.push_back(thumb);
        }
        return true;
    }
}

void MediaCenter::RemoveResourceFiles(EResType type, ResID id, const std::string& mediaPath)
{
    std::vector<std::string> files;
    bool isFolder = false;
    // A refusal returns before the upload list is touched, so files and list both stay as they
    // were.
    if (!OwnedFiles(type, id, mediaPath, files, isFolder)) {
        printf("Refused to remove files outside the store:%s\n", mediaPath.c_str());
        return;
    }
    for (const std::string& path : files) {
        // A book goes as a tree. Single files that are already absent are passed over, so a delete
        // that was cut short can be run again.
        if (isFolder)
            BaseUtils::Instance()->RemoveTree(path);
        else if (FileState(path) != eFS_Absent)
            mArchive->ArchiveDeleteFile(path);
    }
    // Has to come before UploadFileDeleteItem, which reads the book's list path from the folder
    // entry set here.
    if (type == eRT_ScrapBook)
        NameStoryBookUploadFolder(id);
    // Lines are compared exactly. A book's line was written from its recorded name, so mediaPath
    // is passed as it stands, trailing slash included.
    if (type <= eRT_ScrapBook)
        UploadFileDeleteItem(type, type == eRT_ScrapBook ? mediaPath : files.front());
}

// ---- store ----------------------------------------------------------------------------------

bool MediaCenter::StoreImageToDisk(ResInfo* record, uint8* rgb, int width, int height, float scale)
{
    MC_ASSERT(rgb != nullptr, "buf");
    MC_ASSERT(record != nullptr, "inResInfo");
    const EResType t = record->mResType;
    MC_ASSERT(t == eRT_Photo || t == eRT_Art || t == eRT_UnSharePhoto || t == eRT_ScrapBook ||
                  t == eRT_SpecificFolderArt,
              "inResInfo->mResType == eRT_Photo || inResInfo->mResType == eRT_Art || "
              "inResInfo->mResType == eRT_UnSharePhoto || inResInfo->mResType == eRT_ScrapBook || "
              "inResInfo->mResType == eRT_SpecificFolderArt");
    NoteStorePath(*record);
    std::string path = mResFolder[t] + record->mName;
    // On failure neither a thumbnail nor an upload line is written.
    if (!GenerateJpgFromRGB8(path, rgb, width, height, scale))
        return false;
    // A picture without its thumbnail would be dropped by the next load: refuse it whole.
    if (!StoreThumbToDisk(record, rgb, width, height)) {
        mArchive->ArchiveDeleteFile(path);
        return false;
    }
    // Does nothing for the picture types that have no upload list.
    WriteUploadFileIncreased(record);
    return true;
}

// Writes one page, such as "Page3.jpg", straight after mName, which therefore must end in a slash.
// Page 1 also gives the book its thumbnail, at a third of the size: 900 by 600 becomes 300 by 200.
void MediaCenter::StoreStoryBookToDisk(const ResInfo* record, uint8* rgb, int width, int height, int, int page)
{
    char name[64];
    snprintf(name, sizeof(name), "Page%d%s", page, ".jpg");
    std::string path = record->mName + name;
    if (!GenerateJpgFromRGB8(path, rgb, width, height, 1.0f))
        return;
    if (page == 1) {
        uint8* small = ScaleBuffer(width / 3, height / 3, 1, width, height, rgb);
        std::string thumb = record->mName + "Page1_thumb.jpg";
        GenerateJpgFromRGB8(thumb, small, width / 3, height / 3, 1.0f);
        // ScaleBuffer's result is given back to the memory pool here, once the thumbnail has been
        // written from it.
        MemPoolFree(small, __FILE__, __LINE__);
    }
    // Runs for every page, yet the book gets one line, since a path already listed is not added
    // again.
    WriteUploadFileIncreased(record);
    if (!record->mSrcAudioPath.empty()) {
        const std::string& src = record->mSrcAudioPath;
        std::string::size_type cut = src.rfind('/');
        // A backslash is looked for only when there is no slash. "tmp/say.wav" ends up as
        // "Audio/say.wav" in the book's folder.
        if (cut == std::string::npos)
            cut = src.rfind('\\');
        std::string dest = record->mName + "Audio/" + (cut == std::string::npos ? src : src.substr(cut + 1));
        printf("src audio name:%s, audio name:%s\n", src.c_str(), dest.c_str());
        // A failed move is only printed; the page and the upload line stay.
        if (renameAtomic(src.c_str(), dest.c_str()) != 0)
            printf("Audio not moved:%s\n", src.c_str());
    }
}

void MediaCenter::StoreStoryBookUploadInfo(const ResInfo* record)
{
    WriteUploadFileIncreased(record);
}

// Moves the temporary recording to its final name. The record must already be in the list, since
// its name decides the target.
void MediaCenter::StoreAudioToDisk(EResType type, int id)
{
    MC_ASSERT(type == eRT_Audio || type == eRT_SpecificFolderAudio, "type == eRT_Audio || type == eRT_SpecificFolderAudio");
    ResInfo* record = GetResInfo(type, (ResID)id, false);
    MC_ASSERT(record != nullptr, "resInfo");
    NoteStorePath(*record);
    // For the specific-folder type mName is used as the whole path, with no folder put in front.
    std::string dest = type == eRT_Audio ? mResFolder[type] + record->mName : record->mName;
    printf("Audio filename:%s\n", dest.c_str());
    if (renameAtomic(temporaryAudioName().c_str(), dest.c_str()) != 0) {
        // No file, no record: it would point at nothing for ever.
        printf("Audio not stored:%s\n", dest.c_str());
        // This destroys the object record points to, so the method must return without using it
        // again.
        EraseResInfo(type, (ResID)id);
        return;
    }
    WriteUploadFileIncreased(record);
}

// Works like StoreAudioToDisk, with the video folder as the only target: the record exists first,
// and is erased if the move fails.
void MediaCenter::StoreVideoToDisk(int id)
{
    ResInfo* record = GetResInfo(eRT_Video, (ResID)id, false);
    MC_ASSERT(record != nullptr, "resInfo");
    MC_ASSERT(record->mResType == eRT_Video, "resInfo->mResType == eRT_Video");
    std::string dest = mResFolder[eRT_Video] + record->mName;
    printf("StoreVideo:%s to Disk!\n", dest.c_str());
    if (renameAtomic(temporaryVideoName().c_str(), dest.c_str()) != 0) {
        printf("Video not stored:%s\n", dest.c_str());
        EraseResInfo(eRT_Video, (ResID)id);
        return;
    }
    WriteUploadFileIncreased(record);
}

// Changes the list in memory only and commits nothing. An unknown number is ignored.
void MediaCenter::EraseResInfo(EResType type, ResID id)
{
    ResInfoListIt it = GetResInfoIt(type, id);
    if (it != mResInfoList[type].end())
        mResInfoList[type].erase(it);
}

// ---- delete ---------------------------------------------------------------------------------

void MediaCenter::DeleteRes(EResType type, ResID id, bool)
{
    MC_ASSERT(type > eRT_Invalid && type < eRT_Num, "type > eRT_Invalid && type < eRT_Num");
    MC_ASSERT(id != -1, "resid != -1");
    // Checked before FinishOpenStore, so that an unknown number does not commit a store that is
    // still open.
    if (GetResInfoIt(type, id) == mResInfoList[type].end())
        return;
    // An open store (of this or another type) is committed first: one journal at a time.
    FinishOpenStore();
    // Looked up afresh, because finishing the open store may have changed the list.
    ResInfoListIt it = GetResInfoIt(type, id);
    if (it == mResInfoList[type].end())
        return;
    // Copied now, since the record is gone after the erase and the path is still needed for the
    // files.
    const std::string media = MediaPath(*it);
    // The journal names the resource before anything changes; it goes only after the files
    // and the upload line.
    StartOperProtected(type, id, ePOT_Delete);
    mResInfoList[type].erase(it);
    if (!CommitType(type)) {
        // The index still lists the record: the next start finishes the delete from the journal.
        mOperResType = eRT_Invalid;
        // Only the state in memory is reset. EndOperProtected is not called on this path, so the
        // journal remains.
        mOperType = ePOT_Invalid;
        mOperEntries.clear();
        return;
    }
    RemoveResourceFiles(type, id, media);
    EndOperProtected(type);
}

void MediaCenter::DeleteRes(EResType type, ResInfo* record, bool flag)
{
    MC_ASSERT(type > eRT_Invalid && type < eRT_Num, "type > eRT_Invalid && type < eRT_Num");
    MC_ASSERT(record != nullptr, "resInfo");
    if (type == eRT_SpecificFolderPhoto) {
        // Listing positions are no stable numbers: find the record by its path.
        for (ResInfo& r : mResInfoList[type]) {
            // The match is by address, so record must point into this list; a pointer to a copy
            // deletes nothing.
            if (&r == record) {
                DeleteRes(type, r.mResID, flag);
                // Leaves at once, because the delete erases the element the loop stands on.
                return;
            }
        }
        return;
    }
    DeleteRes(type, record->mResID, flag);
}

// ---- upload lists ---------------------------------------------------------------------------

void MediaCenter::WriteUploadFileIncreased(const ResInfo* record)
{
    MC_ASSERT(record != nullptr, "inResInfo");
    const EResType t = record->mResType;
    if (t < eRT_Photo || t > eRT_ScrapBook)
        return;
    if (t == eRT_ScrapBook) {
        printf("ttt\n\n\n\n");
        // Sets the folder entry that UploadListPath reads below, so it can't be moved down.
        NameStoryBookUploadFolder(record->mResID);
    }
    const std::string media = MediaPath(*record);
    const std::string list = UploadListPath(t);
    printf("Path:%s\nName:%s\n", media.c_str(), list.c_str());
    for (const std::string& line : ReadLines(list)) {
        // A path already listed ends the method here, without marking the upload folder again.
        if (line == media)
            return;
    }
    FILE* f = fopenAtomic(list.c_str(), "a");
    if (!f)
        return;
    fputs(media.c_str(), f);
    fputs("\n", f);
    // The folder is marked for upload only once the new line has been committed.
    if (fcloseAtomic(f) != 0)
        return;
    WriteUploadPath(kUpload[t].package);
}

// Rewrites the list without any line equal to path. From "a.jpg" and "b.jpg", removing "a.jpg"
// leaves "b.jpg" and a newline; removing the last entry leaves an empty file.
void MediaCenter::UploadFileDeleteItem(EResType type, const std::string& path)
{
    if (type < eRT_Photo || type > eRT_ScrapBook) {
        printf("Delete item in type %d is not supported.\n", (int)type);
        return;
    }
    const std::string list = UploadListPath(type);
    std::vector<std::string> lines = ReadLines(list);
    std::string kept;
    bool removed = false;
    for (const std::string& line : lines) {
        if (line == path) {
            removed = true;
            continue;
        }
        kept += line;
        kept += "\n";
    }
    // With no match the file is left untouched.
    if (!removed)
        return;
    FILE* f = fopenAtomic(list.c_str(), "w");
    if (!f)
        return;
    fputs(kept.c_str(), f);
    fcloseAtomic(f);
}

// Marks the upload folder of one package type by copying the title's device type, product id and
// package id into the folder's meta information, along with the path of the list.
void MediaCenter::WriteUploadPath(const std::string& packageType)
{
    KRT::CMetaInfo title(mArchive->mFolderTable[0]);
    int kind = -1;
    for (int t = eRT_Photo; t <= eRT_ScrapBook; ++t)
        if (packageType == kUpload[t].package)
            kind = t;
    // An unknown package type would leave kind at -1, which is no index into kUpload.
    MC_ASSERT(kind >= 0, "false");
    const std::string& folder = mArchive->mFolderTable[kUpload[kind].folder];
    // Without an upload folder the list lives in the title folder, whose meta information is
    // the title's own: nothing to mark.
    if (folder.empty())
        return;
    const std::string list = folder + kUpload[kind].list;
    KRT::CMetaInfo upload(folder);
    // Since the package id is written last, equal ids mean that the other fields are already set.
    if (upload.GetPackageId() == title.GetPackageId())
        return;
    // The package id goes last: a mark cut short by a crash differs from the title's still
    // and is set whole again by the next store.
    upload.SetDeviceType(title.GetDeviceType());
    upload.SetPackageType(KRT::tPackageType(packageType));
    upload.SetProductId(title.GetProductId());
    upload.SetTagString("PathToUploadContentList", list);
    upload.SetTagString("OptionalUpload", "1");
    upload.SetPackageId(title.GetPackageId());
}
