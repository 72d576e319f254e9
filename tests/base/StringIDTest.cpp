// Interned string identifiers: the hash, interning, and equality with C texts.
#include "Base/MemPool.h"
#include "Base/StringID.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class StringIDTest : public ::testing::Test {
protected:
    void SetUp() override { MemPoolCreate(0x200000); }
    void TearDown() override
    {
        // Interned texts are pool blocks, so they must be released before MemPoolDestroy, which
        // stops the process on any record left.
        StringID::Destroy();
        MemPoolDestroy();
    }
};

struct HashCase {
    const char* text;
    unsigned hash;
    unsigned bucket;
};

// Runs without the fixture: hashing needs neither a pool nor the table.
TEST(StringIDHash, KnownValuesAndBuckets)
{
    // A byte c turns the hash h into (h + c x 193951) x 399283 modulo 2^32. For "a" (97) that is
    // 18813247 x 399283 = 7511809701901, which leaves 4206868493; "ab" goes on from there with 98.
    const HashCase cases[] = {
        {"", 0u, 0u},
        {"a", 4206868493u, 16u},
        {"ab", 3766590289u, 48u},
    };
    for (const HashCase& c : cases) {
        EXPECT_EQ(StringID::HashString(c.text), c.hash) << '"' << c.text << '"';
        EXPECT_EQ(StringID::HashString(c.text) % StringID::STRING_TABLE_SIZE, c.bucket);
    }
    // Bytes are taken as unsigned: a high byte must not hash like a negative one.
    EXPECT_EQ(StringID::HashString("\xE9"), (0u + 0xE9u * 193951u) * 399283u);
}

TEST_F(StringIDTest, EqualTextsShareOnePointerInTheirBucket)
{
    // Two separate strings give equal texts at different addresses; two equal literals could be
    // merged into one.
    std::string first = "ab";
    std::string second = "ab";
    char* p = StringID::AddString(first.c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_NE(static_cast<const void*>(p), first.c_str());   // a copy in the pool
    EXPECT_EQ(StringID::AddString(second.c_str()), p);
    EXPECT_EQ(StringID(second.c_str()).c_str(), p);

    // 48 is the bucket of "ab" in the hash cases. One entry after three interning calls shows that
    // the later two found the first copy.
    const StringID::Bucket& bucket = StringID::GetStringTable()[48];
    ASSERT_EQ(bucket.size(), 1u);
    EXPECT_EQ(bucket.front(), p);

    std::string place;
    ASSERT_TRUE(MemPoolFindRecord(p, &place));
    EXPECT_EQ(place, "GeneralLibrary/Src/Base/StringID.cpp62");
    EXPECT_EQ(StringID::AddString(nullptr), nullptr);
}

TEST_F(StringIDTest, EqualityWithNullTextIsOnlyForTheMissingName)
{
    // Both ways to a missing name: no argument and a null text.
    StringID missing;
    StringID fromNull(nullptr);
    StringID empty("");
    StringID name("name");

    EXPECT_TRUE(missing == nullptr);
    EXPECT_TRUE(fromNull == nullptr);
    EXPECT_FALSE(empty == nullptr);   // an interned "" is a name, not a missing one
    EXPECT_FALSE(name == nullptr);

    EXPECT_TRUE(empty == "");
    EXPECT_TRUE(name == "name");   // by content
    // Here the text compared is the interned pointer itself, while the literal above need only
    // have the same content.
    EXPECT_TRUE(name == name.c_str());
    EXPECT_FALSE(name == "nam");
    EXPECT_TRUE(StringID("name") == name);
    EXPECT_FALSE(StringID("other") == name);
}

TEST_F(StringIDTest, DestroyReleasesEveryTextAndEmptiesTheTable)
{
    StringID::AddString("one");
    StringID::AddString("two");
    StringID::AddString("three");
    // Exactly three: one block for each text, and the table's own storage adds no record.
    EXPECT_EQ(MemPoolRecordCount(), 3u);

    StringID::Destroy();
    EXPECT_EQ(MemPoolRecordCount(), 0u);
    for (int i = 0; i < StringID::STRING_TABLE_SIZE; ++i)
        EXPECT_TRUE(StringID::GetStringTable()[i].empty()) << "bucket " << i;

    // The table works again afterwards.
    char* again = StringID::AddString("one");
    EXPECT_STREQ(again, "one");
    EXPECT_EQ(StringID::AddString("one"), again);
}

} // namespace
