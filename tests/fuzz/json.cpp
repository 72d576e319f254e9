// The parameter object: JSON text parsed, written back and parsed again, and the reads the
// widgets make of a parameter object of any shape.
#include "FuzzSupport.h"
#include "KRT/Value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    KRT::Value value;
    std::string error;
    if (!KRT::Value::parse(text, value, &error)) return 0;
    const std::string written = value.toStyledString();
    KRT::Value again;
    if (!KRT::Value::parse(written, again, &error)) {
        std::fprintf(stderr, "the writer's text does not parse: %s\n%s", error.c_str(), written.c_str());
        std::abort();
    }
    if (again.toStyledString() != written) {
        std::fprintf(stderr, "writing is not stable:\n%s---\n%s", written.c_str(),
                     again.toStyledString().c_str());
        std::abort();
    }
    // The widgets' reads: members of any type, as ints, texts and booleans.
    const KRT::Value& root = value;
    for (const char* key : {"gallerymode", "folderpath", "error", "numLaunches", "level"}) {
        const KRT::Value& v = root[key];
        (void)v.asInt();
        (void)v.asInt64();
        (void)v.asDouble();
        (void)v.asString();
        (void)v.asBool();
    }
    for (const std::string& name : root.getMemberNames()) (void)root[name].size();
    // What the reader gives is what it reads again, member by member and element by element.
    if (!(again == value)) {
        std::fprintf(stderr, "the text read again differs from the value:\n%s", written.c_str());
        std::abort();
    }
    for (int i = -1; i < 3; ++i) (void)root[i].asString();
    KRT::Value copy = value;
    for (const std::string& name : root.getMemberNames()) {
        if (!root.isMember(name) || !copy.removeMember(name)) std::abort();
        (void)copy.isMember(name.c_str());
    }
    copy = value;
    copy[0].append(KRT::Value(1));
    copy.clear();
    copy = value;
    copy["numLaunches"] = 3;
    copy["folderpath"] = "";
    (void)copy.toStyledString();
    return 0;
}
