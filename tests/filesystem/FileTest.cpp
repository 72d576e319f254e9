// The file layer: typed values, strings, atomic writes, whole-rest reads and the archive's
// file checks.
#include "Base/MemPool.h"
#include "FileSystem/Archive.h"
#include "FileSystem/File.h"

#include "Devsim.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Puts small files in a temporary directory, runs File and Archive over them, and compares bytes,
// return values and the memory pool's records. Put and Get use standard streams instead of File,
// so a mistake in File's reading cannot hide one in its writing. SetUp creates the pool before
// each test body and TearDown destroys it after the body's locals are gone, so buffers taken from
// it must be released within the test. A record count of zero shows that this happened.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override { MemPoolCreate(0x200000); }
    void TearDown() override { MemPoolDestroy(); }

    std::string Path(const std::string& name) const { return mDir + name; }

    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the test opens it. Earlier content is replaced.
    void Put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    // A missing file reads as an empty string, the same as an empty file; use Exists to tell them
    // apart.
    std::string Get(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool Exists(const std::string& name) const
    {
        struct stat st;
        return stat(Path(name).c_str(), &st) == 0;
    }

    // Must stay above mDir: members are initialised in declaration order, and mDir takes its path
    // from this one.
    TempDir mTemp;
    std::string mDir = mTemp.path() + "/";
};

TEST_F(FileTest, TypedValuesReadInLittleEndianAndZeroPastTheEnd)
{
    // Twenty bytes in the order of the reads below: two single bytes, two shorts, two ints, a
    // float and two left over. The float is 00 00 C0 3F, which is 0x3FC00000 or 1.5.
    const unsigned char bytes[] = {0xFE, 0x80, 0xFF, 0x7F, 0x34, 0x12, 0x78, 0x56,
                                   0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
                                   0xC0, 0x3F, 0x34, 0x12};
    Put("values.bin", std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
    File file;
    ASSERT_TRUE(file.open(Path("values.bin").c_str(), "rb"));
    // The cast keeps the comparison true whether plain char is signed or unsigned.
    EXPECT_EQ(file.readChar(), static_cast<char>(0xFE));
    EXPECT_EQ(file.readUChar(), 0x80);
    EXPECT_EQ(file.readShort(), 0x7FFF);
    EXPECT_EQ(file.readUShort(), 0x1234);
    EXPECT_EQ(file.readInt(), 0x12345678);
    EXPECT_EQ(file.readUInt(), 0xFFFFFFFFu);
    EXPECT_EQ(file.readFloat(), 1.5f);
    // The bytes 34 12 fill the low half and the high half stays zero, so a short read gives 0x1234
    // and no stray bits.
    EXPECT_EQ(file.readInt(), 0x1234);   // only two bytes left
    EXPECT_EQ(file.readInt(), 0);        // at the end
    EXPECT_EQ(file.readShort(), 0);
    EXPECT_EQ(file.readUChar(), 0);
}

TEST_F(FileTest, WritesIntsAndStringsAsTheyAreRead)
{
    {
        File file(Path("s.bin").c_str(), "wb");
        ASSERT_TRUE(file.isOpened());
        // The return value counts items, not bytes: one int written gives 1.
        EXPECT_EQ(file.writeInt(-2), 1u);
        EXPECT_EQ(file.writeUInt(7u), 1u);
        file.writeString("abc");
    }
    // Four bytes each for -2, 7 and the string's count, then three letters, make 15. The length is
    // passed because the literal holds zero bytes; no terminator is written after the text.
    EXPECT_EQ(Get("s.bin"), std::string("\xFE\xFF\xFF\xFF\x07\0\0\0\x03\0\0\0abc", 15));
    File file(Path("s.bin").c_str(), "rb");
    EXPECT_EQ(file.readInt(), -2);
    EXPECT_EQ(file.readUInt(), 7u);
    EXPECT_EQ(file.readString(), "abc");
    EXPECT_EQ(MemPoolRecordCount(), 0u);   // the string buffer went back to the pool
}

// The bytes are a std::string because records contain zeros, which would cut a C string short.
struct StringCase {
    const char* what;
    std::string bytes;
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StringCase. It makes a case show up by its description.
void PrintTo(const StringCase& c, std::ostream* os) { *os << c.what; }

class StringRecords : public FileTest, public ::testing::WithParamInterface<StringCase> {};

TEST_P(StringRecords, ReadBackAsText)
{
    Put("r.bin", GetParam().bytes);
    File file(Path("r.bin").c_str(), "rb");
    EXPECT_EQ(file.readString(), GetParam().text) << GetParam().what;
    // The buffer must go back to the pool in every case, including those where the count is wrong
    // or absent.
    EXPECT_EQ(MemPoolRecordCount(), 0u);
}

// Each literal passes its length, since the constructor would otherwise stop at the first zero. In
// the second case the count is 5 and all of "ab\0cd" is there, yet the text ends at the zero,
// giving "ab".
INSTANTIATE_TEST_SUITE_P(
    Cases, StringRecords,
    ::testing::Values(
        StringCase{"plain", std::string("\x03\0\0\0abc", 7), "abc"},
        StringCase{"a zero byte ends the text", std::string("\x05\0\0\0ab\0cd", 9), "ab"},
        StringCase{"empty", std::string("\0\0\0\0", 4), ""},
        // Counts the file cannot hold are bounded by what is left, never trusted.
        StringCase{"count beyond the file", std::string("\x10\0\0\0xy", 6), "xy"},
        StringCase{"count 0xFFFFFFFF", std::string("\xFF\xFF\xFF\xFFxyz", 7), "xyz"},
        StringCase{"huge count and nothing left", std::string("\x00\x00\x00\x7F", 4), ""},
        StringCase{"no count at all", std::string(), ""}));

TEST(FileModes, OnlyWWbAndAAreDeviceWrites)
{
    struct Case {
        const char* mode;
        bool atomic;
    };
    // The mode is matched as a whole: "ab" and "wb+" contain an accepted mode but are still
    // refused.
    const Case cases[] = {{"w", true},   {"wb", true},  {"a", true},   {"w+", false},
                          {"ab", false}, {"r+", false}, {"rb", false}, {"r", false},
                          {"wb+", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(File::isDeviceWrite(c.mode), c.atomic) << '"' << c.mode << '"';
}

TEST_F(FileTest, WritingWithWLeavesTheOldFileUntilClose)
{
    Put("a.txt", "old");
    File file;
    ASSERT_TRUE(file.open(Path("a.txt").c_str(), "w"));
    file.write("new content", 1, 11);
    // Read through a separate stream while the file is still open, so this sees what another
    // reader would see before the commit.
    EXPECT_EQ(Get("a.txt"), "old");
    file.close();
    EXPECT_EQ(Get("a.txt"), "new content");
    file.close();   // closing a closed file does nothing
    EXPECT_FALSE(file.isOpened());
}

TEST_F(FileTest, ANewFileAppearsOnlyAtClose)
{
    {
        // There is no close call here; the destructor at the end of the block has to commit the
        // file.
        File file(Path("fresh.bin").c_str(), "wb");
        ASSERT_TRUE(file.isOpened());
        file.writeInt(1);
        EXPECT_FALSE(Exists("fresh.bin"));
    }
    EXPECT_EQ(Get("fresh.bin").size(), 4u);
}

TEST_F(FileTest, AppendingKeepsTheContentAndCommitsAtClose)
{
    Put("log.txt", "one;");
    File file(Path("log.txt").c_str(), "a");
    file.write("two;", 1, 4);
    // The appended text is held back as well, so a reader sees either the old log or the complete
    // new one.
    EXPECT_EQ(Get("log.txt"), "one;");
    file.close();
    EXPECT_EQ(Get("log.txt"), "one;two;");
}

TEST_F(FileTest, OtherWritingModesUseThePlainStream)
{
    Put("plain.txt", "old");
    File file(Path("plain.txt").c_str(), "w+");
    ASSERT_TRUE(file.isOpened());
    EXPECT_EQ(Get("plain.txt"), "");   // truncated at once, as a plain open does
    file.write("x", 1, 1);
    file.close();
    EXPECT_EQ(Get("plain.txt"), "x");
}

TEST_F(FileTest, OpeningAMissingFileFails)
{
    File file;
    EXPECT_FALSE(file.open(Path("none.bin").c_str(), "rb"));
    EXPECT_FALSE(file.isOpened());
    // Asking a file that is not open for its size gives 0, and reading it into a buffer is
    // refused.
    EXPECT_EQ(file.getFileSize(), 0);
    File::FBuffer buf = {nullptr, 0};
    EXPECT_FALSE(file.readFile2Buf(&buf));
    // The missing directory has to show at opening, before the caller writes data that could not
    // be committed.
    EXPECT_FALSE(File(Path("no/such/dir.bin").c_str(), "wb").isOpened());
}

TEST_F(FileTest, FileSizeKeepsThePosition)
{
    Put("ten.bin", "0123456789");
    File file(Path("ten.bin").c_str(), "rb");
    char two[2];
    // Moves the position to 2, so a size query that seeks to the end and does not come back would
    // be noticed.
    file.read(two, 1, 2);
    EXPECT_EQ(file.getFileSize(), 10);
    EXPECT_EQ(file.tell(), 2);
}

TEST_F(FileTest, ReadFile2BufTakesTheRestOfTheFileIntoThePool)
{
    std::string data;
    for (int i = 0; i < 100; ++i)
        data += static_cast<char>(i);
    Put("hundred.bin", data);
    File file(Path("hundred.bin").c_str(), "rb");
    char skip[10];
    ASSERT_EQ(file.read(skip, 1, 10), 10u);

    File::FBuffer buf = {nullptr, 0};
    ASSERT_TRUE(file.readFile2Buf(&buf));
    ASSERT_EQ(buf.len, 90);
    // The length is given explicitly because the data is raw bytes, 10 to 99, and not a C string.
    EXPECT_EQ(std::string(buf.data, 90), data.substr(10));
    std::string place;
    // The pool keeps the place of each allocation as a path and a number run together, and the
    // comparison takes in both.
    ASSERT_TRUE(MemPoolFindRecord(buf.data, &place));
    EXPECT_EQ(place, "GeneralLibrary/Src/FileSystem/File.cpp17");

    // Release clears the pointer and the length, which is what lets the second call below find
    // nothing to do.
    File::releaseFileBuf(&buf);
    EXPECT_EQ(buf.data, nullptr);
    EXPECT_EQ(buf.len, 0);
    EXPECT_EQ(MemPoolRecordCount(), 0u);
    File::releaseFileBuf(&buf);   // nothing to release
}

TEST_F(FileTest, ReadFile2BufRefusesEmptyFilesAndPositionsPastTheEnd)
{
    Put("empty.bin", "");
    File empty(Path("empty.bin").c_str(), "rb");
    // Marker values that are only compared, never followed. They show that a refused read leaves
    // the caller's buffer as it was.
    File::FBuffer buf = {reinterpret_cast<char*>(0x1), 77};
    EXPECT_FALSE(empty.readFile2Buf(&buf));
    EXPECT_EQ(buf.data, reinterpret_cast<char*>(0x1));   // untouched
    EXPECT_EQ(buf.len, 77);

    Put("short.bin", "abc");
    File past(Path("short.bin").c_str(), "rb");
    // Seeking beyond the end is allowed, which leaves 3 - 50 = -47 bytes to read; that must be
    // refused and not taken as a size.
    past.seek(50, SEEK_SET);
    EXPECT_FALSE(past.readFile2Buf(&buf));
    EXPECT_EQ(MemPoolRecordCount(), 0u);
}

// A file whose stated length is more than it holds (as sysfs reports a page for a few bytes):
// the buffer's length is what was read, not what was promised.
TEST_F(FileTest, ReadFile2BufCountsTheBytesReallyRead)
{
    const char* path = "/sys/devices/system/cpu/online";
    File file;
    if (!file.open(path, "rb"))
        GTEST_SKIP() << path << " is not there";
    int stated = file.getFileSize();
    std::ifstream in(path, std::ios::binary);
    // The parentheses round the first iterator keep this line from being parsed as a function
    // declaration.
    std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // If the stated size is not larger than the content, the two lengths cannot be told apart and
    // the test would show nothing.
    if (stated <= static_cast<int>(held.size()))
        GTEST_SKIP() << path << " holds all it states";

    File::FBuffer buf = {nullptr, 0};
    ASSERT_TRUE(file.readFile2Buf(&buf));
    EXPECT_EQ(buf.len, static_cast<int>(held.size()));
    EXPECT_EQ(std::string(buf.data, buf.len), held);
    File::releaseFileBuf(&buf);
}

TEST_F(FileTest, LinesAndEndOfFile)
{
    Put("lines.txt", "first\nsecond\n");
    File file(Path("lines.txt").c_str(), "r");
    char line[32];
    ASSERT_NE(file.gets(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "first\n");
    ASSERT_NE(file.gets(line, sizeof line), nullptr);
    // End of file is set only once a read runs into it, so this failing read has to come before
    // the eof check.
    EXPECT_EQ(file.gets(line, sizeof line), nullptr);
    EXPECT_NE(file.eof(), 0);
}

// The base archive's own checks, on an archive with nothing else.
class PlainArchive : public Archive {
public:
    // These overrides do nothing or return fixed values, so the answers checked below come from
    // Archive's own methods.
    void CreateScrapBookSubFolder(const std::string&) override {}
    bool GetAllFileNameInPath(const std::string&, const std::string&, std::vector<std::string>&,
                              int) const override
    {
        return false;
    }
    Tovrel::Ondra::U64 GetAvailableDiskSpace() const override { return 0; }
    int ArchiveDeleteFile(const std::string&) const override { return 0; }
    int GetUserType() const override { return 0; }
    std::string GetCountryLocaleId() const override { return ""; }
    int otherPlayerPrivateSize() override { return 0; }
};

TEST_F(FileTest, ArchiveChecksJoinDirectoryAndNameAsTheyAre)
{
    ASSERT_EQ(mkdir(Path("res").c_str(), 0755), 0);
    Put("res/a.xml", "<a/>");
    Put("resb.xml", "<b/>");
    PlainArchive archive;

    EXPECT_TRUE(archive.IsFileInDirectory("a.xml", Path("res/")));
    EXPECT_FALSE(archive.IsFileInDirectory("a.xml", Path("res")));   // tests "resa.xml"
    EXPECT_TRUE(archive.IsFileInDirectory("b.xml", Path("res")));    // "resb.xml" is there
    EXPECT_TRUE(archive.IsFileExist(Path("res/a.xml")));
    EXPECT_FALSE(archive.IsFileExist(Path("res/missing.xml")));

    EXPECT_EQ(archive.GetFileSize(Path("res/a.xml")), 4u);
    // A missing file has size 0, the same as an empty one, so the size alone does not show that a
    // file exists.
    EXPECT_EQ(archive.GetFileSize(Path("res/missing.xml")), 0u);
    EXPECT_EQ(archive.getCurrentPlayID(), 0);
    for (int i = 0; i < Archive::FOLDER_TABLE_SIZE; ++i)
        EXPECT_TRUE(archive.GetFolder(i).empty());
}

} // namespace
