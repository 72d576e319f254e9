// A typed configuration tree read from an XML file or a binary ".par" file, answering dotted
// keys ("Node.Child.property"; a key without a dot is looked up under the current path).
//
// Typed getters return true and set the result only for a property of exactly their type.
// Numbers that do not fit their type are clamped to its range; NaN reads as 0.
#pragma once
#include "ConfigSystem/ConfigDefine.h"

#include <string>

class TiXmlElement;
class File;

class ConfigFile {
public:
    ConfigFile();
    ~ConfigFile();

    // By the extension from the last '.': ".xml" or ".par"; any other gives false.
    bool load(const char* path);
    // False (and an empty tree) for an unreadable file or a node that fails.
    bool loadFromXMLFile(const char* path);
    // True for a file read to a clean end (a name length of 0 at a record boundary, or the
    // file's end there); false, with an empty tree, for a file that ends inside a record, an
    // unknown type code, a length or count the file cannot hold, or nesting deeper than
    // kMaxBinaryDepth.
    bool loadFromBinaryFile(const char* path);
    void release();

    bool remove(ConfigTreeNode* node);
    void deleteItem(ConfigTreeNode* node);
    ConfigTreeNode* getTheLastChildItem(ConfigTreeNode* node);
    ConfigTreeNode* getFirstNode() const { return mFirstNode; }

    // The prefix for keys without a dot (a longer path is cut to 255 characters).
    void setCurrentPath(const char* path);
    std::string getCurrentPath() const;

    ConfigDefine::ConfigDataNode* findPropertyNodeFrom(const char* key);

    bool getProperty_Bool(const char* key, bool& out);
    bool getProperty_Char(const char* key, char& out);
    bool getProperty_UChar(const char* key, unsigned char& out);
    bool getProperty_Short(const char* key, short& out);
    bool getProperty_UShort(const char* key, unsigned short& out);
    bool getProperty_Int(const char* key, int& out);
    bool getProperty_UInt(const char* key, unsigned int& out);
    bool getProperty_Long(const char* key, long& out);
    bool getProperty_ULong(const char* key, unsigned long& out);
    bool getProperty_Float(const char* key, float& out);
    bool getProperty_Real(const char* key, float& out);
    bool getProperty_Vec2(const char* key, ConfigDefine::tVector<double, 2>& out);
    bool getProperty_Vec3(const char* key, ConfigDefine::tVector<double, 3>& out);
    bool getProperty_Vec4(const char* key, ConfigDefine::tVector<double, 4>& out);
    // The float forms (Math3D::vec2 and the like): any type with float members x, y (z, w).
    template <class V> bool getProperty_Vec2(const char* key, V& out);
    template <class V> bool getProperty_Vec3(const char* key, V& out);
    template <class V> bool getProperty_Vec4(const char* key, V& out);
    bool getProperty_Matrix2X2(const char* key, ConfigDefine::tMatrix<double, 2, 2>& out);
    bool getProperty_Matrix3X3(const char* key, ConfigDefine::tMatrix<double, 3, 3>& out);
    bool getProperty_Matrix4X4(const char* key, ConfigDefine::tMatrix<double, 4, 4>& out);
    bool getProperty_String(const char* key, std::string& out);

    // The raw value of a vector, matrix or string property; null for other types.
    void* getProperty(const char* key);

    static const int kMaxBinaryDepth = 64;
    // A double as a float, clamped to the float range (NaN gives 0).
    static float ToFloat(double value);

private:
    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    const double* doublesOf(const char* key, int type);
    void append(ConfigTreeNode* node);
    bool loadXMLNode(TiXmlElement* element, ConfigTreeNode* node);
    bool loadXMLProperty(TiXmlElement* element, ConfigTreeNode* node);

    ConfigTreeNode* mFirstNode;
    char mCurrentPath[256];
};

template <class V>
bool ConfigFile::getProperty_Vec2(const char* key, V& out)
{
    const double* v = doublesOf(key, ConfigDefine::eCDT_Vector2);
    if (!v) return false;
    out.x = ToFloat(v[0]);
    out.y = ToFloat(v[1]);
    return true;
}

template <class V>
bool ConfigFile::getProperty_Vec3(const char* key, V& out)
{
    const double* v = doublesOf(key, ConfigDefine::eCDT_Vector3);
    if (!v) return false;
    out.x = ToFloat(v[0]);
    out.y = ToFloat(v[1]);
    out.z = ToFloat(v[2]);
    return true;
}

template <class V>
bool ConfigFile::getProperty_Vec4(const char* key, V& out)
{
    const double* v = doublesOf(key, ConfigDefine::eCDT_Vector4);
    if (!v) return false;
    out.x = ToFloat(v[0]);
    out.y = ToFloat(v[1]);
    out.z = ToFloat(v[2]);
    out.w = ToFloat(v[3]);
    return true;
}
