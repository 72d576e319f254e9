// A JSON file: read whole into a KRT::Value, written back atomically.
#include "KRT/JSonFile.h"
#include "JsonStore.h"

namespace KRT {

// Loads in the constructor, so IsValid answers at once; an absent and a broken file both end as
// not valid with a fresh root, which callers can fill through GetRoot before Save.
CJSonFile::CJSonFile(const Glib::ustring& path, int) : mPath(path), mValid(false) { Load(); }

CJSonFile::~CJSonFile() {}

bool CJSonFile::IsValid() const { return mValid; }

bool CJSonFile::Load()
{
    mRoot = Value();
    mValid = false;
    Value root;
    if (host::ReadJsonFile(mPath.raw(), root) != host::JsonRead::kParsed) return false;
    mRoot = root;
    mValid = true;
    return true;
}

// Leaves mValid as it is: a file first created here counts as not valid until a Load succeeds.
bool CJSonFile::Save()
{
    return host::WriteFileAtomic(mPath.raw(), mRoot.toStyledString());
}

Value& CJSonFile::GetRoot() { return mRoot; }

const Glib::ustring& CJSonFile::GetPath() const { return mPath; }

} // namespace KRT
