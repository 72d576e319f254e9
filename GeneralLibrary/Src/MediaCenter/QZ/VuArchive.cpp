#include "MediaCenter/QZ/VuArchive.h"
#include "Base/MemPool.h"
#include "Base/VuAssert.h"

#include <BaseUtils.h>
#include <SystemData.h>

VuArchive::VuArchive() : mVuSysData(nullptr), mKernelMPI(nullptr), mBaseUtils(nullptr) {}

VuArchive::~VuArchive() {}

void VuArchive::Initialize(int uploadMask)
{
    mKernelMPI = POOL_NEW(Tovrel::Ondra::CKernelMPI);
    VU_ASSERT(mKernelMPI);
    mVuSysData = CSystemData::Instance();
    VU_ASSERT(mVuSysData);
    mBaseUtils = BaseUtils::Instance();
    VU_ASSERT(mBaseUtils);

    mCurrentPlayerID = mVuSysData->GetCurrentPlayerID();
    Glib::ustring packageId = mVuSysData->GetCurrentGamePackageID();
    mLocaleCode = mVuSysData->GetLocaleCode().raw();

    mFolderTable[0] = mVuSysData->GetCurrentTitlePath().raw();
    mFolderTable[1] = mVuSysData->GetLocalDataPath(mCurrentPlayerID, packageId).raw();
    const std::string photoThumb = std::string("Photos") + '/' + "Thumb";
    const std::string videoCover = std::string("Videos") + '/' + "Cover";
    const std::string videoThumb = std::string("Videos") + '/' + "Thumb";
    const std::string artThumb = std::string("Art") + '/' + "Thumb";
    mFolderTable[2] = mVuSysData->GetLocalDataPath(-2, "FileIndex").raw();
    mFolderTable[3] = mVuSysData->GetLocalDataPath(-2, "Photos").raw();
    mFolderTable[4] = mVuSysData->GetLocalDataPath(-2, photoThumb).raw();
    mFolderTable[5] = mVuSysData->GetLocalDataPath(-2, "Videos").raw();
    mFolderTable[6] = mVuSysData->GetLocalDataPath(-2, videoCover).raw();
    mFolderTable[7] = mVuSysData->GetLocalDataPath(-2, videoThumb).raw();
    mFolderTable[8] = mVuSysData->GetLocalDataPath(-2, "Audio").raw();
    mFolderTable[9] = mVuSysData->GetLocalDataPath(-2, "Art").raw();
    mFolderTable[10] = mVuSysData->GetLocalDataPath(-2, artThumb).raw();
    mFolderTable[12] = mVuSysData->GetLocalDataPath(mCurrentPlayerID, "").raw();

    static const char* const kUploadNames[4] = {"PhotosPkg", "VideosPkg", "AudioPkg", "ArtPkg"};
    for (int bit = 0; bit < 4; ++bit) {
        if (uploadMask & (1 << bit))
            mFolderTable[15 + bit] = mVuSysData->GetUploadDataPath(kUploadNames[bit]).raw();
    }
}

void VuArchive::Destroy()
{
    mVuSysData = nullptr;
    mBaseUtils = nullptr;
    if (mKernelMPI) {
        POOL_DELETE(mKernelMPI);
        mKernelMPI = nullptr;
    }
}

void VuArchive::CreateScrapBookSubFolder(const std::string& sub)
{
    CSystemData* sys = CSystemData::Instance();
    std::string packageId = sys->GetCurrentGamePackageID().raw();
    mFolderTable[11] = packageId + sub;
    mFolderTable[13] = mFolderTable[11] + "Audio";
    mFolderTable[14] = mFolderTable[11] + "Image";
    mFolderTable[11] = sys->GetLocalDataPath(mCurrentPlayerID, mFolderTable[11]).raw();
    mFolderTable[13] = sys->GetLocalDataPath(mCurrentPlayerID, mFolderTable[13]).raw();
    mFolderTable[14] = sys->GetLocalDataPath(mCurrentPlayerID, mFolderTable[14]).raw();
    mFolderTable[19] = sys->GetUploadDataPath("StoryBooks").raw();
}

namespace {

struct EnumContext {
    const VuArchive* archive;
    BaseUtils* utils;
    const std::string* pattern;
    std::vector<std::string>* names;
    int recursive;
};

// The part of path below dir: the platform reports full paths (dir, a separator, the name).
std::string RelativeTo(const std::string& path, const std::string& dir)
{
    if (!dir.empty() && path.compare(0, dir.size(), dir) == 0) {
        std::string rest = path.substr(dir.size());
        while (!rest.empty() && rest[0] == '/')
            rest.erase(0, 1);
        if (!rest.empty())
            return rest;
    }
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int EnumFileCallback(const char* path, void* context)
{
    EnumContext* ctx = static_cast<EnumContext*>(context);
    if (!ctx->utils->FileIsDir(path)) {
        ctx->names->push_back(path);
    } else if (ctx->recursive) {
        // The sub-folder's files come back relative to it; give them its path again so that
        // the outer listing can make them relative to its own folder.
        std::size_t before = ctx->names->size();
        ctx->archive->GetAllFileNameInPath(path, *ctx->pattern, *ctx->names, ctx->recursive);
        std::string prefix = path;
        if (prefix.empty() || prefix[prefix.size() - 1] != '/')
            prefix += '/';
        for (std::size_t i = before; i < ctx->names->size(); ++i)
            (*ctx->names)[i] = prefix + (*ctx->names)[i];
    }
    return 1;
}

} // namespace

bool VuArchive::GetAllFileNameInPath(const std::string& dir, const std::string& pattern,
                                     std::vector<std::string>& names, int recursive) const
{
    std::size_t before = names.size();
    BaseUtils* utils = mBaseUtils ? mBaseUtils : BaseUtils::Instance();
    EnumContext ctx{this, utils, &pattern, &names, recursive};
    utils->EnumFolder(dir, EnumFileCallback, kFileSelectAll, &ctx);
    if (names.size() == before)
        return false;
    // Names held before the call keep only their file names, as every listing leaves them;
    // the new ones are made relative to the folder listed (a sub-folder's files keep it).
    for (std::size_t i = 0; i < before; ++i) {
        std::string::size_type slash = names[i].rfind('/');
        if (slash != std::string::npos)
            names[i].erase(0, slash + 1);
    }
    for (std::size_t i = before; i < names.size(); ++i)
        names[i] = RelativeTo(names[i], dir);
    return true;
}

Tovrel::Ondra::U64 VuArchive::GetAvailableDiskSpace() const
{
    return BaseUtils::Instance()->GetBulkFreeBytes();
}

int VuArchive::ArchiveDeleteFile(const std::string& path) const
{
    return BaseUtils::Instance()->RM(path);
}

int VuArchive::GetUserType() const
{
    return ((unsigned)mCurrentPlayerID <= 2u) ? (int)mCurrentPlayerID : 3;
}

std::string VuArchive::GetCountryLocaleId() const
{
    return mLocaleCode;
}

int VuArchive::postCalcOtherPlayerPrivateSize()
{
    return 0;
}

int VuArchive::otherPlayerPrivateSize()
{
    static const int sSize = postCalcOtherPlayerPrivateSize();
    return sSize;
}

bool VuArchive::GetMicroModsByType(EMicroModType type, std::vector<MicroMod*>& out)
{
    out.clear();
    for (MicroMod* m : mMicroMods) {
        if (m->mModType == type)
            out.push_back(m);
    }
    return !out.empty();
}

bool VuArchive::GetMicroModes(std::vector<MicroMod*>& out)
{
    out.clear();
    for (int type = eMMT_Tarvis; type <= eMMT_Klemo; ++type) {
        for (MicroMod* m : mMicroMods) {
            if (m->mModType == type)
                out.push_back(m);
        }
    }
    return !out.empty();
}

void VuArchive::RecursiveToCreateDirectory(const std::string& base, const std::string& relPath)
{
    BaseUtils* utils = BaseUtils::Instance();
    std::string path = base;
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type slash = relPath.find('/', start);
        if (slash == std::string::npos)
            break;
        path += relPath.substr(start, slash - start + 1);
        if (!utils->DirectoryExists(path))
            utils->CreateDirectory(path);
        start = slash + 1;
    }
}
