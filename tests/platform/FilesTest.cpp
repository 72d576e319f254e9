// Atomic files, JSON values and JSON files.
#include "AtomicFile.h"
#include "Devsim.h"
#include "KRT/JSonFile.h"
#include "KRT/Value.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

// Checks files that are replaced atomically, the JSON value type and JSON files on disk. The
// atomic file tests watch a temporary folder while a stream is open and again after fcloseAtomic,
// which is the commit. The value tests cover building, reading, parsing and printing without
// touching the disk, and the last two tests load, change and save a file. Directory listings come
// back in readdir order, which is unspecified, and a folder that can't be opened looks like an
// empty one.
std::vector<std::string> Names(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (struct dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

bool Exists(const std::string& path)
{
    // stat succeeds for a directory as well as for a file, so this just says that something has
    // that name.
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(AtomicFile, TargetIsOldOrCompleteNeverPartial)
{
    TempDir t;
    const std::string target = t.file("data.bin");
    FILE* f = fopenAtomic(target.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fputs("new content", f);
    // Pushes the text out of the stdio buffer; otherwise the target could look untouched simply
    // because nothing had been written yet.
    fflush(f);
    EXPECT_FALSE(Exists(target));                 // nothing there until the commit
    EXPECT_EQ(1u, Names(t.path()).size());        // the temporary lives beside the target
    EXPECT_EQ(0, fcloseAtomic(f));
    EXPECT_EQ("new content", ReadText(target));
    // Comparing the whole listing also shows that the temporary is gone after the commit.
    EXPECT_EQ(std::vector<std::string>{"data.bin"}, Names(t.path()));

    f = fopenAtomic(target.c_str(), "w");
    ASSERT_NE(nullptr, f);
    fputs("replacement", f);
    fflush(f);
    EXPECT_EQ("new content", ReadText(target));   // the old file until the commit
    EXPECT_EQ(0, fcloseAtomic(f));
    EXPECT_EQ("replacement", ReadText(target));
}

TEST(AtomicFile, AppendStartsFromTheCurrentContent)
{
    TempDir t;
    const std::string target = t.file("list.txt");
    FILE* f = fopenAtomic(target.c_str(), "a");   // no file yet: starts empty
    ASSERT_NE(nullptr, f);
    fputs("one\n", f);
    ASSERT_EQ(0, fcloseAtomic(f));
    f = fopenAtomic(target.c_str(), "a");
    ASSERT_NE(nullptr, f);
    fseek(f, 0, SEEK_SET);                        // appending ignores the position
    fputs("two\n", f);
    ASSERT_EQ(0, fcloseAtomic(f));
    EXPECT_EQ("one\ntwo\n", ReadText(target));
}

TEST(AtomicFile, OtherModesAndMissingFoldersAreRefused)
{
    TempDir t;
    const std::string target = t.file("x.txt");
    // Plain writing and appending are accepted ("w", "wb" and "a" above); reading, updating, an
    // unknown letter and an empty string give null.
    for (const char* mode : {"r", "r+", "w+", "a+", "rb", "x", ""})
        EXPECT_EQ(nullptr, fopenAtomic(target.c_str(), mode)) << mode;
    EXPECT_EQ(nullptr, fopenAtomic(t.file("missing/x.txt").c_str(), "w"));
    EXPECT_EQ(nullptr, fopenAtomic(nullptr, "w"));
    // A refused open must not leave a temporary or an empty target behind.
    EXPECT_TRUE(Names(t.path()).empty());
    FILE* plain = fopen(target.c_str(), "w");
    EXPECT_EQ(EOF, fcloseAtomic(plain));          // not an atomic file: refused, left open
    fclose(plain);
}

TEST(Value, ObjectMembersAreSortedAndCreatedOnWrite)
{
    KRT::Value v;
    v["zeta"] = 1;
    v["Alpha"] = "a";
    v["beta"] = true;
    EXPECT_TRUE(v.isObject());
    EXPECT_EQ((KRT::Value::Members{"Alpha", "beta", "zeta"}), v.getMemberNames());
    EXPECT_TRUE(v.isMember("beta"));
    EXPECT_FALSE(v.isMember("gamma"));
    const KRT::Value& c = v;
    EXPECT_TRUE(c["gamma"].isNull());             // a const read creates nothing
    EXPECT_EQ(3u, v.size());
    EXPECT_TRUE(v.removeMember("beta"));
    EXPECT_EQ(2u, v.size());

    KRT::Value list;
    // Writing index 2 turns the null value into an array and fills 0 and 1 with nulls, so the size
    // is 3 and append lands at index 3.
    list[2] = "third";
    EXPECT_TRUE(list.isArray());
    EXPECT_EQ(3u, list.size());
    EXPECT_TRUE(list[0].isNull());
    list.append(4);
    EXPECT_EQ(4, list[3].asInt());
    // The cast picks the const operator, which returns null past the end; the non-const one would
    // grow the list.
    EXPECT_TRUE(static_cast<const KRT::Value&>(list)[9].isNull());
}

TEST(Value, WrongTypeReadsGiveZeroFalseOrEmpty)
{
    struct Case {
        KRT::Value v;
        int asInt;
        bool asBool;
        std::string asString;
        double asDouble;
    };
    // Text isn't converted, so "12" reads as 0, and numbers read as an empty string. Reals are cut
    // towards zero (-2.9 gives -2) and held to the int range (1e300 gives 2147483647). A non-zero
    // number counts as true.
    const Case cases[] = {
        {KRT::Value(), 0, false, "", 0.0},
        {KRT::Value("12"), 0, false, "12", 0.0},
        {KRT::Value(7), 7, true, "", 7.0},
        {KRT::Value(-2.9), -2, true, "", -2.9},
        {KRT::Value(1e300), 2147483647, true, "", 1e300},
        {KRT::Value(true), 1, true, "", 1.0},
        {KRT::Value(KRT::arrayValue), 0, false, "", 0.0},
        {KRT::Value(KRT::objectValue), 0, false, "", 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.asInt, c.v.asInt()) << c.v.toStyledString();
        EXPECT_EQ(c.asBool, c.v.asBool()) << c.v.toStyledString();
        EXPECT_EQ(c.asString, c.v.asString()) << c.v.toStyledString();
        EXPECT_EQ(c.asDouble, c.v.asDouble()) << c.v.toStyledString();
    }
    // Writing a member into a number or an element into an object changes nothing.
    KRT::Value number(5);
    number["x"] = 1;
    number[0] = 2;
    EXPECT_EQ(KRT::Value(5), number);
    EXPECT_EQ(0u, number.size());
}

TEST(Value, ParseAndStyledTextRoundTrip)
{
    const std::string text =
        "{\"b\": [1, -2, 3.5, 1e-7, \"s\\n\\\"q\\\"\", true, null, {}], \"a\": {\"n\": 12345678901234}, \"e\": []}";
    KRT::Value v;
    std::string error;
    ASSERT_TRUE(KRT::Value::parse(text, v, &error)) << error;
    // 12345678901234 needs more than 32 bits, so reading it with asInt could not give this value.
    EXPECT_EQ(12345678901234LL, v["a"]["n"].asInt64());
    EXPECT_EQ(3.5, v["b"][2].asDouble());
    EXPECT_EQ("s\n\"q\"", v["b"][4].asString());
    // Members print in sorted order, so "a" comes first although the text begins with "b", and
    // 1e-7 comes out as 1e-07.
    const std::string styled = v.toStyledString();
    EXPECT_EQ(
        "{\n"
        "  \"a\": {\n"
        "    \"n\": 12345678901234\n"
        "  },\n"
        "  \"b\": [\n"
        "    1,\n"
        "    -2,\n"
        "    3.5,\n"
        "    1e-07,\n"
        "    \"s\\n\\\"q\\\"\",\n"
        "    true,\n"
        "    null,\n"
        "    {}\n"
        "  ],\n"
        "  \"e\": []\n"
        "}\n",
        styled);
    KRT::Value again;
    ASSERT_TRUE(KRT::Value::parse(styled, again));
    EXPECT_EQ(v, again);
    EXPECT_EQ("{}\n", KRT::Value(KRT::objectValue).toStyledString());
    EXPECT_EQ("2.0\n", KRT::Value(2.0).toStyledString());   // a real stays a real
}

TEST(Value, MalformedTextIsRefusedWithAMessage)
{
    const char* texts[] = {"", "{", "{\"a\": }", "[1, 2", "{\"a\": 1} trailing", "nul", "{'a': 1}"};
    for (const char* text : texts) {
        // Starts as 3 so that a parser clearing or half filling its output before failing would
        // show.
        KRT::Value v(3);
        std::string error;
        EXPECT_FALSE(KRT::Value::parse(text, v, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(std::string::npos, error.find('\n')) << error;
        EXPECT_EQ(KRT::Value(3), v) << "a failed parse leaves the value alone";
    }
    // 100000 open brackets would exhaust the stack of a parser that recursed without a depth
    // limit; the call has to return false instead.
    std::string deep(100000, '[');
    KRT::Value v;
    EXPECT_FALSE(KRT::Value::parse(deep, v));
}

TEST(JSonFile, MissingOrMalformedIsInvalidWithANullRoot)
{
    TempDir t;
    KRT::CJSonFile missing(t.file("none.json"), 0);
    EXPECT_FALSE(missing.IsValid());
    EXPECT_TRUE(missing.GetRoot().isNull());
    WriteText(t.file("bad.json"), "{\"numLaunches\": ");
    KRT::CJSonFile bad(t.file("bad.json"), 0);
    EXPECT_FALSE(bad.IsValid());
    EXPECT_TRUE(bad.GetRoot().isNull());
}

TEST(JSonFile, SaveWritesAtomicallyAndReadsBack)
{
    TempDir t;
    const std::string path = t.file("widget_data.json");
    WriteText(path, "{}\n");
    KRT::CJSonFile file(path, 0);
    ASSERT_TRUE(file.IsValid());
    // GetRoot gives access to the stored value itself, so this assignment is what Save writes.
    file.GetRoot()["numLaunches"] = 4;
    ASSERT_TRUE(file.Save());
    EXPECT_EQ("{\n  \"numLaunches\": 4\n}\n", ReadText(path));
    EXPECT_EQ(std::vector<std::string>{"widget_data.json"}, Names(t.path()));
    KRT::CJSonFile again(path, 0);
    EXPECT_EQ(4, again.GetRoot()["numLaunches"].asInt());
    // The folder does not exist, so Save has nowhere to put the file and returns false.
    KRT::CJSonFile nowhere(t.file("missing/x.json"), 0);
    EXPECT_FALSE(nowhere.Save());
}

} // namespace
