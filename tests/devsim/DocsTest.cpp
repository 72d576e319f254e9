// The plug-in tables of docs/devsim.md, run through devsim: each gallery parameter with its
// example, each error text, each lesson identifier with its operand ranges, and the tap
// targets against the page files they were taken from.
#include "Devsim.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <sstream>

namespace {

// Turns the tables of docs/devsim.md into checks, so that the document and the program cannot
// drift apart. Table and TapTargets parse the document at run time; the tests then feed the rows
// to RunDevsim or look them up in the page files. Each run gets its own TempDir, so an answer or
// log left by one row cannot satisfy the next. A table that is missing or renamed parses as empty,
// which is why the tests assert a row count or a non-empty result before relying on the rows.
std::string Plugin(const std::string& stem) { return std::string(FIXTURE_DIR) + "/lib" + stem + ".so"; }

// Follows symbolic links and accepts a directory as well as a file; any stat failure counts as
// absent.
bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Strips spaces only, so tabs and carriage returns stay. A string of nothing but spaces becomes
// empty.
std::string Trim(std::string s)
{
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// A cell without the surrounding spaces, and without the backticks of a code span (whose own
// spaces stay) or the quotes of a quoted name.
std::string Cell(const std::string& raw)
{
    std::string s = Trim(raw);
    // The size check keeps a lone backtick or quote as it is: one character would match both front
    // and back, and the length minus two would wrap round.
    if (s.size() >= 2 && ((s.front() == '`' && s.back() == '`') || (s.front() == '"' && s.back() == '"')))
        s = s.substr(1, s.size() - 2);
    return s;
}

// The rows (cells) of the first table after the line `marker`, header and rule left out.
std::vector<std::vector<std::string>> Table(const std::string& marker)
{
    std::istringstream in(ReadText(PROJECT_ROOT "/docs/devsim.md"));
    std::vector<std::vector<std::string>> rows;
    bool found = false, inTable = false;
    // Counts the table's own lines, so the header and the rule below it are passed over by
    // position, whatever they contain.
    int seen = 0;
    for (std::string line; std::getline(in, line);) {
        // The marker must be the whole line, with nothing before or after it. If it never appears,
        // the result is empty.
        if (!found) {
            found = line == marker;
            continue;
        }
        // Text and blank lines between the marker and the table are skipped, but once the table
        // has begun the first line without a leading bar ends it.
        if (line.empty() || line[0] != '|') {
            if (inTable) break;
            continue;
        }
        inTable = true;
        if (++seen <= 2) continue;
        std::vector<std::string> cells;
        std::string cell;
        // Starts past the leading bar, and each later bar closes a cell, so "| a | b |" gives
        // {"a", "b"}. Text after the last bar is dropped, and a bar inside a code span splits the
        // cell, which changes the cell count the tests assert.
        for (size_t i = 1; i < line.size(); ++i) {
            if (line[i] == '|') {
                cells.push_back(Cell(cell));
                cell.clear();
            } else {
                cell += line[i];
            }
        }
        rows.push_back(cells);
    }
    return rows;
}

// Compares whole lines, so a wanted text that is only part of a longer line does not count. A last
// line without a newline is still found.
bool HasLine(const std::string& output, const std::string& wanted)
{
    std::istringstream in(output);
    for (std::string l; std::getline(in, l);)
        if (l == wanted) return true;
    return false;
}

// Turns a backslash followed by n, as a table cell has to write a line break, into a real newline.
// Each pass shortens the string by one and adds no backslash, so the loop ends.
std::string Unescape(std::string s)
{
    for (size_t at; (at = s.find("\\n")) != std::string::npos;) s.replace(at, 2, "\n");
    return s;
}

class DocsTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip raised in SetUp keeps the test body from running, so one absent plug-in skips
        // every test of this fixture.
        for (const char* stem : {"App", "MathFactsTutorial"})
            if (!Exists(Plugin(stem))) GTEST_SKIP() << "lib" << stem << ".so is not built";
    }
};

TEST_F(DocsTables, EveryGalleryParameterIsReadAsDocumented)
{
    auto rows = Table("<!-- gallery parameters -->");
    ASSERT_EQ(8u, rows.size()) << "the table of the parameter object";
    for (const auto& row : rows) {
        // Of the six cells the test uses the first as the key, the fifth as the example's JSON and
        // the last as the output line to expect.
        ASSERT_EQ(6u, row.size());
        const std::string& key = row[0];
        SCOPED_TRACE(key);
        TempDir t;
        WriteText(t.file("params.json"), row[4]);
        DevsimResult r = RunDevsim({"--app", Plugin("App"), "--params", t.file("params.json"), "--frames", "5",
                                    "--out", t.file("out")});
        EXPECT_EQ(0, r.exitCode) << r.output;
        // An empty last cell means the table promises no output line, so only the exit code,
        // warnings and answer are checked.
        if (!row[5].empty()) {
            EXPECT_TRUE(HasLine(r.output, row[5])) << r.output;
        }
        EXPECT_EQ(std::string::npos, r.output.find("devsim: warning")) << r.output;
        // The answer keeps what the caller passed, under its own spelling.
        KRT::Value given, answer;
        ASSERT_TRUE(KRT::Value::parse(row[4], given));
        ASSERT_TRUE(KRT::Value::parse(ReadText(t.file("out/answer.json")), answer)) << r.output;
        // Only the names are compared; the plug-in may change the values or add members of its
        // own.
        for (const std::string& name : given.getMemberNames())
            EXPECT_TRUE(answer.isMember(name)) << name;
    }
}

TEST_F(DocsTables, EveryGalleryErrorTextComesInTheAnswer)
{
    auto rows = Table("<!-- gallery errors -->");
    ASSERT_EQ(3u, rows.size());
    for (const auto& row : rows) {
        ASSERT_EQ(3u, row.size());
        SCOPED_TRACE(row[0]);
        TempDir t;
        WriteText(t.file("params.json"), row[2]);
        DevsimResult r = RunDevsim({"--app", Plugin("App"), "--params", t.file("params.json"), "--frames", "5",
                                    "--out", t.file("out")});
        // A parameter error is reported through the answer, so the run itself still has to end
        // with exit code 0.
        EXPECT_EQ(0, r.exitCode) << r.output;
        KRT::Value answer;
        ASSERT_TRUE(KRT::Value::parse(ReadText(t.file("out/answer.json")), answer)) << r.output;
        // A substring search, so the answer may carry more text around the documented message.
        EXPECT_NE(std::string::npos, answer["error"].asString().find(Unescape(row[0])))
            << answer["error"].asString();
    }
}

// "10..90" -> {10, 90}
std::pair<int, int> Range(const std::string& text)
{
    // For "10..90" the dots are at 2, so the two substrings are "10" and "90". Text without a
    // number makes stoi throw, which fails the test.
    size_t dots = text.find("..");
    return {std::stoi(text.substr(0, dots)), std::stoi(text.substr(dots + 2))};
}

TEST_F(DocsTables, EveryLessonStartsByTypeAndIdentifierAndRefusesOperandsOutOfRange)
{
    auto rows = Table("<!-- tutorial lessons -->");
    ASSERT_EQ(10u, rows.size());
    for (const auto& row : rows) {
        ASSERT_EQ(7u, row.size());
        const std::string &type = row[0], &id = row[1], &logId = row[2];
        SCOPED_TRACE(id);
        const std::pair<int, int> x = Range(row[3]), y = Range(row[4]);
        const std::string yLow = std::to_string(y.first);
        // Where the check asks for no split of a ten, the accepted start raises x's ones digit
        // to y's.
        const bool onesChecked = row[5].find("ones digit") != std::string::npos;
        // With x from 20 and y from 13, a ones-digit check gives 20 + 3 = 23 against 13, so no ten
        // has to be split. Without that check x stays at 20.
        const std::string xLow = std::to_string(x.first + (onesChecked ? y.first % 10 : 0));
        // The record is the argument of --tutorial, and xy is the end of the refusal line.
        // Accepted starts leave xy empty, because they have no operands to quote.
        struct Start {
            std::string record;
            bool refused;
            std::string xy;
        };
        // The two parameter-text starts put zeros in the numeric fields, so the lesson and its
        // operands can only come from the text. Each refused start moves one operand out of range
        // and keeps the other at its low end, so the refusal can be put down to that operand.
        const Start starts[] = {
            // By the record's type, and by the identifier in the parameter text.
            {type + " " + xLow + " " + yLow + " 0", false, ""},
            {"0 0 0 0 type=" + id + "&operand1=" + xLow + "&operand2=" + yLow, false, ""},
            {"0 0 0 0 tutorialId=" + id + "&operand1=" + xLow + "&operand2=" + yLow, false, ""},
            // One past the top of x, and of y: out of range.
            {type + " " + std::to_string(x.second + 1) + " " + yLow + " 0", true,
             "x=" + std::to_string(x.second + 1) + ",y=" + yLow},
            {type + " " + xLow + " " + std::to_string(y.second + 1) + " 0", true,
             "x=" + xLow + ",y=" + std::to_string(y.second + 1)},
        };
        for (const Start& s : starts) {
            SCOPED_TRACE(s.record);
            TempDir t;
            DevsimResult r = RunDevsim({"--app", Plugin("MathFactsTutorial"), "--tutorial", s.record,
                                        "--frames", "1", "--out", t.file("out")});
            EXPECT_EQ(0, r.exitCode) << r.output;
            // Checked for refused starts too: the lesson is logged as started even when its
            // operands are turned down.
            EXPECT_TRUE(HasLine(ReadText(t.file("out/activity.log")), "0:title TutorialStart id: " + logId))
                << ReadText(t.file("out/activity.log"));
            const std::string refusal = logId + " was provided operands that are out of range: " + s.xy;
            // Comparing with the flag tests both directions: the line must be there for a refused
            // start and absent for an accepted one.
            EXPECT_EQ(s.refused, HasLine(r.output, refusal)) << r.output;
            EXPECT_EQ(s.refused, r.output.find("Tutorial Error") != std::string::npos) << r.output;
        }
    }
}

// A row that could not be parsed keeps only its line, and its page stays empty. The numbers are
// set only by a match, so check page before reading them.
struct TapTarget {
    std::string line, page, control, tapAt;
    int x, y, w, h, tapX, tapY;
};

// The rows of the generated tap-target tables.
std::vector<TapTarget> TapTargets()
{
    std::vector<TapTarget> targets;
    std::istringstream in(ReadText(PROJECT_ROOT "/docs/devsim.md"));
    bool inBlock = false;
    // Coordinates may be negative, sizes may not. Group 7 spans the whole tap point and groups 8
    // and 9 its two numbers, so the point is kept both as script text and as integers.
    static const std::regex row(
        R"(\| (\w+\.xml) \| (\w+) \| (-?\d+) \| (-?\d+) \| (\d+) \| (\d+) \| ((-?\d+) (-?\d+)) \|)");
    for (std::string line; std::getline(in, line);) {
        if (line == "<!-- tap targets: begin -->") inBlock = true;
        if (line == "<!-- tap targets: end -->") break;
        // Leaves out headers and rules, so several tables may stand between the two markers.
        if (!inBlock || line.find(".xml |") == std::string::npos) continue;
        std::smatch m;
        TapTarget t;
        t.line = line;
        if (std::regex_match(line, m, row)) {
            t.page = m[1];
            t.control = m[2];
            t.x = std::stoi(m[3]);
            t.y = std::stoi(m[4]);
            t.w = std::stoi(m[5]);
            t.h = std::stoi(m[6]);
            t.tapAt = m[7];
            t.tapX = std::stoi(m[8]);
            t.tapY = std::stoi(m[9]);
        }
        // A line that did not match is kept as well, so that the test can report it instead of
        // quietly checking fewer rows.
        targets.push_back(t);
    }
    return targets;
}

TEST_F(DocsTables, TapTargetsAreThoseOfThePageFiles)
{
    const std::string pages = PROJECT_ROOT "/sim/device/Titles/GalleryWidget/res/UI/Page/";
    std::vector<TapTarget> targets = TapTargets();
    EXPECT_FALSE(targets.empty());
    for (const TapTarget& t : targets) {
        ASSERT_FALSE(t.page.empty()) << "not a table row: " << t.line;
        // The attributes must stand in the page file in exactly this order and spacing, since the
        // element is found by plain text search.
        const std::string element = "x=\"" + std::to_string(t.x) + "\" y=\"" + std::to_string(t.y) +
                                    "\" Width=\"" + std::to_string(t.w) + "\" Height=\"" + std::to_string(t.h) +
                                    "\" Name=\"" + t.control + "\"";
        EXPECT_NE(std::string::npos, ReadText(pages + t.page).find(element)) << t.line;
        // The tap point is the centre with the half rounded down: x 10 and width 25 give 10 + 12 =
        // 22.
        EXPECT_EQ(t.x + t.w / 2, t.tapX) << t.line;
        EXPECT_EQ(t.y + t.h / 2, t.tapY) << t.line;
    }
}

TEST_F(DocsTables, BackOnTheGridAndQuitInTheLessonEndTheirPlugins)
{
    std::string back, quit;
    for (const TapTarget& t : TapTargets())
        if (t.page == "GalleryMain.xml" && t.control == "back") back = t.tapAt;
    for (const auto& row : Table("<!-- tutorial buttons -->"))
        if (row[0] == "quit") quit = row.back();
    // Without these checks an absent row would produce a script line that taps at no point.
    ASSERT_FALSE(back.empty());
    ASSERT_FALSE(quit.empty());

    // The start arguments are built before the case has its temporary directory, so "PARAMS"
    // stands in for the path and is replaced in the loop.
    struct Case {
        std::vector<std::string> start;
        std::string script;
    };
    const Case cases[] = {
        {{"--app", Plugin("App"), "--params", "PARAMS"}, "@40 tap " + back + "\n"},
        {{"--app", Plugin("MathFactsTutorial"), "--tutorial", "5 43 7 36"}, "@100 tap " + quit + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TempDir t;
        WriteText(t.file("params.json"), "{\"gallerymode\": 0}");
        WriteText(t.file("script.txt"), c.script);
        std::vector<std::string> args;
        for (const std::string& a : c.start) args.push_back(a == "PARAMS" ? t.file("params.json") : a);
        args.insert(args.end(), {"--script", t.file("script.txt"), "--frames", "400", "--out", t.file("out")});
        DevsimResult r = RunDevsim(args);
        EXPECT_EQ(0, r.exitCode) << r.output;
        ASSERT_TRUE(r.hasRun);
        EXPECT_EQ("app", r.run["closedBy"].asString()) << r.output;
        // Stopping short of the 400 frames asked for shows that the tap ended the run, not the
        // frame limit.
        EXPECT_LT(r.run["frames"].asInt(), 400);
    }
}

} // namespace
