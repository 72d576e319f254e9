// The test menu plug-in run by the simulator with taps and keys: focus moves, buttons show
// their four looks, "in" and "out" play, and the screens match the reference pictures.
#include "UiTestUtil.h"

#include "Devsim.h"
#include "ScreenCompare.h"

#include <string>
#include <vector>

namespace {

// Plays a scripted session of the menu plug-in in the simulator and judges it from outside, by the
// run record, the printed lines and the saved pictures. The one test fills a temporary device
// folder, hands it to RunDevsim together with a script, and then reads what came back. The device
// folder must be complete before the run starts, and the run record must exist before its fields
// are read. Pictures go to a second temporary folder and are matched with the references by name.
const std::string kPlugin = std::string(BUILD_ROOT) + "/lib/libUiTestMenu.so";

// A copy of the sample device whose title list also names the test menu's title folder.
bool MakeDevice(const TempDir& device)
{
    // Copying has to come first: a device.json in the sample would otherwise replace the one
    // written below.
    if (!CopyTree(std::string(PROJECT_ROOT) + "/sim/device", device.path()))
        return false;
    return WriteText(device.file("device.json"),
                     "{\n"
                     "  \"locale\": \"en-us\",\n"
                     "  \"player\": 0,\n"
                     "  \"platformType\": 4,\n"
                     "  \"fonts\": {},\n"
                     "  \"titles\": {\n"
                     "    \"UiTestMenu\": {\"path\": \"" + UiTitle() + "/\", "
                     "\"packageId\": \"UiTestMenu\"}\n"
                     "  }\n"
                     "}\n");
}

::testing::AssertionResult PrintsInOrder(const std::string& output,
                                         const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        // Each search starts where the last match ended, so the order counts but other lines may
        // stand in between. A line listed twice must also be printed twice, as "pressed stop" is,
        // once for the key and once for the tap. The added newline keeps a listed line from
        // matching a longer one that merely begins with it.
        size_t found = output.find(line + "\n", at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure()
                   << "missing (in this order) \"" << line << "\" in:\n" << output;
        at = found + line.size();
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(UiMenuSim, TapsAndKeysDriveTheTestMenu)
{
    TempDir device, out;
    ASSERT_TRUE(MakeDevice(device));
    DevsimResult r = RunDevsim({"--app", kPlugin, "--device", device.path(), "--fps", "30",
                                "--script", UiFixtures() + "/menu_run.txt", "--out",
                                out.path()});
    // Without a run record the checks on its fields mean nothing, so the test stops here and shows
    // the output.
    ASSERT_TRUE(r.hasRun) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.run["result"].asString(), "ok") << r.output;
    EXPECT_EQ(r.run["closedBy"].asString(), "app") << r.output;
    EXPECT_EQ(r.run["leaks"].size(), 0u);
    EXPECT_EQ(r.run["pool"]["refused"].asInt(), 0);

    // Pressing stop switches quit off and, the second time, on again. The second press is
    // therefore needed before the tap at (248, 124) can press quit, which plays "out" and ends the
    // run.
    EXPECT_TRUE(PrintsInOrder(r.output, {
        "[UiTestMenu] menu: enter",
        "[UiTestMenu] animation \"in\" started",
        "[UiTestMenu] focus on play",
        "[UiTestMenu] animation \"loop\" started",
        // The page reports the focus change while it deals with the key; the menu then
        // reports the message with the control that handled it.
        "[UiTestMenu] focus off play",
        "[UiTestMenu] focus on stop",
        "[UiTestMenu] message 2 key 2 at (0, 0), handled by play",
        "[UiTestMenu] focus off stop",
        "[UiTestMenu] focus on quit",
        "[UiTestMenu] message 2 key 2 at (0, 0), handled by stop",
        "[UiTestMenu] focus off quit",
        "[UiTestMenu] focus on stop",
        "[UiTestMenu] message 2 key 3 at (0, 0), handled by quit",
        "[UiTestMenu] message 2 key 4 at (0, 0), handled by stop",
        "[UiTestMenu] pressed stop",
        "[UiTestMenu] quit disabled",
        "[UiTestMenu] message 4 key -1 at (160, 124), handled by stop",
        "[UiTestMenu] message 7 key -1 at (160, 124), handled by none",
        "[UiTestMenu] message 5 key -1 at (160, 124), handled by stop",
        "[UiTestMenu] pressed stop",
        "[UiTestMenu] quit enabled",
        "[UiTestMenu] focus off stop",
        "[UiTestMenu] focus on play",
        "[UiTestMenu] message 4 key -1 at (72, 124), handled by play",
        "[UiTestMenu] message 5 key -1 at (72, 124), handled by play",
        "[UiTestMenu] pressed play",
        "[UiTestMenu] focus off play",
        "[UiTestMenu] focus on quit",
        "[UiTestMenu] message 4 key -1 at (248, 124), handled by quit",
        "[UiTestMenu] message 5 key -1 at (248, 124), handled by quit",
        "[UiTestMenu] pressed quit",
        "[UiTestMenu] animation \"out\" started",
        "[UiTestMenu] out \"quit\"",
        "[UiTestMenu] exit",
        "[UiTestMenu] state: exit",
        "[UiTestMenu] menu: exit",
    }));

    // EXPECT in the loop lets the remaining pictures be compared after one differs, and the name
    // is printed with each failure.
    for (const char* shot : {"ui_in_half", "ui_ready", "ui_focus_stop", "ui_focus_quit",
                             "ui_quit_disabled", "ui_stop_pressed", "ui_released",
                             "ui_play_tapped", "ui_out_half"}) {
        EXPECT_TRUE(MatchesReference(out.file(std::string(shot) + ".png"),
                                     std::string(shot) + ".png"))
            << shot;
    }
}
