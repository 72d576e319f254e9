// Configuration trees: the XML and binary ".par" loaders, dotted-key lookups and typed getters.
#include "ConfigSystem/ConfigFile.h"
#include "External/tinyXml/XmlFileLoader.h"
#include "Base/MemPool.h"
#include "Base/VuAssert.h"
#include "FileSystem/File.h"

#include <tinyxml.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

using namespace ConfigDefine;

namespace {

const char kSource[] = "GeneralLibrary/Src/ConfigSystem/ConfigFile.cpp";
// Bounds a property name in a ".par" file, a full dotted key and the current path; mCurrentPath
// needs one byte more for its terminator.
const int kMaxName = 255;

// For numbers, vectors and matrices the loaders allocate `size` bytes, so it must equal what
// StoreNumber writes and the getters copy. Texts are sized by their length instead.
struct TypeInfo {
    const char* xmlName;
    int size;          // bytes of the value in memory; 0 for texts
    int doubles;       // doubles in the value (vectors and matrices), else 0
    int poolLine;
};

// Indexed by type code; entry 0 is unused.
const TypeInfo kTypes[] = {
    {"", 0, 0, 0},
    {"bool", 1, 0, 194},
    {"char", 0, 0, 205},
    {"unsigned char", 0, 0, 216},
    {"short", 2, 0, 227},
    {"unsigned short", 2, 0, 238},
    {"int", 4, 0, 249},
    {"unsigned int", 4, 0, 260},
    {"long", 4, 0, 271},
    {"unsigned long", 4, 0, 282},
    {"float", 4, 0, 293},
    {"vector2", 16, 2, 304},
    {"vector3", 24, 3, 313},
    {"vector4", 32, 4, 322},
    {"matrix2X2", 32, 4, 331},
    {"matrix3X3", 72, 9, 340},
    {"matrix4X4", 128, 16, 349},
    {"string", 0, 0, 357},
};

bool IsText(int type) { return type == eCDT_Char || type == eCDT_UChar || type == eCDT_String; }

// Returns 0 for a name that matches no row, so the caller can test the result as false. Matching
// is case-sensitive.
int TypeFromXmlName(const char* name)
{
    for (int code = eCDT_Bool; code <= eCDT_String; ++code)
        if (std::strcmp(kTypes[code].xmlName, name) == 0) return code;
    return 0;
}

// A double as an integer type: truncated toward zero, clamped to the type's range, NaN 0.
template <class T>
T ClampToInteger(double value)
{
    // NaN is tested first because both range comparisons are false for it and the cast would then
    // be undefined. For int16_t, 70000.0 gives 32767 and -3.9 gives -3; for uint16_t, -5.0 gives
    // 0.
    if (std::isnan(value)) return 0;
    if (value <= (double)std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    if (value >= (double)std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    return (T)value;
}

// Stores a number into the value block of a numeric property (codes 4 to 10).
void StoreNumber(int type, double value, void* block)
{
    // The long types share the 32-bit cases, so their block is 4 bytes whatever the width of the
    // platform's long; the getters read the same width back.
    switch (type) {
    case eCDT_Short: { int16_t v = ClampToInteger<int16_t>(value); std::memcpy(block, &v, 2); break; }
    case eCDT_UShort: { uint16_t v = ClampToInteger<uint16_t>(value); std::memcpy(block, &v, 2); break; }
    case eCDT_Int:
    case eCDT_Long: { int32_t v = ClampToInteger<int32_t>(value); std::memcpy(block, &v, 4); break; }
    case eCDT_UInt:
    case eCDT_ULong: { uint32_t v = ClampToInteger<uint32_t>(value); std::memcpy(block, &v, 4); break; }
    case eCDT_Float: { float v = ConfigFile::ToFloat(value); std::memcpy(block, &v, 4); break; }
    default: break;
    }
}

ConfigDataNode* NewProperty(int type, const char* name, unsigned long valueSize)
{
    // The block is zero-filled below, and ReadProperty relies on that for the terminator of a
    // text. The caller owns the property until it is pushed into a node.
    ConfigDataNode* property = POOL_NEW_AT(kSource, 171, ConfigDataNode);
    property->type = type;
    property->name = StringID(name);
    property->value = MemPoolMalloc(valueSize, kSource, kTypes[type].poolLine);
    std::memset(property->value, 0, valueSize);
    return property;
}

void DeleteProperty(ConfigDataNode* property)
{
    if (!property) return;
    // The property owns its value block, so the block goes first, while the pointer to it can
    // still be read.
    MemPoolFree(property->value, kSource, 380);
    POOL_DELETE_AT(property, kSource, 381);
}

// ---- the ".par" reader --------------------------------------------------------------------

enum class Record { kNode, kEnd, kFail };

// Reads a ".par" file front to back and counts the bytes left against the size given at
// construction. A failed read returns false and leaves its reason for the final message.
class ParReader {
public:
    ParReader(File& file, long size) : mFile(file), mSize(size), mPos(0) {}

    long remaining() const { return mSize - mPos; }

    bool bytes(void* out, long n)
    {
        // A count of 0 succeeds without touching the file, as happens with an empty name or text.
        // The position moves on after a complete read, not after a short one.
        if (n < 0 || n > remaining()) return fail("the file ends inside a record");
        if (n && mFile.read(out, 1, (unsigned)n) != (unsigned)n) return fail("a read failed");
        mPos += n;
        return true;
    }
    bool int32(int32_t& out)
    {
        unsigned char b[4];
        if (!bytes(b, 4)) return false;
        // The file holds the low byte first, and assembling by shifts gives the same result on any
        // host: 2C 01 00 00 becomes 0x012C, or 300. The casts keep a high top byte from being
        // shifted into the sign bit of an int.
        out = (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 |
                        (uint32_t)b[3] << 24);
        return true;
    }
    bool float64(double& out)
    {
        unsigned char b[8];
        if (!bytes(b, 8)) return false;
        uint64_t bits = 0;
        // Goes from the last byte down because the lowest byte comes first in the file: 00 00 00
        // 00 00 00 F0 3F becomes 0x3FF0000000000000, which is 1.0 in IEEE 754.
        for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
        std::memcpy(&out, &bits, 8);
        return true;
    }
    bool fail(const char* why)
    {
        // A later call leaves the first reason in place, as that is the one nearest the cause.
        if (!mWhy) mWhy = why;
        return false;
    }
    const char* why() const { return mWhy ? mWhy : "bad record"; }

private:
    File& mFile;
    long mSize;
    long mPos;
    const char* mWhy = nullptr;
};

// Reads a length-prefixed name into text (up to its first zero byte).
bool ReadName(ParReader& in, int32_t length, std::string& text, int line)
{
    // The caller must have checked that length is not negative and fits the bytes left, since it
    // sizes this block. After a failed read the text is set empty and the block is still freed.
    char* buffer = MemPoolMalloc((unsigned long)length + 1, kSource, line);
    bool ok = in.bytes(buffer, length);
    buffer[ok ? length : 0] = 0;
    text = buffer;
    MemPoolFree(buffer, kSource, line);
    return ok;
}

// A record is a 32-bit name length, the name, a 32-bit type code and a value whose form depends on
// the code. Null means failure, with the reason kept in the reader and no property left allocated.
ConfigDataNode* ReadProperty(ParReader& in)
{
    int32_t nameLength, type;
    if (!in.int32(nameLength)) return nullptr;
    if (nameLength < 0 || nameLength > kMaxName || nameLength > in.remaining()) {
        in.fail("a property name length is out of range");
        return nullptr;
    }
    std::string name;
    if (!ReadName(in, nameLength, name, 420) || !in.int32(type)) return nullptr;
    if (type < eCDT_Bool || type > eCDT_String) {
        in.fail("a property has an unknown type code");
        return nullptr;
    }
    // A bool takes one byte in the file, unlike the numbers, and any non-zero byte is stored as 1.
    if (type == eCDT_Bool) {
        unsigned char byte;
        if (!in.bytes(&byte, 1)) return nullptr;
        ConfigDataNode* property = NewProperty(type, name.c_str(), 1);
        *(unsigned char*)property->value = byte ? 1 : 0;
        return property;
    }
    if (IsText(type)) {
        int32_t length;
        if (!in.int32(length)) return nullptr;
        if (length < 0 || length > in.remaining()) {
            in.fail("a text length is out of range");
            return nullptr;
        }
        // The extra byte stays zero from NewProperty and ends the text. A length of 0 thus still
        // gives a one-byte block, which the single-character getters need.
        ConfigDataNode* property = NewProperty(type, name.c_str(), (unsigned long)length + 1);
        if (!in.bytes(property->value, length)) {
            DeleteProperty(property);
            return nullptr;
        }
        return property;
    }
    const TypeInfo& info = kTypes[type];
    // Numbers are stored in the file as 8-byte doubles whatever their type, so a short also takes
    // 8 bytes and a matrix3X3 takes 72. The 16 entries fit the largest type, matrix4X4. Reading
    // them before NewProperty leaves nothing to free on failure.
    int count = info.doubles ? info.doubles : 1;
    double values[16];
    for (int i = 0; i < count; ++i)
        if (!in.float64(values[i])) return nullptr;
    ConfigDataNode* property = NewProperty(type, name.c_str(), info.size);
    if (info.doubles)
        std::memcpy(property->value, values, sizeof(double) * count);
    else
        StoreNumber(type, values[0], property->value);
    return property;
}

// The smallest property record (an empty name, a type code, a bool) and node record (a
// one-byte name and the two counts).
const long kMinPropertyRecord = 9;
// Four bytes of name length, one of name and four for each count: 4 + 1 + 4 + 4 = 13.
const long kMinNodeRecord = 13;

void AppendChild(ConfigTreeNode* parent, ConfigTreeNode* child)
{
    // Walking to the tail keeps children in file order, which decides the winner when two share a
    // name. The child must be a fresh node without siblings of its own.
    child->parent = parent;
    if (!parent->firstChild) {
        parent->firstChild = child;
        return;
    }
    ConfigTreeNode* last = parent->firstChild;
    while (last->nextSibling) last = last->nextSibling;
    last->nextSibling = child;
}

// Reads one node with its subtree: name, child count, property count, then the properties and last
// the children. kEnd, for no bytes left or a zero name length, is a normal stop at the top level
// but an error where a child was announced. On kFail the node keeps what was read so far, and the
// caller frees it.
Record ReadNode(ParReader& in, ConfigTreeNode* node, int depth)
{
    if (in.remaining() == 0) return Record::kEnd;
    int32_t nameLength, children, properties;
    if (!in.int32(nameLength)) return Record::kFail;
    if (nameLength == 0) return Record::kEnd;
    if (nameLength < 0 || nameLength > in.remaining()) {
        in.fail("a node name length is out of range");
        return Record::kFail;
    }
    if (!ReadName(in, nameLength, node->name, 416)) return Record::kFail;
    if (!in.int32(children) || !in.int32(properties)) return Record::kFail;
    // Refuses counts that the remaining bytes cannot hold before the loops allocate anything. With
    // 100 bytes left, 100 / 9 allows 11 properties; with 5 of them, (100 - 45) / 13 allows 4
    // children. The property test must precede the child test, as it keeps the product within the
    // remaining size.
    if (children < 0 || properties < 0 ||
        properties > (in.remaining() / kMinPropertyRecord) ||
        children > (in.remaining() - properties * kMinPropertyRecord) / kMinNodeRecord) {
        in.fail("a child or property count is out of range");
        return Record::kFail;
    }
    for (int32_t i = 0; i < properties; ++i) {
        ConfigDataNode* property = ReadProperty(in);
        if (!property) return Record::kFail;
        node->properties.push_back(property);
    }
    // Top-level nodes have depth 0. The limit bounds the recursion here and, later, that of
    // deleteItem on the same tree. A node on the deepest level may hold properties but no
    // children.
    if (children > 0 && depth + 1 >= ConfigFile::kMaxBinaryDepth) {
        in.fail("the nodes nest too deeply");
        return Record::kFail;
    }
    for (int32_t i = 0; i < children; ++i) {
        ConfigTreeNode* child = POOL_NEW_AT(kSource, 547, ConfigTreeNode);
        // Linked before it is read, so that after a failure the partial subtree can be reached
        // from the top node and freed with it.
        AppendChild(node, child);
        Record read = ReadNode(in, child, depth + 1);
        if (read != Record::kNode) {
            if (read == Record::kEnd) in.fail("a child record is missing");
            return Record::kFail;
        }
    }
    return Record::kNode;
}

} // namespace

// ---- ConfigFile ---------------------------------------------------------------------------

ConfigFile::ConfigFile() : mFirstNode(nullptr) { mCurrentPath[0] = 0; }

ConfigFile::~ConfigFile() { release(); }

float ConfigFile::ToFloat(double value)
{
    // NaN and the range are handled before the cast, since converting a double beyond the range of
    // float is undefined. Infinities are clamped as well, and 1e300 gives FLT_MAX.
    if (std::isnan(value)) return 0.0f;
    if (value >= FLT_MAX) return FLT_MAX;
    if (value <= -FLT_MAX) return -FLT_MAX;
    return (float)value;
}

bool ConfigFile::load(const char* path)
{
    if (!path) return false;
    // The last dot decides, so "a.b.xml" is read as XML. The comparison is case-sensitive, and
    // ".XML" is refused.
    const char* dot = std::strrchr(path, '.');
    if (!dot) return false;
    if (std::strcmp(dot, ".xml") == 0) return loadFromXMLFile(path);
    if (std::strcmp(dot, ".par") == 0) return loadFromBinaryFile(path);
    return false;
}

void ConfigFile::append(ConfigTreeNode* node)
{
    // Top-level nodes form one sibling list and keep a null parent, which remove() depends on.
    // Loading does not clear the list first, so a second load adds its nodes behind the existing
    // ones.
    if (!mFirstNode) {
        mFirstNode = node;
        return;
    }
    ConfigTreeNode* last = mFirstNode;
    while (last->nextSibling) last = last->nextSibling;
    last->nextSibling = node;
}

bool ConfigFile::loadFromXMLFile(const char* path)
{
    TiXmlDocument document;
    if (!LoadXmlFileBounded(document, path)) return false;
    TiXmlElement* root = document.RootElement();
    // The root element is not a node itself; its child elements become the top-level nodes. A
    // document without a root counts as loaded and adds nothing.
    if (!root) return true;
    bool first = true;
    for (TiXmlElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        ConfigTreeNode* node = POOL_NEW_AT(kSource, first ? 83 : 97, ConfigTreeNode);
        first = false;
        // Linked before it is loaded, so that release() frees it on failure. That call empties the
        // whole list, nodes of earlier loads included.
        append(node);
        if (!loadXMLNode(element, node)) {
            std::printf("[ConfigFile] %s: node \"%s\" is not valid; nothing loaded\n", path,
                        node->name.c_str());
            release();
            return false;
        }
    }
    return true;
}

bool ConfigFile::loadXMLNode(TiXmlElement* element, ConfigTreeNode* node)
{
    const char* name = element->Attribute("name");
    // Set before the nodeType check, so that the caller's message can name a refused node.
    node->name = name ? name : "";
    const char* nodeType = element->Attribute("nodeType");
    if (!nodeType || std::strcmp(nodeType, "childNode") != 0) return false;
    // Elements with a missing or unknown nodeType are skipped. An invalid property directly in a
    // top-level node fails the whole file, while one in a nested node just ends the loading of
    // that node, because the recursive result is not used.
    for (TiXmlElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* kind = child->Attribute("nodeType");
        if (!kind) continue;
        if (std::strcmp(kind, "childNode") == 0) {
            ConfigTreeNode* sub = POOL_NEW_AT(kSource, 107, ConfigTreeNode);
            AppendChild(node, sub);
            loadXMLNode(child, sub);   // a child keeps what it loaded
        } else if (std::strcmp(kind, "nodeProperty") == 0) {
            for (TiXmlElement* property = child->FirstChildElement(); property;
                 property = property->NextSiblingElement())
                if (!loadXMLProperty(property, node)) return false;
        }
    }
    return true;
}

// The failing cases return before a property is allocated: no name or type, an unknown type, a
// bool other than "true" or "false", or a text without a value. A missing or malformed number does
// not fail but becomes 0.
bool ConfigFile::loadXMLProperty(TiXmlElement* element, ConfigTreeNode* node)
{
    const char* name = element->Attribute("name");
    const char* typeName = element->Attribute("type");
    if (!name || !typeName) return false;
    int type = TypeFromXmlName(typeName);
    if (!type) return false;
    const char* text = element->Attribute("value");
    ConfigDataNode* property = nullptr;
    if (type == eCDT_Bool) {
        if (!text || (std::strcmp(text, "true") != 0 && std::strcmp(text, "false") != 0))
            return false;
        property = NewProperty(type, name, 1);
        *(unsigned char*)property->value = std::strcmp(text, "true") == 0 ? 1 : 0;
    } else if (IsText(type)) {
        if (!text) return false;
        size_t length = std::strlen(text);
        property = NewProperty(type, name, length + 1);
        std::memcpy(property->value, text, length + 1);
    } else if (kTypes[type].doubles) {
        const TypeInfo& info = kTypes[type];
        property = NewProperty(type, name, info.size);
        double* values = (double*)property->value;
        // Matrix attributes are named by row and column, vector attributes by index. A matrix3X3
        // has 9 doubles, so columns is 3 and entry 5 comes from "v12"; entry 2 of a vector3 comes
        // from "v2".
        int columns = type >= eCDT_Matrix2X2 ? (int)std::lround(std::sqrt(info.doubles)) : 0;
        for (int i = 0; i < info.doubles; ++i) {
            char attribute[32];
            if (columns)
                std::snprintf(attribute, sizeof attribute, "v%d%d", i / columns, i % columns);
            else
                std::snprintf(attribute, sizeof attribute, "v%d", i);
            double value = 0;
            if (element->QueryDoubleAttribute(attribute, &value) != TIXML_SUCCESS) value = 0;
            values[i] = value;
        }
    } else {
        double value = 0;
        if (element->QueryDoubleAttribute("value", &value) != TIXML_SUCCESS) value = 0;
        property = NewProperty(type, name, kTypes[type].size);
        StoreNumber(type, value, property->value);
    }
    node->properties.push_back(property);
    return true;
}

bool ConfigFile::loadFromBinaryFile(const char* path)
{
    File file;
    if (!file.open(path, "rb")) return false;
    ParReader in(file, file.getFileSize());
    ConfigTreeNode* first = POOL_NEW_AT(kSource, 118, ConfigTreeNode);
    // The first node joins the list before it is read, so an empty file succeeds and leaves one
    // unnamed, empty node. Later nodes join after a complete read, so the end of the file adds
    // nothing further.
    append(first);
    Record read = ReadNode(in, first, 0);
    while (read == Record::kNode) {
        ConfigTreeNode* node = POOL_NEW_AT(kSource, 124, ConfigTreeNode);
        read = ReadNode(in, node, 0);
        if (read == Record::kNode)
            append(node);
        else
            deleteItem(node);
    }
    file.close();
    if (read == Record::kFail) {
        std::printf("[ConfigFile] %s: %s; nothing loaded\n", path, in.why());
        release();
        return false;
    }
    return true;
}

void ConfigFile::release()
{
    while (mFirstNode) {
        // Saved first because deleteItem frees the node and does not follow its siblings. The list
        // ends up empty, so a second call, such as the destructor's after an explicit release,
        // does nothing.
        ConfigTreeNode* next = mFirstNode->nextSibling;
        deleteItem(mFirstNode);
        mFirstNode = next;
    }
}

bool ConfigFile::remove(ConfigTreeNode* node)
{
    // `link` is the address of the pointer that leads to the node, either the list head or a
    // previous sibling's nextSibling, so removing the first node needs no special case. The node
    // must belong to this tree.
    ConfigTreeNode** link = node && node->parent ? &node->parent->firstChild : &mFirstNode;
    while (*link && *link != node) link = &(*link)->nextSibling;
    VU_ASSERT_AT(node && *link == node, "__null != node", kSource, 590);
    *link = node->nextSibling;
    // Comes after the unlinking, since the node's nextSibling has to be read before the node is
    // freed.
    deleteItem(node);
    return true;
}

void ConfigFile::deleteItem(ConfigTreeNode* node)
{
    // Frees the node with its whole subtree but leaves the pointers of its parent and siblings
    // alone; unlinking is up to the caller.
    if (!node) return;
    ConfigTreeNode* child = node->firstChild;
    while (child) {
        ConfigTreeNode* next = child->nextSibling;
        deleteItem(child);
        child = next;
    }
    // Only the pool blocks are freed: the interned names are not touched, so a tree may be
    // released after the name table has been destroyed.
    for (ConfigDataNode* property : node->properties) DeleteProperty(property);
    POOL_DELETE_AT(node, kSource, 620);
}

ConfigTreeNode* ConfigFile::getTheLastChildItem(ConfigTreeNode* node)
{
    // Null stands both for a missing node and for a node without children.
    if (!node || !node->firstChild) return nullptr;
    ConfigTreeNode* last = node->firstChild;
    while (last->nextSibling) last = last->nextSibling;
    return last;
}

void ConfigFile::setCurrentPath(const char* path)
{
    VU_ASSERT_AT(path != nullptr, "currentPath!=__null&&\"currentPath is null!\"", kSource, 640);
    // strncpy writes no terminator when the path has 255 characters or more, so the next line adds
    // one. A longer path is cut without notice.
    std::strncpy(mCurrentPath, path, kMaxName);
    mCurrentPath[kMaxName] = 0;
}

std::string ConfigFile::getCurrentPath() const { return mCurrentPath; }

ConfigDataNode* ConfigFile::findPropertyNodeFrom(const char* key)
{
    if (!key) return nullptr;
    // A key with a dot starts at the top-level nodes; one without is joined to the current path.
    // With the path "Car.Wheel", "speed" becomes "Car.Wheel.speed": top-level node Car, its child
    // Wheel, property speed.
    std::string full = std::strchr(key, '.') ? std::string(key)
                                             : std::string(mCurrentPath) + "." + key;
    if (full.size() > (size_t)kMaxName) return nullptr;
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = full.find('.', start);
        parts.push_back(full.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // One trailing dot is tolerated: "Car.speed." splits into "Car", "speed" and an empty part,
    // which is dropped.
    if (!parts.empty() && parts.back().empty()) parts.pop_back();
    // A lookup needs at least a node name and a property name.
    if (parts.size() < 2) return nullptr;
    ConfigTreeNode* node = mFirstNode;
    while (node && node->name != parts[0]) node = node->nextSibling;
    // The last part names the property, so the walk stops one part earlier. On each level the
    // first node with a matching name is taken, with no return to a later namesake when the rest
    // of the key is not found.
    for (size_t i = 1; node && i + 1 < parts.size(); ++i) {
        ConfigTreeNode* child = node->firstChild;
        while (child && child->name != parts[i]) child = child->nextSibling;
        node = child;
    }
    if (!node) return nullptr;
    // Among properties of the same name, the first in file order wins.
    for (ConfigDataNode* property : node->properties)
        if (property->name == parts.back().c_str()) return property;
    return nullptr;
}

namespace {

template <class Stored, class Out>
bool ReadAs(ConfigDataNode* property, int type, Out& out)
{
    // The type must match exactly, with no conversion: an int property cannot be read as a float.
    // On failure `out` keeps its value, so a caller can preset a default.
    if (!property || property->type != type) return false;
    Stored value;
    std::memcpy(&value, property->value, sizeof value);
    out = (Out)value;
    return true;
}

} // namespace

bool ConfigFile::getProperty_Bool(const char* key, bool& out)
{
    ConfigDataNode* p = findPropertyNodeFrom(key);
    if (!p || p->type != eCDT_Bool) return false;
    out = *(unsigned char*)p->value != 0;
    return true;
}

bool ConfigFile::getProperty_Char(const char* key, char& out)
{
    // The property is stored as a text, and this yields its first byte, or 0 for an empty text.
    return ReadAs<char>(findPropertyNodeFrom(key), eCDT_Char, out);
}

bool ConfigFile::getProperty_UChar(const char* key, unsigned char& out)
{
    return ReadAs<unsigned char>(findPropertyNodeFrom(key), eCDT_UChar, out);
}

bool ConfigFile::getProperty_Short(const char* key, short& out)
{
    return ReadAs<int16_t>(findPropertyNodeFrom(key), eCDT_Short, out);
}

bool ConfigFile::getProperty_UShort(const char* key, unsigned short& out)
{
    return ReadAs<uint16_t>(findPropertyNodeFrom(key), eCDT_UShort, out);
}

bool ConfigFile::getProperty_Int(const char* key, int& out)
{
    return ReadAs<int32_t>(findPropertyNodeFrom(key), eCDT_Int, out);
}

bool ConfigFile::getProperty_UInt(const char* key, unsigned int& out)
{
    return ReadAs<uint32_t>(findPropertyNodeFrom(key), eCDT_UInt, out);
}

bool ConfigFile::getProperty_Long(const char* key, long& out)
{
    // Read as 32 bits, the stored width, and then converted to the caller's long, which may be
    // wider.
    return ReadAs<int32_t>(findPropertyNodeFrom(key), eCDT_Long, out);
}

bool ConfigFile::getProperty_ULong(const char* key, unsigned long& out)
{
    return ReadAs<uint32_t>(findPropertyNodeFrom(key), eCDT_ULong, out);
}

bool ConfigFile::getProperty_Float(const char* key, float& out)
{
    return ReadAs<float>(findPropertyNodeFrom(key), eCDT_Float, out);
}

bool ConfigFile::getProperty_Real(const char* key, float& out) { return getProperty_Float(key, out); }

const double* ConfigFile::doublesOf(const char* key, int type)
{
    // The result points into the tree's own block and is valid until release() or remove() frees
    // the property.
    ConfigDataNode* p = findPropertyNodeFrom(key);
    return p && p->type == type ? (const double*)p->value : nullptr;
}

namespace {

template <class T>
bool CopyDoubles(const double* values, T& out)
{
    if (!values) return false;
    // The size of `out` sets the byte count, so it must agree with the type code given to
    // doublesOf: three doubles take 24 bytes, the size kTypes lists for vector3.
    std::memcpy(&out, values, sizeof out);
    return true;
}

} // namespace

bool ConfigFile::getProperty_Vec2(const char* key, tVector<double, 2>& out)
{
    return CopyDoubles(doublesOf(key, eCDT_Vector2), out);
}

bool ConfigFile::getProperty_Vec3(const char* key, tVector<double, 3>& out)
{
    return CopyDoubles(doublesOf(key, eCDT_Vector3), out);
}

bool ConfigFile::getProperty_Vec4(const char* key, tVector<double, 4>& out)
{
    return CopyDoubles(doublesOf(key, eCDT_Vector4), out);
}

bool ConfigFile::getProperty_Matrix2X2(const char* key, tMatrix<double, 2, 2>& out)
{
    return CopyDoubles(doublesOf(key, eCDT_Matrix2X2), out);
}

bool ConfigFile::getProperty_Matrix3X3(const char* key, tMatrix<double, 3, 3>& out)
{
    // Both the block and tMatrix run row by row, so the XML attribute "v12" ends up in out[1][2].
    return CopyDoubles(doublesOf(key, eCDT_Matrix3X3), out);
}

bool ConfigFile::getProperty_Matrix4X4(const char* key, tMatrix<double, 4, 4>& out)
{
    return CopyDoubles(doublesOf(key, eCDT_Matrix4X4), out);
}

bool ConfigFile::getProperty_String(const char* key, std::string& out)
{
    ConfigDataNode* p = findPropertyNodeFrom(key);
    // The char types are refused here although they are stored as texts too. The copy below stops
    // at the first zero byte, which a ".par" text may contain before its end.
    if (!p || p->type != eCDT_String) return false;
    out = (const char*)p->value;
    return true;
}

void* ConfigFile::getProperty(const char* key)
{
    ConfigDataNode* p = findPropertyNodeFrom(key);
    // Covers codes 11 to 17, the vectors, matrices and strings; bools, single characters and plain
    // numbers give null. The type is not reported, so the caller must know whether to expect
    // doubles or characters, and the block stays the tree's to free.
    return p && p->type >= eCDT_Vector2 && p->type <= eCDT_String ? p->value : nullptr;
}
