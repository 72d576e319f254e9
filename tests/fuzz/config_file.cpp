// Configuration files: the first byte picks the form (even: binary ".par", odd: XML), the rest
// is the file. A loaded tree is walked and every property read back through the getters by its
// dotted key, with and without a current path.
#include "FuzzSupport.h"
#include "Base/StringID.h"
#include "ConfigSystem/ConfigFile.h"

#include <string>

namespace {

// Reads the property through every getter (only the one of its type answers).
void ReadAll(ConfigFile& config, const char* key)
{
    bool b;
    char c;
    unsigned char uc;
    short s;
    unsigned short us;
    int i;
    unsigned int ui;
    long l;
    unsigned long ul;
    float f;
    ConfigDefine::tVector<double, 2> v2;
    ConfigDefine::tVector<double, 3> v3;
    ConfigDefine::tVector<double, 4> v4;
    ConfigDefine::tMatrix<double, 2, 2> m2;
    ConfigDefine::tMatrix<double, 3, 3> m3;
    ConfigDefine::tMatrix<double, 4, 4> m4;
    std::string text;
    config.getProperty_Bool(key, b);
    config.getProperty_Char(key, c);
    config.getProperty_UChar(key, uc);
    config.getProperty_Short(key, s);
    config.getProperty_UShort(key, us);
    config.getProperty_Int(key, i);
    config.getProperty_UInt(key, ui);
    config.getProperty_Long(key, l);
    config.getProperty_ULong(key, ul);
    config.getProperty_Float(key, f);
    config.getProperty_Real(key, f);
    config.getProperty_Vec2(key, v2);
    config.getProperty_Vec3(key, v3);
    config.getProperty_Vec4(key, v4);
    config.getProperty_Matrix2X2(key, m2);
    config.getProperty_Matrix3X3(key, m3);
    config.getProperty_Matrix4X4(key, m4);
    config.getProperty_String(key, text);
    config.getProperty(key);
}

// Every node's properties by their full key, then by the bare name under the node's path.
void Walk(ConfigFile& config, ConfigTreeNode* node, const std::string& path, int& budget)
{
    for (; node && budget > 0; node = node->nextSibling) {
        const std::string full = path.empty() ? node->name : path + "." + node->name;
        for (ConfigDefine::ConfigDataNode* property : node->properties) {
            if (--budget <= 0) return;
            const std::string name = property->name.c_str();
            ReadAll(config, (full + "." + name).c_str());
            config.setCurrentPath(full.c_str());
            ReadAll(config, name.c_str());
            config.setCurrentPath("");
        }
        Walk(config, node->firstChild, full, budget);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const bool xml = data[0] & 1;
    const std::string path = fuzz::WriteScratch(xml ? "config.xml" : "config.par", data + 1, size - 1);
    fuzz::PoolScope pool;
    {
        ConfigFile config;
        if (config.load(path.c_str())) {
            int budget = 64;
            Walk(config, config.getFirstNode(), "", budget);
            ReadAll(config, "No.Such.key");
        }
        config.release();
    }
    StringID::Destroy();   // the interned names are the pool's last blocks
    return 0;
}
