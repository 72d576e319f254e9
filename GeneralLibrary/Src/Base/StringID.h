// Interned string identifiers: equal texts share one pointer, so identifiers compare by
// pointer. The texts live in the memory pool; the table is shared by the whole library.
#pragma once
#include <list>

class StringID {
public:
    enum { STRING_TABLE_SIZE = 61 };
    typedef std::list<char*> Bucket;

    // The missing name.
    StringID() : mString(s_EmptyString) {}
    // Interns the text; a null text gives the missing name.
    StringID(const char* s);

    const char* c_str() const { return mString; }
    bool IsEmpty() const { return mString == s_EmptyString; }

    // A null text equals only the missing name; otherwise pointer first, then the bytes.
    bool operator==(const char* s) const;
    bool operator!=(const char* s) const { return !(*this == s); }
    bool operator==(const StringID& other) const { return mString == other.mString; }
    bool operator!=(const StringID& other) const { return mString != other.mString; }

    static char* AddString(const char* s);
    static unsigned HashString(const char* s);
    static Bucket* GetStringTable();
    // Releases every interned text; identifiers taken before must not be used afterwards.
    static void Destroy();

    static const char* const s_EmptyString;

private:
    const char* mString;
};
