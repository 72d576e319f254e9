// Resource archives built by the tests (zlib): opening and its checks, reads and seeks across
// chunk boundaries, corrupt chains, XML entries, the manager's slots, and the fixture set.
#include "External/tinyXml/XmlFileLoader.h"
#include "External/tinyXml/XmlWafLoader.h"
#include "External/waf/WafArchiveManager.h"
#include "External/waf/wafexp.h"
#include "Base/MemPool.h"
#include "Devsim.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

namespace {

// The number of unpacked bytes in a chunk, all chunks but an entry's last being full. The builder
// and the expected positions both rest on it, so it has to agree with the reader.
const int kChunk = 65536;

// Appends the value with its lowest byte first, whatever the byte order of the machine: 0x00010000
// becomes 00 00 01 00. The cast to unsigned keeps the shift of a negative value well defined.
void Put32(std::string& out, int32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back((char)((uint32_t)v >> (8 * i)));
}

std::string Deflate(const std::string& data)
{
    // compressBound gives the largest size the packed data can take. compress then replaces it
    // with the size really used, to which the string is cut.
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    EXPECT_EQ(Z_OK, compress((Bytef*)&out[0], &size, (const Bytef*)data.data(), data.size()));
    out.resize(size);
    return out;
}

// Describes one entry for BuildWaf. Leaving the last two fields at their defaults gives a correct
// entry; setting them makes the table or the chain disagree with the data.
struct WafEntry {
    WafEntry(const std::string& n, const std::string& d, int32_t stated = -1,
             const std::string& c = "")
        : name(n), data(d), statedSize(stated), chain(c) {}
    std::string name;
    std::string data;
    int32_t statedSize;   // -1: the data's size
    std::string chain;    // "": the data's chunks and the end marker
};

// Builds an archive: header, entry table, then each entry's chain.
const long long kCountOfEntries = LLONG_MIN;
// The default count lies outside the range of 32 bits, so that 0 and negative counts can be passed
// on as they are. The entries are taken by value because their chains are filled in here. The
// prefix stands before the header and is not counted in the offsets.
std::string BuildWaf(std::vector<WafEntry> entries, int32_t version = 0x00010000,
                     long long count = kCountOfEntries, const std::string& prefix = "")
{
    std::string table;
    size_t tableBytes = 0;
    // Each table record has three 4-byte fields, the name's length, the size and the chain's
    // offset, plus the name without a terminator. The sum must match what the second loop writes,
    // or the chain offsets point to the wrong place.
    for (const WafEntry& e : entries) tableBytes += 12 + e.name.size();
    std::string chains;
    // Chains begin after the 12-byte header and the table. A single entry "x" has a record of 13
    // bytes, so its chain starts at 25.
    int32_t base = (int32_t)(12 + tableBytes);
    for (WafEntry& e : entries) {
        if (e.chain.empty()) {
            // substr cuts the last chunk short where the data ends. Empty data skips the loop and
            // leaves a chain of nothing but the end marker.
            for (size_t at = 0; at < e.data.size(); at += kChunk) {
                std::string packed = Deflate(e.data.substr(at, kChunk));
                Put32(e.chain, (int32_t)packed.size());
                e.chain += packed;
            }
            // A length of 0 ends the chain.
            Put32(e.chain, 0);
        }
        Put32(table, (int32_t)e.name.size());
        table += e.name;
        // A negative statedSize means "use the real size", so this builder cannot write a negative
        // size; the test that needs one patches the bytes afterwards.
        Put32(table, e.statedSize >= 0 ? e.statedSize : (int32_t)e.data.size());
        Put32(table, base + (int32_t)chains.size());
        chains += e.chain;
    }
    std::string out = prefix + "waf";
    // The magic is four bytes long. Its final zero is added separately because appending a string
    // literal stops before it.
    out.push_back('\0');
    Put32(out, version);
    Put32(out, count != kCountOfEntries ? (int32_t)count : (int32_t)entries.size());
    return out + table + chains;
}

// Makes repeatable bytes that look random, so a read from the wrong place or chunk is very
// unlikely to match. The same size and seed give the same data.
std::string Pattern(size_t size, unsigned seed)
{
    std::string s(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the low bits of such a generator repeat after a short
        // period.
        s[i] = (char)(x >> 16);
    }
    return s;
}

class WafTest : public ::testing::Test {
protected:
    // Writes the bytes to a.waf and opens it. Every call uses the same file, so a test needing two
    // archives at once must write the second under another name. The caller closes the result,
    // which is null when the archive is refused.
    waf_archive* open(const std::string& bytes, int offset = 0)
    {
        EXPECT_TRUE(WriteText(dir.file("a.waf"), bytes));
        return waf_archive_open(dir.file("a.waf").c_str(), offset);
    }
    std::string readAll(waf_file* f, int n)
    {
        std::string out(n, '\0');
        int got = waf_read(f, &out[0], n);
        out.resize(got < 0 ? 0 : got);
        // A failed read gives "<error>", so it cannot be mistaken for a read at the end, which
        // gives an empty string.
        return got < 0 ? "<error>" : out;
    }
    TempDir dir;
};

TEST(WafHash, KnownValues)
{
    EXPECT_EQ(0u, waf_strhash(""));
    EXPECT_EQ(97u, waf_strhash("a"));
    // The hash multiplies by 131 and adds the next byte, so "ab" gives 97 * 131 + 98 = 12805.
    EXPECT_EQ(97u * 131u + 98u, waf_strhash("ab"));
    // Bytes count unsigned and bit 31 is cleared.
    EXPECT_EQ(0xE9u, waf_strhash("\xE9"));
    unsigned h = 0;
    for (char c : std::string("a long name of a resource entry")) h = h * 131u + (unsigned char)c;
    // Masking once at the end equals masking after every byte, since the low 31 bits of a product
    // or a sum depend only on the low 31 bits of its operands.
    EXPECT_EQ(h & 0x7FFFFFFFu, waf_strhash("a long name of a resource entry"));
}

TEST_F(WafTest, HeaderAndTableChecks)
{
    WafEntry e{"x", "hello"};
    std::string good = BuildWaf({e});
    // One byte past the longest name accepted; the table below holds the case of 260 bytes that
    // still opens.
    std::string longName = BuildWaf({WafEntry{std::string(261, 'n'), "x"}});
    std::string zeroName = BuildWaf({WafEntry{"", "x"}});
    std::string badMagic = good;
    badMagic[2] = 'g';
    std::string negativeSize = BuildWaf({WafEntry{"x", "hello", -5}});
    // The size field of the entry follows the 12-byte header, the 4-byte name length and the
    // 1-byte name, so it starts at 17. The new bytes are -5 with the lowest byte first. The -5
    // passed to BuildWaf above only meant the data's own size.
    negativeSize.replace(12 + 4 + 1, 4, std::string("\xFB\xFF\xFF\xFF", 4));
    // Each refused archive differs from a good one in one respect. The short header keeps 10 of 12
    // bytes, and the short table keeps 6 of the 13 bytes of its record. The negative count is the
    // smallest 32-bit integer, written as a difference because its literal would not fit an int.
    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
    } cases[] = {
        {"good", good, true},
        {"name of 260 bytes", BuildWaf({WafEntry{std::string(260, 'n'), "x"}}), true},
        {"version 0x00010001", BuildWaf({e}, 0x00010001), false},
        {"count 0", BuildWaf({e}, 0x00010000, 0), false},
        {"negative count", BuildWaf({e}, 0x00010000, -1 - 0x7FFFFFFF), false},
        {"count beyond the table", BuildWaf({e}, 0x00010000, 1000000), false},
        {"name of 261 bytes", longName, false},
        {"name of 0 bytes", zeroName, false},
        {"wrong magic", badMagic, false},
        {"short header", good.substr(0, 10), false},
        {"short table", good.substr(0, 12 + 6), false},
        {"negative entry size", negativeSize, false},
        {"entry size beyond its chain", BuildWaf({WafEntry{"x", "hello", 0x7FFFFFFF}}), false},
        {"empty file", "", false},
    };
    for (const Case& c : cases) {
        waf_archive* archive = open(c.bytes);
        EXPECT_EQ(c.opens, archive != nullptr) << c.what;
        // Closing null returns 0, so the line also serves the archives that did not open. An
        // opened one is closed before the next case overwrites the file.
        EXPECT_EQ(0, waf_archive_close(archive));
    }
    EXPECT_EQ(nullptr, waf_archive_open(dir.file("missing.waf").c_str(), 0));
}

TEST_F(WafTest, AnArchiveEmbeddedAtAnOffset)
{
    std::string data = Pattern(100, 1);
    // "PREFIX!" is 7 bytes long, which matches the offset passed to open. The offsets in the table
    // count from the magic, so the reader has to add 7 to each of them.
    waf_archive* archive = open(BuildWaf({WafEntry{"e", data}}, 0x00010000, kCountOfEntries, "PREFIX!"), 7);
    ASSERT_NE(nullptr, archive);
    waf_file* f = waf_open(archive, "e");
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(data, readAll(f, 100));
    waf_close(f);
    EXPECT_EQ(0, waf_archive_close(archive));
}

TEST_F(WafTest, ReadsAndSeeksAcrossChunkBoundaries)
{
    // 132072 bytes: two full chunks and a third of 1000 bytes.
    const std::string data = Pattern(2 * kChunk + 1000, 2);
    const std::string exact = Pattern(kChunk, 3);
    waf_archive* archive = open(BuildWaf({WafEntry{"big", data}, WafEntry{"exact", exact}}));
    ASSERT_NE(nullptr, archive);
    waf_file* f = waf_open(archive, "big");
    ASSERT_NE(nullptr, f);
    EXPECT_EQ((int)data.size(), waf_size(f));

    // Whole read in one call, then sequential reads of odd sizes.
    EXPECT_EQ(data, readAll(f, (int)data.size() + 50));
    EXPECT_EQ((int)data.size(), waf_tell(f));
    EXPECT_EQ("", readAll(f, 10));

    // The whence values are 0 for the start, 1 for the current position and 2 for the end. The
    // rows run in order on one handle and depend on each other: the fourth reads 3 bytes from 5
    // and leaves the position at 8, from which the fifth counts.
    struct Case {
        int offset;
        int whence;
        int length;
        int expectStart;   // where the read bytes start in the data
        int expectLength;
    } cases[] = {
        {kChunk - 10, 0, 20, kChunk - 10, 20},          // across the first boundary
        {2 * kChunk - 1, 0, 2, 2 * kChunk - 1, 2},      // across the second
        {-10, 2, 100, (int)data.size() - 10, 10},       // from the end
        {5, 0, 3, 5, 3},                                // back to the first chunk
        {kChunk, 1, 4, kChunk + 8, 4},                  // relative to the position (8)
        {100, 2, 10, (int)data.size(), 0},              // beyond the end: the end
        {3 * kChunk, 0, 10, (int)data.size(), 0},
    };
    for (const Case& c : cases) {
        // An ASSERT, because after a failed seek the later rows would start from the wrong
        // position.
        ASSERT_EQ(0, waf_seek(f, c.offset, c.whence)) << c.offset << " " << c.whence;
        EXPECT_EQ(c.expectStart, waf_tell(f));
        EXPECT_EQ(data.substr(c.expectStart, c.expectLength), readAll(f, c.length))
            << c.offset << " " << c.whence;
    }
    // An unknown whence is refused with -1; it does not abort.
    EXPECT_EQ(-1, waf_seek(f, 0, 3));
    waf_close(f);

    // An entry of exactly one chunk: a seek to its end succeeds and reads nothing.
    f = waf_open(archive, "exact");
    ASSERT_NE(nullptr, f);
    // Position 65536 would be the first byte of a second chunk that does not exist, so the reader
    // must not try to load one. The seek back by 3 bytes then has to find the first chunk again.
    EXPECT_EQ(0, waf_seekabs(f, kChunk));
    EXPECT_EQ("", readAll(f, 10));
    EXPECT_EQ(0, waf_seekabs(f, kChunk - 3));
    EXPECT_EQ(exact.substr(kChunk - 3), readAll(f, 10));
    waf_close(f);
    EXPECT_EQ(0, waf_archive_close(archive));
}

TEST_F(WafTest, EntriesOfOneArchiveReadInTurnAndNamesMatchExactly)
{
    const std::string a = Pattern(kChunk + 5, 4), b = Pattern(3000, 5);
    waf_archive* archive = open(BuildWaf({WafEntry{"one", a}, WafEntry{"two", b},
                                          WafEntry{"one", "the second of the name"}}));
    ASSERT_NE(nullptr, archive);
    // Two entries are open on one archive at the same time. Each needs a position and an unpacked
    // chunk of its own, or the alternating reads below would mix their data.
    waf_file* fa = waf_open(archive, "one");
    waf_file* fb = waf_open(archive, "two");
    ASSERT_TRUE(fa && fb);
    EXPECT_EQ(2, waf_archive_open_entries(archive));
    std::string gotA, gotB;
    // The 40 rounds ask for 80000 bytes of the first and 4000 of the second, more than the 65541
    // and 3000 they hold. The first crosses a chunk boundary on the way, and both are read past
    // their ends, where further reads add nothing.
    for (int i = 0; i < 40; ++i) {
        gotA += readAll(fa, 2000);
        gotB += readAll(fb, 100);
    }
    EXPECT_EQ(a, gotA);   // the first of two entries with one name wins
    EXPECT_EQ(b, gotB);
    // Neither another case nor a shorter beginning of a name may match.
    EXPECT_EQ(nullptr, waf_open(archive, "ONE"));
    EXPECT_EQ(nullptr, waf_open(archive, "on"));
    EXPECT_EQ(nullptr, waf_open(archive, "three"));

    // The archive is not closed under its open entries.
    EXPECT_EQ(-1, waf_archive_close(archive));
    // The refused close must leave the archive and its entries working. Moving back from the end
    // to position 1 also makes the reader load the first chunk again.
    EXPECT_EQ(0, waf_seekabs(fa, 1));
    EXPECT_EQ(a.substr(1, 5), readAll(fa, 5));
    waf_close(fa);
    waf_close(fb);
    // Succeeds only now that both entries are closed.
    EXPECT_EQ(0, waf_archive_close(archive));
}

TEST_F(WafTest, CorruptChainsFailWithoutStaleBytes)
{
    const std::string data = Pattern(kChunk + 100, 6);
    std::string first = Deflate(data.substr(0, kChunk)), second = Deflate(data.substr(kChunk));
    // Joins stated lengths and bytes as given, so a length may disagree with the bytes that follow
    // it. An end marker is present only where a case adds it.
    auto chain = [](std::initializer_list<std::pair<int32_t, std::string>> chunks) {
        std::string out;
        for (const auto& c : chunks) {
            Put32(out, c.first);
            out += c.second;
        }
        return out;
    };
    std::string garbage(200, 'z');
    // The first three cases fail in the first chunk and are read from the start. The last three
    // have a good first chunk and fail in the second, so they seek to 65546, ten bytes into it.
    // The entry states 65636 bytes throughout.
    struct Case {
        const char* what;
        std::string chain;
        int seekTo;          // -1: no seek, read from the start
        int expectRead;      // the result of a read of 200 bytes after the seek
        int expectSeek;
    } cases[] = {
        {"length 0x11001", chain({{0x11001, garbage}}), -1, -1, 0},
        {"negative length", chain({{-1, garbage}}), -1, -1, 0},
        {"bad zlib data", chain({{200, garbage}}), -1, -1, 0},
        {"chain ends early", chain({{(int32_t)first.size(), first}, {0, ""}}), kChunk + 10, 0, -1},
        {"truncated second chunk", chain({{(int32_t)first.size(), first}, {(int32_t)second.size(), second.substr(0, 5)}}), kChunk + 10, 0, -1},
        {"second chunk holds less than the size says", chain({{(int32_t)first.size(), first}, {(int32_t)Deflate("ab").size(), Deflate("ab")}, {0, ""}}), kChunk + 10, 0, -1},
    };
    for (const Case& c : cases) {
        WafEntry e{"e", data, -1, c.chain};
        waf_archive* archive = open(BuildWaf({e}));
        // The archive opens although the chain is corrupt: this damage appears only when chunks
        // are read, not in the checks on opening.
        ASSERT_NE(nullptr, archive) << c.what;
        waf_file* f = waf_open(archive, "e");
        ASSERT_NE(nullptr, f);
        char buffer[200];
        if (c.seekTo >= 0) {
            EXPECT_EQ(c.expectSeek, waf_seekabs(f, c.seekTo)) << c.what;
            EXPECT_EQ(0, waf_tell(f)) << c.what;   // a failed seek keeps the position
            // The first chunk still reads correctly from the position kept.
            EXPECT_EQ(data.substr(0, 200), readAll(f, 200)) << c.what;
        } else {
            EXPECT_EQ(c.expectRead, waf_read(f, buffer, 200)) << c.what;
            // The second read must fail like the first. A reader that marked the chunk as loaded
            // before unpacking it would hand out old bytes here.
            EXPECT_EQ(-1, waf_read(f, buffer, 200)) << c.what;   // no stale buffer served
        }
        waf_close(f);
        EXPECT_EQ(0, waf_archive_close(archive));
    }
}

TEST_F(WafTest, XmlEntriesLoadWithEveryLineEnd)
{
    const std::string lf = "<?xml version=\"1.0\"?>\n<Root a=\"1\">\n  <Item>text\nmore</Item>\n</Root>\n";
    std::string crlf, cr;
    // All three texts come from one source and differ in nothing but their line ends, so they must
    // give the same document.
    for (char c : lf) {
        if (c == '\n') {
            crlf += "\r\n";
            cr += "\r";
        } else {
            crlf += c;
            cr += c;
        }
    }
    waf_archive* archive = open(BuildWaf({WafEntry{"lf.xml", lf}, WafEntry{"crlf.xml", crlf},
                                          WafEntry{"cr.xml", cr}, WafEntry{"empty.xml", ""},
                                          WafEntry{"bad.xml", "<Root><open></Root>"},
                                          WafEntry{"deep.xml", [] {
                                              std::string deep = "<Root>";
                                              // 50000 elements are opened and none is closed, so
                                              // the nesting is as deep as the text is long.
                                              for (int i = 0; i < 50000; ++i) deep += "<a>";
                                              return deep;
                                          }()}}));
    ASSERT_NE(nullptr, archive);
    // Kept white space shows a carriage return that was not turned into a line feed.
    TiXmlBase::SetCondenseWhiteSpace(false);
    std::string reference;
    for (const char* name : {"lf.xml", "crlf.xml", "cr.xml"}) {
        waf_file* f = waf_open(archive, name);
        TiXmlDocument document;
        ASSERT_TRUE(LoadXmlFromWaf(document, f)) << name;
        TiXmlPrinter printer;
        document.Accept(&printer);
        // The first document, the one with plain line feeds, sets the reference for the other two.
        if (reference.empty()) reference = printer.Str();
        EXPECT_EQ(reference, printer.Str()) << name;
        EXPECT_STREQ("text\nmore", document.RootElement()->FirstChildElement("Item")->GetText());
        waf_close(f);
    }
    // The setting is shared by all documents of the process, so it is put back before the
    // remaining cases and other tests run.
    TiXmlBase::SetCondenseWhiteSpace(true);
    struct Case {
        const char* name;
        int id;
        const char* text;
    } cases[] = {
        {nullptr, 2, "Failed to open file"},
        {"empty.xml", 13, "Error document empty."},
        // Nested past what the parser's recursion can take (it would exhaust the stack).
        {"deep.xml", TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, "Error parsing Element."},
    };
    for (const Case& c : cases) {
        // A null name stands for an entry that could not be opened; the loader must answer with an
        // error and not use the null file.
        waf_file* f = c.name ? waf_open(archive, c.name) : nullptr;
        TiXmlDocument document;
        int id = 0;
        const char* text = nullptr;
        EXPECT_FALSE(LoadXmlFromWaf(document, f, TIXML_DEFAULT_ENCODING, &id, &text));
        EXPECT_EQ(c.id, id);
        EXPECT_STREQ(c.text, text);
        waf_close(f);
    }
    waf_file* bad = waf_open(archive, "bad.xml");
    TiXmlDocument document;
    int id = 0;
    EXPECT_FALSE(LoadXmlFromWaf(document, bad, TIXML_DEFAULT_ENCODING, &id));
    // The id handed out must be the one the document itself recorded. The value is not fixed here;
    // it only has to differ from 0.
    EXPECT_EQ(document.ErrorId(), id);
    EXPECT_NE(0, id);
    waf_close(bad);
    EXPECT_EQ(0, waf_archive_close(archive));
}

// The nesting bound of XML files: counted like the parser, never shallower than it nests.
TEST(XmlNesting, CountsElementsTheWayTheParserNestsThem)
{
    // Each text is checked against a limit of two open levels. An element that closes itself does
    // not count as a level: "<a><b><c/></b></a>" is within two, while writing the same c as
    // "<c></c>" goes beyond. Tags inside comments, CDATA and attribute values do not count either.
    const struct {
        const char* text;
        bool withinTwo;
    } cases[] = {
        {"<a><b>x</b><b/></a>", true},
        {"<a><b><c/></b></a>", true},
        {"<a><b><c></c></b></a>", false},
        {"<?xml version=\"1.0\"?><!-- <x><y><z> --><a><![CDATA[<x><y><z>]]><b/></a>", true},
        {"<a t=\"/>\"><b><c/></b></a>", true},          // "/>" in a value closes nothing
        {"<a t='>'><b t=\"/>\"><c>", false},
        {"<a>/></a><a>/></a><a>/><b>/><c>", false},        // "/>" in text closes nothing
        {"<?x > <a><b><c>", false},                       // a declaration ends at its first '>'
        {"<!DOCTYPE a '> <a><b><c>", false},
        {"<a><!-- unterminated <b><c>", true},
        {"<a", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlNestingWithin(c.text, std::strlen(c.text), 2), c.withinTwo) << c.text;
}

TEST_F(WafTest, ManagerSlotsAndClose)
{
    // The pool is made before the manager and destroyed last, after the manager and both archives
    // are gone.
    MemPoolCreate(0x200000);
    WafArchiveManager* manager = WafArchiveManager::sCreate();
    EXPECT_EQ(nullptr, manager->getCompressedArchive(E_Archive_0));
    waf_archive* a = open(BuildWaf({WafEntry{"e", "data"}}));
    // Written under its own name, because open() would overwrite the file of the archive that is
    // still in use.
    ASSERT_TRUE(WriteText(dir.file("b.waf"), BuildWaf({WafEntry{"e", "data"}})));
    waf_archive* b = waf_archive_open(dir.file("b.waf").c_str(), 0);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(manager->setCompressedArchive(E_Archive_0, a));
    // A filled slot refuses a second archive and keeps the first. After this refusal and the next
    // one, for a slot number out of range, the test still holds b and can hand it to a free slot.
    EXPECT_FALSE(manager->setCompressedArchive(E_Archive_0, b));
    EXPECT_FALSE(manager->setCompressedArchive((E_Archive)3, b));
    EXPECT_TRUE(manager->setCompressedArchive(E_Archive_2, b));
    EXPECT_EQ(a, manager->getCompressedArchive(E_Archive_0));
    EXPECT_EQ(nullptr, manager->getCompressedArchive((E_Archive)-1));
    // An archive whose entry is still open is left open by the manager: the entry stays usable.
    waf_file* f = waf_open(b, "e");
    // Closes what it can. The test never closes a, which now belongs to the manager, but b has an
    // open entry and passes back to the test.
    WafArchiveManager::sDestroy();
    std::string text(4, '\0');
    EXPECT_EQ(4, waf_read(f, &text[0], 4));
    EXPECT_EQ("data", text);
    waf_close(f);
    // With its entry closed, the archive the manager left behind can be closed here.
    EXPECT_EQ(0, waf_archive_close(b));
    MemPoolDestroy();
}

TEST(WafAssertions, ProgrammingErrorsAreFatal)
{
    // EXPECT_DEATH runs the call in a child process and matches its error output. The patterns
    // contain __null because that is what NULL expands to with GCC and Clang before the assertion
    // turns its condition into text.
    EXPECT_DEATH(waf_strhash(nullptr), "str != __null");
    EXPECT_DEATH(waf_archive_open(nullptr, 0), "filename != __null");
    EXPECT_DEATH(waf_archive_open("x", -1), "offset >= 0");
    EXPECT_DEATH(waf_open(nullptr, "x"), "arc != __null");
    // A null handle is an ordinary failure and gives -1, while a null buffer or a negative size or
    // position is fatal. Callers may therefore pass on the result of a failed waf_open unchecked.
    EXPECT_EQ(-1, waf_size(nullptr));
    EXPECT_EQ(-1, waf_tell(nullptr));
    char c;
    EXPECT_EQ(-1, waf_read(nullptr, &c, 1));
    // The handle is null as well, yet the call must die: the buffer is checked before the handle.
    EXPECT_DEATH(waf_read(nullptr, nullptr, 1), "buff != __null");
    EXPECT_DEATH(waf_read(nullptr, &c, -1), "readsize >= 0");
    EXPECT_DEATH(waf_seekabs(nullptr, -1), "position >= 0");
    EXPECT_EQ(-1, waf_seekabs(nullptr, 0));
    EXPECT_EQ(-1, waf_seek(nullptr, 0, 0));
    waf_close(nullptr);
    EXPECT_EQ(0, waf_archive_close(nullptr));
}

} // namespace

namespace {

// Lists the names in a folder that end in the extension, in whatever order the system returns
// them. A folder that cannot be opened gives an empty list, so callers must check for that.
std::vector<std::string> FixtureFiles(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            // The strict comparison leaves out a file named like the bare extension, and it keeps
            // the start position of the compare from wrapping on shorter names.
            if (name.size() > extension.size() &&
                name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
                files.push_back(name);
        }
        closedir(dir);
    }
    return files;
}

// Every corrupt archive of the fixture set either does not open or cannot be read whole; seeks
// all over it stay inside the bytes the reader holds (the sanitizer build checks that).
TEST(WafFixtures, CorruptArchivesFailCleanly)
{
    const std::string folder = std::string(PROJECT_ROOT) + "/tests/fixtures/waf/";
    std::vector<std::string> files = FixtureFiles(folder, ".waf");
    // Without this check a missing or empty folder would let the test pass with nothing tested.
    ASSERT_FALSE(files.empty());
    for (const std::string& name : files) {
        waf_archive* archive = waf_archive_open((folder + name).c_str(), 0);
        // Refusing to open is one of the two accepted results, so the file is done.
        if (!archive) continue;
        waf_file* f = waf_open(archive, "e");
        ASSERT_NE(nullptr, f) << name;
        int size = waf_size(f);
        // The additional byte gives the vector storage even for a size of 0. Otherwise data()
        // could be null, and waf_read treats a null buffer as fatal.
        std::vector<char> buffer((size_t)size + 1);
        // A read of the whole entry may fail or come back short, but it must not deliver the full
        // size.
        EXPECT_NE(size, waf_read(f, buffer.data(), size)) << name;
        // The positions cover the start, the middle, both sides of the end, and the start and
        // inside of a second chunk, whatever the size of the entry.
        for (int position : {0, 1, size / 2, size - 1, size, 65536, 65536 + 10}) {
            // An entry of size 0 makes size - 1 negative, and a negative position would abort the
            // test.
            if (position < 0) continue;
            // The seek may fail or succeed on a corrupt chain, so neither result is checked. The
            // read is limited to the entry's size, which the buffer can hold.
            if (waf_seekabs(f, position) == 0) waf_read(f, buffer.data(), size < 64 ? size : 64);
        }
        waf_close(f);
        EXPECT_EQ(0, waf_archive_close(archive));
    }
}

} // namespace
