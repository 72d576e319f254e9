/*
 * Keeps the media records of each type, with a counter for their numbers and a folder.
 * CreateNewRes takes the next number, builds the name, appends the record and opens a store
 * operation, which SaveResInfo ends once the index and the numbers are written. LoadResInfo brings
 * both back at start. mOperResType and mOperType tell which operation is open. Initialize has to
 * run first, since the archive pointer is null until then and names and paths are built from it.
 */
#include "MediaCenter/MediaCenter.h"
#include "Base/MemPool.h"
#include "BaseFramework/GameManager.h"
#include "FileSystem/Archive.h"

#include <AtomicFile.h>
#include <BaseUtils.h>
#include <cstdio>
#include <cstring>

// The assertion reports of this unit name the store's source as the system knows it.
static const char* const kMediaCenterPath = "GeneralLibrary/Src/MediaCenter/MediaCenter";

// The argument is evaluated twice, so pass nothing with side effects. Being a macro, it reports
// the line and function of the caller.
#define CHECK_TYPE(t) \
    (((t) > eRT_Invalid && (t) < eRT_Num) ? (void)0 \
     : BaseUtils::Assert("type > eRT_Invalid && type < eRT_Num", kMediaCenterPath, __LINE__, __PRETTY_FUNCTION__))
#define CHECK_RES_TYPE(t) \
    (((t) > eRT_Invalid && (t) < eRT_Num) ? (void)0 \
     : BaseUtils::Assert("resType > eRT_Invalid && resType < eRT_Num", kMediaCenterPath, __LINE__, __PRETTY_FUNCTION__))

ResInfo::ResInfo()
    : ResInfo(eRT_Invalid, -1, std::string())
{
}

ResInfo::ResInfo(EResType type, ResID id, const std::string& name)
    : mResType(type), mResID(id), mMediaData(nullptr), mThumbData(nullptr), mMediaWidth(0),
      mMediaHeight(0), mThumbWidth(0), mThumbHeight(0), mImgWidth(0), mImgHeight(0), mLength(0.0f),
      mName(name), mViewMode(0), mOrder(1)
{
}

ResInfo::~ResInfo()
{
    // The record owns both buffers, so whatever is stored in them must come from the pool and must
    // not be freed elsewhere.
    if (mMediaData) {
        MemPoolFree(mMediaData, __FILE__, __LINE__);
        mMediaData = nullptr;
    }
    if (mThumbData) {
        MemPoolFree(mThumbData, __FILE__, __LINE__);
        mThumbData = nullptr;
    }
}

MediaCenter::MediaCenter(GameManager* manager)
    : mOperResType(eRT_Invalid), mGameManager(manager), mArchive(nullptr)
{
    mOperType = ePOT_Invalid;
    for (int i = 0; i < eRT_Num; ++i) {
        // Holds the highest number in use; starting at 0 makes the first new number 1.
        mMaxResId[i] = 0;
        mIndexUnread[i] = false;
    }
}

MediaCenter::~MediaCenter()
{
}

void MediaCenter::Initialize()
{
    mArchive = &mGameManager->GetArchiver();
    // The folder names are copied here. A later change to the archive's table does not reach them,
    // although the temporary names and the number file's path read the table afresh.
    mResFolder[eRT_Photo] = mArchive->mFolderTable[3];
    mResFolder[eRT_Audio] = mArchive->mFolderTable[8];
    mResFolder[eRT_Video] = mArchive->mFolderTable[5];
    mResFolder[eRT_Art] = mArchive->mFolderTable[9];
    mResFolder[eRT_ScrapBook] = mArchive->mFolderTable[11];
    // Clears every type from eRT_UnSharePhoto onwards, so a type given a folder above must come
    // before it in the enum.
    for (int t = eRT_UnSharePhoto; t < eRT_Num; ++t)
        mResFolder[t].clear();
}

void MediaCenter::Destroy()
{
}

int MediaCenter::GenerateNewResId(EResType type)
{
    CHECK_TYPE(type);
    // Stops at the largest int instead of overflowing. Callers have to test for the negative
    // result.
    if (mMaxResId[type] == 0x7FFFFFFF)
        return -1;
    return ++mMaxResId[type];
}

void MediaCenter::RefreshMaxIdIndex(EResType type, int id)
{
    CHECK_TYPE(type);
    // A negative id would compare as a huge unsigned number and make the next new number
    // reuse an existing one.
    if (id < 0)
        return;
    // The counter only ever rises: at 7, an id of 5 changes nothing, while 9 makes the next new
    // number 10.
    if (id > mMaxResId[type])
        mMaxResId[type] = id;
}

// Builds a bare file name without its folder: a photo with id 12 becomes qzwgphoto_12.jpg. The
// scrapbook case differs, as it creates a subfolder on the device and returns the scrapbook folder
// instead of a file name.
std::string MediaCenter::GenerateResName(EResType type, ResID id)
{
    CHECK_RES_TYPE(type);
    if (id == -1)
        BaseUtils::Assert("resId != -1", kMediaCenterPath, __LINE__, __PRETTY_FUNCTION__);
    char number[32];
    snprintf(number, sizeof(number), "%d", id);
    switch (type) {
    case eRT_Photo: return std::string("qzwgphoto_") + number + ".jpg";
    case eRT_Audio: return std::string("qzwgaudio_") + number + ".wav";
    case eRT_Video: return std::string("qzwgvideo_") + number + ".avi";
    case eRT_Art: return std::string("qzwgart_") + number + ".jpg";
    case eRT_UnSharePhoto: return std::string("qzwgunsharephoto_") + number + ".jpg";
    case eRT_SpecificFolderPhoto: return std::string();
    case eRT_SpecificFolderArt: return std::string("qzwspecificart_") + number + ".jpg";
    case eRT_SpecificFolderAudio: return std::string("qzwspecificaudio_") + number + ".wav";
    case eRT_ScrapBook: {
        char sub[250];
        memset(sub, 0, sizeof(sub));
        // Player 3 and id 12 give "/SD-3-12/", so players do not share a subfolder.
        snprintf(sub, sizeof(sub), "/SD-%d-%d/", (int)mArchive->getCurrentPlayID(), id);
        mArchive->CreateScrapBookSubFolder(sub);
        return mArchive->mFolderTable[11];
    }
    default:
        return std::string();
    }
}

// Derives the path of a companion picture. With the tag "_thumb" and the folder "Thumb",
// a/qzwgphoto_12.avi becomes a/Thumb/qzwgphoto_thumb_12.jpg. A path without an underscore or a dot
// gives an empty string.
std::string MediaCenter::InsertedName(const std::string& path, const char* tag, const char* folder)
{
    std::string name = path;
    // Only names of the store's own form ("<prefix>_<number>.<ext>") have a thumbnail or a
    // cover; any other name (from a damaged index, say) has none.
    if (name.rfind('_') == std::string::npos || name.rfind('.') == std::string::npos)
        return std::string();
    std::string::size_type underscore = name.rfind('_');
    if (underscore != std::string::npos)
        name.insert(underscore, tag);
    // Searched only now because the inserted tag has moved the dot. Four characters are replaced,
    // the dot and a three-letter extension.
    std::string::size_type dot = name.rfind('.');
    if (dot != std::string::npos)
        name.replace(dot, 4, ".jpg");
    // A backslash counts only when the path has no slash. A bare name gets the tag but no folder.
    std::string::size_type sep = name.rfind('/');
    if (sep == std::string::npos)
        sep = name.rfind('\\');
    if (sep != std::string::npos)
        name.insert(sep, std::string("/") + folder);
    return name;
}

std::string MediaCenter::GetThumbImageName(const std::string& path)
{
    return InsertedName(path, "_thumb", "Thumb");
}

std::string MediaCenter::GetCoverPhotoName(const std::string& path)
{
    return InsertedName(path, "_cover", "Cover");
}

std::string MediaCenter::temporaryVideoName()
{
    return mArchive->mFolderTable[5] + "video.tmp";
}

std::string MediaCenter::temporaryAudioName()
{
    return mArchive->mFolderTable[8] + "audio.tmp";
}

ResInfo* MediaCenter::CreateNewRes(EResType type)
{
    CHECK_RES_TYPE(type);
    // Space is checked before a number is taken, so a refusal here uses none up.
    if (RequestResSpace(type) != eMEC_Ok) {
        printf("Not Enough Space to create ResInfo!");
        return nullptr;
    }
    ResID id = GenerateNewResId(type);
    if (id < 0) {
        printf("No resource number left for type %d\n", (int)type);
        return nullptr;
    }
    // A store of another type that is still open ends here: one journal at a time.
    if (mOperResType != eRT_Invalid && !(mOperResType == type && mOperType == ePOT_Store))
        FinishOpenStore();
    std::string name = GenerateResName(type, id);
    printf("New ResInfo:%s\n", name.c_str());
    mResInfoList[type].emplace_back(type, id, name);
    // Points at the record inside the list, which keeps ownership; the caller must not delete it.
    ResInfo* record = &mResInfoList[type].back();
    // The operation stays open after the return, until SaveResInfo has committed this type.
    StartOperProtected(type, id, ePOT_Store);
    return record;
}

ResInfoListIt MediaCenter::GetResInfoIt(EResType type, int id)
{
    CHECK_TYPE(type);
    ResInfoList& list = mResInfoList[type];
    for (ResInfoListIt it = list.begin(); it != list.end(); ++it) {
        if (it->mResID == id)
            return it;
    }
    // A miss is the end of this type's own list, so compare the result with that list's end and no
    // other.
    return list.end();
}

ResInfoListIt MediaCenter::GetNimboResInfoIt(int order)
{
    ResInfoList& list = mResInfoList[eRT_ScrapBook];
    for (ResInfoListIt it = list.begin(); it != list.end(); ++it) {
        if (it->mOrder == order)
            return it;
    }
    return list.end();
}

ResInfoListIt MediaCenter::GetNimboResInfoItEnd(int order)
{
    ResInfoList& list = mResInfoList[eRT_ScrapBook];
    ResInfoListIt it = GetNimboResInfoIt(order);
    // Returns the place just after the run of records with this order, which must stand next to
    // each other: for orders 1, 2, 2, 3 and a search for 2 it is the record with 3. An unknown
    // order gives the list's end.
    while (it != list.end() && it->mOrder == order)
        ++it;
    return it;
}

ResInfo* MediaCenter::GetResInfo(EResType type, const std::string& name, bool loadThumb)
{
    CHECK_TYPE(type);
    for (ResInfo& r : mResInfoList[type]) {
        if (r.mName == name)
            return loadThumb ? ExtractThumb(&r) : &r;
    }
    return nullptr;
}

ResInfo* MediaCenter::GetResInfo(EResType type, ResID id, bool loadThumb)
{
    CHECK_TYPE(type);
    for (ResInfo& r : mResInfoList[type]) {
        if (r.mResID == id)
            return loadThumb ? ExtractThumb(&r) : &r;
    }
    return nullptr;
}

ResInfoList& MediaCenter::GetResInfoList(EResType type)
{
    CHECK_TYPE(type);
    return mResInfoList[type];
}

ResInfo* MediaCenter::getLastPhotoRes()
{
    // Last in list order, which is where CreateNewRes appends.
    return mResInfoList[eRT_Photo].empty() ? nullptr : &mResInfoList[eRT_Photo].back();
}

int MediaCenter::GetMaxResId(EResType type) const
{
    return mMaxResId[type];
}

const std::string& MediaCenter::GetResFolder(EResType type) const
{
    return mResFolder[type];
}

std::string MediaCenter::ResIdFilePath(EResType type) const
{
    // Scrapbook numbers have a file of their own in folder 12; all other types share the one in
    // folder 2.
    const std::string& folder = mArchive->mFolderTable[type == eRT_ScrapBook ? 12 : 2];
    return folder + "resid.bin";
}

void MediaCenter::SaveResInfo(EResType type)
{
    CHECK_TYPE(type);
    // A store of this type is complete once its index and numbers are committed; otherwise
    // the journal stays and the next start recovers the open change.
    const bool endsStore = mOperResType == type && mOperType == ePOT_Store;
    // Has to come before the commit, because a change made to the records after it would miss the
    // index being written.
    if (endsStore)
        DropIncompleteStores(type);
    if (CommitType(type) && endsStore)
        EndOperProtected(type);
}

bool MediaCenter::CommitType(EResType type)
{
    // The index goes first, and if it fails the number file is left alone. Either failure returns
    // false, so SaveResInfo keeps the journal.
    if (!WriteIndexBin(type))
        return false;
    // Room for the four mark bytes and nine numbers of four bytes; a larger eRT_Num needs a larger
    // array here.
    unsigned char bytes[40];
    bytes[0] = 0x52;
    bytes[1] = 0x49;
    bytes[2] = 0x44;
    bytes[3] = 0x00;
    // Writes the counters of all types, whichever type is being saved, lowest byte first: 258 is
    // stored as 02 01 00 00.
    for (int i = 0; i < eRT_Num; ++i) {
        Tovrel::Ondra::U32 v = (Tovrel::Ondra::U32)mMaxResId[i];
        for (int b = 0; b < 4; ++b)
            bytes[4 + 4 * i + b] = (unsigned char)(v >> (8 * b));
    }
    FILE* f = fopenAtomic(ResIdFilePath(type).c_str(), "wb");
    if (!f)
        return false;
    bool written = fwrite(bytes, 1, sizeof(bytes), f) == sizeof(bytes);
    // The close stands first in the expression so that it also runs after a short write. Both have
    // to succeed.
    return fcloseAtomic(f) == 0 && written;
}

// The numbers are read before the index: the index's check pass may save the type, and that
// save must not write back numbers lower than the file holds.
void MediaCenter::LoadResInfo(EResType type)
{
    CHECK_TYPE(type);
    ReadResIdFile(type);
    LoadResInfoFromBin(type);
}

void MediaCenter::ReadResIdFile(EResType type)
{
    FILE* f = fopen(ResIdFilePath(type).c_str(), "rb");
    // Without a file, or with a wrong mark, the counters keep their present values.
    if (!f)
        return;
    unsigned char bytes[64];
    std::size_t size = fread(bytes, 1, sizeof(bytes), f);
    bool failed = ferror(f) != 0;
    fclose(f);
    if (failed || size < 4)
        return;
    if (bytes[0] != 0x52 || bytes[1] != 0x49 || bytes[2] != 0x44 || bytes[3] != 0x00)
        return;
    for (int i = 0; i < eRT_Num; ++i) {
        // Number i ends at byte 8 + 4 * i, so a file of 14 bytes yields the first two numbers and
        // the rest stay as they are.
        if (size < (std::size_t)(8 + 4 * i))
            break;
        Tovrel::Ondra::U32 v = 0;
        for (int b = 0; b < 4; ++b)
            v |= (Tovrel::Ondra::U32)bytes[4 + 4 * i + b] << (8 * b);
        // Going through RefreshMaxIdIndex means the file can raise a counter but not lower it, and
        // a negative value is ignored.
        RefreshMaxIdIndex((EResType)i, (int)(Tovrel::Ondra::S32)v);
    }
}
