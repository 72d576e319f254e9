/*
 * Resolves the folders the program works with into one table, lists and deletes files, and keeps
 * the records of the current player's content packs. Initialize comes first: it reads the player
 * id that the path, user type and pack calls rely on. TryToLoadMdl builds the records from the
 * platform's download list and overlays the values saved in the pack data file;
 * WriteMdlInformation writes that same layout back. The archive owns the records and the query
 * methods lend out plain pointers, which Destroy or the next TryToLoadMdl makes invalid.
 */
#include "MediaCenter/QZ/VuArchive.h"
#include "Base/MemPool.h"
#include "Base/VuAssert.h"

#include "ConfigSystem/CameraConfig.h"
#include "MediaCenter/MediaCenterInternal.h"

#include <AtomicFile.h>
#include <BaseUtils.h>
#include <KRT/MetaInfo.h>
#include <KRT/MicroDownloads.h>
#include <SystemData.h>

#include <cstring>
#include <unistd.h>

VuArchive::VuArchive() : mVuSysData(nullptr), mKernelMPI(nullptr), mBaseUtils(nullptr) {}

VuArchive::~VuArchive() {}

// Fills the folder table apart from entries 11, 13, 14 and 19, which CreateScrapBookSubFolder
// sets, and the upload entries whose mask bit is clear.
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
        // A mask of 5 has bits 0 and 2 set and fills entries 15 (PhotosPkg) and 17 (AudioPkg).
        if (uploadMask & (1 << bit))
            mFolderTable[15 + bit] = mVuSysData->GetUploadDataPath(kUploadNames[bit]).raw();
    }
}

void VuArchive::Destroy()
{
    // The records hold textures of the texture cache, which is gone by the destructor.
    FreeMicroMods();
    mVuSysData = nullptr;
    mBaseUtils = nullptr;
    if (mKernelMPI) {
        POOL_DELETE(mKernelMPI);
        mKernelMPI = nullptr;
    }
}

// sub is joined to the package id as it stands, so it brings its own separators: id P and sub
// /Book/ give P/Book/Audio for entry 13 before the platform turns it into a full path.
void VuArchive::CreateScrapBookSubFolder(const std::string& sub)
{
    CSystemData* sys = CSystemData::Instance();
    std::string packageId = sys->GetCurrentGamePackageID().raw();
    mFolderTable[11] = packageId + sub;
    // Both are derived while entry 11 is still relative. Resolving entry 11 first would put a full
    // path inside the two that are resolved next.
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
    // With dir /a/b, the path /a/b/c.ogg becomes c.ogg. The loop drops the separator whether or
    // not dir ended in one; a path that does not start with dir is cut to its file name.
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
    // The unsigned cast turns a negative id into a large number, so one test catches both sides:
    // ids 0, 1 and 2 are returned as they are, while -1 and 7 both give 3.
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

// Deletes through the base pointer, so the virtual destructor lets application packs release their
// menu textures. Pointers handed out by the query methods dangle afterwards.
void VuArchive::FreeMicroMods()
{
    for (MicroMod* m : mMicroMods)
        POOL_DELETE(m);
    mMicroMods.clear();
}

std::string VuArchive::MdlDataPath() const
{
    ConfigFile& config = CameraConfig::sInstance().GetConfig();
    // The camera configuration has one current section for all its users; it is remembered here
    // and put back after the name is read, or later reads elsewhere would look under Archive.
    const std::string section = config.getCurrentPath();
    config.setCurrentPath("Archive");
    std::string name;
    config.getProperty_String("ArchiveDataFileName", name);
    config.setCurrentPath(section.c_str());
    if (name.empty()) {
        printf("[VuArchive] No pack data file named in the camera configuration.\n");
        return std::string();
    }
    return mFolderTable[2] + name;
}

// Rebuilds the list in three steps: a record for each download folder of a known kind, a value of
// 1 for every record, then the saved values by package id. A pack that the data file does not name
// therefore keeps 1.
void VuArchive::TryToLoadMdl()
{
    FreeMicroMods();
    for (const std::string& folder : KRT::CMicroDownloads::get(mCurrentPlayerID)) {
        KRT::CMetaInfo meta(folder);
        const std::string kind = meta.GetTagString("ZuduruType").raw();
        MicroMod* pack = nullptr;
        if (kind == "Tevlin") {
            MicroModTarvis* t = POOL_NEW(MicroModTarvis);
            t->mTemplatesFolder = folder + "/Templates/";
            pack = t;
        } else if (kind == "Application") {
            MicroModApplication* a = POOL_NEW(MicroModApplication);
            a->mApplicationPath = folder + "/" + meta.GetTagString("AppSo").raw();
            // The pack is listed even so, with its three texture pointers null, and users of the
            // record have to check them.
            if (!a->LoadMenuTexFrom(folder + "/"))
                printf("[VuArchive] Pack without its menu textures:%s\n", folder.c_str());
            pack = a;
        } else if (kind == "Morrik") {
            MicroModMorrik* m = POOL_NEW(MicroModMorrik);
            m->mBackgroundFolder = folder + "/GameBG/";
            m->mUserShipFolder = folder + "/GameShip/UserShip/";
            m->mEnemyShipFolder = folder + "/GameShip/EnemyShip/";
            pack = m;
        } else if (kind == "Ravlo") {
            MicroModRavlo* r = POOL_NEW(MicroModRavlo);
            r->mMusicFolder = folder + "/Musics/";
            GetAllFileNameInPath(r->mMusicFolder, "", r->mMusicNames, 0);
            pack = r;
        } else if (kind == "Sembra" || kind == "Navilo" || kind == "Klemo") {
            MicroModWithConfig* c = kind == "Sembra" ? (MicroModWithConfig*)POOL_NEW(MicroModSembra)
                                    : kind == "Navilo" ? (MicroModWithConfig*)POOL_NEW(MicroModNavilo)
                                                       : (MicroModWithConfig*)POOL_NEW(MicroModKlemo);
            c->SetMicroModPath(folder + "/");
            // The result is not needed: a pack whose configuration cannot be read stays in the
            // list with no entries or zero counts.
            c->LoadMicroModFromFile();
            pack = c;
        }
        if (!pack)
            continue;
        pack->mPackageId = meta.GetPackageId().raw();
        mMicroMods.push_back(pack);
    }
    for (MicroMod* m : mMicroMods)
        m->mValue = 1;

    const std::string path = MdlDataPath();
    if (path.empty())
        return;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return;
    // Counts and lengths are checked against what the file still holds.
    std::vector<unsigned char> d;
    unsigned char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0 && d.size() < (1u << 20))
        d.insert(d.end(), buf, buf + n);
    fclose(f);
    auto word = [&](std::size_t at) { return (Tovrel::Ondra::S32)mediacenter::GetInt(d, at); };
    std::size_t at = 4;
    const Tovrel::Ondra::S32 count = d.size() >= 4 ? word(0) : -1;
    // An entry takes at least 8 bytes, a length and a value, so a file of 20 bytes can hold at
    // most (20 - 4) / 8 = 2. The count of -1 for a file under 4 bytes ends the test before the
    // subtraction could wrap.
    bool damaged = count < 0 || (std::size_t)count > (d.size() - 4) / 8;
    for (Tovrel::Ondra::S32 i = 0; !damaged && i < count; ++i) {
        const Tovrel::Ondra::S32 len = d.size() - at >= 4 ? word(at) : -1;
        // After the length word the id and a 4-byte value must still fit. An id of 3 characters
        // makes an entry of 11 bytes and moves at from 4 to 15.
        if (len < 0 || len > 1023 || d.size() - at - 4 < (std::size_t)len + 4) {
            damaged = true;
            break;
        }
        const std::string id((const char*)d.data() + at + 4, (std::size_t)len);
        const Tovrel::Ondra::S32 value = word(at + 4 + len);
        at += 8 + (std::size_t)len;
        // An id without a record is passed over, so the value of a removed pack is dropped at the
        // next write.
        for (MicroMod* m : mMicroMods) {
            if (m->mPackageId == id) {
                m->mValue = value;
                break;
            }
        }
    }
    if (damaged)
        printf("[VuArchive] Pack data file damaged, the rest is ignored:%s\n", path.c_str());
}

// Mirrors the reading in TryToLoadMdl: the count, then for each pack the id's length, its bytes
// without a terminator and the value. One pack with a 3-character id gives 4 + 4 + 3 + 4 = 15
// bytes.
void VuArchive::WriteMdlInformation()
{
    const std::string path = MdlDataPath();
    if (path.empty())
        return;
    std::string out;
    auto put = [&](Tovrel::Ondra::U32 v) { mediacenter::PutInt(out, v); };
    put((Tovrel::Ondra::U32)mMicroMods.size());
    for (MicroMod* m : mMicroMods) {
        put((Tovrel::Ondra::U32)m->mPackageId.size());
        out += m->mPackageId;
        put((Tovrel::Ondra::U32)m->mValue);
    }
    FILE* f = fopenAtomic(path.c_str(), "wb");
    if (!f)
        return;
    fwrite(out.data(), 1, out.size(), f);
    fcloseAtomic(f);
    sync();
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

// Groups the packs by kind in the order of the enumeration, keeping list order within a kind:
// Klemo, Tarvis, Klemo comes out as Tarvis, Klemo, Klemo. The loop relies on the kinds having
// consecutive values.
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

// Goes level by level from the outside in, so each parent is handled before its child. For
// a/b/c.txt it makes base + a/ and base + a/b/; base itself needs a trailing separator, as the
// parts are appended directly.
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
