// The interned-string table: 61 buckets of pool-allocated texts.
#include "Base/StringID.h"
#include "Base/MemPool.h"

#include <cstring>

const char* const StringID::s_EmptyString = "";

StringID::StringID(const char* s) : mString(s ? AddString(s) : s_EmptyString) {}

bool StringID::operator==(const char* s) const
{
    if (!s)
        return mString == s_EmptyString;
    if (s == mString)
        return true;
    return strcmp(mString, s) == 0;
}

// Unsigned arithmetic wraps on overflow, which is harmless because the result just picks a bucket.
// With a 32-bit unsigned, "A" (65) gives 4280210029, and modulo 61 that is bucket 32.
unsigned StringID::HashString(const char* s)
{
    unsigned h = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(s); *c; ++c)
        h = (h + *c * 193951u) * 399283u;
    return h;
}

StringID::Bucket* StringID::GetStringTable()
{
    // Built on first use; its list nodes come from the ordinary heap and go at unload.
    static Bucket table[STRING_TABLE_SIZE];
    return table;
}

char* StringID::AddString(const char* s)
{
    if (!s)
        return nullptr;
    Bucket& bucket = GetStringTable()[HashString(s) % STRING_TABLE_SIZE];
    // Returning the stored pointer for an equal text is what lets two StringIDs compare by address
    // alone.
    for (char* stored : bucket)
        if (strcmp(stored, s) == 0)
            return stored;
    size_t len = strlen(s);
    char* copy = MemPoolMalloc(len + 1, "GeneralLibrary/Src/Base/StringID.cpp", 62);
    memcpy(copy, s, len + 1);
    bucket.push_back(copy);
    return copy;
}

// Must run before MemPoolDestroy, which stops the program while interned texts are still recorded
// as live blocks.
void StringID::Destroy()
{
    Bucket* table = GetStringTable();
    for (int i = 0; i < STRING_TABLE_SIZE; ++i) {
        for (char* stored : table[i])
            MemPoolFree(stored, "GeneralLibrary/Src/Base/StringID.cpp", 95);
        // Drops the freed pointers, so a later AddString cannot compare against released memory.
        table[i].clear();
    }
}
