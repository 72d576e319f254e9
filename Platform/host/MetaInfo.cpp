// Package meta information and player profiles, kept as small JSON files (docs/meta-files.md).
#include "KRT/MetaInfo.h"
#include "KRT/PlayerProfile.h"
#include "AtomicFile.h"
#include "JsonStore.h"
#include "SystemData.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace host {

// Keeps package meta information and player profiles in JSON files without overwriting a file that
// was found unreadable when its object was built. ReadJsonFile tells an absent file from a broken
// one, and the two constructors turn that answer into mWritable and mReadable, which guard later
// writes. CMetaInfo saves the whole document on each setter call, through Write. CPlayerProfile
// instead gathers badges in memory until Save is called. Both end in WriteJsonFile, which creates
// the folder if needed and writes through the atomic file helpers.
JsonRead ReadJsonFile(const std::string& path, KRT::Value& out)
{
    out = KRT::Value();
    struct stat st;
    // Only ENOENT counts as absent. Another stat failure, such as a folder that may not be
    // searched, goes on to the open below and ends as kBroken, so callers do not take the file for
    // one they may create.
    if (stat(path.c_str(), &st) != 0 && errno == ENOENT) return JsonRead::kAbsent;
    std::ifstream in(path, std::ios::binary);
    if (!in) return JsonRead::kBroken;
    std::ostringstream text;
    text << in.rdbuf();
    // Parsed into a value of its own, so a text that fails halfway leaves out as the empty value
    // set above.
    KRT::Value root;
    if (!in.good() && !in.eof()) return JsonRead::kBroken;
    if (!KRT::Value::parse(text.str(), root)) return JsonRead::kBroken;
    out = root;
    return JsonRead::kParsed;
}

bool WriteJsonFile(const std::string& path, const KRT::Value& value)
{
    size_t slash = path.find_last_of('/');
    // For "a/b/meta.json" the folder "a/b" is created. A bare file name or one directly below "/"
    // has no folder to create.
    if (slash != std::string::npos && slash > 0) {
        // The error code keeps create_directories from throwing; a folder that could not be made
        // shows up as a failed open.
        std::error_code ec;
        std::filesystem::create_directories(path.substr(0, slash), ec);
    }
    FILE* f = fopenAtomic(path.c_str(), "w");
    if (!f) return false;
    std::string text = value.toStyledString();
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    // fcloseAtomic stands left of the && so that it runs after a short write too; either failure
    // makes the result false.
    ok = fcloseAtomic(f) == 0 && ok;
    return ok;
}

} // namespace host

namespace KRT {

using namespace Tovrel::Ondra;

namespace {

const char kMetaFile[] = "meta.json";
const char kProfileFile[] = "profile.json";

// An empty folder stays empty, so the file name added to it remains relative instead of becoming
// "/meta.json".
std::string WithSlash(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + "/";
}

} // namespace

// ---- tPackageType -----------------------------------------------------------------------

tPackageType::tPackageType(const Glib::ustring& name) : mName(name) {}

// The constructor accepts any name; one outside this list is kept as it is and just answers false
// here.
bool tPackageType::IsKnown() const
{
    static const char* const kNames[] = {"Photos", "Videos", "Art", "Audio", "StoryBooks"};
    for (const char* name : kNames)
        if (mName == name) return true;
    return false;
}

// ---- CMetaInfo --------------------------------------------------------------------------

CMetaInfo::CMetaInfo(const Glib::ustring& folder)
    : mFolder(WithSlash(folder.raw())), mPath(mFolder + kMetaFile), mWritable(false),
      mValid(false)
{
    // An absent file starts as an empty object that may be written. A broken file, or JSON whose
    // top level is not an object, leaves mWritable false, and every setter then refuses.
    host::JsonRead read = host::ReadJsonFile(mPath.raw(), mRoot);
    if (read == host::JsonRead::kAbsent) {
        mRoot = Value(objectValue);
        mWritable = true;
    } else if (read == host::JsonRead::kParsed && mRoot.isObject()) {
        mWritable = true;
    }
    Validate();
}

CMetaInfo::~CMetaInfo() {}

// mValid is separate from mWritable: a new package is writable at once but becomes valid only when
// the required fields are set. Run after each change of mRoot.
void CMetaInfo::Validate()
{
    const Value& root = mRoot;
    // ProductID must lie in 0 to 4294967295, so -1 and 4294967296 both fail. PartNumber and
    // PackageVersion may be empty strings, PackageID may not.
    mValid = root.isObject() && root["ProductID"].isInt() && root["ProductID"].asInt64() >= 0 &&
             root["ProductID"].asInt64() <= 0xFFFFFFFFLL && root["PartNumber"].isString() &&
             root["PackageVersion"].isString() && root["PackageID"].isString() &&
             !root["PackageID"].asString().empty();
}

Glib::ustring CMetaInfo::Text(const char* key) const
{
    const Value& root = mRoot;
    return root.isObject() ? root[key].asString() : std::string();
}

// A missing, mistyped or out-of-range id gives 0, which callers cannot tell from a stored 0.
U32 CMetaInfo::GetProductId() const
{
    const Value& root = mRoot;
    if (!root.isObject() || !root["ProductID"].isInt()) return 0;
    long long id = root["ProductID"].asInt64();
    return id < 0 || id > 0xFFFFFFFFLL ? 0 : (U32)id;
}

Glib::ustring CMetaInfo::GetPartNumber() const { return Text("PartNumber"); }
Glib::ustring CMetaInfo::GetPackageVersion() const { return Text("PackageVersion"); }
Glib::ustring CMetaInfo::GetPackageId() const { return Text("PackageID"); }
Glib::ustring CMetaInfo::GetDeviceType() const { return Text("DeviceType"); }
tPackageType CMetaInfo::GetPackageType() const { return tPackageType(Text("PackageType")); }

Glib::ustring CMetaInfo::GetTagString(const Glib::ustring& name) const
{
    const Value& root = mRoot;
    if (!root.isObject()) return "";
    return root["Tags"][name.raw()].asString();
}

// Changes a copy and adopts it only once the file is written, so after a failure mRoot and mValid
// still match what was there before.
bool CMetaInfo::Write(const char* key, const Value& value)
{
    if (!mWritable) {
        std::fprintf(stderr, "[CMetaInfo] %s is not a meta file; left unchanged\n", mPath.c_str());
        return false;
    }
    Value changed = mRoot;
    changed[key] = value;
    if (!host::WriteJsonFile(mPath.raw(), changed)) {
        std::fprintf(stderr, "[CMetaInfo] cannot write %s\n", mPath.c_str());
        return false;
    }
    mRoot = changed;
    // One field can complete the record or spoil it, as SetPackageId with an empty text does.
    Validate();
    return true;
}

// Widened to long long so that ids above 2147483647 stay positive in the JSON.
bool CMetaInfo::SetProductId(U32 productId) { return Write("ProductID", Value((long long)productId)); }
bool CMetaInfo::SetPartNumber(const Glib::ustring& v) { return Write("PartNumber", Value(v)); }
bool CMetaInfo::SetPackageVersion(const Glib::ustring& v) { return Write("PackageVersion", Value(v)); }
bool CMetaInfo::SetPackageId(const Glib::ustring& v) { return Write("PackageID", Value(v)); }
bool CMetaInfo::SetDeviceType(const Glib::ustring& v) { return Write("DeviceType", Value(v)); }
bool CMetaInfo::SetPackageType(const tPackageType& type)
{
    return Write("PackageType", Value(type.GetName()));
}

bool CMetaInfo::SetTagString(const Glib::ustring& name, const Glib::ustring& value)
{
    // Starts from the existing tags so that the others survive the write; a Tags member that is
    // not an object is replaced by a new one.
    Value tags = mRoot.isObject() && mRoot.isMember("Tags") && mRoot["Tags"].isObject()
                     ? mRoot["Tags"]
                     : Value(objectValue);
    tags[name.raw()] = Value(value);
    return Write("Tags", tags);
}

// ---- CPlayerProfile ---------------------------------------------------------------------

CPlayerProfile::CPlayerProfile(S32 player) : mPlayer(player), mReadable(false)
{
    // Outside players 0 to 3 no path is set and mReadable stays false; badges can still be held in
    // memory, but Save refuses.
    if (player < 0 || player > 3) return;
    mPath = CSystemData::Instance()->GetLocalDataPath(player) + kProfileFile;
    Value root;
    host::JsonRead read = host::ReadJsonFile(mPath.raw(), root);
    if (read == host::JsonRead::kAbsent) {
        mReadable = true;
        return;
    }
    if (read != host::JsonRead::kParsed || !root.isObject() ||
        (root.isMember("Badges") && !root["Badges"].isArray()))
        return;
    const Value& badges = root["Badges"];
    for (unsigned i = 0; i < badges.size(); ++i) {
        const Value& badge = badges[(int)i];
        // One bad entry, such as 65536, rejects the profile. Badges read before it stay in
        // mBadges, but mReadable remains false, so Save cannot replace the file with the partial
        // list.
        if (!badge.isInt() || badge.asInt64() < 0 || badge.asInt64() > 0xFFFF) return;
        // Going through AddBadge drops duplicates: 3, 3, 7 is kept as 3, 7.
        AddBadge((U16)badge.asInt());
    }
    mReadable = true;
}

CPlayerProfile::~CPlayerProfile() {}

void CPlayerProfile::AddBadge(U16 id)
{
    if (!HasBadge(id)) mBadges.push_back(id);
}

bool CPlayerProfile::HasBadge(U16 id) const
{
    return std::find(mBadges.begin(), mBadges.end(), id) != mBadges.end();
}

// Builds the document anew from mBadges, with Badges as its only member, in the order the badges
// were added.
bool CPlayerProfile::Save()
{
    if (mPlayer < 0 || mPlayer > 3) {
        std::fprintf(stderr, "[CPlayerProfile] player %d has no profile\n", (int)mPlayer);
        return false;
    }
    if (!mReadable) {
        std::fprintf(stderr, "[CPlayerProfile] %s is not a profile; left unchanged\n",
                     mPath.c_str());
        return false;
    }
    Value root(objectValue);
    Value& badges = root["Badges"];
    // Set to an array before the loop, so a profile without badges is stored as an empty array,
    // the type the constructor asks for.
    badges = Value(arrayValue);
    for (U16 id : mBadges) badges.append(Value((int)id));
    if (!host::WriteJsonFile(mPath.raw(), root)) {
        std::fprintf(stderr, "[CPlayerProfile] cannot write %s\n", mPath.c_str());
        return false;
    }
    return true;
}

} // namespace KRT
