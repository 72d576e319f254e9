// A JSON file: read whole into a KRT::Value, written back atomically.
#include "KRT/JSonFile.h"
#include "AtomicFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace KRT {

CJSonFile::CJSonFile(const Glib::ustring& path, int) : mPath(path), mValid(false) { Load(); }

CJSonFile::~CJSonFile() {}

bool CJSonFile::IsValid() const { return mValid; }

bool CJSonFile::Load()
{
    mRoot = Value();
    mValid = false;
    std::ifstream in(mPath.raw(), std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    Value root;
    if (!Value::parse(text.str(), root)) return false;
    mRoot = root;
    mValid = true;
    return true;
}

bool CJSonFile::Save()
{
    FILE* f = fopenAtomic(mPath.c_str(), "w");
    if (!f) return false;
    std::string text = mRoot.toStyledString();
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = fcloseAtomic(f) == 0 && ok;
    return ok;
}

Value& CJSonFile::GetRoot() { return mRoot; }

const Glib::ustring& CJSonFile::GetPath() const { return mPath; }

} // namespace KRT
