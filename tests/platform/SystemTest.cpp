// The device folder: system data paths, fonts and sounds, file helpers and the application
// manager's state.
#include "AppManager.h"
#include "BaseUtils.h"
#include "DebugMPI.h"
#include "Devsim.h"
#include "HostControl.h"
#include "KRT/System.h"
#include "LogFile.h"
#include "SystemData.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Configures a simulated device folder and checks the paths, settings, fonts and sounds derived
// from it, then the file helpers, assertion and debug output, and the application manager. The
// device tests write device.json, apply it with host::ConfigureDevice and then query the
// singletons, which answer for the latest configuration. That configuration and the manager's
// counters are process-wide, so the device tests go back to the default device afterwards, and the
// test of the counters resets them before and after.
bool IsFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole string comes
// back.
std::string Base(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// A device folder of its own for each test, configured for the stem "Probe".
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = tmp.path() + "/device/";
        mkdir(device.c_str(), 0777);
    }
    void TearDown() override
    {
        std::string error;
        host::ConfigureDevice(host::DeviceOptions(), &error);   // back to the bundled device
    }
    // An empty json writes nothing, which leaves an earlier device.json in place or, in a new
    // folder, none at all. The stem falls back to "Probe" when the options have none. The ASSERT
    // ends this helper and not the calling test, which then carries on with a failure recorded.
    void Configure(const std::string& json, host::DeviceOptions o = host::DeviceOptions())
    {
        if (!json.empty()) WriteText(device + "device.json", json);
        o.deviceDir = device;
        if (o.appStem.empty()) o.appStem = "Probe";
        std::string error;
        ASSERT_TRUE(host::ConfigureDevice(o, &error)) << error;
    }
    TempDir tmp;
    std::string device;
};

TEST_F(DeviceTest, EveryPathIsAbsoluteAndEndsInASlash)
{
    // The title path is relative to the device folder, and the ".." has to be resolved away:
    // device/../elsewhere/Probe becomes elsewhere/Probe beside it. The folder is not created here,
    // so the path is worked out without it existing.
    Configure("{\"titles\": {\"Probe\": {\"path\": \"../elsewhere/Probe\", \"packageId\": \"pkg.probe\"}}}");
    CSystemData* s = CSystemData::Instance();
    const std::string root = tmp.path() + "/device/";
    // Ids 0 and 3 select a player's folder, -2 the shared and -3 the unshared one. An empty name
    // adds no extra level, and "FileIndex/" shows that a slash already there is not doubled.
    const struct { Glib::ustring got; std::string want; } cases[] = {
        {s->GetCurrentTitlePath(), tmp.path() + "/elsewhere/Probe/"},
        {s->GetLocalDataPath(0, ""), root + "Data/Player0/"},
        {s->GetLocalDataPath(3, "pkg.probe"), root + "Data/Player3/pkg.probe/"},
        {s->GetLocalDataPath(-2, "Photos/Thumb"), root + "Data/Shared/Photos/Thumb/"},
        {s->GetLocalDataPath(-2, "FileIndex/"), root + "Data/Shared/FileIndex/"},
        {s->GetLocalDataPath(-3, "Photos"), root + "Data/Unshared/Photos/"},
        {s->GetUploadDataPath("StoryBooks"), root + "Upload/StoryBooks/"},
        {s->GetBaseTutorialPath(), root + "Tutorials/"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.want, c.got.raw());
    EXPECT_EQ("pkg.probe", s->GetCurrentGamePackageID().raw());
}

TEST_F(DeviceTest, SettingsComeFromDeviceJsonUnlessTheOptionsSayOtherwise)
{
    Configure("{\"locale\": \"en-gb\", \"player\": 2, \"platformType\": 5, \"bulkFreeBytes\": 1234}");
    EXPECT_EQ("en-gb", CSystemData::Instance()->GetLocaleCode().raw());
    EXPECT_EQ("en-gb", KRT::CSystem::GetLocale().raw());
    EXPECT_EQ(2, CSystemData::Instance()->GetCurrentPlayerID());
    EXPECT_EQ(2, KRT::CSystem::GetCurrentPlayerID());
    EXPECT_EQ(5, BaseUtils::Instance()->GetPlatformType());
    EXPECT_EQ(1234u, BaseUtils::Instance()->GetBulkFreeBytes());
    // Not listed in "titles": <device>/Titles/<stem>/ with the stem as package id.
    EXPECT_EQ(device + "Titles/Probe/", CSystemData::Instance()->GetCurrentTitlePath().raw());
    EXPECT_EQ("Probe", CSystemData::Instance()->GetCurrentGamePackageID().raw());

    host::DeviceOptions o;
    o.locale = "en-ca";
    o.player = 1;
    o.platformType = 3;
    // device.json from the first call is still there with en-gb, 2 and 5, so these results show
    // that the options win over the file.
    Configure("", o);
    EXPECT_EQ("en-ca", CSystemData::Instance()->GetLocaleCode().raw());
    EXPECT_EQ(1, CSystemData::Instance()->GetCurrentPlayerID());
    EXPECT_EQ(3, BaseUtils::Instance()->GetPlatformType());
}

TEST_F(DeviceTest, DefaultsWithoutDeviceJson)
{
    Configure("");
    EXPECT_EQ("en-us", CSystemData::Instance()->GetLocaleCode().raw());
    EXPECT_EQ(0, CSystemData::Instance()->GetCurrentPlayerID());
    EXPECT_EQ(4, BaseUtils::Instance()->GetPlatformType());
    // 200 MiB, or 209715200 bytes.
    EXPECT_EQ(200u << 20, BaseUtils::Instance()->GetBulkFreeBytes());
}

TEST_F(DeviceTest, BadDeviceFoldersAreRefused)
{
    const struct { const char* json; const char* message; } cases[] = {
        {"{\"locale\": ", "device.json: Line 1"},
        {"[1]", "must be a JSON object"},
        {"{\"player\": \"one\"}", "\"player\" must be a number"},
        {"{\"titles\": 3}", "\"titles\" must be an object"},
    };
    for (const auto& c : cases) {
        // Written directly, since Configure would assert that the folder is accepted.
        WriteText(device + "device.json", c.json);
        host::DeviceOptions o;
        o.deviceDir = device;
        std::string error;
        EXPECT_FALSE(host::ConfigureDevice(o, &error)) << c.json;
        EXPECT_NE(std::string::npos, error.find(c.message)) << error;
    }
    // Here the folder itself is missing, rather than its device.json, which is optional.
    host::DeviceOptions o;
    o.deviceDir = tmp.path() + "/nothing";
    std::string error;
    EXPECT_FALSE(host::ConfigureDevice(o, &error));
    EXPECT_NE(std::string::npos, error.find("does not exist")) << error;
}

TEST_F(DeviceTest, SystemFontNamesResolveToInstalledFiles)
{
    Configure("{}");
    // "Unknown.ttf" still has to give an existing file, so an unlisted font gets a substitute. The
    // exact names below depend on the DejaVu and FreeSans files being installed on the machine.
    for (const char* name : {"QZCurry.ttf", "NeeNoo.ttf", "VumoPropBold.ttf", "Unknown.ttf"}) {
        std::string path = CSystemData::Instance()->FindFont(name).raw();
        EXPECT_EQ('/', path.empty() ? 0 : path[0]) << name;
        EXPECT_TRUE(IsFile(path)) << name << " -> " << path;
    }
    CSystemData* s = CSystemData::Instance();
    EXPECT_EQ("DejaVuSans-Bold.ttf", Base(s->FindFont("QZCurry.ttf").raw()));
    EXPECT_EQ("DejaVuSans.ttf", Base(s->FindFont("NeeNoo.ttf").raw()));
    EXPECT_EQ("FreeSansBold.ttf", Base(s->FindFont("VumoPropBold.ttf").raw()));
}

TEST_F(DeviceTest, DeviceFontsComeFirst)
{
    mkdir((device + "Fonts").c_str(), 0777);
    mkdir((device + "MyFonts").c_str(), 0777);
    WriteText(device + "Fonts/QZCurry.ttf", "font");
    WriteText(device + "MyFonts/neenoo.ttf", "font");
    // An entry in "fonts" can be a path relative to the device folder or a family with a style.
    // QZCurry.ttf has no entry and is found by its name in Fonts.
    Configure("{\"fonts\": {\"NeeNoo.ttf\": \"MyFonts/neenoo.ttf\", \"VumoPropBold.ttf\": \"DejaVu Sans:bold\"}}");
    CSystemData* s = CSystemData::Instance();
    EXPECT_EQ(device + "Fonts/QZCurry.ttf", s->FindFont("QZCurry.ttf").raw());
    EXPECT_EQ(device + "MyFonts/neenoo.ttf", s->FindFont("NeeNoo.ttf").raw());
    // A pattern of its own instead of the built-in one (FreeSans).
    EXPECT_EQ("DejaVuSans-Bold.ttf", Base(s->FindFont("VumoPropBold.ttf").raw()));
}

TEST_F(DeviceTest, SharedSoundsAreFoundOnlyWhenPresent)
{
    mkdir((device + "Sounds").c_str(), 0777);
    WriteText(device + "Sounds/h_SX_LimitSfx_6.wav", "RIFF");
    Configure("{}");
    EXPECT_EQ(device + "Sounds/h_SX_LimitSfx_6.wav", CSystemData::Instance()->FindAudio("h_SX_LimitSfx_6.wav").raw());
    // Unlike a font, a missing sound has no substitute; an empty name also gives an empty path
    // rather than the folder.
    EXPECT_EQ("", CSystemData::Instance()->FindAudio("missing.wav").raw());
    EXPECT_EQ("", CSystemData::Instance()->FindAudio("").raw());
}

struct Listing {
    std::vector<std::string> paths;
    // -1 equals no list size, so by default the enumeration runs to the end.
    int stopAfter = -1;
};

int Collect(const char* path, void* context)
{
    Listing* l = static_cast<Listing*>(context);
    l->paths.push_back(path);
    // Returning 0 stops EnumFolder and 1 goes on. The path is stored first, so stopAfter = 2
    // leaves two paths.
    return static_cast<int>(l->paths.size()) == l->stopAfter ? 0 : 1;
}

TEST(BaseUtilsFiles, EnumerationGivesFullPathsInNameOrderWithoutDots)
{
    TempDir t;
    BaseUtils* u = BaseUtils::Instance();
    ASSERT_TRUE(u->CreateDirectory(t.file("a/b/c")));
    ASSERT_TRUE(u->CreateDirectory(t.file("a/b/c")));   // already there: fine
    WriteText(t.file("a/zeta.txt"), "z");
    WriteText(t.file("a/Alpha.txt"), "A");
    mkdir(t.file("a/dir").c_str(), 0777);
    const std::string a = t.file("a");
    // a/b/c is missing from the lists because the enumeration stays in the one folder.
    const struct { tFileSelect select; std::vector<std::string> want; } cases[] = {
        {kFileSelectAll, {a + "/Alpha.txt", a + "/b", a + "/dir", a + "/zeta.txt"}},
        {kFileSelectFiles, {a + "/Alpha.txt", a + "/zeta.txt"}},
        {kFileSelectDirectories, {a + "/b", a + "/dir"}},
    };
    for (const auto& c : cases) {
        Listing l;
        EXPECT_TRUE(u->EnumFolder(a, Collect, c.select, &l));
        EXPECT_EQ(c.want, l.paths) << c.select;
        Listing slash;
        EXPECT_TRUE(u->EnumFolder(a + "/", Collect, c.select, &slash));
        EXPECT_EQ(c.want, slash.paths);
    }
    Listing stopped;
    stopped.stopAfter = 2;
    u->EnumFolder(a, Collect, kFileSelectAll, &stopped);
    EXPECT_EQ(2u, stopped.paths.size());
    Listing none;
    EXPECT_FALSE(u->EnumFolder(t.file("missing"), Collect, kFileSelectAll, &none));
    EXPECT_TRUE(none.paths.empty());
}

TEST(BaseUtilsFiles, ExistenceAndRemoval)
{
    TempDir t;
    BaseUtils* u = BaseUtils::Instance();
    WriteText(t.file("f"), "x");
    mkdir(t.file("d").c_str(), 0777);
    WriteText(t.file("d/inner"), "y");
    EXPECT_TRUE(u->FileExists(t.file("f")));
    EXPECT_FALSE(u->FileExists(t.file("d")));
    EXPECT_TRUE(u->DirectoryExists(t.file("d")));
    EXPECT_TRUE(u->FileIsDir(t.file("d")));
    EXPECT_FALSE(u->FileIsDir(t.file("f")));
    EXPECT_FALSE(u->DirectoryExists(t.file("none")));
    // RM does not remove a folder's content, so the inner file has to go first; 0 means success.
    EXPECT_NE(0, u->RM(t.file("d")));          // not empty
    EXPECT_EQ(0, u->RM(t.file("d/inner")));
    EXPECT_EQ(0, u->RM(t.file("d")));
    EXPECT_EQ(0, u->RM(t.file("f")));
    EXPECT_NE(0, u->RM(t.file("f")));
    EXPECT_FALSE(u->CreateDirectory(""));
}

TEST(BaseUtilsAssert, PrintsTheConditionAndStops)
{
    // EXPECT_DEATH runs the call in a child process and matches its standard error against a
    // regular expression, hence the escaped parentheses and dot.
    EXPECT_DEATH(BaseUtils::Assert("mBuffer", "GeneralLibrary/Src/X.cpp", 12, "void X::f()"),
                 "GeneralLibrary/Src/X.cpp:12: void X::f\\(\\): Assertion `mBuffer' failed\\.");
}

TEST(DebugOut, PrefixesTheModuleAndEndsTheLine)
{
    Tovrel::Ondra::CDebugMPI debug(778);
    testing::internal::CaptureStdout();
    // The first argument leaves no trace in the output. A newline is added when the text has none,
    // so "done\n" keeps one and an empty text still ends its line.
    debug.DebugOut(2, "[GalleryState] mode %d", 3);
    debug.DebugOut(1, "done\n");
    debug.DebugOut(5, "%s", "");
    EXPECT_EQ("[778] [GalleryState] mode 3\n[778] done\n[778] \n", testing::internal::GetCapturedStdout());
}

TEST(AppManager, RecordsPopsExitCauseAndInactivity)
{
    host::ResetAppManager();
    CAppManager* m = CAppManager::Instance();
    EXPECT_EQ(m, CAppManager::Instance());
    m->PopApp();
    m->PopApp();
    EXPECT_EQ(2, host::PopRequests());
    host::SetExitCause(4);
    EXPECT_EQ(4, m->mExitCause);
    m->EnableInactivity(false);
    EXPECT_FALSE(host::InactivityEnabled());
    m->EnableInactivity(true);
    EXPECT_TRUE(host::InactivityEnabled());
    EXPECT_EQ(2, host::InactivityCalls());
    // The reset must also clear mExitCause in the one manager object, which m still points to.
    host::ResetAppManager();
    EXPECT_EQ(0, host::PopRequests());
    EXPECT_EQ(0, m->mExitCause);
}

TEST(AppManager, OverlayIsAZeroedScreenBufferAndAnUnshownPlane)
{
    CAppManager* m = CAppManager::Instance();
    boost::shared_ptr<Tovrel::Ondra::U8> buffer = m->GetOverlayBuffer();
    ASSERT_TRUE(buffer);
    // The buffer is 320 x 240 x 4 = 307200 bytes. A step of 997 is 4 x 249 + 1, so successive
    // samples move through all four bytes of a pixel without testing the whole buffer.
    for (int i = 0; i < 320 * 240 * 4; i += 997) EXPECT_EQ(0, buffer.get()[i]);
    EXPECT_EQ(buffer.get(), m->GetOverlayBuffer().get());
    Tovrel::Ondra::tDisplayHandle h = m->GetOverlayHandle();
    ASSERT_NE(Tovrel::Ondra::kInvalidDisplayHandle, h);
    EXPECT_EQ(h, m->GetOverlayHandle());
    Tovrel::Ondra::CDisplayMPI d;
    EXPECT_EQ(Tovrel::Ondra::kPixelFormatARGB8888, d.GetPixelFormat(h));
    EXPECT_EQ(320, d.GetWidth(h));
    tOverlayRect r = m->GetActiveOverlayRect();
    EXPECT_EQ(0, r.left | r.right | r.top | r.bottom);
    // The manager's log is its own, told apart from the title's activity log by its name.
    ASSERT_NE(nullptr, m->GetLogFile());
    EXPECT_NE(CLogFile::Instance(), m->GetLogFile());
    EXPECT_STREQ("app", m->GetLogFile()->Name());
    EXPECT_STREQ("title", CLogFile::Instance()->Name());
}

} // namespace
