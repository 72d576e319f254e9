// Activity logging: scope nesting and cascading exits, the records and which log each goes to,
// the echo lines, null texts, badges, the 16-bit times, invalid meta information and failed
// appends.
#include "BaseFramework/VuLogging.h"
#include "HostControl.h"
#include "KRT/PlayerProfile.h"
#include "TutorialHost.h"
#include "Devsim.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits at line feeds. A final line feed adds no empty entry, so "a\nb\n" gives two lines, and an
// empty text gives none.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Gives each test its own copy of the sample device and a title folder with complete meta
// information. GoogleTest builds a new fixture object for each test, so log starts with no scope
// open.
class VuLoggingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests work on a copy because some of them damage the device's files, such as the
        // profile and the log.
        mDevice = CopySampleDevice(mDir.file("device"));
        ASSERT_FALSE(mDevice.empty());
        mTitle = mDir.file("title") + "/";
        ASSERT_EQ(0, mkdir(mTitle.c_str(), 0755));
        // These values come back in the expected TitleStart records as productID 77, partNumber
        // PN-7 and version 2.1. Changing one here means changing those texts too.
        ASSERT_TRUE(WriteText(mTitle + "meta.json",
                              R"({"ProductID": 77, "PartNumber": "PN-7", "PackageVersion": "2.1",
                                  "PackageID": "LogTitle"})"));
        host::DeviceOptions options;
        options.deviceDir = mDevice;
        options.titlePath = mTitle;
        options.packageId = "LogTitle";
        options.appStem = "LogTitle";
        std::string error;
        ASSERT_TRUE(host::ConfigureDevice(options, &error)) << error;
        // Done once the device is configured, so that Records returns only what the test itself
        // logs and the clock starts from the same point each time.
        host::ClearActivityRecords();
        host::ResetClock();
    }
    void TearDown() override
    {
        // Undoes the global state this test leaves in the host. The default options replace the
        // scratch paths while the folder object mDir still exists, as members are destroyed after
        // TearDown.
        host::ClearActivityRecords();
        std::string error;
        host::ConfigureDevice(host::DeviceOptions(), &error);
    }
    // The records of the run without their clock times: "<log> <text>".
    std::vector<std::string> Records()
    {
        std::vector<std::string> out;
        for (const std::string& line : host::ActivityRecords()) {
            // The first colon ends the clock time; later ones belong to the text, as in "id: g".
            // If a line has no colon, find gives npos, npos + 1 wraps to 0 and the whole line is
            // kept.
            size_t colon = line.find(':');
            out.push_back(line.substr(colon + 1));
        }
        return out;
    }
    // Runs f and returns the lines it printed to the console. GoogleTest allows only one capture
    // of stdout at a time, so f must not start one or call Echo itself.
    template <class F>
    std::vector<std::string> Echo(F f)
    {
        testing::internal::CaptureStdout();
        f();
        return Lines(testing::internal::GetCapturedStdout());
    }

    TempDir mDir;
    std::string mDevice;
    std::string mTitle;
    VuLogging log;
};

typedef std::vector<std::string> Texts;

// Each case states the same calls twice: as records, with the log they go to in front, and as echo
// lines, indented by one tab per scope level. TitleStart echoes without its details, unlike its
// record. In the case of two title starts, the open game is closed before the first title gets its
// exit.
TEST_F(VuLoggingTest, ScopesNestAndExitsCascade)
{
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // the logger as their argument.
        void (*run)(VuLogging&);
        Texts records;
        Texts echo;
    } cases[] = {
        {"a game start before the title does nothing",
         [](VuLogging& l) { l.logGameStart("g"); l.logGameAreaStart("a"); l.logActivityStart("x", "m", "1"); },
         {}, {}},
        {"title exit closes activity, area and game, innermost first",
         [](VuLogging& l) {
             // The reason 1 passed here goes to the title alone. The activity that is closed on
             // the way gets score 0 and reason 5.
             l.logTitleStart(); l.logGameStart("g"); l.logGameAreaStart("a");
             l.logActivityStart("act", "m", "2"); l.logTitleExit((TitleExitReason)1);
         },
         {"title TitleStart productID: 77 partNumber: PN-7 version: 2.1 kind: 1",
          "title GameStart id: g", "title GameAreaStart id: a",
          "title ActivityStart activity: act mode: m level: 2",
          "title ActivityExit score: 0 reason: 5", "title GameAreaExit", "title GameExit",
          "title TitleExit reason: 1"},
         {"TitleStart", "\tGameStart id: g", "\t\tGameAreaStart id: a",
          "\t\t\tActivityStart activity: act mode: m level: 2",
          "\t\t\tActivityExit score: 0 reason: 5", "\t\tGameAreaExit", "\tGameExit",
          "TitleExit reason: 1"}},
        {"two activity starts give start, exit (0, 5), start; a game start closes the open game",
         [](VuLogging& l) {
             // The start of "two" closes only "one". The start of game "h" then closes activity,
             // area and game in that order, while the title stays open, so no second TitleStart is
             // recorded.
             l.logTitleStart(); l.logGameStart("g"); l.logGameAreaStart("a");
             l.logActivityStart("one", "m", "1"); l.logActivityStart("two", "m", "1");
             l.logGameStart("h");
         },
         {"title TitleStart productID: 77 partNumber: PN-7 version: 2.1 kind: 1",
          "title GameStart id: g", "title GameAreaStart id: a",
          "title ActivityStart activity: one mode: m level: 1",
          "title ActivityExit score: 0 reason: 5",
          "title ActivityStart activity: two mode: m level: 1",
          "title ActivityExit score: 0 reason: 5", "title GameAreaExit", "title GameExit",
          "title GameStart id: h"},
         {"TitleStart", "\tGameStart id: g", "\t\tGameAreaStart id: a",
          "\t\t\tActivityStart activity: one mode: m level: 1",
          "\t\t\tActivityExit score: 0 reason: 5",
          "\t\t\tActivityStart activity: two mode: m level: 1",
          "\t\t\tActivityExit score: 0 reason: 5", "\t\tGameAreaExit", "\tGameExit",
          "\tGameStart id: h"}},
        {"create-your-own goes to the manager's log and is closed with Unknown by its scopes",
         [](VuLogging& l) {
             l.logCyoStart("early", "s");   // no activity yet: nothing
             l.logTitleStart(); l.logGameStart("g"); l.logGameAreaStart("a");
             // Opens "c", which the next start closes with Unknown in both texts before "d" is
             // recorded. The activity exit does the same to "d" before writing its own record,
             // which keeps the score 9 and reason 2 given by the caller.
             l.logActivityStart("act", "m", "1"); l.logCyoStart("c", "s");
             l.logCyoStart("d", "t"); l.logActivityExit(9, (ActivityExitReason)2);
             l.logCyoExit("x", "y");        // none open: nothing
         },
         {"title TitleStart productID: 77 partNumber: PN-7 version: 2.1 kind: 1",
          "title GameStart id: g", "title GameAreaStart id: a",
          "title ActivityStart activity: act mode: m level: 1", "app CyoStart id: c sublevel: s",
          "app CyoExit id: Unknown sublevel: Unknown", "app CyoStart id: d sublevel: t",
          "app CyoExit id: Unknown sublevel: Unknown", "title ActivityExit score: 9 reason: 2"},
         {"TitleStart", "\tGameStart id: g", "\t\tGameAreaStart id: a",
          "\t\t\tActivityStart activity: act mode: m level: 1",
          "\t\t\t\tCyoStart id: c sublevel: s", "\t\t\t\tCyoExit id: Unknown sublevel: Unknown",
          "\t\t\t\tCyoStart id: d sublevel: t", "\t\t\t\tCyoExit id: Unknown sublevel: Unknown",
          "\t\t\tActivityExit score: 9 reason: 2"}},
        {"a second title start closes the first with reason 3",
         [](VuLogging& l) { l.logTitleStart(); l.logGameStart("g"); l.logTitleStart(); },
         {"title TitleStart productID: 77 partNumber: PN-7 version: 2.1 kind: 1",
          "title GameStart id: g", "title GameExit", "title TitleExit reason: 3",
          "title TitleStart productID: 77 partNumber: PN-7 version: 2.1 kind: 1"},
         {"TitleStart", "\tGameStart id: g", "\tGameExit", "TitleExit reason: 3", "TitleStart"}},
        {"levels, tutorials and hints need no scope and go to the manager's log",
         [](VuLogging& l) {
             // No title is open in this case, yet each call is recorded. The echo is indented by
             // four tabs all the same, so the depth is fixed for these calls and does not follow
             // the open scopes.
             l.logLevelUp("3"); l.logLevelDown("2"); l.logTutorialStart("MF_1_1");
             l.logTutorialExit(); l.logHintRequest(4, "p");
         },
         {"app LevelUp newLevel: 3", "app LevelDown newLevel: 2", "app TutorialStart id: MF_1_1",
          "app TutorialExit", "app HintRequest questionID: 4 params: p"},
         {"\t\t\t\tLevelUp newLevel: 3", "\t\t\t\tLevelDown newLevel: 2",
          "\t\t\t\tTutorialStart id: MF_1_1", "\t\t\t\tTutorialExit",
          "\t\t\t\tHintRequest questionID: 4 params: p"}},
    };
    for (const Case& c : cases) {
        // A new logger for each case, because a scope left open by one case would add exits to the
        // next. The records are kept by the host, outside the logger, so they are cleared
        // separately.
        VuLogging fresh;
        host::ClearActivityRecords();
        Texts echo = Echo([&] { c.run(fresh); });
        EXPECT_EQ(c.records, Records()) << c.what;
        EXPECT_EQ(c.echo, echo) << c.what;
    }
}

TEST_F(VuLoggingTest, AnswersRecordTheirKindAndTheShortTimes)
{
    Texts echo = Echo([&] {
        // The time 70000 does not fit in 16 bits. The timed wrong and semi-correct answers record
        // 70000 - 65536 = 4464, while the timed correct answer keeps 70000.
        for (int type = 0; type <= 7; ++type)
            log.logQuestion((AnswerType)type, 12, "p", "a", 70000);
    });
    Texts records = {
        "app CorrectAnswer questionID: 12 params: p answer: a",
        "app CorrectAnswerTimed questionID: 12 params: p answer: a time: 70000",
        "app WrongAnswer questionID: 12 params: p answer: a",
        "app WrongAnswerTimed questionID: 12 params: p answer: a time: 4464",
        "app SemiCorrectAnswer questionID: 12 params: p answer: a",
        "app SemiCorrectAnswerTimed questionID: 12 params: p answer: a time: 4464",
    };
    EXPECT_EQ(records, Records());   // types 6 and 7 record nothing
    // A fatal check, because the loop below indexes records with the size of echo.
    ASSERT_EQ(6u, echo.size());
    // The echo is the record without its log name: substr(4) drops "app " and four tabs take its
    // place.
    for (size_t i = 0; i < echo.size(); ++i)
        EXPECT_EQ("\t\t\t\t" + records[i].substr(4), echo[i]);
}

TEST_F(VuLoggingTest, NullTextsAreEmptyAndTheConsoleKeepsWorking)
{
    // Calls the logger with null for each text these methods take. The scopes are opened in order,
    // since an activity or a create-your-own start without its outer scopes would be ignored and
    // its nulls never used.
    Texts echo = Echo([&] {
        log.logTitleStart();
        log.logGameStart(nullptr);
        log.logGameAreaStart(nullptr);
        log.logActivityStart(nullptr, nullptr, nullptr);
        log.logCyoStart(nullptr, nullptr);
        log.logCyoExit(nullptr, nullptr);
        log.logLevelUp(nullptr);
        log.logHintRequest(1, nullptr);
        log.logQuestion(kAnswerWrong, 1, nullptr, nullptr, 0);
        log.logTutorialStart(nullptr);
    });
    // Streaming a null char pointer sets the bad bit of std::cout, and everything printed
    // afterwards would be lost. A good stream here means no null reached it.
    EXPECT_TRUE(std::cout.good());
    Texts expected = {"TitleStart", "\tGameStart id: ", "\t\tGameAreaStart id: ",
                      "\t\t\tActivityStart activity:  mode:  level: ",
                      "\t\t\t\tCyoStart id:  sublevel: ", "\t\t\t\tCyoExit id:  sublevel: ",
                      "\t\t\t\tLevelUp newLevel: ", "\t\t\t\tHintRequest questionID: 1 params: ",
                      "\t\t\t\tWrongAnswer questionID: 1 params:  answer: ",
                      "\t\t\t\tTutorialStart id: "};
    EXPECT_EQ(expected, echo);
    // One record for each of the ten calls, so a null text does not make a call drop its record.
    EXPECT_EQ(10u, Records().size());
}

TEST_F(VuLoggingTest, InvalidMetaInformationDropsTheTitleWithOneLine)
{
    // The file is replaced after the device was configured and the logger built, so it must be
    // read again when the title starts. Only ProductID is left in it.
    ASSERT_TRUE(WriteText(mTitle + "meta.json", R"({"ProductID": 77})"));
    // The title never opens, so the three calls after it print nothing, and the echo holds just
    // the one line about the file.
    Texts echo = Echo([&] {
        log.logTitleStart();
        log.logGameStart("g");
        log.logAchievementEarned(3);
        log.logTitleExit((TitleExitReason)0);
    });
    ASSERT_EQ(1u, echo.size());
    EXPECT_NE(std::string::npos, echo[0].find("not valid")) << echo[0];
    EXPECT_NE(std::string::npos, echo[0].find(mTitle + "meta.json")) << echo[0];
    EXPECT_TRUE(Records().empty());
    EXPECT_FALSE(log.isTitleOpen());
}

TEST_F(VuLoggingTest, BadgesNeedATitleAndAreSavedWithoutARecord)
{
    // mDevice already ends with a slash. Player0 is the profile that CPlayerProfile(0) opens
    // below.
    const std::string profile = mDevice + "Data/Player0/profile.json";
    // Without a title the badge is neither echoed nor saved. The empty text read back stands for a
    // profile that was not written.
    EXPECT_TRUE(Echo([&] { log.logAchievementEarned(5); }).empty());
    EXPECT_TRUE(ReadText(profile).empty());
    log.logTitleStart();
    // Removes the record of the title start, so the empty list expected below is about the badge
    // alone.
    host::ClearActivityRecords();
    EXPECT_EQ(Texts{"\tAchievementEarned id: 5"}, Echo([&] { log.logAchievementEarned(5); }));
    EXPECT_TRUE(Records().empty());
    // The profile is opened anew, which shows that the badge was stored and is not just known to
    // the logger.
    EXPECT_TRUE(KRT::CPlayerProfile(0).HasBadge(5));

    // A profile that cannot be written is reported on the console, not claimed as saved.
    ASSERT_TRUE(WriteText(profile, "not a profile"));
    Texts echo = Echo([&] { log.logAchievementEarned(6); });
    ASSERT_EQ(1u, echo.size());
    EXPECT_NE(std::string::npos, echo[0].find("AchievementEarned id: 6 (not saved")) << echo[0];
    // The damaged profile keeps its content: a failed save does not overwrite what it could not
    // read.
    EXPECT_EQ("not a profile", ReadText(profile));
}

TEST_F(VuLoggingTest, AFailedAppendIsReportedNotEchoedAsRecorded)
{
    // A folder in the place of the device's log file: appends to it fail.
    ASSERT_EQ(0, mkdir((mDevice + "activity.log").c_str(), 0755));
    Texts echo = Echo([&] {
        log.logTitleStart();
        log.logLevelUp("2");
    });
    ASSERT_EQ(2u, echo.size());
    EXPECT_EQ("TitleStart (not recorded: the log could not be written)", echo[0]);
    EXPECT_EQ("\t\t\t\tLevelUp newLevel: 2 (not recorded: the log could not be written)", echo[1]);
    EXPECT_TRUE(Records().empty());   // nor in the run's copy of the log
    EXPECT_TRUE(log.isTitleOpen());   // the scopes still follow the title's calls
}

TEST_F(VuLoggingTest, TheDestructorClosesNoScope)
{
    {
        VuLogging scoped;
        scoped.logTitleStart();
        scoped.logGameStart("g");
        // Cleared while the logger is still alive with a title and a game open, so a record found
        // after the brace could only come from its destructor.
        host::ClearActivityRecords();
    }
    EXPECT_TRUE(Records().empty());   // no GameExit or TitleExit
}

} // namespace
