// The simulator run on tiny fixture plug-ins: what it drives, when input arrives, what it
// writes, and how it reports plug-ins that stop, throw, leak or hang, and bad input.
#include "Devsim.h"
#include "ScreenCompare.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

namespace {

std::string Fixture(const std::string& name) { return std::string(FIXTURE_DIR) + "/lib" + name + ".so"; }

// True for files and folders alike. A failure of stat for some other reason, such as a denied
// path, also reads as missing.
bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The line ends are dropped, and a final one adds no empty entry: "a\nb\n" gives two lines. The
// last element is therefore the last line that was printed.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// True when the wanted lines appear in the output in this order (other lines may sit between).
::testing::AssertionResult HasLinesInOrder(const std::string& output, const std::vector<std::string>& wanted)
{
    std::vector<std::string> lines = Lines(output);
    // This position only moves forward over the whole list of wanted lines, which is what enforces
    // the order.
    size_t at = 0;
    for (const std::string& w : wanted) {
        while (at < lines.size() && lines[at] != w) ++at;
        if (at == lines.size())
            return ::testing::AssertionFailure() << "missing (or out of order): \"" << w << "\"\n--- output:\n" << output;
        // Steps past the line just matched, so a line wanted twice must also be printed twice.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// The logger fixture run with a script for a number of frames.
DevsimResult RunLoggerScript(const TempDir& t, const std::string& script, const std::string& frames)
{
    WriteText(t.file("script.txt"), script);
    return RunDevsim({"--app", Fixture("DevsimLogger"), "--script", t.file("script.txt"), "--frames", frames,
                      "--out", t.file("out")});
}

// Compares whole lines, so looking for "67: update" does not also count "167: update".
int Count(const std::string& output, const std::string& line)
{
    int n = 0;
    for (const std::string& l : Lines(output)) n += l == line;
    return n;
}

TEST(DevsimRun, FillAppPopsAfterItsFramesAndShowsItsPlane)
{
    TempDir t;
    // Tells the fixture to close itself on its third frame; no --frames option is needed to end
    // the run.
    WriteText(t.file("params.json"), "{\"popAfter\": 3}");
    WriteText(t.file("script.txt"), "# a shot before the pop\n@2 shot second\n");
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimFill"), "--params", t.file("params.json"),
                                "--script", t.file("script.txt"), "--out", t.file("out")});
    EXPECT_EQ(0, r.exitCode) << r.output;
    ASSERT_TRUE(r.hasRun) << r.output;
    const KRT::Value& run = r.run;
    EXPECT_EQ(Fixture("DevsimFill"), run["plugin"].asString());
    // The frame on which the application closes itself still counts as run, so both numbers are 3.
    EXPECT_EQ(3, run["frames"].asInt());
    EXPECT_EQ(3, run["popFrame"].asInt());
    EXPECT_EQ("app", run["closedBy"].asString());
    // An application that closes by itself gets cause 0; a close by quit or by the frame budget
    // gives 1.
    EXPECT_EQ(0, run["exitCause"].asInt());
    EXPECT_EQ("ok", run["result"].asString());
    EXPECT_TRUE(run["stopped"].isNull());
    EXPECT_TRUE(run["exception"].isNull());
    EXPECT_EQ(0u, run["leaks"].size());
    EXPECT_TRUE(run["inactivity"].asBool());
    EXPECT_EQ(0x200000, run["pool"]["limit"].asInt());
    EXPECT_EQ(0x100008, run["pool"]["peak"].asInt());   // 1 MiB with its block header
    // One request for memory was turned down. The run still counts as ok, since a refusal is
    // recorded but is no failure in itself.
    EXPECT_EQ(1, run["pool"]["refused"].asInt());
    // The shot from frame 2 and the final picture share one reference, because the plane looks the
    // same on both.
    EXPECT_TRUE(MatchesReference(t.file("out/final.png"), "devsim_fill.png"));
    EXPECT_TRUE(MatchesReference(t.file("out/second.png"), "devsim_fill.png"));
    // The parameter object comes back even from an application that keeps no share of it.
    EXPECT_EQ("{\n  \"popAfter\": 3\n}\n", ReadText(t.file("out/answer.json")));
}

TEST(DevsimRun, RelativePathsAreTakenFromWhereDevsimStarted)
{
    TempDir t;
    WriteText(t.file("params.json"), "{\"popAfter\": 2}");
    WriteText(t.file("script.txt"), "@1 shot first\n");
    char cwd[4096];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    // The child process inherits this folder, so the bare file names below are meant relative to
    // it.
    ASSERT_EQ(0, chdir(t.path().c_str()));
    // The fixture changes its working directory in Enter, as titles do.
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimFill"), "--params", "params.json",
                                "--script", "script.txt", "--out", "rel-out"});
    // The working folder belongs to the whole test process, so it is put back before any check on
    // the run can leave the test early.
    ASSERT_EQ(0, chdir(cwd));
    EXPECT_EQ(0, r.exitCode) << r.output;
    // Looked up by full path: the outputs must lie where devsim started, although the plug-in has
    // since moved to another folder.
    EXPECT_TRUE(Exists(t.file("rel-out/run.json")));
    EXPECT_TRUE(Exists(t.file("rel-out/first.png")));
    EXPECT_TRUE(Exists(t.file("rel-out/final.png")));
    EXPECT_TRUE(Exists(t.file("rel-out/answer.json")));
}

TEST(DevsimRun, PopDuringEnterRunsNoFrame)
{
    TempDir t;
    // With 0 the fixture closes while it is being entered, so no frame runs. The final picture is
    // taken all the same.
    WriteText(t.file("params.json"), "{\"popAfter\": 0}");
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimFill"), "--params", t.file("params.json"),
                                "--out", t.file("out")});
    EXPECT_EQ(0, r.exitCode) << r.output;
    ASSERT_TRUE(r.hasRun);
    EXPECT_EQ(0, r.run["frames"].asInt());
    EXPECT_EQ(0, r.run["popFrame"].asInt());
    EXPECT_EQ("app", r.run["closedBy"].asString());
    EXPECT_TRUE(MatchesReference(t.file("out/final.png"), "devsim_fill.png"));
}

// The fixture leaves a block in its pool, and the pool stops the process when it is destroyed. The
// leak must still reach run.json although the run ends by a signal.
TEST(DevsimRun, LeakReportIsCollectedAndTheStopReported)
{
    TempDir t;
    WriteText(t.file("params.json"), "{\"popAfter\": 1, \"leak\": true}");
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimFill"), "--params", t.file("params.json"),
                                "--out", t.file("out")});
    EXPECT_EQ(1, r.exitCode) << r.output;
    ASSERT_TRUE(r.hasRun) << r.output;
    EXPECT_EQ("stopped", r.run["result"].asString());
    EXPECT_EQ("SIGABRT", r.run["stopped"]["signal"].asString());
    // The stop comes after the last frame, while the application is being released; the frame
    // number stays at the last one run.
    EXPECT_EQ("release", r.run["stopped"]["during"].asString());
    EXPECT_EQ(1, r.run["stopped"]["frame"].asInt());
    ASSERT_EQ(1u, r.run["leaks"].size());
    // The place is the source file with the line number directly behind it, with no separator.
    // Moving the allocation within the fixture changes this text.
    EXPECT_EQ("tests/devsim/fixtures/DevsimFill.cpp42", r.run["leaks"][0]["place"].asString());
    // The address differs from run to run, so its prefix is all that can be compared.
    EXPECT_EQ("0x", r.run["leaks"][0]["address"].asString().substr(0, 2));
    EXPECT_NE(std::string::npos, r.output.find("MemPoolDestroy MemPool not empty!"));
    // A run that stops during release gives no answer file.
    EXPECT_FALSE(Exists(t.file("out/answer.json")));
}

// Every script command, on the frame it names: frame n ends at round(n * 1000 / 60) ms.
TEST(DevsimScript, CommandsArriveOnTheirFrames)
{
    TempDir t;
    // A tap takes two frames as well: touch 1 at 33 ms on frame 2 and touch 0 at 50 ms on frame 3.
    // In the button mask, confirm is 0x10 and left is 0x8, and the mask goes back to 0 on release.
    WriteText(t.file("script.txt"),
              "@2 tap 10 20\n"
              "@3 key confirm    # pressed on 3, released on 4\n"
              "@4 suspend\n"
              "@6 resume\n"
              "@7 press left\n"
              "@8 release left\n"
              "\n"
              "@9 orientation 1\n"
              "@9 power down\n"
              "@9 power up\n"
              "@10 quit\n");
    // No --frames is given; the quit on frame 10 ends the run.
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimLogger"), "--script", t.file("script.txt"),
                                "--out", t.file("out")});
    EXPECT_EQ(0, r.exitCode) << r.output;
    EXPECT_TRUE(HasLinesInOrder(r.output, {
        "0: enter", "17: update",
        "33: touch 1 10 20", "33: update",
        "50: touch 0 10 20", "50: buttons 0x10", "50: update",
        "67: buttons 0x0", "67: suspend",
        "100: resume", "100: update",
        "117: buttons 0x8", "117: update",
        "133: buttons 0x0", "133: update",
        "150: orientation 1", "150: power 3", "150: power 1", "150: update",
        "167: exit cause 1", "DestroyApp", "destroyed"}));
    // No update while suspended, none on the quit frame.
    EXPECT_EQ(0, Count(r.output, "67: update"));
    // 83 ms is frame 5, between the suspend on frame 4 and the resume on frame 6.
    EXPECT_EQ(0, Count(r.output, "83: update"));
    EXPECT_EQ(0, Count(r.output, "167: update"));
    // Released through DestroyApp only, never also by the shared pointer.
    EXPECT_EQ(1, Count(r.output, "destroyed"));
    ASSERT_TRUE(r.hasRun);
    // This counts frames, not updates: the suspended frames 4 and 5 are included, while frame 10,
    // cut short by quit, is not.
    EXPECT_EQ(9, r.run["frames"].asInt());
    EXPECT_EQ("quit", r.run["closedBy"].asString());
    EXPECT_EQ(1, r.run["exitCause"].asInt());
    // The application did not close itself, so there is no frame to name and the value is null,
    // not 0.
    EXPECT_TRUE(r.run["popFrame"].isNull());
    EXPECT_TRUE(r.run["pool"].isNull());
    EXPECT_FALSE(r.run["inactivity"].asBool());
}

TEST(DevsimScript, FramesNeedNotAscendAndKeepFileOrderWithinAFrame)
{
    TempDir t;
    // Sorted by frame, down comes first (0x2). On frame 3, up makes it 0x3 and left makes it 0xb;
    // the second up changes nothing.
    DevsimResult r = RunLoggerScript(t, "@3 press up\n@2 press down\n@3 press left\n@3 press up\n", "3");
    EXPECT_EQ(0, r.exitCode) << r.output;
    // A held button is not posted again.
    EXPECT_TRUE(HasLinesInOrder(r.output, {"33: buttons 0x2", "50: buttons 0x3", "50: buttons 0xb", "50: update"}));
    int frameThreePosts = 0;
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test. It counts the posts of frame 3, whatever their mask.
    for (const std::string& l : Lines(r.output)) frameThreePosts += l.rfind("50: buttons", 0) == 0;
    EXPECT_EQ(2, frameThreePosts);
}

// Without --frames or quit, a run lasts 60 frames beyond the last one its script names: 5 + 60 =
// 65. The simulator then closes the application itself.
TEST(DevsimScript, BudgetIsTheLastScriptFramePlusSixtyThenTheManagerCloses)
{
    TempDir t;
    WriteText(t.file("script.txt"), "@5 shot five\n");
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimLogger"), "--script", t.file("script.txt"),
                                "--out", t.file("out")});
    EXPECT_EQ(0, r.exitCode) << r.output;
    ASSERT_TRUE(r.hasRun);
    EXPECT_EQ(65, r.run["frames"].asInt());
    EXPECT_EQ("frames", r.run["closedBy"].asString());
    EXPECT_EQ(1, r.run["exitCause"].asInt());
    EXPECT_TRUE(Exists(t.file("out/five.png")));
    EXPECT_TRUE(Exists(t.file("out/final.png")));
    // Frame 65 ends at round(65 * 1000 / 60) = 1083 ms. The last update and the exit share that
    // time, since no further frame begins.
    EXPECT_TRUE(HasLinesInOrder(r.output, {"1083: update", "1083: exit cause 1"}));
}

TEST(DevsimScript, FrameRateSetsTheClockSteps)
{
    TempDir t;
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimLogger"), "--fps", "30", "--frames", "3",
                                "--out", t.file("out")});
    EXPECT_EQ(0, r.exitCode) << r.output;
    // Each time is worked out from the frame number and then rounded: 33, 67, 100. Adding a fixed
    // 33 ms per frame would drift to 66 and 99.
    EXPECT_TRUE(HasLinesInOrder(r.output, {"0: enter", "33: update", "67: update", "100: update"}));
    ASSERT_TRUE(r.hasRun);
    EXPECT_EQ(3, r.run["frames"].asInt());
}

struct DeviceCase {
    // Also becomes part of the test's name, so it may hold no spaces or punctuation.
    const char* name;
    std::vector<std::string> options;
    // Expected in this order; "$DEVICE" stands for the device folder, whose path is known only
    // once the test runs.
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument type and uses it to show a case by name instead of as raw
// bytes.
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

class DevsimDevice : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DevsimDevice, SettingsReachThePlugin)
{
    TempDir t;
    // mkdir makes one level at a time, so the device folder comes before the title folder in it.
    // The title folder must exist because device.json names it, and a missing one is refused.
    mkdir(t.file("device").c_str(), 0777);
    mkdir(t.file("device/MyTitle").c_str(), 0777);
    WriteText(t.file("device/device.json"),
              "{\"locale\": \"en-gb\", \"player\": 1, \"platformType\": 3,\n"
              " \"titles\": {\"DevsimLogger\": {\"path\": \"MyTitle\", \"packageId\": \"pkg.logger\"}}}\n");
    std::vector<std::string> args = {"--app", Fixture("DevsimLogger"), "--device", t.file("device"),
                                     "--frames", "1", "--out", t.file("out")};
    for (const std::string& o : GetParam().options) args.push_back(o);
    DevsimResult r = RunDevsim(args);
    EXPECT_EQ(0, r.exitCode) << r.output;
    std::vector<std::string> lines;
    for (std::string l : GetParam().lines) {
        size_t at = l.find("$DEVICE");
        // 7 is the length of "$DEVICE". One replacement is enough, as no expected line holds it
        // twice.
        if (at != std::string::npos) l.replace(at, 7, t.path() + "/device");
        lines.push_back(l);
    }
    EXPECT_TRUE(HasLinesInOrder(r.output, lines));
}

// The first case takes every setting from device.json. The second overrides locale, player,
// platform and orientation on the command line, while the package id, for which it gives no
// option, still comes from the file.
INSTANTIATE_TEST_SUITE_P(
    Options, DevsimDevice,
    ::testing::Values(
        DeviceCase{"FromDeviceJson", {},
                   {"enter: locale en-gb player 1 platform 3 package pkg.logger",
                    "enter: title $DEVICE/MyTitle/", "enter: accelerometer present orientation 0"}},
        DeviceCase{"CommandLineWins",
                   {"--locale", "en-au", "--player", "2", "--platform-type", "5", "--orientation", "2",
                    "--no-accelerometer"},
                   {"enter: locale en-au player 2 platform 5 package pkg.logger",
                    "enter: accelerometer absent orientation 2"}}),
    [](const ::testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

// A plug-in that device.json does not list gets its name from its file: libDevsimLogger.so becomes
// DevsimLogger, used both as the package id and as the folder under Titles.
TEST(DevsimRun, UnlistedTitleLivesUnderTitlesWithItsStem)
{
    TempDir t;
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimLogger"), "--frames", "1", "--out", t.file("out")});
    EXPECT_EQ(0, r.exitCode) << r.output;
    EXPECT_TRUE(HasLinesInOrder(r.output, {"enter: locale en-us player 0 platform 4 package DevsimLogger"}));
    // On the scratch copy of the bundled device, in the output folder while the run lasts.
    EXPECT_TRUE(HasLinesInOrder(r.output, {"enter: title " + t.file("out") + "/.devsim-device/Titles/DevsimLogger/"}));
    // The scratch copy is removed at the end of the run, so the title path printed above no longer
    // exists by now.
    EXPECT_FALSE(Exists(t.file("out/.devsim-device")));
}

TEST(DevsimRun, CopiedSampleDeviceKeepsItsTitlesAndTakesNewOnes)
{
    TempDir t;
    std::string device = CopySampleDevice(t.file("device"));
    ASSERT_FALSE(device.empty());
    ASSERT_TRUE(SetDeviceTitle(device, "DevsimLogger", t.file("logger-title"), "pkg.logger"));
    // SetDeviceTitle was already called with this path; the folder itself has to exist by the time
    // the simulator starts.
    mkdir(t.file("logger-title").c_str(), 0777);
    KRT::Value settings;
    // The device path already ends in a slash, so file names are added to it directly.
    ASSERT_TRUE(KRT::Value::parse(ReadText(device + "device.json"), settings));
    // The entry that came with the sample device must still be there after another title was
    // added.
    EXPECT_EQ("Titles/GalleryWidget/", settings["titles"]["App"]["path"].asString());
    EXPECT_EQ("GalleryWidget", settings["titles"]["App"]["packageId"].asString());
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimLogger"), "--device", device, "--frames", "1",
                                "--out", t.file("out")});
    EXPECT_EQ(0, r.exitCode) << r.output;
    EXPECT_TRUE(HasLinesInOrder(r.output, {"enter: locale en-us player 0 platform 4 package pkg.logger",
                                           "enter: title " + t.file("logger-title") + "/"}));
    // The title's data folder of the player is there, as for an installed title.
    EXPECT_TRUE(Exists(device + "Data/Player0/pkg.logger"));
}

// The fixture throws in its third update. The exception is caught and reported with its text, and
// the application gets no exit call afterwards.
TEST(DevsimRun, ExceptionEndsTheRunWithoutFurtherCalls)
{
    TempDir t;
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimThrow"), "--out", t.file("out")});
    EXPECT_EQ(1, r.exitCode) << r.output;
    ASSERT_TRUE(r.hasRun);
    EXPECT_EQ("exception", r.run["result"].asString());
    EXPECT_EQ("broken at the third update", r.run["exception"]["message"].asString());
    EXPECT_EQ(3, r.run["exception"]["frame"].asInt());
    EXPECT_EQ("Update", r.run["exception"]["during"].asString());
    // The frame that threw does not count as run: 2 frames completed, while the exception names
    // frame 3.
    EXPECT_EQ(2, r.run["frames"].asInt());
    // An exception and a stop by signal are reported in separate fields, so this one stays null.
    EXPECT_TRUE(r.run["stopped"].isNull());
    EXPECT_EQ(std::string::npos, r.output.find("exit called"));
}

TEST(DevsimRun, AssertionStopIsReportedWithFrameAndPhase)
{
    TempDir t;
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimAbort"), "--out", t.file("out")});
    EXPECT_EQ(1, r.exitCode) << r.output;
    ASSERT_TRUE(r.hasRun);
    EXPECT_EQ("stopped", r.run["result"].asString());
    EXPECT_EQ("SIGABRT", r.run["stopped"]["signal"].asString());
    EXPECT_EQ(2, r.run["stopped"]["frame"].asInt());
    EXPECT_EQ("Update", r.run["stopped"]["during"].asString());
    // The assertion fails on frame 2, so just one frame was completed.
    EXPECT_EQ(1, r.run["frames"].asInt());
    EXPECT_NE(std::string::npos,
              r.output.find("tests/devsim/fixtures/DevsimAbort.cpp:12: virtual void {anonymous}::AbortApp::Update(): "
                            "Assertion `mFrames != 2' failed."));
}

// The fixture never returns from its second update. The report must still name that frame and
// call, although the plug-in had no chance to say anything itself.
TEST(DevsimRun, HungPluginIsKilledAtTheTimeout)
{
    TempDir t;
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimHang"), "--timeout", "1", "--out", t.file("out")});
    EXPECT_EQ(1, r.exitCode) << r.output;
    ASSERT_TRUE(r.hasRun);
    EXPECT_EQ("timeout", r.run["result"].asString());
    EXPECT_EQ(2, r.run["stopped"]["frame"].asInt());
    EXPECT_EQ("Update", r.run["stopped"]["during"].asString());
}

// The plug-in adds its answer to the parameter object it was given, so the file holds the new
// members next to the untouched question and keep.
TEST(DevsimRun, AnswerWrittenInExitComesBackInAnswerJson)
{
    TempDir t;
    WriteText(t.file("params.json"), "{\"question\": \"why\", \"keep\": [1, 2]}");
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimAnswer"), "--params", t.file("params.json"),
                                "--out", t.file("out")});
    EXPECT_EQ(0, r.exitCode) << r.output;
    KRT::Value answer;
    ASSERT_TRUE(KRT::Value::parse(ReadText(t.file("out/answer.json")), answer));
    EXPECT_EQ("why!", answer["answer"].asString());
    EXPECT_EQ(2, answer["frames"].asInt());
    EXPECT_EQ("why", answer["question"].asString());
    EXPECT_EQ(2u, answer["keep"].size());
}

TEST(DevsimRun, TutorialTextBecomesTheStartRecord)
{
    // Four whole numbers come first and the remaining text is taken as it is. The second case has
    // leading spaces, a negative number and no text, which gives empty brackets.
    const struct { const char* text; const char* line; } cases[] = {
        {"3 12 5 17 type=MF.2.2&operand1=12", "record 3 12 5 17 [type=MF.2.2&operand1=12]"},
        {"  4 -1 2 3", "record 4 -1 2 3 []"},
    };
    for (const auto& c : cases) {
        TempDir t;
        DevsimResult r = RunDevsim({"--app", Fixture("DevsimRecord"), "--tutorial", c.text, "--out", t.file("out")});
        EXPECT_EQ(0, r.exitCode) << r.output;
        EXPECT_EQ(1, Count(r.output, c.line)) << r.output;
    }
    TempDir t;
    // Without --tutorial the plug-in is told that there is no record, rather than being given one
    // filled with zeros.
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimRecord"), "--out", t.file("out")});
    EXPECT_EQ(1, Count(r.output, "no record")) << r.output;
}

struct BadCase {
    std::vector<std::string> args;   // "$APP", "$DIR" are replaced
    // Searched for anywhere in the output, so a telling part of the message is enough. "$DIR" is
    // replaced here as well.
    const char* message;
};

// Readable test names: the expected message, letters and digits only.
std::string Words(const std::string& text)
{
    // "(on or off)" becomes "on or off": the first bracket adds nothing because the result is
    // still empty, and the last one leaves a space that is removed at the end. Several signs in a
    // row give a single space.
    std::string out;
    for (char c : text) {
        // isalnum is undefined for negative values, and a plain char may be negative; hence the
        // cast.
        bool keep = isalnum(static_cast<unsigned char>(c));
        if (keep) out += c;
        else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}
void PrintTo(const BadCase& c, std::ostream* os) { *os << Words(c.message); }

class DevsimBadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(DevsimBadInput, ExitsWithTwoAndNamesTheProblem)
{
    TempDir t;
    // Every case gets the same set of files, whether it uses them or not, so a case is nothing
    // more than arguments and a message.
    WriteText(t.file("good.json"), "{}");
    WriteText(t.file("malformed.json"), "{\"a\": ");
    WriteText(t.file("text.so"), "not a shared library\n");
    mkdir(t.file("baddevice").c_str(), 0777);
    WriteText(t.file("baddevice/device.json"), "{\"locale\": 5}");
    mkdir(t.file("notitle").c_str(), 0777);
    // Names a title folder that is deliberately not created.
    WriteText(t.file("notitle/device.json"), "{\"titles\": {\"DevsimLogger\": {\"path\": \"Gone\"}}}");
    auto expand = [&](std::string a) {
        if (a == "$APP") a = Fixture("DevsimLogger");
        // Goes on until no "$DIR" is left, as an argument or a message may hold several. "$APP",
        // by contrast, must be the whole argument.
        for (size_t at; (at = a.find("$DIR")) != std::string::npos;) a.replace(at, 4, t.path());
        return a;
    };
    // The output option comes first so that a case's own arguments end the command line. The case
    // with a lone --app depends on it: an option behind it could be taken for its value.
    std::vector<std::string> args = {"--out", t.file("out")};
    for (const std::string& a : GetParam().args) args.push_back(expand(a));
    DevsimResult r = RunDevsim(args);
    EXPECT_EQ(2, r.exitCode) << r.output;
    EXPECT_NE(std::string::npos, r.output.find(expand(GetParam().message))) << r.output;
    // Bad input is refused before anything runs, so there is no run.json to read.
    EXPECT_FALSE(r.hasRun);
    EXPECT_EQ(std::string::npos, r.output.find(": enter")) << "the plug-in must not have run";
}

// The malformed JSON is six characters long, which puts the error in column 7. text.so exists but
// is too short for the system's loader, while the last case names a real library that loads and
// merely lacks the entry point.
INSTANTIATE_TEST_SUITE_P(
    Options, DevsimBadInput,
    ::testing::Values(
        BadCase{{}, "devsim: missing --app PLUGIN.so"},
        BadCase{{"--app"}, "devsim: option --app needs a value"},
        BadCase{{"--app", "$APP", "--bogus"}, "devsim: unknown option '--bogus'"},
        BadCase{{"--app", "$DIR/none.so"}, "no such plug-in file"},
        BadCase{{"--app", "$APP", "--frames", "x"}, "devsim: option --frames: bad value 'x'"},
        BadCase{{"--app", "$APP", "--fps", "0"}, "devsim: option --fps: bad value '0'"},
        BadCase{{"--app", "$APP", "--orientation", "4"}, "devsim: option --orientation: bad value '4'"},
        BadCase{{"--app", "$APP", "--timeout", "-3"}, "devsim: option --timeout: bad value '-3'"},
        BadCase{{"--app", "$APP", "--pool-limit", "maybe"}, "(on or off)"},
        BadCase{{"--app", "$APP", "--params", "$DIR/none.json"}, "--params $DIR/none.json: cannot be read"},
        BadCase{{"--app", "$APP", "--params", "$DIR/malformed.json"},
                "--params $DIR/malformed.json: Line 1, Column 7: Syntax error"},
        BadCase{{"--app", "$APP", "--params", "$DIR/good.json", "--tutorial", "1 2 3 4"}, "exclude each other"},
        BadCase{{"--app", "$APP", "--tutorial", "1 2 x 4"}, "must be TYPE OP1 OP2 RESULT"},
        BadCase{{"--app", "$APP", "--script", "$DIR/none.txt"}, "--script $DIR/none.txt: cannot be read"},
        BadCase{{"--app", "$APP", "--device", "$DIR/nodevice"}, "nodevice/ does not exist"},
        BadCase{{"--app", "$APP", "--device", "$DIR/baddevice"}, "device.json: \"locale\" must be a text"},
        BadCase{{"--app", "$APP", "--device", "$DIR/notitle"},
                "devsim: --device $DIR/notitle/: the title folder $DIR/notitle/Gone/ of DevsimLogger "
                "(device.json \"titles\") does not exist"},
        BadCase{{"--app", "$DIR/text.so"}, "devsim: cannot load $DIR/text.so: file too short"},
        BadCase{{"--app", FIXTURE_DIR "/libOndraPlatform.so"}, "does not export CreateApp"}));

struct ScriptCase {
    const char* text;
    const char* message;   // after "<script>:"
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << Words(c.message); }

class DevsimBadScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(DevsimBadScript, NamesTheLineAndRunsNothing)
{
    TempDir t;
    WriteText(t.file("script.txt"), GetParam().text);
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimLogger"), "--script", t.file("script.txt"),
                                "--out", t.file("out")});
    EXPECT_EQ(2, r.exitCode) << r.output;
    // The message begins with the number of the faulty line, so this checks the script's path, the
    // line and the reason in one piece.
    EXPECT_NE(std::string::npos, r.output.find(t.file("script.txt") + ":" + GetParam().message)) << r.output;
    EXPECT_EQ(std::string::npos, r.output.find(": enter")) << "the plug-in must not have run";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DevsimBadScript,
    ::testing::Values(
        ScriptCase{"@1 jump\n", "1: unknown command 'jump'"},
        ScriptCase{"\n# comment\n@x tap 1 2\n", "3: bad frame number 'x' (frames count from 1)"},
        ScriptCase{"@0 tap 1 2\n", "1: bad frame number '0'"},
        ScriptCase{"tap 1 2\n", "1: a command line starts with @FRAME"},
        ScriptCase{"@2 resume\n@3\n", "2: missing command after @3"},
        ScriptCase{"@3 tap 1\n", "1: 'tap' expects X Y"},
        ScriptCase{"@3 move 1 y\n", "1: bad coordinate 'y'"},
        ScriptCase{"@3 down 1 40000\n", "1: bad coordinate '40000'"},
        ScriptCase{"@3 key jump\n", "1: unknown key 'jump'"},
        ScriptCase{"@3 press\n", "1: 'press' expects a key name"},
        ScriptCase{"@3 orientation 4\n", "1: bad orientation '4' (0-3)"},
        ScriptCase{"@3 power off\n", "1: bad power state 'off' (down or up)"},
        ScriptCase{"@3 shot ../x\n", "1: bad shot name '../x'"},
        ScriptCase{"@3 quit now\n", "1: 'quit' expects no arguments"},
        ScriptCase{"@3 tap 320 10\n", "1: (320, 10) is outside the panel (0-319, 0-239 in orientation 0)"},
        ScriptCase{"@3 down 5 -1\n", "1: (5, -1) is outside the panel"},
        ScriptCase{"@3 move 10 240\n", "1: (10, 240) is outside the panel"},
        // Turned, the panel is 240 wide and 320 high from the orientation's frame on.
        ScriptCase{"@3 tap 300 10\n@2 orientation 1\n", "1: (300, 10) is outside the panel (0-239, 0-319 in orientation 1)"},
        ScriptCase{"@2 shot a\n@4 shot a\n", "2: shot name 'a' is already used on line 1"},
        ScriptCase{"@2 shot final\n", "1: shot name 'final' is taken"},
        ScriptCase{"\xEF\xBB\xBF@1 jump\n", "1: unknown command 'jump'"}));

// Accepted, with a warning: the run goes on and its exit status is unchanged.
struct WarningCase {
    // Used as the test's name by the generator at the end of the list below, so letters and digits
    // only.
    const char* name;
    const char* params;        // --params content, or null
    const char* deviceJson;    // device.json of a device folder, or null
    const char* warning;       // "$DIR" is replaced
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

class DevsimWarning : public ::testing::TestWithParam<WarningCase> {};

TEST_P(DevsimWarning, IsPrintedAndTheRunGoesOn)
{
    TempDir t;
    std::vector<std::string> args = {"--app", Fixture("DevsimLogger"), "--frames", "2", "--out", t.file("out")};
    // A null leaves the option out altogether, which is not the same as passing an empty file.
    if (GetParam().params) {
        WriteText(t.file("params.json"), GetParam().params);
        args.insert(args.end(), {"--params", t.file("params.json")});
    }
    // The folders are made from the outside in. Titles/Logger is there for the case that lists a
    // title, which would otherwise be refused for a missing folder.
    if (GetParam().deviceJson) {
        mkdir(t.file("device").c_str(), 0777);
        mkdir(t.file("device/Titles").c_str(), 0777);
        mkdir(t.file("device/Titles/Logger").c_str(), 0777);
        WriteText(t.file("device/device.json"), GetParam().deviceJson);
        args.insert(args.end(), {"--device", t.file("device")});
    }
    DevsimResult r = RunDevsim(args);
    EXPECT_EQ(0, r.exitCode) << r.output;
    EXPECT_TRUE(r.hasRun);
    std::string warning = GetParam().warning;
    size_t at = warning.find("$DIR");
    if (at != std::string::npos) warning.replace(at, 4, t.path());
    // Counted as a whole line: the warning must appear once and with nothing added to it.
    EXPECT_EQ(1, Count(r.output, warning)) << r.output;
}

// An array and a number are valid JSON but not objects. In the last case the key differs from
// packageId in one capital letter, so key names are matched by case.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DevsimWarning,
    ::testing::Values(
        WarningCase{"ParamsArray", "[1, 2]", nullptr,
                    "devsim: warning: --params $DIR/params.json: not a JSON object (a plug-in reads its "
                    "parameters from an object)"},
        WarningCase{"ParamsNumber", "7", nullptr,
                    "devsim: warning: --params $DIR/params.json: not a JSON object (a plug-in reads its "
                    "parameters from an object)"},
        WarningCase{"DeviceKeyTypo", nullptr, "{\"playr\": 1}",
                    "devsim: warning: $DIR/device/device.json: unknown key \"playr\" (ignored)"},
        WarningCase{"TitleKeyTypo", nullptr,
                    "{\"titles\": {\"DevsimLogger\": {\"path\": \"Titles/Logger\", \"packageID\": \"x\"}}}",
                    "devsim: warning: $DIR/device/device.json: unknown key \"titles.DevsimLogger.packageID\" (ignored)"}),
    [](const ::testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

TEST(DevsimScript, ByteOrderMarkAtTheStartIsSkipped)
{
    TempDir t;
    // The three mark bytes stand directly before the first @, where they would otherwise be read
    // as part of the command line. In the literal, the last hex escape ends there because @ is no
    // hex digit.
    DevsimResult r = RunLoggerScript(t, "\xEF\xBB\xBF@1 key confirm\n@2 shot one\n", "2");
    EXPECT_EQ(0, r.exitCode) << r.output;
    EXPECT_TRUE(HasLinesInOrder(r.output, {"17: buttons 0x10"}));
    EXPECT_TRUE(Exists(t.file("out/one.png")));
}

TEST(DevsimScript, CommandsThatNeverRanAreListedAndAMissingShotFailsTheRun)
{
    struct Case {
        const char* name;
        const char* script;
        // 1 when a shot is among the commands that never ran, otherwise 0.
        int exitCode;
        // The script line and the command as written, without its @FRAME part.
        std::vector<std::pair<int, std::string>> notRun;
    };
    const Case cases[] = {
        // The application pops at frame 3: later commands never run.
        {"after the pop", "@2 shot early\n@5 key confirm\n@9 shot late\n", 1,
         {{2, "key confirm"}, {3, "shot late"}}},
        // quit ends the frame: what follows it in file order, and the frame's shots, never run.
        {"after quit", "@2 quit\n@2 tap 1 1\n@2 shot same-frame\n", 1, {{2, "tap 1 1"}, {3, "shot same-frame"}}},
        // Only commands that are not shots: the run's exit status stays 0.
        {"no shot", "@2 shot early\n@6 power down\n", 0, {{2, "power down"}}},
    };
    for (const Case& c : cases) {
        // Names the case in each failure message, since the checks below are the same for all
        // three.
        SCOPED_TRACE(c.name);
        TempDir t;
        WriteText(t.file("params.json"), "{\"popAfter\": 3}");
        WriteText(t.file("script.txt"), c.script);
        DevsimResult r = RunDevsim({"--app", Fixture("DevsimFill"), "--params", t.file("params.json"),
                                    "--script", t.file("script.txt"), "--out", t.file("out")});
        EXPECT_EQ(c.exitCode, r.exitCode) << r.output;
        ASSERT_TRUE(r.hasRun) << r.output;
        // The plug-in itself did nothing wrong, so the result stays ok even where the exit status
        // is 1. A missing shot shows in the status and in notRun.
        EXPECT_EQ("ok", r.run["result"].asString());
        const KRT::Value& notRun = r.run["notRun"];
        // Must hold before the loop, which reads notRun by the positions of the expected list.
        ASSERT_EQ(c.notRun.size(), notRun.size()) << r.run.toStyledString();
        for (size_t i = 0; i < c.notRun.size(); ++i) {
            EXPECT_EQ(c.notRun[i].first, notRun[static_cast<unsigned>(i)]["line"].asInt());
            EXPECT_EQ(c.notRun[i].second, notRun[static_cast<unsigned>(i)]["command"].asString());
        }
        // The run's other outputs are there all the same.
        EXPECT_TRUE(Exists(t.file("out/final.png")));
        EXPECT_TRUE(Exists(t.file("out/answer.json")));
    }
}

TEST(DevsimScript, RunJsonGivesTheClockOfEveryCommandAndAtTheEnd)
{
    TempDir t;
    WriteText(t.file("script.txt"), "@3 key up\n@1 shot first\n@3 shot third\n");
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimLogger"), "--fps", "30", "--script",
                                t.file("script.txt"), "--frames", "4", "--out", t.file("out")});
    EXPECT_EQ(0, r.exitCode) << r.output;
    ASSERT_TRUE(r.hasRun);
    const KRT::Value& ran = r.run["commands"];
    // The key command also releases its button on the following frame, but it is listed once, on
    // the frame it names.
    ASSERT_EQ(3u, ran.size()) << r.run.toStyledString();
    // In the order they ran (by frame, file order within a frame), with their frame's clock.
    const struct { int line, frame, clockMs; const char* command; } want[] = {
        {2, 1, 33, "shot first"}, {1, 3, 100, "key up"}, {3, 3, 100, "shot third"}};
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(want[i].line, ran[i]["line"].asInt());
        EXPECT_EQ(want[i].frame, ran[i]["frame"].asInt());
        EXPECT_EQ(want[i].clockMs, ran[i]["clockMs"].asInt());
        EXPECT_EQ(want[i].command, ran[i]["command"].asString());
    }
    EXPECT_EQ(0u, r.run["notRun"].size());
    // Four frames at 30 per second end at round(4 * 1000 / 30) = 133 ms.
    EXPECT_EQ(133, r.run["clockMs"].asInt());
}

TEST(DevsimScript, SleepsOfThePluginAddToTheFrameSteps)
{
    TempDir t;
    // The fixture sleeps 5 ms in each update and closes itself on frame 10. The sleep moves the
    // simulated clock.
    WriteText(t.file("params.json"), "{\"popAfter\": 10, \"sleepMs\": 5}");
    WriteText(t.file("script.txt"), "@1 shot one\n@4 shot four\n");
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimFill"), "--params", t.file("params.json"), "--script",
                                t.file("script.txt"), "--out", t.file("out")});
    EXPECT_EQ(0, r.exitCode) << r.output;
    ASSERT_TRUE(r.hasRun);
    const KRT::Value& ran = r.run["commands"];
    ASSERT_EQ(2u, ran.size()) << r.run.toStyledString();
    // Frame n starts at round(n * 1000 / 60) plus the 5 ms slept in each earlier Update.
    const unsigned first = 0, second = 1;
    // No update has run before the first frame's commands, so no sleep is included yet.
    EXPECT_EQ(17, ran[first]["clockMs"].asInt());
    // Three updates came before frame 4: 67 + 15 = 82 ms.
    EXPECT_EQ(67 + 3 * 5, ran[second]["clockMs"].asInt());
    // At the end all ten updates have slept: 167 + 50 = 217 ms.
    EXPECT_EQ(167 + 10 * 5, r.run["clockMs"].asInt());
}

// The scratch copy normally lies in the output folder. Here that would place it within the very
// tree being copied, so it has to go somewhere else.
TEST(DevsimRun, OutputFolderInsideTheDeviceGetsTheScratchCopyElsewhere)
{
    TempDir t;
    mkdir(t.file("device").c_str(), 0777);
    WriteText(t.file("device/device.json"), "{}");
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimLogger"), "--device", t.file("device"), "--frames",
                                "1", "--out", t.file("device/out")}, false);
    EXPECT_EQ(0, r.exitCode) << r.output;
    EXPECT_EQ(std::string::npos, r.output.find("/.devsim-device/")) << r.output;
    // The title path that the logger prints reveals where the copy was made; this name belongs to
    // the other location.
    EXPECT_NE(std::string::npos, r.output.find("/devsim-device-")) << r.output;
    EXPECT_FALSE(Exists(t.file("device/Titles"))) << "the device folder itself is left as it was";
}

TEST(DevsimRun, OutputFolderIsClearedOfAnEarlierRunsFilesOnly)
{
    TempDir t;
    mkdir(t.file("out").c_str(), 0777);
    // Names that a run writes itself, plus a picture from some earlier script. Each gets a content
    // that a real run would not produce, so that leftovers can be recognised.
    for (const char* stale : {"old-shot.png", "audio.log", "audio.wav", "sequencer.log", "activity.log",
                              "answer.json", "run.json"})
        WriteText(t.file(std::string("out/") + stale), "stale");
    // Not a file that a run makes, so it has to survive the clearing.
    WriteText(t.file("out/notes.txt"), "mine");
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimLogger"), "--frames", "1", "--out", t.file("out")});
    EXPECT_EQ(0, r.exitCode) << r.output;
    // Gone, or written anew by this run's recorders.
    for (const char* stale : {"old-shot.png", "audio.log", "audio.wav", "sequencer.log", "activity.log",
                              "answer.json"})
        EXPECT_NE("stale", ReadText(t.file(std::string("out/") + stale))) << stale;
    // This run takes no shot of that name, so the old picture must be gone and not just replaced.
    EXPECT_FALSE(Exists(t.file("out/old-shot.png")));
    EXPECT_EQ("mine", ReadText(t.file("out/notes.txt")));
    EXPECT_NE("stale", ReadText(t.file("out/run.json")));
}

TEST(DevsimRun, SummaryIsTheLastLineAfterThePluginsOutput)
{
    TempDir t;
    WriteText(t.file("params.json"), "{\"popAfter\": 3}");
    DevsimResult r = RunDevsim({"--app", Fixture("DevsimLogger"), "--frames", "2", "--out", t.file("out")});
    EXPECT_EQ(0, r.exitCode) << r.output;
    std::vector<std::string> lines = Lines(r.output);
    // The call to back() below needs at least one line.
    ASSERT_FALSE(lines.empty());
    // The summary has to come after whatever the plug-in printed, so that the last line always
    // tells the outcome.
    EXPECT_EQ("devsim: ok: 2 frames, closed by frames", lines.back()) << r.output;
    // Standard output and standard error are one pipe here: the summary comes once.
    EXPECT_EQ(1, Count(r.output, lines.back()));
}

// Every file of a tree with its size and modification time, to see that nothing changed.
void Snapshot(const std::string& dir, const std::string& rel, std::vector<std::string>& out)
{
    DIR* d = opendir((dir + rel).c_str());
    // A folder that cannot be opened adds no entries and is not reported as an error.
    if (!d) return;
    std::vector<std::string> names;
    while (struct dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
    // readdir promises no order; without sorting, two snapshots of the same tree could differ.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        struct stat st;
        std::string path = rel + "/" + n;
        // lstat looks at a link itself and not at its target, so linked folders are not entered
        // and a link back up the tree cannot cause an endless descent.
        if (lstat((dir + path).c_str(), &st) != 0) continue;
        // An entry looks like "/a.jpg 1200 1700000000.5", with the path relative to the starting
        // folder. The space after the path matters: the photo count further down searches for
        // ".jpg " with it. Folders get an entry too, so their changed times show files added or
        // removed.
        out.push_back(path + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) +
                      "." + std::to_string(st.st_mtim.tv_nsec));
        if (S_ISDIR(st.st_mode)) Snapshot(dir, path, out);
    }
}

// Starts with an empty relative path, so the entries begin with a slash and do not contain the
// folder's own location.
std::vector<std::string> Snapshot(const std::string& dir)
{
    std::vector<std::string> out;
    Snapshot(dir, "", out);
    return out;
}

// Runs the same deleting script against the bundled device, a copy of it, and that copy with
// --in-place. The last run has to come at the end, because it is the one that changes its device.
TEST(DevsimDeviceFolder, DeletingScriptLeavesTheGivenDeviceAsItWasUnlessInPlace)
{
    // This test needs the real gallery plug-in, which may not have been built along with the
    // fixtures.
    if (!Exists(Fixture("App"))) GTEST_SKIP() << "the gallery plug-in is not built";
    TempDir t;
    const std::string bundled = PROJECT_ROOT "/sim/device";
    auto photos = [](const std::string& device) {
        size_t n = 0;
        // Counts pictures directly in the folder: the search for a slash starts at 1 to pass over
        // the leading one, so "/a.jpg 1200 5.0" counts and "/sub/a.jpg 1200 5.0" does not.
        for (const std::string& f : Snapshot(device + "/Data/Shared/Photos"))
            n += f.find('/', 1) == std::string::npos &&
                 (f.find(".jpg ") != std::string::npos || f.find(".png ") != std::string::npos);
        return n;
    };
    WriteText(t.file("photos.json"), "{\"gallerymode\": 0, \"selectmode\": 1}");
    const std::string script = PROJECT_ROOT "/tests/scenarios/gallery/delete.txt";
    // Each run gets its own output folder, so that the pictures of an earlier run stay available
    // for comparison.
    auto run = [&](const std::string& out, std::vector<std::string> extra) {
        std::vector<std::string> args = {"--app", Fixture("App"), "--params", t.file("photos.json"),
                                         "--script", script, "--out", t.file(out)};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunDevsim(args, false);
    };

    // The bundled device, by default.
    const std::vector<std::string> before = Snapshot(bundled);
    DevsimResult r = run("out-bundled", {});
    EXPECT_EQ(0, r.exitCode) << r.output;
    // Shows that the script got as far as its last picture; an unchanged device would mean little
    // if nothing had been deleted in the run.
    EXPECT_TRUE(Exists(t.file("out-bundled/after.png")));
    EXPECT_EQ(before, Snapshot(bundled));

    // A plain copy of it (as cp -r makes) runs as it is, and stays as it was.
    ASSERT_TRUE(CopyTree(bundled, t.file("copy")));
    // Taken from the copy itself and not compared with the bundled device, since copying may give
    // the files new modification times.
    const std::vector<std::string> copied = Snapshot(t.file("copy"));
    r = run("out-copy", {"--device", t.file("copy")});
    EXPECT_EQ(0, r.exitCode) << r.output;
    // The picture from the first run serves as the reference here: both devices must lead to the
    // same screen.
    EXPECT_TRUE(MatchesReference(t.file("out-copy/after.png"), t.file("out-bundled/after.png")));
    EXPECT_EQ(copied, Snapshot(t.file("copy")));

    // --in-place: the deletion reaches the device folder itself.
    const size_t count = photos(t.file("copy"));
    r = run("out-inplace", {"--device", t.file("copy"), "--in-place"});
    EXPECT_EQ(0, r.exitCode) << r.output;
    // The script deletes two photos, and now they are missing from the given folder itself.
    EXPECT_EQ(count - 2, photos(t.file("copy")));
}

} // namespace
