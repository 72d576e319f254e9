// The records of a configuration tree: typed properties and the nodes that hold them.
#pragma once
#include "Base/StringID.h"

#include <string>
#include <vector>

namespace ConfigDefine {

// Type codes of a property, as the XML type names and the ".par" files give them.
enum ConfigDataType {
    eCDT_Bool = 1,
    eCDT_Char = 2,
    eCDT_UChar = 3,
    eCDT_Short = 4,
    eCDT_UShort = 5,
    eCDT_Int = 6,
    eCDT_UInt = 7,
    eCDT_Long = 8,
    eCDT_ULong = 9,
    eCDT_Float = 10,
    eCDT_Vector2 = 11,
    eCDT_Vector3 = 12,
    eCDT_Vector4 = 13,
    eCDT_Matrix2X2 = 14,
    eCDT_Matrix3X3 = 15,
    eCDT_Matrix4X4 = 16,
    eCDT_String = 17
};

template <class T, int N>
struct tVector {
    T v[N];
    T& operator[](int i) { return v[i]; }
    const T& operator[](int i) const { return v[i]; }
};

// Stored row by row.
template <class T, int R, int C>
struct tMatrix {
    T m[R][C];
    T* operator[](int row) { return m[row]; }
    const T* operator[](int row) const { return m[row]; }
};

// A property: its type code, interned name and value (a pool block of the type's size).
struct ConfigDataNode {
    int type;
    StringID name;
    void* value;
};

} // namespace ConfigDefine

// A node: its name, properties in file order, and its place in the tree.
struct ConfigTreeNode {
    std::string name;
    std::vector<ConfigDefine::ConfigDataNode*> properties;
    ConfigTreeNode* parent = nullptr;
    ConfigTreeNode* firstChild = nullptr;
    ConfigTreeNode* nextSibling = nullptr;
};
