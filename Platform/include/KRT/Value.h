// The platform's JSON value.
//
// Objects keep their members sorted by name (byte order); getMemberNames lists them so.
// Reads of the wrong type give 0, false or "" and never throw; numbers beyond int clamp.
// A read of a missing member of a const value gives a null value; operator[] on a non-const
// value creates the member (and turns a null value into an object or array as needed); a
// write through operator[] or append on a value of another kind is lost.
#pragma once
#include <map>
#include <string>
#include <vector>
#include <glibmm/ustring.h>

namespace KRT {

enum ValueType {
    nullValue = 0,
    intValue,
    realValue,
    stringValue,
    booleanValue,
    arrayValue,
    objectValue
};

class Value {
public:
    typedef std::vector<std::string> Members;
    typedef std::map<std::string, Value> ObjectMembers;

    Value(ValueType type = nullValue);
    Value(int v);
    Value(long long v);
    Value(unsigned v);
    Value(double v);
    Value(bool v);
    Value(const char* v);
    Value(const std::string& v);
    Value(const Glib::ustring& v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    ValueType type() const { return mType; }
    bool isNull() const { return mType == nullValue; }
    bool isBool() const { return mType == booleanValue; }
    bool isInt() const { return mType == intValue; }
    bool isNumeric() const { return mType == intValue || mType == realValue; }
    bool isString() const { return mType == stringValue; }
    bool isArray() const { return mType == arrayValue; }
    bool isObject() const { return mType == objectValue; }

    int asInt() const;            // integers, reals (truncated) and booleans; otherwise 0
    long long asInt64() const;
    double asDouble() const;
    bool asBool() const;          // booleans and non-zero numbers; otherwise false
    std::string asString() const; // strings; otherwise ""

    unsigned size() const;        // array elements or object members; otherwise 0
    bool empty() const { return size() == 0; }

    Value& operator[](const char* key);
    Value& operator[](const std::string& key);
    const Value& operator[](const char* key) const;
    const Value& operator[](const std::string& key) const;
    Value& operator[](int index);
    const Value& operator[](int index) const;

    bool isMember(const char* key) const;
    bool isMember(const std::string& key) const;
    bool removeMember(const std::string& key);
    Members getMemberNames() const;
    const ObjectMembers& getMembers() const;   // empty for non-objects
    Value& append(const Value& v);
    void clear();

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // Text form with two-space indentation and a final line end.
    std::string toStyledString() const;
    // Parses JSON text; false (with a message) on malformed text.
    static bool parse(const std::string& text, Value& out, std::string* error = nullptr);

private:
    ValueType mType;
    bool mBool;
    long long mInt;
    double mReal;
    std::string mString;
    std::vector<Value> mArray;
    ObjectMembers mObject;
};

} // namespace KRT
