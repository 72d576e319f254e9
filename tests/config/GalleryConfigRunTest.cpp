// The gallery run with a camera configuration in a copy of its title folder: the configuration
// loads into the gallery's pool at start and is released at its exit, after the interned names
// are gone, without touching them and without leaving a block (the sanitizer build checks the
// release).
#include "Devsim.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GalleryConfigRun, TheGalleryLoadsAndReleasesACamCfg)
{
    TempDir work, out;
    const std::string device = CopySampleDevice(work.file("device"));
    ASSERT_FALSE(device.empty());
    const std::string title = work.file("GalleryWidget") + "/";
    ASSERT_TRUE(CopyTree(std::string(PROJECT_ROOT) + "/sim/device/Titles/GalleryWidget", title));
    ASSERT_TRUE(WriteText(title + "res/CamCfg.xml", R"(<?xml version="1.0"?>
<CamCfg>
  <Node name="Archive" nodeType="childNode">
    <Properties nodeType="nodeProperty">
      <Property name="ArchiveDataFileName" type="string" value="MicroMods.dat"/>
      <Property name="GalleryOnlyName" type="int" value="7"/>
    </Properties>
    <Node name="Camera" nodeType="childNode">
      <Properties nodeType="nodeProperty">
        <Property name="Position" type="vector3" v0="1" v1="2" v2="3"/>
        <Property name="View" type="matrix2X2" v00="1" v11="1"/>
      </Properties>
    </Node>
  </Node>
</CamCfg>
)"));
    ASSERT_TRUE(SetDeviceTitle(device, "App", title, "GalleryWidget"));
    ASSERT_TRUE(WriteText(work.file("params.json"), R"({"gallerymode": 0, "selectmode": 1})"));
    ASSERT_TRUE(WriteText(work.file("script.txt"), "@20 shot grid\n@30 quit\n"));
    DevsimResult r = RunDevsim({"--app", std::string(BUILD_ROOT) + "/lib/libApp.so", "--device",
                                device, "--params", work.file("params.json"), "--script",
                                work.file("script.txt"), "--out", out.path(), "--timeout", "60"});
    ASSERT_TRUE(r.hasRun) << r.output;
    EXPECT_EQ(0, r.exitCode) << r.output;
    EXPECT_EQ("ok", r.run["result"].asString()) << r.output;
    EXPECT_EQ(0u, r.run["leaks"].size()) << r.run.toStyledString();
    EXPECT_TRUE(r.run["stopped"].isNull()) << r.run.toStyledString();
    EXPECT_EQ(std::string::npos, r.output.find("ERROR: AddressSanitizer")) << r.output;
    EXPECT_EQ(std::string::npos, r.output.find("runtime error")) << r.output;
}

} // namespace
