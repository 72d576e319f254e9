// Configuration trees: the XML and ".par" formats, dotted keys, current paths and the typed
// getters, and the failures of corrupt files.
#include "Base/MemPool.h"
#include "Base/StringID.h"
#include "ConfigSystem/ConfigFile.h"
#include "YGUI/YGUIMath.h"
#include "Devsim.h"
#include "ParWriter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>

namespace {

using ConfigDefine::tMatrix;
using ConfigDefine::tVector;

// Writes small configuration files into a temporary folder, loads them with one ConfigFile and
// checks what the typed getters and the node links give back. A test builds its input as XML text
// or as bytes from a ParWriter, passes it through xml() or par() to get a path, and hands that
// path to load. Failure cases also check that no half-read tree stays behind. Each test has its
// own memory pool and name table, so the tree must be released while the pool still exists, and
// the pool's own end then reports a block left over.
class ConfigFileTest : public ::testing::Test {
protected:
    // The fixture's members are constructed before SetUp, so config comes to life without a pool;
    // just what a test loads afterwards can use these 2 MiB.
    void SetUp() override { MemPoolCreate(0x200000); }
    void TearDown() override
    {
        // The config member is destroyed only after TearDown, when the pool is gone. The tree
        // therefore has to be given back here, not left to the destructor.
        config.release();
        StringID::Destroy();
        MemPoolDestroy();   // stops the test on a leaked block
    }
    // Wraps the body in the XML declaration and a Config root, so a test supplies the top-level
    // nodes alone. The name is fixed: a second call in one test replaces the first file, so load
    // it before calling again.
    std::string xml(const std::string& body)
    {
        std::string path = dir.file("c.xml");
        EXPECT_TRUE(WriteText(path, "<?xml version=\"1.0\"?>\n<Config>\n" + body + "</Config>\n"));
        return path;
    }
    // Writes the writer's bytes as they are. They travel in a std::string with its length, so the
    // many zero bytes of the numbers do not cut the file short.
    std::string par(const ParWriter& w, const std::string& name = "c.par")
    {
        std::string path = dir.file(name);
        EXPECT_TRUE(WriteText(path, w.str()));
        return path;
    }
    // Declared before config, so it is destroyed after it and the folder outlives the object that
    // read from it.
    TempDir dir;
    ConfigFile config;
};

// The tree behind several tests: top nodes A and Archive, with B inside A. Some components are
// left out on purpose of the checks, such as v1 of Dir and most of M3 and M4, and must read as 0.
// The element with nodeType somethingElse is accepted inside a child node, whereas a top-level
// node of a foreign kind makes the load fail.
const char kAllTypes[] = R"(
<N name="A" nodeType="childNode">
  <P nodeType="nodeProperty">
    <p name="Flag" type="bool" value="true"/>
    <p name="Off" type="bool" value="false"/>
    <p name="Letter" type="char" value="xyz"/>
    <p name="Byte" type="unsigned char" value="Q"/>
    <p name="Small" type="short" value="-1234"/>
    <p name="USmall" type="unsigned short" value="65535"/>
    <p name="Count" type="int" value="-7"/>
    <p name="UCount" type="unsigned int" value="4000000000"/>
    <p name="Big" type="long" value="123456"/>
    <p name="UBig" type="unsigned long" value="99"/>
    <p name="Speed" type="float" value="2.5"/>
    <p name="Pos" type="vector2" v0="1.5" v1="-2"/>
    <p name="Dir" type="vector3" v0="1" v2="3"/>
    <p name="Col" type="vector4" v0="0.25" v1="0.5" v2="0.75" v3="1"/>
    <p name="M2" type="matrix2X2" v00="1" v01="2" v10="3" v11="4"/>
    <p name="M3" type="matrix3X3" v00="1" v11="5" v22="9" v21="8"/>
    <p name="M4" type="matrix4X4" v03="4" v30="13" v33="16"/>
    <p name="Title" type="string" value="Hello world"/>
  </P>
  <N name="B" nodeType="childNode">
    <P nodeType="nodeProperty"><p name="c" type="int" value="42"/></P>
    <Other nodeType="somethingElse"><p name="ignored" type="int" value="1"/></Other>
  </N>
</N>
<N name="Archive" nodeType="childNode">
  <P nodeType="nodeProperty"><p name="ArchiveDataFileName" type="string" value="packs.dat"/></P>
</N>
)";

// Reads each kind of property with the getter of its declared type. The vector getters are also
// tried with other result types, and the untyped getProperty with a number, a text and a matrix.
TEST_F(ConfigFileTest, XmlPropertiesReadBackThroughTheirOwnGetterOnly)
{
    ASSERT_TRUE(config.load(xml(kAllTypes).c_str()));
    bool b = false;
    char c = 0;
    unsigned char uc = 0;
    short s = 0;
    unsigned short us = 0;
    int i = 0;
    unsigned int ui = 0;
    long l = 0;
    unsigned long ul = 0;
    float f = 0;
    std::string text;
    // The flag b is reused: it starts false, so true must really be written, and it is still true
    // when Off is read, so false must be written too.
    EXPECT_TRUE(config.getProperty_Bool("A.Flag", b) && b);
    EXPECT_TRUE(config.getProperty_Bool("A.Off", b) && !b);
    // A char property takes the first character of its text, here x out of xyz.
    EXPECT_TRUE(config.getProperty_Char("A.Letter", c));
    EXPECT_EQ('x', c);
    EXPECT_TRUE(config.getProperty_UChar("A.Byte", uc));
    EXPECT_EQ('Q', uc);
    EXPECT_TRUE(config.getProperty_Short("A.Small", s));
    EXPECT_EQ(-1234, s);
    EXPECT_TRUE(config.getProperty_UShort("A.USmall", us));
    EXPECT_EQ(65535, us);
    EXPECT_TRUE(config.getProperty_Int("A.Count", i));
    EXPECT_EQ(-7, i);
    // 4000000000 is above INT_MAX (2147483647), so this value would not survive a detour through a
    // signed int.
    EXPECT_TRUE(config.getProperty_UInt("A.UCount", ui));
    EXPECT_EQ(4000000000u, ui);
    EXPECT_TRUE(config.getProperty_Long("A.Big", l));
    EXPECT_EQ(123456, l);
    EXPECT_TRUE(config.getProperty_ULong("A.UBig", ul));
    EXPECT_EQ(99u, ul);
    EXPECT_TRUE(config.getProperty_Float("A.Speed", f));
    EXPECT_EQ(2.5f, f);
    // Cleared so that the 2.5 checked next can come only from getProperty_Real and not from the
    // call before it.
    f = 0;
    EXPECT_TRUE(config.getProperty_Real("A.Speed", f));
    EXPECT_EQ(2.5f, f);
    EXPECT_TRUE(config.getProperty_String("A.Title", text));
    EXPECT_EQ("Hello world", text);

    tVector<double, 2> v2;
    tVector<double, 3> v3;
    tVector<double, 4> v4;
    ASSERT_TRUE(config.getProperty_Vec2("A.Pos", v2));
    EXPECT_EQ(1.5, v2[0]);
    EXPECT_EQ(-2, v2[1]);
    ASSERT_TRUE(config.getProperty_Vec3("A.Dir", v3));
    EXPECT_EQ(1, v3[0]);
    EXPECT_EQ(0, v3[1]);   // a missing component reads as 0
    EXPECT_EQ(3, v3[2]);
    ASSERT_TRUE(config.getProperty_Vec4("A.Col", v4));
    EXPECT_EQ(0.75, v4[2]);
    // The same stored vector can be read into a class with x and y members of type float. 1.5 and
    // -2 are exact in both float and double, so plain equality is enough.
    Math3D::vec2 point;
    ASSERT_TRUE(config.getProperty_Vec2("A.Pos", point));
    EXPECT_EQ(1.5f, point.x);
    EXPECT_EQ(-2.0f, point.y);
    // Even an unnamed struct of four floats will do as the result, so the getter does not depend
    // on one vector class.
    struct { float x, y, z, w; } floats4 = {0, 0, 0, 0};
    ASSERT_TRUE(config.getProperty_Vec4("A.Col", floats4));
    EXPECT_EQ(0.25f, floats4.x);
    EXPECT_EQ(1.0f, floats4.w);

    tMatrix<double, 2, 2> m2;
    tMatrix<double, 3, 3> m3;
    tMatrix<double, 4, 4> m4;
    ASSERT_TRUE(config.getProperty_Matrix2X2("A.M2", m2));
    EXPECT_EQ(2, m2[0][1]);   // row by row
    EXPECT_EQ(3, m2[1][0]);
    ASSERT_TRUE(config.getProperty_Matrix3X3("A.M3", m3));
    // The attribute v21 is written after v22 in the file and still lands in row 2, column 1: the
    // digits in the name decide the place, not the order of the attributes.
    EXPECT_EQ(8, m3[2][1]);
    EXPECT_EQ(0, m3[1][2]);
    ASSERT_TRUE(config.getProperty_Matrix4X4("A.M4", m4));
    EXPECT_EQ(4, m4[0][3]);
    EXPECT_EQ(13, m4[3][0]);
    EXPECT_EQ(16, m4[3][3]);

    // The untyped access gives no pointer for an int, though the key exists, but does give one for
    // a text or a matrix. A null result therefore does not prove that the key is missing.
    EXPECT_EQ((void*)nullptr, config.getProperty("A.Count"));
    ASSERT_NE((void*)nullptr, config.getProperty("A.Title"));
    EXPECT_STREQ("Hello world", (const char*)config.getProperty("A.Title"));
    EXPECT_NE((void*)nullptr, config.getProperty("A.M4"));
}

// A getter converts nothing: an int is not read from a float, a text not from a char, a vector2
// not from a vector3. It returns false and leaves the caller's variable alone, which lets callers
// set a default first.
TEST_F(ConfigFileTest, GettersOfAnotherTypeOrMissingKeysLeaveTheResult)
{
    ASSERT_TRUE(config.load(xml(kAllTypes).c_str()));
    // Starting values that the properties asked for do not hold, so a stray write would show in
    // the checks at the end.
    int i = 555;
    float f = 5.5f;
    std::string text = "kept";
    bool b = true;
    tVector<double, 2> v2 = {{9, 9}};
    EXPECT_FALSE(config.getProperty_Int("A.Speed", i));
    EXPECT_FALSE(config.getProperty_Float("A.Count", f));
    EXPECT_FALSE(config.getProperty_String("A.Pos", text));
    EXPECT_FALSE(config.getProperty_String("A.Letter", text));
    EXPECT_FALSE(config.getProperty_Bool("A.Count", b));
    EXPECT_FALSE(config.getProperty_Vec2("A.Dir", v2));
    EXPECT_FALSE(config.getProperty_Int("A.Missing", i));
    EXPECT_EQ(555, i);
    EXPECT_EQ(5.5f, f);
    EXPECT_EQ("kept", text);
    EXPECT_TRUE(b);
    EXPECT_EQ(9, v2[0]);
}

TEST_F(ConfigFileTest, DottedKeysAndTheCurrentPath)
{
    ASSERT_TRUE(config.load(xml(kAllTypes).c_str()));
    // A key without a dot is looked up under the current path: path A.B with key c means A.B.c,
    // and an empty path with key c means .c. A key that contains a dot is taken from the top as it
    // stands.
    struct Case {
        const char* currentPath;
        const char* key;
        bool found;
    } cases[] = {
        {"", "A.B.c", true},
        {"", "A.B.c.", true},        // an empty last part is dropped
        {"", "A.X.B.c", false},
        {"", "A.c", false},          // c belongs to B, not A
        {"", "B.c", false},          // B is not a top-level node
        {"", "A", false},
        {"", "c", false},            // ".c": only under a top-level node with an empty name
        {"", "", false},
        {"", "A..c", false},
        {"A.B", "c", true},
        {"A", "Count", true},
        {"Archive", "ArchiveDataFileName", true},
        {"", "Archive.ArchiveDataFileName", true},
        {"Archive", "A.Count", true},   // a key with a dot ignores the current path
    };
    for (const Case& c : cases) {
        // The current path stays in config from one case to the next, so each case sets it, even
        // when it is empty.
        config.setCurrentPath(c.currentPath);
        EXPECT_EQ(c.currentPath, config.getCurrentPath());
        EXPECT_EQ(c.found, config.findPropertyNodeFrom(c.key) != nullptr)
            << "path \"" << c.currentPath << "\" key \"" << c.key << "\"";
    }
    // A path of 300 characters is cut to its limit of 255. The key below has 302 characters and a
    // dot, so it ignores the path and simply finds nothing.
    std::string longKey(300, 'x');
    config.setCurrentPath(longKey.c_str());
    EXPECT_EQ(255u, config.getCurrentPath().size());
    EXPECT_EQ(nullptr, config.findPropertyNodeFrom(("A." + longKey).c_str()));
}

// No current path is set here, so the key k becomes .k, and the part before the dot matches the
// top node whose name is empty.
TEST_F(ConfigFileTest, AKeyWithoutADotUnderAnEmptyPathFindsTheUnnamedTopNode)
{
    ASSERT_TRUE(config.load(xml(R"(<N name="" nodeType="childNode">
      <P nodeType="nodeProperty"><p name="k" type="int" value="3"/></P></N>)").c_str()));
    int value = 0;
    EXPECT_TRUE(config.getProperty_Int("k", value));
    EXPECT_EQ(3, value);
}

// A number outside the range of its type is moved to the nearest limit, and one that is absent or
// not a number reads as 0. Neither makes the load fail, unlike a bad bool or a text property
// without a value.
TEST_F(ConfigFileTest, XmlNumbersOutOfRangeAreClamped)
{
    ASSERT_TRUE(config.load(xml(R"(<N name="A" nodeType="childNode"><P nodeType="nodeProperty">
      <p name="s1" type="short" value="40000"/>
      <p name="s2" type="short" value="-40000"/>
      <p name="us" type="unsigned short" value="-5"/>
      <p name="ui" type="unsigned int" value="5000000000"/>
      <p name="i" type="int" value="-1e300"/>
      <p name="f" type="float" value="1e300"/>
      <p name="none" type="int"/>
      <p name="word" type="int" value="seven"/>
    </P></N>)").c_str()));
    short s = 0;
    // Starts at 1 because the expected result is 0; from 0 the check would pass without a write.
    unsigned short us = 1;
    unsigned ui = 0;
    int i = 1;
    float f = 0;
    EXPECT_TRUE(config.getProperty_Short("A.s1", s));
    EXPECT_EQ(SHRT_MAX, s);
    EXPECT_TRUE(config.getProperty_Short("A.s2", s));
    EXPECT_EQ(SHRT_MIN, s);
    // -5 stops at 0 and does not wrap round to 65531.
    EXPECT_TRUE(config.getProperty_UShort("A.us", us));
    EXPECT_EQ(0, us);
    // 5000000000 becomes UINT_MAX (4294967295); wrapping would have given 705032704.
    EXPECT_TRUE(config.getProperty_UInt("A.ui", ui));
    EXPECT_EQ(UINT_MAX, ui);
    EXPECT_TRUE(config.getProperty_Int("A.i", i));
    EXPECT_EQ(INT_MIN, i);
    // 1e300 fits a double but not a float. The result is the largest finite float, not infinity.
    EXPECT_TRUE(config.getProperty_Float("A.f", f));
    EXPECT_EQ(FLT_MAX, f);
    EXPECT_TRUE(config.getProperty_Int("A.none", i));
    EXPECT_EQ(0, i);
    EXPECT_TRUE(config.getProperty_Int("A.word", i));
    EXPECT_EQ(0, i);
}

TEST_F(ConfigFileTest, XmlFailuresLeaveAnEmptyTree)
{
    // Placed ahead of the faulty node in each case, so the reader has already met a valid node
    // when it fails. Only then does the check show that a failed load drops what it had read.
    const std::string good = R"(<N name="Good" nodeType="childNode">
      <P nodeType="nodeProperty"><p name="k" type="int" value="1"/></P></N>)";
    struct Case {
        const char* what;
        std::string body;
        bool ok;
    } cases[] = {
        {"bad bool", good + R"(<N name="A" nodeType="childNode"><P nodeType="nodeProperty">
           <p name="b" type="bool" value="yes"/></P></N>)", false},
        {"unknown type", good + R"(<N name="A" nodeType="childNode"><P nodeType="nodeProperty">
           <p name="b" type="double" value="1"/></P></N>)", false},
        {"top node of another kind", good + R"(<N name="A" nodeType="leaf"/>)", false},
        {"text without a value", good + R"(<N name="A" nodeType="childNode"><P nodeType="nodeProperty">
           <p name="t" type="string"/></P></N>)", false},
        {"property without a name", good + R"(<N name="A" nodeType="childNode"><P nodeType="nodeProperty">
           <p type="int" value="1"/></P></N>)", false},
        // A child node's failure is its own: the child keeps what it loaded before.
        {"failing child node", good + R"(<N name="A" nodeType="childNode">
           <N name="B" nodeType="childNode"><P nodeType="nodeProperty">
             <p name="x" type="int" value="2"/><p name="b" type="bool" value="maybe"/></P></N></N>)", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.ok, config.load(xml(c.body).c_str())) << c.what;
        int value = 0;
        EXPECT_EQ(c.ok, config.getProperty_Int("Good.k", value)) << c.what;
        // Within node B the int x stands before the bad bool, so x is already stored when B fails.
        // With the two swapped, this lookup would have no such ground to succeed.
        if (c.ok) {
            EXPECT_TRUE(config.getProperty_Int("A.B.x", value)) << c.what;
        } else {
            EXPECT_EQ(nullptr, config.getFirstNode()) << c.what;
        }
        // The accepted case leaves a tree behind; releasing it gives the next case an empty start.
        config.release();
    }
    // Texts that are not complete XML: nothing at all, a tag cut off in the middle, and plain
    // words.
    for (const char* text : {"", "<Config><N name=\"A\"", "not xml at all <"}) {
        ASSERT_TRUE(WriteText(dir.file("bad.xml"), text));
        EXPECT_FALSE(config.load(dir.file("bad.xml").c_str())) << text;
        EXPECT_EQ(nullptr, config.getFirstNode());
    }
    // A root without children is valid. An empty tree alone is thus no sign of failure; the return
    // value of load tells the two apart.
    ASSERT_TRUE(WriteText(dir.file("empty.xml"), "<Config/>"));
    EXPECT_TRUE(config.load(dir.file("empty.xml").c_str()));
    EXPECT_EQ(nullptr, config.getFirstNode());
}

// The text after the last dot decides, so c.par.xml is read as XML. The .txt file and the one
// without an extension hold the same valid XML, which leaves their names as the reason for the
// refusal.
TEST_F(ConfigFileTest, LoadChoosesTheReaderByTheLastExtension)
{
    ASSERT_TRUE(WriteText(dir.file("c.par.xml"), "<Config/>"));
    ASSERT_TRUE(WriteText(dir.file("c.txt"), "<Config/>"));
    ASSERT_TRUE(WriteText(dir.file("noext"), "<Config/>"));
    EXPECT_TRUE(config.load(dir.file("c.par.xml").c_str()));
    EXPECT_FALSE(config.load(dir.file("c.txt").c_str()));
    EXPECT_FALSE(config.load(dir.file("noext").c_str()));
    EXPECT_FALSE(config.load(dir.file("missing.xml").c_str()));
    EXPECT_FALSE(config.load(dir.file("missing.par").c_str()));
    // A null name is answered with false, like a file that does not exist.
    EXPECT_FALSE(config.load(nullptr));
}

// The binary format stores numbers as doubles whatever their declared type. The conversion drops
// the fraction towards zero (7.9 to 7, -7.9 to -7), stops at the limits of the type and turns NaN
// into 0.
TEST_F(ConfigFileTest, BinaryNumbersAreTruncatedAndClamped)
{
    ParWriter w;
    // The counts must match what follows: nine properties for A, from Up to V, and then one child,
    // B. The properties come before the children.
    w.node("A", 1, 9);
    w.prop("Up", 6).f64(7.9).prop("Down", 6).f64(-7.9);
    w.prop("Huge", 4).f64(1e9).prop("NaN", 7).f64(std::nan("")).prop("Neg", 9).f64(-3);
    // A bool is a single byte, not a double, and 7 counts as true. A text is its length followed
    // by its characters.
    w.prop("F", 10).f64(-1e40).prop("On", 1).u8(7).prop("T", 17).text("abc");
    w.prop("V", 11).f64(std::nan("")).f64(2);
    w.node("B", 0, 1).prop("c", 8).f64(3e10);
    // A name length of 0 where a top-level node could begin marks the end of the tree.
    w.i32(0);
    ASSERT_TRUE(config.load(par(w).c_str()));
    int i = 0;
    short s = 0;
    // These two start at 1 because both are expected to become 0, from NaN and from -3.
    unsigned ui = 1;
    unsigned long ul = 1;
    long l = 0;
    float f = 0;
    bool b = false;
    std::string t;
    Math3D::vec2 v;
    EXPECT_TRUE(config.getProperty_Int("A.Up", i));
    EXPECT_EQ(7, i);
    EXPECT_TRUE(config.getProperty_Int("A.Down", i));
    EXPECT_EQ(-7, i);
    EXPECT_TRUE(config.getProperty_Short("A.Huge", s));
    EXPECT_EQ(SHRT_MAX, s);
    EXPECT_TRUE(config.getProperty_UInt("A.NaN", ui));
    EXPECT_EQ(0u, ui);
    EXPECT_TRUE(config.getProperty_ULong("A.Neg", ul));
    EXPECT_EQ(0u, ul);
    EXPECT_TRUE(config.getProperty_Float("A.F", f));
    EXPECT_EQ(-FLT_MAX, f);
    EXPECT_TRUE(config.getProperty_Bool("A.On", b) && b);
    EXPECT_TRUE(config.getProperty_String("A.T", t));
    EXPECT_EQ("abc", t);
    ASSERT_TRUE(config.getProperty_Vec2("A.V", v));
    EXPECT_EQ(0.0f, v.x);   // NaN converts to 0
    EXPECT_EQ(2.0f, v.y);
    // 3e10 would fit a 64-bit long, yet the stored value stops at INT_MAX: a long property has the
    // range of a 32-bit int.
    EXPECT_TRUE(config.getProperty_Long("A.B.c", l));
    EXPECT_EQ(INT_MAX, l);
}

TEST_F(ConfigFileTest, BinaryFilesEndCleanlyAtARecordBoundary)
{
    // One complete record with no end marker; the other two inputs are copies of it with something
    // added.
    ParWriter one;
    one.node("A", 0, 1).prop("k", 6).f64(1);
    ParWriter marker = one;
    marker.i32(0).raw("trailing bytes after the end marker are not read");
    ParWriter two = one;
    // A second top-level record, without children or properties, which becomes the next sibling of
    // A.
    two.node("B", 0, 0);
    struct Case {
        const char* what;
        std::string bytes;
        bool hasA;
        bool hasB;
    } cases[] = {
        {"end of file after a record", one.str(), true, false},
        {"end marker", marker.str(), true, false},
        {"two records", two.str(), true, true},
        {"empty file", "", false, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteText(dir.file("c.par"), c.bytes));
        EXPECT_TRUE(config.load(dir.file("c.par").c_str())) << c.what;
        int value = 0;
        EXPECT_EQ(c.hasA, config.getProperty_Int("A.k", value)) << c.what;
        ConfigTreeNode* first = config.getFirstNode();
        ASSERT_NE(nullptr, first) << c.what;   // the first record always makes a node
        // The name is compared too, so a sibling under some other name would not count as B.
        bool hasB = first->nextSibling && first->nextSibling->name == "B";
        EXPECT_EQ(c.hasB, hasB) << c.what;
        config.release();
    }
}

// Damage anywhere in a binary file fails the whole load. This includes a failing child, where the
// XML reader would keep the parent and carry on.
TEST_F(ConfigFileTest, CorruptBinaryFilesFailAndLeaveAnEmptyTree)
{
    ParWriter good;
    good.node("Good", 0, 1).prop("k", 6).f64(1);
    // Appends the damaged bytes to a copy of a valid record. The reader thus fails with one node
    // already read, and that node must be gone afterwards too.
    auto with = [&](const ParWriter& rest) {
        ParWriter w = good;
        w.bytes.insert(w.bytes.end(), rest.bytes.begin(), rest.bytes.end());
        return w.str();
    };
    ParWriter deep;
    // Each header announces one child, so the next header is nested inside it and the chain goes
    // one level deeper than the limit.
    for (int i = 0; i < ConfigFile::kMaxBinaryDepth + 1; ++i) deep.node("d", 1, 0);
    // The first case writes one byte of a four-byte length, because the text passed to raw ends at
    // its zero byte. Others claim more than the file holds, such as a name of 1000 characters with
    // two present, or use negative lengths and counts.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"ends inside a name length", with(ParWriter().raw("\x01\x00"))},
        {"ends inside a name", with(ParWriter().i32(10).raw("abc"))},
        {"ends inside the counts", with(ParWriter().i32(1).raw("A").i32(0))},
        {"ends inside a property value", with(ParWriter().node("A", 0, 1).prop("k", 6).raw("\x01\x02"))},
        {"ends before a counted property", with(ParWriter().node("A", 0, 1))},
        {"unknown type code", with(ParWriter().node("A", 0, 1).prop("k", 99).f64(1))},
        {"type code 0", with(ParWriter().node("A", 0, 1).prop("k", 0))},
        {"negative name length", with(ParWriter().i32(-4).raw("abcd"))},
        {"name length 0xFFFFFFFF", with(ParWriter().i32(-1).raw("abcdefgh"))},
        {"name length beyond the file", with(ParWriter().i32(1000).raw("ab"))},
        {"property name longer than 255", with(ParWriter().node("A", 0, 1).i32(256).raw(std::string(256, 'n')).i32(6).f64(1))},
        {"negative property name length", with(ParWriter().node("A", 0, 1).i32(-1).i32(6).f64(1))},
        {"text length 0xFFFFFFFF", with(ParWriter().node("A", 0, 1).prop("t", 17).i32(-1).raw("abc"))},
        {"text length beyond the file", with(ParWriter().node("A", 0, 1).prop("t", 2).i32(50).raw("abc"))},
        {"negative property count", with(ParWriter().node("A", 0, -1))},
        {"negative child count", with(ParWriter().node("A", -1, 0))},
        {"property count beyond the file", with(ParWriter().node("A", 0, 0x7FFFFFFF))},
        {"child count beyond the file", with(ParWriter().node("A", 0x7FFFFFFF, 0))},
        {"a counted child is an end marker", with(ParWriter().node("A", 1, 0).i32(0))},
        {"a failed child", with(ParWriter().node("A", 2, 0).node("B", 0, 1).prop("k", 42).f64(0).node("C", 0, 0))},
        {"nesting too deep", with(deep)},
    };
    // There is no release between the cases: a failed load has to leave the tree empty by itself.
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteText(dir.file("bad.par"), c.bytes));
        EXPECT_FALSE(config.load(dir.file("bad.par").c_str())) << c.what;
        EXPECT_EQ(nullptr, config.getFirstNode()) << c.what;
    }
    ParWriter notDeep;
    // Together with the leaf this makes exactly kMaxBinaryDepth nested nodes, the deepest chain
    // that still loads.
    for (int i = 0; i < ConfigFile::kMaxBinaryDepth - 1; ++i) notDeep.node("d", 1, 0);
    notDeep.node("leaf", 0, 0);
    EXPECT_TRUE(config.load(par(notDeep).c_str()));
}

// Removes an only child, a node in the middle of the top level and then the first node, because
// each needs a different link to be mended.
TEST_F(ConfigFileTest, RemoveUnlinksNodesAndLastChildFindsTheEnd)
{
    // Z makes a third top node, so the order is A, Archive, Z and Archive has a neighbour on both
    // sides.
    ASSERT_TRUE(config.load(xml(std::string(kAllTypes) + R"(<N name="Z" nodeType="childNode"/>)").c_str()));
    ConfigTreeNode* a = config.getFirstNode();
    ASSERT_NE(nullptr, a);
    ConfigTreeNode* b = config.getTheLastChildItem(a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ("B", b->name);
    EXPECT_EQ(nullptr, config.getTheLastChildItem(b));
    EXPECT_TRUE(config.remove(b));
    EXPECT_EQ(nullptr, config.getTheLastChildItem(a));
    ConfigTreeNode* archive = a->nextSibling;
    ASSERT_NE(nullptr, archive);
    // Taking out the middle node must join A directly to Z.
    EXPECT_TRUE(config.remove(archive));
    ASSERT_NE(nullptr, a->nextSibling);
    EXPECT_EQ("Z", a->nextSibling->name);
    // A is the first node, so the start of the tree itself has to move on to Z.
    EXPECT_TRUE(config.remove(a));
    ASSERT_NE(nullptr, config.getFirstNode());
    EXPECT_EQ("Z", config.getFirstNode()->name);
}

TEST_F(ConfigFileTest, FatalAssertions)
{
    // A death test runs its statement in a child process, so the tests can go on afterwards. The
    // pattern is the text of the failed assertion, in which GCC shows NULL as __null.
    EXPECT_DEATH(config.setCurrentPath(nullptr), "currentPath!=__null");
    ASSERT_TRUE(config.load(xml(kAllTypes).c_str()));
    // A node that was never linked into the tree; removing it is a fatal misuse, not a false
    // result.
    ConfigTreeNode stray;
    EXPECT_DEATH(config.remove(&stray), "__null != node");
}

// Uses the opposite order to TearDown: the names go first and the tree second. TearDown then
// repeats both steps, so release and Destroy must also bear a second call.
TEST_F(ConfigFileTest, ReleaseAfterTheNameTableIsDestroyedTouchesNoName)
{
    ASSERT_TRUE(config.load(xml(kAllTypes).c_str()));
    StringID::Destroy();
    config.release();   // under the sanitizer build, a read of a freed name would be caught
    EXPECT_EQ(nullptr, config.getFirstNode());
}

} // namespace
