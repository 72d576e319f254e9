// The index files of the media store: the binary index in use (with its check pass over the
// media files) and the XML form beside it. Both choose a record's optional fields by the list's
// type; a record of another type in a list is dropped when read.
#include "MediaCenter/MediaCenter.h"
#include "External/tinyXml/XmlFileLoader.h"
#include "MediaCenter/MediaCenterInternal.h"
#include "FileSystem/Archive.h"

#include <AtomicFile.h>
#include <BaseUtils.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

namespace {

// One row per resource type: the file's base name, the version word checked in both forms, and the
// XML root and item element names.
struct IndexKind {
    const char* base;
    int version;
    const char* root;
    const char* item;
};

// Indexed directly by EResType, so the rows must stay in the enum's order. A binary index with
// another version is not parsed: its list stays empty and the file is moved aside at the next
// save.
const IndexKind kIndex[eRT_Num] = {
    {"qzwgPhotoResInfo", 9213426, "WidgetPhoto", "PhotoItem"},
    {"qzwgAudioResInfo", 9213426, "WidgetAudio", "AudioItem"},
    {"qzwgVideoResInfo", 9213426, "WidgetVideo", "VideoItem"},
    {"qzwgArtResInfo", 9213426, "WidgetArt", "ArtItem"},
    {"qzwgScrapBookResInfo", 9213426, "WidgetScrapBook", "ScrapBookItem"},
    {"qzwgUnSharePhoto", 9213426, "WidgetUnSharePhoto", "UnSharePhotoItem"},
    {"qzwgSpecificFolderPhoto", 9213426, "WidgetSpecificFolderPhoto", "SpecificFolderPhotoItem"},
    {"qzwgSpecificFolderArt", 0, "WidgetSpecificFolderArt", "SpecificFolderArtItem"},
    {"qzwgSpecificFolderAudio", 0, "WidgetSpecificFolderAudio", "SpecificFolderAudioItem"},
};

// The argument is evaluated twice, so pass a plain variable.
#define CHECK_RES_TYPE(t) MC_ASSERT((t) > eRT_Invalid && (t) < eRT_Num, "resType > eRT_Invalid && resType < eRT_Num")

// These three predicates decide the binary layout for the writer and the reader alike. Nothing in
// a record marks which fields it has, so changing an answer here needs a new version in that
// type's kIndex row, or old files are read out of step.
bool HasSize(EResType t) { return t == eRT_Photo || t == eRT_Art || t == eRT_UnSharePhoto || t == eRT_SpecificFolderArt; }
bool HasLength(EResType t) { return t == eRT_Audio || t == eRT_Video; }
bool HasName(EResType t)
{
    return t == eRT_ScrapBook || t == eRT_UnSharePhoto || t == eRT_SpecificFolderArt || t == eRT_SpecificFolderAudio;
}

using mediacenter::PutInt;

// Reads little-endian words and strings from a buffer, never past its end.
class Reader {
public:
    // Keeps a reference, so the buffer must outlive the reader.
    Reader(const std::vector<unsigned char>& data) : mData(data), mPos(0) {}
    bool Int(Tovrel::Ondra::S32& v)
    {
        // mPos never passes the end, so the subtraction cannot wrap, whereas adding 4 to a
        // position could.
        if (mData.size() - mPos < 4)
            return false;
        v = (Tovrel::Ondra::S32)mediacenter::GetInt(mData, mPos);
        mPos += 4;
        return true;
    }
    // A 32-bit byte count and the bytes; the text ends at the first zero byte.
    bool String(std::string& s)
    {
        Tovrel::Ondra::S32 n;
        if (!Int(n))
            return false;
        // Taken as unsigned, a negative count becomes a huge length and fails the next test
        // instead of moving the position backwards.
        Tovrel::Ondra::U32 len = (Tovrel::Ondra::U32)n;
        if (len > mData.size() - mPos)
            return false;
        const char* p = (const char*)mData.data() + mPos;
        s.assign(p, strnlen(p, len));
        // Advances by the stored count, not by the text's length, so the next field stays aligned:
        // a count of 5 over "ab", a zero byte and "cd" gives "ab" but moves 5 bytes.
        mPos += len;
        return true;
    }
    std::size_t Left() const { return mData.size() - mPos; }

private:
    const std::vector<unsigned char>& mData;
    std::size_t mPos;
};

// Appends to out and reports why it failed: the errno of the open, or EIO for a failed read. The
// loader needs this to tell a missing index from an unreadable one; after a read error, out may
// hold part of the file.
bool ReadWhole(const std::string& path, std::vector<unsigned char>& out, int& error)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        error = errno;
        return false;
    }
    unsigned char buf[8192];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        out.insert(out.end(), buf, buf + n);
    bool failed = ferror(f) != 0;
    fclose(f);
    error = failed ? EIO : 0;
    return !failed;
}

bool WriteWhole(const std::string& path, const std::string& bytes)
{
    FILE* f = fopenAtomic(path.c_str(), "wb");
    if (!f)
        return false;
    bool written = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close stands first so that it runs even after a short write; success needs both.
    return fcloseAtomic(f) == 0 && written;
}

} // namespace

std::string MediaCenter::IndexPath(EResType type, const char* ext) const
{
    // Only the binary story book index lives in folder 12; its XML form and the other types'
    // indexes are in folder 2.
    const bool binaryBook = type == eRT_ScrapBook && strcmp(ext, ".bin") == 0;
    return mArchive->mFolderTable[binaryBook ? 12 : 2] + kIndex[type].base + ext;
}

MediaCenter::EFileState MediaCenter::FileState(const std::string& path)
{
    // Opening tests that the file can be read, not just that it exists, and also works on a
    // folder. Errors such as a refused permission or too many open files give eFS_Unknown, so that
    // callers do not take the file for lost.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        close(fd);
        return eFS_Present;
    }
    return (errno == ENOENT || errno == ENOTDIR) ? eFS_Absent : eFS_Unknown;
}

// The first needed file that is not present decides. If the picture cannot be checked and its
// thumbnail is missing, the answer is 2, not 1, and the record is not dropped on doubtful
// evidence. Types in the default branch have no files checked here and count as complete.
int MediaCenter::RecordState(const ResInfo& record)
{
    std::vector<std::string> needed;
    const std::string media = MediaPath(record);
    switch (record.mResType) {
    case eRT_Photo:
    case eRT_Art:
        needed = {media, GetThumbImageName(media)};
        break;
    case eRT_Video:
        needed = {media, GetThumbImageName(media), GetCoverPhotoName(media)};
        break;
    case eRT_ScrapBook:
        needed = {record.mName + "/dataFile.json"};
        break;
    default:
        return 0;
    }
    for (const std::string& path : needed) {
        EFileState state = path.empty() ? eFS_Absent : FileState(path);
        if (state != eFS_Present)
            return state == eFS_Absent ? 1 : 2;
    }
    return 0;
}

bool MediaCenter::IsResCorrupted(const ResInfo& record)
{
    // State 2 answers false: a file that could not be checked is not reported as missing.
    return RecordState(record) == 1;
}

void MediaCenter::SortNimboResInfo()
{
    ResInfoList& list = mResInfoList[eRT_ScrapBook];
    if (list.size() < 2)
        return;
    // The list sort is stable and relinks nodes, so books with equal mOrder keep their sequence,
    // and pointers and iterators to records stay valid.
    list.sort([](const ResInfo& a, const ResInfo& b) { return a.mOrder < b.mOrder; });
}

// Moves an index that could not be read whole out of the way, so that the next save does not
// replace it with the shorter list. False when it stays where it is.
void MediaCenter::KeepIndexAside(EResType type)
{
    const std::string path = IndexPath(type, ".bin");
    if (FileState(path) == eFS_Absent) {
        mIndexUnread[type] = false;
        return;
    }
    std::string aside = path + ".old";
    // Tries ".old", then ".old1" up to ".old99". A name whose state is unknown counts as taken.
    for (int n = 1; FileState(aside) != eFS_Absent && n < 100; ++n)
        aside = path + ".old" + std::to_string(n);
    if (renameAtomic(path.c_str(), aside.c_str()) == 0) {
        printf("Index kept aside:%s\n", aside.c_str());
        mIndexUnread[type] = false;
    }
}

// Writes the version, the record count and then the records, with fields in exactly the order
// LoadResInfoFromBin reads them. A photo record is five words (number, type, view mode, width,
// height), so an index of two photos is 8 + 2 * 20 = 48 bytes.
bool MediaCenter::WriteIndexBin(EResType type)
{
    CHECK_RES_TYPE(type);
    const std::string path = IndexPath(type, ".bin");
    // Set when the last load could not take in the whole file. Until that file has been moved
    // aside nothing is written, since the list in memory may lack records the file still holds.
    if (mIndexUnread[type]) {
        KeepIndexAside(type);
        if (mIndexUnread[type]) {
            printf("Index not replaced, it could not be read:%s\n", path.c_str());
            return false;
        }
    }
    if (type == eRT_ScrapBook)
        SortNimboResInfo();
    std::string out;
    PutInt(out, (Tovrel::Ondra::U32)kIndex[type].version);
    PutInt(out, (Tovrel::Ondra::U32)mResInfoList[type].size());
    for (const ResInfo& r : mResInfoList[type]) {
        PutInt(out, (Tovrel::Ondra::U32)r.mResID);
        PutInt(out, (Tovrel::Ondra::U32)r.mResType);
        PutInt(out, (Tovrel::Ondra::U32)r.mViewMode);
        if (HasSize(type)) {
            PutInt(out, (Tovrel::Ondra::U32)r.mImgWidth);
            PutInt(out, (Tovrel::Ondra::U32)r.mImgHeight);
        }
        if (HasLength(type)) {
            Tovrel::Ondra::U32 bits;
            // Stores the float's exact bits as a word: 1.5 becomes 0x3FC00000. The loader copies
            // them back the same way.
            memcpy(&bits, &r.mLength, sizeof(bits));
            PutInt(out, bits);
        }
        if (type == eRT_ScrapBook)
            PutInt(out, (Tovrel::Ondra::U32)r.mOrder);
        if (HasName(type)) {
            PutInt(out, (Tovrel::Ondra::U32)r.mName.size());
            out += r.mName;
        }
    }
    if (!WriteWhole(path, out)) {
        printf("Open File Failed:%s\n", path.c_str());
        return false;
    }
    return true;
}

void MediaCenter::SaveResInfoToBin(EResType type)
{
    WriteIndexBin(type);
}

// Rebuilds the list in two passes: parse the records, then check their files and rewrite the index
// if any were dropped. The old list is cleared first, so pointers to this type's records are
// invalid afterwards, even when the load fails.
void MediaCenter::LoadResInfoFromBin(EResType type)
{
    CHECK_RES_TYPE(type);
    mResInfoList[type].clear();
    mIndexUnread[type] = false;
    const std::string path = IndexPath(type, ".bin");
    std::vector<unsigned char> data;
    int error = 0;
    if (!ReadWhole(path, data, error)) {
        printf("Open File Failed:%s\n", path.c_str());
        // A missing index is an empty list; one that is there but unreadable is kept.
        mIndexUnread[type] = error != ENOENT;
        return;
    }
    Reader in(data);
    Tovrel::Ondra::S32 version = 0, count = 0;
    // A file too short to hold a version takes this branch too.
    if (!in.Int(version) || version != kIndex[type].version) {
        printf("File version is not same:%s\n", path.c_str());
        mIndexUnread[type] = true;
        return;
    }
    if (!in.Int(count))
        count = 0;
    // Every record takes at least 12 bytes: a count beyond that is truncated or damaged.
    bool truncated = count > 0 && (Tovrel::Ondra::U32)count > in.Left() / 12;
    std::set<ResID> seen;
    bool dropped = false;
    // Runs even when the count is already known to be too high, so every whole record before the
    // break is still recovered.
    for (Tovrel::Ondra::S32 i = 0; i < count; ++i) {
        // The initial values stand for fields this type does not store: size and length 0, order
        // 1.
        Tovrel::Ondra::S32 id, rtype, view, w = 0, h = 0, length = 0, order = 1;
        std::string name;
        bool ok = in.Int(id) && in.Int(rtype) && in.Int(view);
        if (ok && HasSize(type))
            ok = in.Int(w) && in.Int(h);
        if (ok && HasLength(type))
            ok = in.Int(length);
        if (ok && type == eRT_ScrapBook)
            ok = in.Int(order);
        if (ok && HasName(type))
            ok = in.String(name);
        if (!ok) {
            truncated = true;
            break;
        }
        // Done before the record is judged, so the number of a dropped record also raises the
        // maximum and is not handed out again.
        RefreshMaxIdIndex(type, id);
        // The type is tested first, so a record of a foreign type does not claim its number in
        // seen. Of two records with the same number, the first is kept.
        if (rtype != (Tovrel::Ondra::S32)type || id == -1 || !seen.insert(id).second) {
            printf("Index record %d (type %d) dropped:%s\n", (int)id, (int)rtype, path.c_str());
            dropped = true;
            continue;
        }
        mResInfoList[type].emplace_back(type, id, name);
        ResInfo& r = mResInfoList[type].back();
        r.mViewMode = view;
        r.mImgWidth = w;
        r.mImgHeight = h;
        memcpy(&r.mLength, &length, sizeof(r.mLength));
        r.mOrder = order;
    }
    if (truncated) {
        printf("Index truncated, %d records read:%s\n", (int)mResInfoList[type].size(), path.c_str());
        mIndexUnread[type] = true;
    }

    // Check pass: a record whose files are gone is dropped with what is left of it.
    bool unchecked = false;
    for (ResInfoListIt it = mResInfoList[type].begin(); it != mResInfoList[type].end();) {
        // These types keep the name read from the index; the step below would replace it with a
        // generated one.
        if (type == eRT_UnSharePhoto || type == eRT_SpecificFolderArt || type == eRT_SpecificFolderAudio) {
            ++it;
            continue;
        }
        // The index holds no name for these types, so it is rebuilt from the number before the
        // files are checked. Story books keep their stored name, which is the folder RecordState
        // looks in.
        if (type != eRT_ScrapBook)
            it->mName = GenerateResName(type, it->mResID);
        int state = RecordState(*it);
        if (state == 1) {
            // Number and path are copied first because the erase destroys the record they come
            // from.
            const ResID id = it->mResID;
            const std::string media = MediaPath(*it);
            it = mResInfoList[type].erase(it);
            RemoveResourceFiles(type, id, media);
            dropped = true;
            continue;
        }
        unchecked = unchecked || state == 2;
        ++it;
    }
    // One file that could not be checked holds back the rewrite. The dropped records are then gone
    // from memory only, and the index on disk still lists them for the next load.
    if (dropped && !unchecked) {
        printf("Res Corrupted, Refresh the *.bin file");
        SaveResInfo(type);
    }
    // Needed here as well, because the save above does not happen on every load.
    if (type == eRT_ScrapBook)
        SortNimboResInfo();
}

void MediaCenter::SaveResInfoToXml(EResType type)
{
    CHECK_RES_TYPE(type);
    TiXmlDocument doc;
    TiXmlElement* root = new TiXmlElement(kIndex[type].root);
    root->SetAttribute("Version", kIndex[type].version);
    for (const ResInfo& r : mResInfoList[type]) {
        TiXmlElement* item = new TiXmlElement(kIndex[type].item);
        item->SetAttribute("ResID", r.mResID);
        item->SetAttribute("Type", (int)r.mResType);
        item->SetAttribute("ViewMode", r.mViewMode);
        if (type == eRT_Photo || type == eRT_Art || type == eRT_UnSharePhoto || type == eRT_SpecificFolderArt) {
            item->SetAttribute("ImgWidth", r.mImgWidth);
            item->SetAttribute("ImgHeight", r.mImgHeight);
        }
        if (HasLength(type)) {
            char text[64];
            // Six decimals, so 1.5 is stored as "1.500000"; unlike the binary form, this can round
            // the value.
            snprintf(text, sizeof(text), "%f", (double)r.mLength);
            item->SetAttribute("Length", text);
        }
        if (type == eRT_UnSharePhoto || type == eRT_SpecificFolderArt || type == eRT_SpecificFolderAudio)
            item->SetAttribute("Name", r.mName.c_str());
        // The linked parent owns the element from here on, as the document owns the root, so
        // nothing is deleted by hand.
        root->LinkEndChild(item);
    }
    doc.LinkEndChild(root);
    // Written through the atomic file, like every other index.
    TiXmlPrinter printer;
    doc.Accept(&printer);
    const std::string path = IndexPath(type, ".xml");
    if (!WriteWhole(path, printer.Str()))
        printf("Open File Failed:%s\n", path.c_str());
}

// Replaces the list from the XML form without looking at the media files and without touching
// mIndexUnread. A file that cannot be loaded or has another version leaves the list empty.
void MediaCenter::LoadResInfoFromXml(EResType type)
{
    CHECK_RES_TYPE(type);
    mResInfoList[type].clear();
    const std::string path = IndexPath(type, ".xml");
    TiXmlDocument doc;
    if (!LoadXmlFileBounded(doc, path.c_str()))
        return;
    TiXmlElement* root = doc.FirstChildElement();
    if (!root)
        return;
    // A missing Version attribute leaves 0, which matches the types whose row has version 0.
    int version = 0;
    root->QueryIntAttribute("Version", &version);
    if (version != kIndex[type].version) {
        printf("File version is not same:%s\n", path.c_str());
        return;
    }
    std::set<ResID> seen;
    for (TiXmlElement* e = root->FirstChildElement(kIndex[type].item); e;
         e = e->NextSiblingElement(kIndex[type].item)) {
        // A missing attribute leaves its initial value, so an item without ResID or Type keeps -1
        // and fails the test below.
        int id = -1, rtype = -1, view = 0, w = 0, h = 0;
        e->QueryIntAttribute("ResID", &id);
        RefreshMaxIdIndex(type, id);
        e->QueryIntAttribute("Type", &rtype);
        if (rtype != (int)type || id == -1 || !seen.insert(id).second) {
            printf("Index record %d (type %d) dropped:%s\n", id, rtype, path.c_str());
            continue;
        }
        e->QueryIntAttribute("ViewMode", &view);
        mResInfoList[type].emplace_back(type, id, std::string());
        ResInfo& r = mResInfoList[type].back();
        r.mViewMode = view;
        if (HasSize(type)) {
            e->QueryIntAttribute("ImgWidth", &w);
            e->QueryIntAttribute("ImgHeight", &h);
            r.mImgWidth = w;
            r.mImgHeight = h;
        }
        if (HasLength(type)) {
            double length = 0.0;
            if (e->QueryDoubleAttribute("Length", &length) == TIXML_SUCCESS)
                r.mLength = (float)length;
        }
        if (type == eRT_UnSharePhoto || type == eRT_SpecificFolderArt || type == eRT_SpecificFolderAudio) {
            const char* name = e->Attribute("Name");
            // Attribute gives null when the name is missing, and a std::string must not be
            // assigned from null.
            r.mName = name ? name : "";
        }
    }
}
