// Content packs: the first byte picks the file (0 the pack data file with the values kept
// across runs, 1 a brush pack's, 2 a mission pack's, 3 a story pack's "MicroModsConfig.xml");
// the rest is that file. The player's three downloaded packs (one of each kind with a
// configuration) are loaded twice, with the data file written back between the loads.
#include "FuzzDevice.h"
#include "Base/StringID.h"
#include "ConfigSystem/CameraConfig.h"
#include "MediaCenter/MicroMod.h"
#include "MediaCenter/QZ/VuArchive.h"
#include "RenderSystem/TextureManager.h"

// The pack data file is written to the scratch folder in memory; the system-wide sync that
// follows each write would wait for every disk of the machine, once per input. The target's
// sync does nothing (the writer's call to it stays).
extern "C" void sync() noexcept {}

namespace {

const char* const kPacks[] = {"brushes", "missions", "stories"};
const char* const kKinds[] = {"Klemo", "Sembra", "Navilo"};

std::string PackFolder(int i) { return fuzz::DeviceRoot() + "Downloads/Player0/" + kPacks[i] + "/"; }

void MakePacks()
{
    static bool made = [] {
        for (int i = 0; i < 3; ++i)
            fuzz::WriteText(PackFolder(i) + "meta.json",
                            std::string("{\"PackageID\": \"") + kPacks[i] + "\", \"Tags\": {\"ZuduruType\": \"" +
                                kKinds[i] + "\", \"AppSo\": \"libPack.so\"}}\n");
        fuzz::WriteText(fuzz::DeviceRoot() + "CamCfg.xml",
                        "<?xml version=\"1.0\"?>\n<Config>\n<N name=\"Archive\" nodeType=\"childNode\">\n"
                        "<P nodeType=\"nodeProperty\"><p name=\"ArchiveDataFileName\" type=\"string\""
                        " value=\"packs.dat\"/></P>\n</N>\n</Config>\n");
        return true;
    }();
    (void)made;
}

void Walk(VuArchive& archive)
{
    std::vector<MicroMod*> all, byType;
    archive.GetMicroModes(all);
    size_t typed = 0;
    for (int type = eMMT_Invalid; type <= eMMT_Klemo; ++type) {
        byType.clear();
        archive.GetMicroModsByType(EMicroModType(type), byType);
        typed += byType.size();
    }
    if (typed > all.size()) std::abort();   // every pack is of one type
    for (MicroMod* pack : all) {
        if (MicroModKlemo* k = dynamic_cast<MicroModKlemo*>(pack)) {
            k->GetBrushNum();
            k->GetStampNum();
            k->GetFrameNum();
        } else if (MicroModSembra* s = dynamic_cast<MicroModSembra*>(pack)) {
            for (const SembraMission& m : s->GetMissionVec()) (void)m.mNumber;
        } else if (MicroModNavilo* n = dynamic_cast<MicroModNavilo*>(pack)) {
            for (const NaviloStory& story : n->GetStoryVec()) (void)story.mNumber;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    MakePacks();
    const int which = data[0] % 4;
    {
        fuzz::PoolScope pool;
        CameraConfig::sCreate();
        GLTextureManager::sCreate();
        if (!CameraConfig::sInstance().GetConfig().load((fuzz::DeviceRoot() + "CamCfg.xml").c_str())) std::abort();
        {
            VuArchive archive;
            archive.Initialize(0);
            const std::string path = which == 0 ? archive.mFolderTable[2] + "packs.dat"
                                                : PackFolder(which - 1) + "MicroModsConfig.xml";
            const std::string rel = path.substr(fuzz::ScratchDir().size());
            fuzz::WriteScratch(rel, data + 1, size - 1);
            archive.TryToLoadMdl();
            Walk(archive);
            archive.WriteMdlInformation();
            archive.TryToLoadMdl();
            Walk(archive);
            archive.Destroy();   // frees the records while the texture cache still exists
            std::remove(path.c_str());
        }
        GLTextureManager::sDestroy();
        CameraConfig::sInstance().ReleaseConfig();
        CameraConfig::sDestroy();
        StringID::Destroy();
    }
    fuzz::RemoveFilesBelow("Data");
    return 0;
}
