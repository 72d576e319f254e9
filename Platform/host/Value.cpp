// The platform's JSON value. The value itself is a plain tagged record; jsoncpp reads the
// text form, and a small writer here gives it the two-space layout.
#include "KRT/Value.h"

#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <sstream>

namespace KRT {

namespace {

// The shared answer for const lookups that find nothing. It is never deleted, so references to it
// stay valid until the process ends.
const Value& NullValue()
{
    static const Value* null = new Value;
    return *null;
}

// Writes through operator[] or append on a value of the wrong kind land here and are lost.
Value& Scratch()
{
    static thread_local Value scratch;
    // Reset on every call, so a lost write cannot be read back later. One per thread keeps threads
    // from disturbing each other.
    scratch = Value();
    return scratch;
}

// Converts by cutting off the fraction and clamping, since casting an out-of-range double is
// undefined. The comparison with max includes equality because the largest long long rounds up to
// 2^63 as a double, which no longer fits.
template <class T>
T ClampReal(double d)
{
    if (std::isnan(d)) return 0;
    if (d <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (d >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(d);
}

void WriteString(const std::string& text, std::string& out)
{
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// The shortest text that reads back as the same double, always with a point or exponent.
void WriteReal(double d, std::string& out)
{
    // JSON has no form for infinities or NaN.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    char buf[32];
    // 17 digits are enough for any double, but fewer often do: 0.1 is settled at 15, while 0.1 +
    // 0.2 needs 17 and becomes 0.30000000000000004.
    for (int precision = 15; precision <= 17; ++precision) {
        snprintf(buf, sizeof buf, "%.*g", precision, d);
        if (strtod(buf, nullptr) == d) break;
    }
    std::string text = buf;
    // Without this, 3.0 would be written as "3" and read back as an integer, which operator==
    // treats as different.
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    out += text;
}

// depth is the nesting level of v itself: members are indented one level deeper, and the closing
// bracket returns to v's own level. The caller has already written the indent or key in front of
// v, so none is added here.
void Write(const Value& v, int depth, std::string& out)
{
    const std::string indent(static_cast<size_t>(depth + 1) * 2, ' ');
    const std::string closing(static_cast<size_t>(depth) * 2, ' ');
    switch (v.type()) {
    case nullValue: out += "null"; break;
    case intValue: out += std::to_string(v.asInt64()); break;
    case realValue: WriteReal(v.asDouble(), out); break;
    case stringValue: WriteString(v.asString(), out); break;
    case booleanValue: out += v.asBool() ? "true" : "false"; break;
    case arrayValue:
        if (v.size() == 0) {
            out += "[]";
            break;
        }
        out += "[\n";
        for (unsigned i = 0; i < v.size(); ++i) {
            out += indent;
            Write(v[static_cast<int>(i)], depth + 1, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += closing + "]";
        break;
    case objectValue: {
        if (v.size() == 0) {
            out += "{}";
            break;
        }
        out += "{\n";
        unsigned i = 0;
        for (const auto& m : v.getMembers()) {
            out += indent;
            WriteString(m.first, out);
            out += ": ";
            Write(m.second, depth + 1, out);
            // i is raised before the test, so the last member gets no comma.
            out += ++i < v.size() ? ",\n" : "\n";
        }
        out += closing + "}";
        break;
    }
    }
}

// jsoncpp's report ("* Line 1, Column 7\n  Syntax error: ...\n") as one line.
std::string OneLine(const std::string& report)
{
    std::string out;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        size_t start = line.find_first_not_of(" *");
        if (start == std::string::npos) continue;
        if (!out.empty()) out += line[0] == ' ' ? ": " : "; ";
        out += line.substr(start);
    }
    return out.empty() ? "malformed JSON" : out;
}

// Copies jsoncpp's tree recursively, so its types do not leave this file.
Value FromJson(const Json::Value& j)
{
    switch (j.type()) {
    case Json::nullValue: return Value();
    case Json::intValue: return Value(static_cast<long long>(j.asInt64()));
    case Json::uintValue:
        // Integers are held as long long here; an unsigned number too large for that becomes a
        // real and may lose its last digits.
        if (j.isInt64()) return Value(static_cast<long long>(j.asInt64()));
        return Value(j.asDouble());
    case Json::realValue: return Value(j.asDouble());
    case Json::stringValue: return Value(j.asString());
    case Json::booleanValue: return Value(j.asBool());
    case Json::arrayValue: {
        Value out(arrayValue);
        for (const Json::Value& e : j) out.append(FromJson(e));
        return out;
    }
    case Json::objectValue: {
        Value out(objectValue);
        for (const std::string& name : j.getMemberNames()) out[name] = FromJson(j[name]);
        return out;
    }
    }
    return Value();
}

} // namespace

Value::Value(ValueType type) : mType(type), mBool(false), mInt(0), mReal(0) {}
Value::Value(int v) : mType(intValue), mBool(false), mInt(v), mReal(0) {}
Value::Value(long long v) : mType(intValue), mBool(false), mInt(v), mReal(0) {}
Value::Value(unsigned v) : mType(intValue), mBool(false), mInt(v), mReal(0) {}
Value::Value(double v) : mType(realValue), mBool(false), mInt(0), mReal(v) {}
Value::Value(bool v) : mType(booleanValue), mBool(v), mInt(0), mReal(0) {}
// Without this overload a string literal would convert to bool rather than to a text. A null
// pointer gives an empty text.
Value::Value(const char* v) : mType(stringValue), mBool(false), mInt(0), mReal(0), mString(v ? v : "") {}
Value::Value(const std::string& v) : mType(stringValue), mBool(false), mInt(0), mReal(0), mString(v) {}
Value::Value(const Glib::ustring& v) : mType(stringValue), mBool(false), mInt(0), mReal(0), mString(v.raw()) {}
Value::Value(const Value& other) = default;
Value::Value(Value&& other) noexcept = default;
Value& Value::operator=(const Value& other) = default;
Value& Value::operator=(Value&& other) noexcept = default;
Value::~Value() = default;

// Saturates instead of wrapping: 3000000000 gives the largest int. Texts are not parsed, so "12"
// gives 0, as do null, arrays and objects.
int Value::asInt() const
{
    switch (mType) {
    case intValue:
        if (mInt < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
        if (mInt > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        return static_cast<int>(mInt);
    case realValue: return ClampReal<int>(mReal);
    case booleanValue: return mBool ? 1 : 0;
    default: return 0;
    }
}

long long Value::asInt64() const
{
    switch (mType) {
    case intValue: return mInt;
    case realValue: return ClampReal<long long>(mReal);
    case booleanValue: return mBool ? 1 : 0;
    default: return 0;
    }
}

// Integers beyond 2^53 may be rounded.
double Value::asDouble() const
{
    switch (mType) {
    case intValue: return static_cast<double>(mInt);
    case realValue: return mReal;
    case booleanValue: return mBool ? 1.0 : 0.0;
    default: return 0.0;
    }
}

bool Value::asBool() const
{
    switch (mType) {
    case booleanValue: return mBool;
    case intValue: return mInt != 0;
    case realValue: return mReal != 0.0;
    default: return false;
    }
}

// Numbers and booleans are not turned into text; they give an empty string, just as a missing
// value does.
std::string Value::asString() const { return mType == stringValue ? mString : std::string(); }

unsigned Value::size() const
{
    if (mType == arrayValue) return static_cast<unsigned>(mArray.size());
    if (mType == objectValue) return static_cast<unsigned>(mObject.size());
    return 0;
}

Value& Value::operator[](const char* key) { return (*this)[std::string(key ? key : "")]; }

// Meant for writing: a null value becomes an object, and a missing key is added even if the caller
// merely reads. Use the const overload or isMember to look without changing anything.
Value& Value::operator[](const std::string& key)
{
    if (mType == nullValue) *this = Value(objectValue);
    if (mType != objectValue) return Scratch();
    return mObject[key];
}

const Value& Value::operator[](const char* key) const { return (*this)[std::string(key ? key : "")]; }

// Inserts nothing and answers with the shared null, so chained lookups through missing keys or
// wrong kinds end in null.
const Value& Value::operator[](const std::string& key) const
{
    if (mType != objectValue) return NullValue();
    auto it = mObject.find(key);
    return it == mObject.end() ? NullValue() : it->second;
}

Value& Value::operator[](int index)
{
    if (mType == nullValue) *this = Value(arrayValue);
    if (mType != arrayValue || index < 0) return Scratch();
    // The array grows to reach the index: writing index 3 of a null value makes four elements, the
    // first three default ones.
    if (static_cast<size_t>(index) >= mArray.size()) mArray.resize(static_cast<size_t>(index) + 1);
    return mArray[static_cast<size_t>(index)];
}

const Value& Value::operator[](int index) const
{
    if (mType != arrayValue || index < 0 || static_cast<size_t>(index) >= mArray.size())
        return NullValue();
    return mArray[static_cast<size_t>(index)];
}

bool Value::isMember(const char* key) const { return isMember(std::string(key ? key : "")); }

// A key whose value is null still counts as a member.
bool Value::isMember(const std::string& key) const
{
    return mType == objectValue && mObject.count(key) != 0;
}

bool Value::removeMember(const std::string& key)
{
    return mType == objectValue && mObject.erase(key) != 0;
}

Value::Members Value::getMemberNames() const
{
    Members names;
    if (mType == objectValue)
        for (const auto& m : mObject) names.push_back(m.first);
    return names;
}

const Value::ObjectMembers& Value::getMembers() const
{
    // Other kinds get a shared empty collection, so callers can loop over the result without
    // checking the kind first.
    static const ObjectMembers* empty = new ObjectMembers;
    return mType == objectValue ? mObject : *empty;
}

// Returns the stored copy, not v, so changes through the result reach the array.
Value& Value::append(const Value& v)
{
    if (mType == nullValue) *this = Value(arrayValue);
    if (mType != arrayValue) return Scratch();
    mArray.push_back(v);
    return mArray.back();
}

void Value::clear()
{
    mArray.clear();
    mObject.clear();
    // The kind survives clearing: arrays and objects are just emptied above, while a number goes
    // back to zero, a boolean to false and a text to empty.
    if (mType != arrayValue && mType != objectValue) *this = Value(mType);
}

bool Value::operator==(const Value& other) const
{
    // No conversion between kinds: the integer 1 and the real 1.0 are different.
    if (mType != other.mType) return false;
    switch (mType) {
    case nullValue: return true;
    case intValue: return mInt == other.mInt;
    case realValue: return mReal == other.mReal;
    case stringValue: return mString == other.mString;
    case booleanValue: return mBool == other.mBool;
    case arrayValue: return mArray == other.mArray;
    case objectValue: return mObject == other.mObject;
    }
    return false;
}

std::string Value::toStyledString() const
{
    std::string text;
    Write(*this, 0, text);
    return text + "\n";
}

// out is assigned only after the whole text has parsed, so a failure leaves it untouched.
bool Value::parse(const std::string& text, Value& out, std::string* error)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // Refuses anything but whitespace or comments after the value, so "{} x" is an error.
    builder["failIfExtra"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string why;
    bool ok = false;
    try {
        ok = reader->parse(text.data(), text.data() + text.size(), &root, &why);
    } catch (const std::exception& e) {
        why = e.what();   // jsoncpp reports an over-deep nesting by throwing
    }
    if (!ok) {
        if (error) *error = OneLine(why);
        return false;
    }
    out = FromJson(root);
    return true;
}

} // namespace KRT
