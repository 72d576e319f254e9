// The gallery service on the host: lists the media folders of the device folder, keeps
// thumbnails, previews and covers in a hidden ".thumbs" folder beside the media, removes
// items and measures the storage used. Pictures are decoded and written through the image
// service's codec (MediaCodec.h); first frames of videos through libavformat / libavcodec.
#include "GalleryIO.h"
#include "BaseUtils.h"
#include "GalleryIdle.h"
#include "HostControl.h"
#include "MediaBounds.h"
#include "MediaCodec.h"
#include "MediaSpace.h"
#include "SystemData.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <new>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

const int kCacheQuality = 85;
const char kCacheFolder[] = ".thumbs/";

// ---- names and folders ----------------------------------------------------------------------
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string Extension(const std::string& name)
{
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : Lower(name.substr(dot + 1));
}

std::string Stem(const std::string& name)
{
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// True when the name ends in '.' and the extension (given in lower case), in any case; without
// making a string, as the listing asks it of every file.
template <size_t N> bool EndsInExtension(const std::string& name, const char (&lowerExtension)[N])
{
    const size_t n = N - 1;
    if (name.size() < n + 1 || name[name.size() - n - 1] != '.') return false;
    for (size_t i = 0; i < n; ++i) {
        char c = name[name.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != lowerExtension[i]) return false;
    }
    return true;
}

bool IsPictureName(const std::string& name)
{
    return EndsInExtension(name, "jpg") || EndsInExtension(name, "jpeg") ||
           EndsInExtension(name, "png");
}

bool IsVideoName(const std::string& name) { return EndsInExtension(name, "avi"); }

bool IsMediaName(const std::string& name) { return IsPictureName(name) || IsVideoName(name); }

bool IsBookThumbName(const std::string& name)
{
    std::string stem = Lower(Stem(name));
    return stem.size() >= 6 && stem.compare(stem.size() - 6, 6, "_thumb") == 0;
}

std::string WithSlash(const std::string& folder)
{
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string DirOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RealPath(const std::string& path)
{
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

// Dates are kept as nanoseconds since the epoch; seconds beyond what that holds (the year 2262)
// are limited to it.
const int64_t kMaxDateSeconds = INT64_MAX / 1000000000 - 1;

int64_t DateNs(int64_t seconds, int64_t nanoseconds)
{
    seconds = std::max(-kMaxDateSeconds, std::min(kMaxDateSeconds, seconds));
    return seconds * 1000000000 + nanoseconds;
}

// Seconds since the epoch of a UTC calendar day, in 64 bits (timegm's time_t is 32 bits on
// the device, where it cannot hold dates after 2038). Linear in the day, so a day past the
// month's end counts on into the next month, as timegm does.
int64_t CivilSeconds(int64_t year, int month, int day)
{
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return (era * 146097 + dayOfEra - 719468) * 86400;
}

int64_t ModifiedNs(const struct stat& st)
{
    return DateNs(int64_t(st.st_mtim.tv_sec), st.st_mtim.tv_nsec);
}

// True when path (with or without a final slash) is a folder itself, not a link to one.
bool RealFolder(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// True when path is a regular file itself (not a link) in a real folder. The pictures kept
// beside an item ("Cover/", "Thumb/", ".thumbs/") are only used where they lie inside the
// item's folder: a companion folder that links elsewhere is never read, written or emptied.
bool CompanionFile(const std::string& path)
{
    struct stat st;
    return RealFolder(DirOf(path)) && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Classifies a folder entry: its stat (following a link) when it is a regular file or folder
// that lies inside base (the folder listed, resolved); false for anything else.
bool InsideEntry(const std::string& base, const std::string& path, struct stat& st)
{
    struct stat own;
    if (lstat(path.c_str(), &own) != 0) return false;
    if (S_ISLNK(own.st_mode)) {
        std::string target = RealPath(path);
        if (target.empty() || target.compare(0, base.size() + 1, base + "/") != 0) return false;
        if (stat(target.c_str(), &st) != 0) return false;
    } else {
        st = own;
    }
    return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

// ---- dates recorded in the files ------------------------------------------------------------
// "YYYY:MM:DD HH:MM:SS" (Exif) as seconds since the epoch, read as UTC (only the order counts).
bool ParseExifDate(const char* text, size_t length, int64_t& seconds)
{
    if (length < 19) return false;
    int y, mo, d, h, mi, s;
    char buf[20];
    std::memcpy(buf, text, 19);
    buf[19] = 0;
    if (std::sscanf(buf, "%4d:%2d:%2d %2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) != 6) return false;
    if (y < 1900 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60)
        return false;
    seconds = CivilSeconds(y, mo, d) + int64_t(h) * 3600 + mi * 60 + s;
    return true;
}

// Reads a TIFF structure (the body of an Exif segment) held in memory.
class TiffReader {
public:
    TiffReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool Open()
    {
        if (mSize < 8) return false;
        if (mData[0] == 'I' && mData[1] == 'I') mLittle = true;
        else if (mData[0] == 'M' && mData[1] == 'M') mLittle = false;
        else return false;
        return U16(2) == 42;
    }
    uint32_t FirstIfd() { return U32(4); }

    // The value of an ASCII tag of the IFD at offset, or false.
    bool Text(uint32_t ifd, uint16_t tag, const char*& text, size_t& length)
    {
        uint32_t offset, count;
        uint16_t type;
        if (!Find(ifd, tag, type, count, offset) || type != 2) return false;
        uint32_t where = count <= 4 ? offset : U32(offset);
        if (count > 4 && (uint64_t(where) + count > mSize)) return false;
        text = reinterpret_cast<const char*>(mData + where);
        length = count;
        return true;
    }
    // The value of a LONG tag (an IFD pointer), or false.
    bool Long(uint32_t ifd, uint16_t tag, uint32_t& value)
    {
        uint32_t offset, count;
        uint16_t type;
        if (!Find(ifd, tag, type, count, offset) || type != 4 || count != 1) return false;
        value = U32(offset);
        return true;
    }

private:
    // Finds the entry; offset is where its value field starts.
    bool Find(uint32_t ifd, uint16_t tag, uint16_t& type, uint32_t& count, uint32_t& offset)
    {
        if (uint64_t(ifd) + 2 > mSize) return false;
        uint16_t n = U16(ifd);
        for (uint32_t i = 0; i < n; ++i) {
            uint64_t entry = uint64_t(ifd) + 2 + 12ull * i;
            if (entry + 12 > mSize) return false;
            if (U16(uint32_t(entry)) != tag) continue;
            type = U16(uint32_t(entry + 2));
            count = U32(uint32_t(entry + 4));
            offset = uint32_t(entry + 8);
            return true;
        }
        return false;
    }
    uint16_t U16(uint32_t at) const
    {
        if (uint64_t(at) + 2 > mSize) return 0;
        return mLittle ? uint16_t(mData[at] | mData[at + 1] << 8)
                       : uint16_t(mData[at] << 8 | mData[at + 1]);
    }
    uint32_t U32(uint32_t at) const
    {
        if (uint64_t(at) + 4 > mSize) return 0;
        const uint8_t* p = mData + at;
        return mLittle ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                             uint32_t(p[3]) << 24
                       : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 |
                             uint32_t(p[3]);
    }

    const uint8_t* mData;
    size_t mSize;
    bool mLittle = true;
};

// The date a JPEG records in its Exif segment (DateTimeOriginal, else DateTime). Only the
// segment headers before the picture data are read, and the Exif segment itself.
bool JpegDate(const std::string& path, int64_t& seconds)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool found = false;
    unsigned char head[4];
    if (std::fread(head, 1, 2, f) == 2 && head[0] == 0xFF && head[1] == 0xD8) {
        for (int segment = 0; segment < 64; ++segment) {
            if (std::fread(head, 1, 4, f) != 4 || head[0] != 0xFF) break;
            const uint8_t marker = head[1];
            if (marker == 0xDA || marker == 0xD9 || marker == 0xFF) break;   // picture data
            const size_t length = size_t(head[2]) << 8 | head[3];
            if (length < 2) break;
            if (marker != 0xE1) {
                if (std::fseek(f, long(length) - 2, SEEK_CUR) != 0) break;
                continue;
            }
            std::vector<uint8_t> body(length - 2);
            if (std::fread(body.data(), 1, body.size(), f) != body.size()) break;
            if (body.size() <= 6 || std::memcmp(body.data(), "Exif\0\0", 6) != 0) continue;
            TiffReader tiff(body.data() + 6, body.size() - 6);
            if (!tiff.Open()) break;
            uint32_t ifd0 = tiff.FirstIfd(), exif;
            const char* text;
            size_t textLength;
            found = (tiff.Long(ifd0, 0x8769, exif) && tiff.Text(exif, 0x9003, text, textLength) &&
                     ParseExifDate(text, textLength, seconds)) ||
                    (tiff.Text(ifd0, 0x0132, text, textLength) &&
                     ParseExifDate(text, textLength, seconds));
            break;
        }
    }
    std::fclose(f);
    return found;
}

// The date of a PNG's tIME chunk.
bool PngDate(const std::string& path, int64_t& seconds)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char sig[8];
    bool found = false;
    if (std::fread(sig, 1, 8, f) == 8 && sig[0] == 0x89 && std::memcmp(sig + 1, "PNG", 3) == 0) {
        for (int chunk = 0; chunk < 10000; ++chunk) {
            unsigned char header[8];
            if (std::fread(header, 1, 8, f) != 8) break;
            uint32_t length = uint32_t(header[0]) << 24 | uint32_t(header[1]) << 16 |
                              uint32_t(header[2]) << 8 | header[3];
            if (length > 0x7FFFFFFFu) break;
            if (std::memcmp(header + 4, "IEND", 4) == 0) break;
            if (std::memcmp(header + 4, "tIME", 4) == 0 && length == 7) {
                unsigned char t[7];
                if (std::fread(t, 1, 7, f) != 7) break;
                char text[32];
                std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d",
                              (t[0] << 8 | t[1]) % 10000, t[2] % 100, t[3] % 100, t[4] % 100,
                              t[5] % 100, t[6] % 100);
                found = ParseExifDate(text, 19, seconds);
                break;
            }
            if (std::fseek(f, long(length) + 4, SEEK_CUR) != 0) break;
        }
    }
    std::fclose(f);
    return found;
}

// The candidates for a video's stored cover picture, best first. Covers live in the "Cover"
// folder beside the video only: a same-stem picture beside the video is a photo of its own.
std::vector<std::string> StoredCovers(const std::string& videoPath)
{
    std::vector<std::string> list;
    const std::string dir = DirOf(videoPath), name = NameOf(videoPath);
    // The media store's naming: qzwgvideo_3.avi -> Cover/qzwgvideo_cover_3.jpg.
    size_t underscore = name.find_last_of('_'), dot = name.find_last_of('.');
    if (underscore != std::string::npos && dot != std::string::npos && underscore < dot)
        list.push_back(dir + "Cover/" + name.substr(0, underscore) + "_cover" +
                       name.substr(underscore, dot - underscore) + ".jpg");
    list.push_back(dir + "Cover/" + Stem(name) + ".jpg");
    return list;
}

// The media store's thumbnail and cover names of an item (qzwgphoto_12.jpg ->
// Thumb/qzwgphoto_thumb_12.jpg); empty when the name does not follow its pattern.
std::string StoreCompanion(const std::string& path, const char* infix, const char* folder)
{
    const std::string dir = DirOf(path), name = NameOf(path);
    size_t underscore = name.find_last_of('_'), dot = name.find_last_of('.');
    if (underscore == std::string::npos || dot == std::string::npos || underscore > dot)
        return std::string();
    return dir + folder + "/" + name.substr(0, underscore) + infix +
           name.substr(underscore, dot - underscore) + ".jpg";
}

int64_t ItemDate(const std::string& path, const struct stat& st)
{
    int64_t seconds = 0;
    std::string source = path;
    if (IsVideoName(path)) {
        source.clear();
        for (const std::string& cover : StoredCovers(path)) {
            if (CompanionFile(cover)) {
                source = cover;
                break;
            }
        }
    }
    if (!source.empty()) {
        std::string e = Extension(source);
        bool dated = e == "png" ? PngDate(source, seconds) : JpegDate(source, seconds);
        if (dated) return DateNs(seconds, 0);
    }
    return ModifiedNs(st);
}

// ---- the listing's date index ---------------------------------------------------------------
// Each listed folder keeps the dates of its items in "<folder>/.thumbs/dates.index", so that a
// listing opens no item whose size and modification time (and, for a video, those of the stored
// cover its date comes from) are unchanged. The file is outside data: every length, count and
// offset is checked, and one that fails any check (or its checksum) is ignored and made again.
// Little-endian:
//   "GDIX" u32 version(1) u32 count
//   count x { u16 nameLength, name, i64 size, i64 modified, i64 coverSize, i64 coverModified,
//             i64 date }
//   u64 checksum of everything before it
// It is only read or written where ".thumbs" is a folder itself (never through a link), and it
// is replaced whole (a temporary file renamed over it).
const char kDateIndexName[] = "dates.index";
const uint32_t kDateIndexVersion = 1;
const size_t kDateIndexHeader = 12;
const size_t kDateIndexEntryFixed = 2 + 5 * 8;
const size_t kDateIndexMaxBytes = 64u << 20;

uint64_t IndexChecksum(const uint8_t* data, size_t size)
{
    uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t w;
        std::memcpy(&w, data + i, 8);
        h = (h ^ w) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    for (; i < size; ++i) h = (h ^ data[i]) * 0x100000001B3ull;
    return h ^ (h >> 32);
}

uint64_t GetLE(const uint8_t* p, int bytes)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (bytes == 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
#endif
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

void PutLE(std::string& out, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(char(uint8_t(v >> (8 * i))));
}

class DateIndex {
public:
    struct Entry {
        int64_t size = 0, modified = 0, coverSize = -1, coverModified = 0, date = 0;
    };

    // Reads the folder's index (folder ends in '/'); a missing or damaged one gives no entries.
    // The names given to Date and Keep must live as long as the index.
    explicit DateIndex(const std::string& folder) : mFolder(folder + kCacheFolder)
    {
        mUsable = RealFolder(mFolder);
        if (mUsable) Load();
        mSeen.reserve(mEntries.size() + 64);
    }
    size_t Size() const { return mEntries.size(); }

    // The item's date: from the index while its signature is unchanged, else read from the file.
    int64_t Date(const std::string& path, const std::string& name, const struct stat& st)
    {
        Entry e;
        e.size = int64_t(st.st_size);
        e.modified = ModifiedNs(st);
        if (IsVideoName(name)) {
            for (const std::string& cover : StoredCovers(path)) {
                struct stat cs;
                if (CompanionFile(cover) && stat(cover.c_str(), &cs) == 0) {
                    e.coverSize = int64_t(cs.st_size);
                    e.coverModified = ModifiedNs(cs);
                    break;
                }
            }
        }
        if (const uint8_t* p = Find(name)) {
            if (int64_t(GetLE(p, 8)) == e.size && int64_t(GetLE(p + 8, 8)) == e.modified &&
                int64_t(GetLE(p + 16, 8)) == e.coverSize &&
                int64_t(GetLE(p + 24, 8)) == e.coverModified) {
                e.date = int64_t(GetLE(p + 32, 8));
                mSeen.emplace_back(std::string_view(name), e);
                return e.date;
            }
        }
        e.date = ItemDate(path, st);
        mSeen.emplace_back(std::string_view(name), e);
        mChanged = true;
        return e.date;
    }

    // Keeps the entry of a name the listing does not date (an item of another type in the
    // same folder), so that listings of different types do not write the index in turn.
    void Keep(const std::string& name)
    {
        const uint8_t* p = Find(name);
        if (!p) return;
        Entry e;
        e.size = int64_t(GetLE(p, 8));
        e.modified = int64_t(GetLE(p + 8, 8));
        e.coverSize = int64_t(GetLE(p + 16, 8));
        e.coverModified = int64_t(GetLE(p + 24, 8));
        e.date = int64_t(GetLE(p + 32, 8));
        mSeen.emplace_back(std::string_view(name), e);
    }

    // Writes the index again when it does not hold exactly the items seen with their dates.
    void Save()
    {
        if (!mChanged && mSeen.size() == mEntries.size()) return;
        if (mSeen.empty() && mEntries.empty()) return;
        if (!mUsable) {
            // A ".thumbs" that is anything but a folder (a link included) is left alone.
            struct stat st;
            if (lstat(mFolder.c_str(), &st) == 0 || mkdir(mFolder.c_str(), 0777) != 0) return;
        }
        std::sort(mSeen.begin(), mSeen.end(),
                  [](const std::pair<std::string_view, Entry>& a,
                     const std::pair<std::string_view, Entry>& b) { return a.first < b.first; });
        std::string out = "GDIX";
        PutLE(out, kDateIndexVersion, 4);
        size_t countAt = out.size();
        PutLE(out, 0, 4);
        uint32_t count = 0;
        for (size_t i = 0; i < mSeen.size(); ++i) {
            const std::string_view name = mSeen[i].first;
            if (name.empty() || name.size() > 0xFFFF || (i > 0 && name == mSeen[i - 1].first))
                continue;
            const Entry& e = mSeen[i].second;
            PutLE(out, name.size(), 2);
            out.append(name.data(), name.size());
            for (int64_t v : {e.size, e.modified, e.coverSize, e.coverModified, e.date})
                PutLE(out, uint64_t(v), 8);
            ++count;
        }
        for (int i = 0; i < 4; ++i) out[countAt + i] = char(uint8_t(count >> (8 * i)));
        PutLE(out, IndexChecksum(reinterpret_cast<const uint8_t*>(out.data()), out.size()), 8);
        if (out.size() > kDateIndexMaxBytes) return;
        WriteReplacing(out);
    }

private:
    void Load()
    {
        const std::string path = mFolder + kDateIndexName;
        int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            if (errno != ENOENT) Damaged("cannot be opened");
            return;
        }
        struct stat st;
        bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
                  uint64_t(st.st_size) <= kDateIndexMaxBytes;
        if (ok) {
            mSize = size_t(st.st_size);
            mData.reset(new (std::nothrow) uint8_t[mSize + 1]);   // not cleared: all read over
            size_t got = 0;
            while (mData && got < mSize) {
                ssize_t n = read(fd, mData.get() + got, mSize - got);
                if (n <= 0) break;
                got += size_t(n);
            }
            ok = mData && got == mSize;
        }
        close(fd);
        const char* why = ok ? Parse() : "cannot be read or is too large";
        if (why) {
            mEntries.clear();
            mTable.clear();
            mData.reset();
            mSize = 0;
            Damaged(why);
        }
    }

    // Fills the entries from the bytes read; the fault, or null.
    const char* Parse()
    {
        const uint8_t* data = mData.get();
        const size_t size = mSize;
        if (size < kDateIndexHeader + 8 || std::memcmp(data, "GDIX", 4) != 0)
            return "not a date index";
        if (GetLE(data + 4, 4) != kDateIndexVersion) return "of another version";
        if (GetLE(data + size - 8, 8) != IndexChecksum(data, size - 8)) return "checksum mismatch";
        const uint64_t count = GetLE(data + 8, 4);
        const size_t end = size - 8;
        if (count > (end - kDateIndexHeader) / (kDateIndexEntryFixed + 1)) return "count too large";
        mEntries.reserve(size_t(count));
        size_t at = kDateIndexHeader;
        for (uint64_t i = 0; i < count; ++i) {
            if (end - at < kDateIndexEntryFixed) return "entry cut short";
            const size_t length = size_t(GetLE(data + at, 2));
            if (length == 0 || end - at - kDateIndexEntryFixed < length) return "bad name length";
            std::string_view name(reinterpret_cast<const char*>(data + at + 2), length);
            if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos)
                return "bad name";
            // Written in byte order of the names, each once: a lookup is a binary search.
            if (!mEntries.empty() && !(mEntries.back().first < name)) return "names out of order";
            mEntries.emplace_back(name, data + at + 2 + length);
            at += kDateIndexEntryFixed + length;
        }
        if (at != end) return "trailing bytes";
        BuildTable();
        return nullptr;
    }

    void Damaged(const char* why)
    {
        std::fprintf(stderr, "[GalleryIO] ignoring the date index of \"%s\": %s\n", mFolder.c_str(),
                     why);
        mChanged = true;
    }

    // Writes a temporary file in the folder and renames it over the index.
    void WriteReplacing(const std::string& bytes)
    {
        std::string temp = mFolder + kDateIndexName + ".XXXXXX";
        int fd = mkstemp(&temp[0]);
        if (fd < 0) return;
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        const bool ok = close(fd) == 0 && done == bytes.size() && RealFolder(mFolder);
        if (!ok || rename(temp.c_str(), (mFolder + kDateIndexName).c_str()) != 0)
            unlink(temp.c_str());
    }

    std::string mFolder;   // the ".thumbs/" folder
    bool mUsable = false;
    bool mChanged = false;
    // FNV-1a: the names are short, and the library's hash costs more than the lookup.
    static uint32_t Hash(std::string_view s)
    {
        uint32_t h = 2166136261u;
        for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
        return h;
    }
    // An open-addressed table of the entries' positions (plus one; 0 is empty), twice their
    // number rounded up to a power of two: no allocation per name.
    void BuildTable()
    {
        size_t size = 16;
        while (size < 2 * mEntries.size()) size *= 2;
        mTable.assign(size, 0);
        for (size_t i = 0; i < mEntries.size(); ++i) {
            size_t slot = Hash(mEntries[i].first) & (size - 1);
            while (mTable[slot]) slot = (slot + 1) & (size - 1);
            mTable[slot] = uint32_t(i + 1);
        }
    }
    // The five values kept for the name, or null.
    const uint8_t* Find(std::string_view name) const
    {
        if (mTable.empty()) return nullptr;
        const size_t mask = mTable.size() - 1;
        for (size_t slot = Hash(name) & mask; mTable[slot]; slot = (slot + 1) & mask) {
            const auto& e = mEntries[mTable[slot] - 1];
            if (e.first == name) return e.second;
        }
        return nullptr;
    }

    std::unique_ptr<uint8_t[]> mData;   // the file as read
    size_t mSize = 0;
    std::vector<std::pair<std::string_view, const uint8_t*>> mEntries;   // by name -> values
    std::vector<uint32_t> mTable;
    // The names listed (views of the caller's names, which outlive the index) with their values.
    std::vector<std::pair<std::string_view, Entry>> mSeen;
};

// ---- listing --------------------------------------------------------------------------------
struct Item {
    std::string name;
    int64_t date;
};

// Compares names with their digit runs taken as numbers: Page2 before Page10.
bool PageOrder(const Item& a, const Item& b)
{
    const std::string& x = a.name;
    const std::string& y = b.name;
    size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        bool dx = x[i] >= '0' && x[i] <= '9', dy = y[j] >= '0' && y[j] <= '9';
        if (dx && dy) {
            size_t i2 = i, j2 = j;
            while (i2 < x.size() && x[i2] == '0') ++i2;
            while (j2 < y.size() && y[j2] == '0') ++j2;
            size_t ie = i2, je = j2;
            while (ie < x.size() && x[ie] >= '0' && x[ie] <= '9') ++ie;
            while (je < y.size() && y[je] >= '0' && y[je] <= '9') ++je;
            if (ie - i2 != je - j2) return ie - i2 < je - j2;
            int c = x.compare(i2, ie - i2, y, j2, je - j2);
            if (c != 0) return c < 0;
            i = ie;
            j = je;
            continue;
        }
        char cx = char(std::tolower(static_cast<unsigned char>(x[i])));
        char cy = char(std::tolower(static_cast<unsigned char>(y[j])));
        if (cx != cy) return cx < cy;
        ++i;
        ++j;
    }
    if (x.size() - i != y.size() - j) return x.size() - i < y.size() - j;
    return x < y;
}

// The media files of one folder (not descending), and, when wanted, its sub-folders.
void ScanFolder(const std::string& folder, bool (*accept)(const std::string&),
                std::vector<Item>& files, std::vector<std::string>* subFolders)
{
    std::string base = RealPath(folder);
    if (base.empty()) return;
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    DateIndex index(folder);
    std::vector<std::string> names;
    names.reserve(index.Size() + 64);
    while (struct dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
    // No reallocation below: the index keeps views of the names moved into the items.
    files.reserve(files.size() + names.size());
    std::string path = folder;
    for (std::string& name : names) {
        path.resize(folder.size());
        path += name;
        struct stat st;
        if (!InsideEntry(base, path, st)) continue;
        if (S_ISDIR(st.st_mode)) {
            if (subFolders) subFolders->push_back(name);
        } else if (accept(name)) {
            files.push_back(Item{std::move(name), 0});
            files.back().date = index.Date(path, files.back().name, st);
        } else {
            index.Keep(name);
        }
    }
    index.Save();
}

bool AcceptPhoto(const std::string& name) { return IsPictureName(name); }
bool AcceptVideo(const std::string& name) { return IsVideoName(name); }
bool AcceptPage(const std::string& name) { return IsPictureName(name) && !IsBookThumbName(name); }

std::vector<Glib::ustring> ListStoryBooks(const std::string& folder)
{
    struct Book {
        std::string name;
        std::string prefix;   // added to each page name
        std::vector<Item> pages;
        int64_t date;
    };
    std::vector<Book> books(1);
    std::vector<std::string> subFolders;
    ScanFolder(folder, AcceptPage, books[0].pages, &subFolders);
    for (const std::string& sub : subFolders) {
        Book book;
        book.name = sub;
        book.prefix = sub + "/";
        ScanFolder(folder + sub + "/", AcceptPage, book.pages, nullptr);
        books.push_back(book);
    }
    for (Book& b : books) {
        std::sort(b.pages.begin(), b.pages.end(), PageOrder);
        b.date = INT64_MIN;
        for (const Item& p : b.pages) b.date = std::max(b.date, p.date);
    }
    std::stable_sort(books.begin(), books.end(), [](const Book& a, const Book& b) {
        if (a.date != b.date) return a.date > b.date;
        return a.name < b.name;
    });
    std::vector<Glib::ustring> list;
    for (const Book& b : books)
        for (const Item& p : b.pages) list.push_back(folder + b.prefix + p.name);
    return list;
}

// ---- cached pictures ------------------------------------------------------------------------
int ThumbnailSize()
{
    int type = BaseUtils::Instance()->GetPlatformType();
    return type == 3 || type == 5 ? CGalleryIO::kLargeThumbnailSize : CGalleryIO::kThumbnailSize;
}

// Thumbnails are kept as raw pictures (".rgb", cheap to load), previews and covers as JPEG.
std::string CachePath(const std::string& item, char kind, int width, int height,
                      const char* extension = nullptr)
{
    return DirOf(item) + kCacheFolder + NameOf(item) + "." + kind + std::to_string(width) + "x" +
           std::to_string(height) + (extension ? extension : kind == 't' ? ".rgb" : ".jpg");
}

bool IsRawCachePath(const std::string& cache)
{
    return cache.size() > 4 && cache.compare(cache.size() - 4, 4, ".rgb") == 0;
}

// A raw cache file whose header or length is wrong is refused (and then made again).
bool RawCacheIntact(const std::string& cache)
{
    uint32_t w = 0, h = 0;
    std::string why;
    if (host::ReadPictureSize(cache, w, h, &why)) return true;
    std::fprintf(stderr, "[GalleryIO] refusing the cached picture \"%s\": %s\n", cache.c_str(),
                 why.c_str());
    return false;
}

// True when the cached file exists, is not empty and is at least as new as every source.
bool CacheFresh(const std::string& cache, const std::vector<std::string>& sources)
{
    struct stat cs;
    if (!CompanionFile(cache) || stat(cache.c_str(), &cs) != 0 || cs.st_size == 0) return false;
    for (const std::string& s : sources) {
        struct stat ss;
        if (stat(s.c_str(), &ss) == 0 && ModifiedNs(ss) > ModifiedNs(cs)) return false;
    }
    return true;
}

bool EnsureCacheFolder(const std::string& item)
{
    std::string folder = DirOf(item) + kCacheFolder;
    if (RealFolder(folder) || mkdir(folder.c_str(), 0777) == 0) return true;
    std::fprintf(stderr, "[GalleryIO] cannot create \"%s\": %s\n", folder.c_str(),
                 errno == EEXIST ? "something else has that name" : std::strerror(errno));
    return false;
}

// The sizes and modification times of an item's sources, to tell whether they changed.
std::string SourceSignature(const std::vector<std::string>& sources)
{
    std::string signature;
    for (const std::string& s : sources) {
        struct stat st;
        if (stat(s.c_str(), &st) == 0)
            signature += std::to_string(st.st_size) + ":" + std::to_string(ModifiedNs(st)) + ";";
        else
            signature += "-;";
    }
    return signature;
}

// The pictures that could not be made, by cache path, with the signature their sources had:
// a damaged item is not decoded again each time it is shown, only once it has changed.
class FailedPictures {
public:
    bool Known(const std::string& cache, const std::string& signature)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto it = mFailed.find(cache);
        return it != mFailed.end() && it->second == signature;
    }
    void Remember(const std::string& cache, const std::string& signature)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mFailed.size() >= kMaxRemembered) mFailed.clear();
        mFailed[cache] = signature;
    }
    void Forget(const std::string& cache)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mFailed.erase(cache);
    }

private:
    static const size_t kMaxRemembered = 4096;
    std::mutex mMutex;
    std::map<std::string, std::string> mFailed;
};

FailedPictures& Failed()
{
    static FailedPictures failed;
    return failed;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// 8-bit planar YUV (what Motion JPEG decodes to) as RGB888 in our own integers: libswscale
// gives other bytes on every processor (its x86 and ARM code paths round differently), and
// the covers must look the same everywhere. False when the layout is another (or out of memory).
bool PlanarYuvToRgb(const AVFrame& frame, AVPixelFormat pix, bool fullRange, host::RgbPicture& out)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(pix);
    if (!desc || desc->nb_components != 3 || !(desc->flags & AV_PIX_FMT_FLAG_PLANAR) ||
        (desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BE)))
        return false;
    for (int i = 0; i < 3; ++i)
        if (desc->comp[i].plane != i || desc->comp[i].depth != 8 || desc->comp[i].step != 1 ||
            desc->comp[i].shift != 0 || frame.linesize[i] <= 0)
            return false;
    if (!out.Allocate(uint32_t(frame.width), uint32_t(frame.height)))
        return false;
    uint8_t* dst = out.Pixels();
    for (int row = 0; row < frame.height; ++row) {
        const uint8_t* y = frame.data[0] + ptrdiff_t(row) * frame.linesize[0];
        const ptrdiff_t chromaRow = ptrdiff_t(row >> desc->log2_chroma_h);
        const uint8_t* u = frame.data[1] + chromaRow * frame.linesize[1];
        const uint8_t* v = frame.data[2] + chromaRow * frame.linesize[2];
        for (int col = 0; col < frame.width; ++col, dst += 3) {
            const int c = col >> desc->log2_chroma_w;
            host::YuvToRgb(y[col], u[c], v[c], fullRange, dst);
        }
    }
    return true;
}

// Decodes the first picture of a video (through libavformat / libavcodec) as RGB888.
bool DecodeFirstFrame(const std::string& path, host::RgbPicture& out, std::string* error)
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codecContext = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    bool ok = false;
    std::string why = "no picture in the video";

    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) {
        if (error) *error = "cannot open the video";
        return false;
    }
    do {
        if (host::FindStreamInfoBounded(format) < 0) {
            why = "cannot read the video's streams";
            break;
        }
        const AVCodec* codec = nullptr;
        int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (stream < 0 || !codec) {
            why = "no video stream that can be decoded";
            break;
        }
        codecContext = avcodec_alloc_context3(codec);
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        if (!codecContext || !packet || !frame) {
            why = "out of memory";
            break;
        }
        if (avcodec_parameters_to_context(codecContext, format->streams[stream]->codecpar) < 0 ||
            // The IDCT is named: the automatic choice is inexact on ARM.
            (codecContext->thread_count = 1, codecContext->idct_algo = FF_IDCT_SIMPLE,
             host::BoundDecoderPictures(codecContext),
             avcodec_open2(codecContext, codec, nullptr)) < 0) {
            why = "cannot open the video decoder";
            break;
        }
        bool got = false;
        for (int n = 0; !got && n < 1000 && av_read_frame(format, packet) >= 0; ++n) {
            if (packet->stream_index == stream && avcodec_send_packet(codecContext, packet) >= 0)
                got = avcodec_receive_frame(codecContext, frame) == 0;
            av_packet_unref(packet);
        }
        if (!got && avcodec_send_packet(codecContext, nullptr) >= 0)
            got = avcodec_receive_frame(codecContext, frame) == 0;
        if (!got) break;
        if (frame->width <= 0 || frame->height <= 0 || uint64_t(frame->width) > host::kMaxPictureSide ||
            uint64_t(frame->height) > host::kMaxPictureSide) {
            why = "the video's picture size is not usable";
            break;
        }
        // Motion JPEG decodes to the full-range "J" formats; name them by their plain layout
        // with the range given separately.
        AVPixelFormat pix = AVPixelFormat(frame->format);
        int fullRange = frame->color_range == AVCOL_RANGE_JPEG;
        switch (pix) {
        case AV_PIX_FMT_YUVJ420P: pix = AV_PIX_FMT_YUV420P; fullRange = 1; break;
        case AV_PIX_FMT_YUVJ422P: pix = AV_PIX_FMT_YUV422P; fullRange = 1; break;
        case AV_PIX_FMT_YUVJ444P: pix = AV_PIX_FMT_YUV444P; fullRange = 1; break;
        case AV_PIX_FMT_YUVJ440P: pix = AV_PIX_FMT_YUV440P; fullRange = 1; break;
        case AV_PIX_FMT_YUVJ411P: pix = AV_PIX_FMT_YUV411P; fullRange = 1; break;
        default: break;
        }
        if (PlanarYuvToRgb(*frame, pix, fullRange, out)) {
            ok = true;
            break;
        }
        scaler = sws_getContext(frame->width, frame->height, pix, frame->width, frame->height,
                                AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler || !out.Allocate(uint32_t(frame->width), uint32_t(frame->height))) {
            why = "cannot convert the video's picture";
            break;
        }
        const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
        sws_setColorspaceDetails(scaler, coefficients, fullRange, coefficients, 1, 0, 1 << 16,
                                 1 << 16);
        uint8_t* planes[4] = {out.Pixels(), nullptr, nullptr, nullptr};
        int strides[4] = {frame->width * 3, 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        ok = true;
    } while (false);

    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codecContext);
    avformat_close_input(&format);
    if (!ok) {
        out = host::RgbPicture();
        if (error) *error = why;
    }
    return ok;
}

void Report(const char* what, const std::string& path, const std::string& why)
{
    std::fprintf(stderr, "[GalleryIO] cannot make the %s of \"%s\": %s\n", what, path.c_str(),
                 why.c_str());
}

// The source picture of a video's cover or thumbnail: its stored cover, else its first frame.
bool DecodeVideoPicture(const std::string& video, uint32_t needWidth, uint32_t needHeight,
                        host::RgbPicture& out, std::string* error)
{
    for (const std::string& cover : StoredCovers(video))
        if (CompanionFile(cover) && host::DecodePicture(cover, needWidth, needHeight, out, nullptr))
            return true;
    return DecodeFirstFrame(video, out, error);
}

std::vector<std::string> SourcesOf(const std::string& item)
{
    std::vector<std::string> sources{item};
    if (IsVideoName(item))
        for (const std::string& cover : StoredCovers(item)) sources.push_back(cover);
    return sources;
}

// Sizes a picture of width x height fits to inside the box (never enlarged).
void FittedSize(uint32_t width, uint32_t height, uint32_t boxWidth, uint32_t boxHeight,
                uint32_t& w, uint32_t& h)
{
    if (width <= boxWidth && height <= boxHeight) {
        w = width;
        h = height;
        return;
    }
    double s = std::min(double(boxWidth) / width, double(boxHeight) / height);
    w = std::max<uint32_t>(1, std::min<uint32_t>(boxWidth, uint32_t(width * s + 0.5)));
    h = std::max<uint32_t>(1, std::min<uint32_t>(boxHeight, uint32_t(height * s + 0.5)));
}

// Writes a picture made for an item to its cache file and names it; on failure reports why
// and, when the item itself could not be decoded, remembers that for its signature.
Glib::ustring Finish(bool made, bool decoded, const host::RgbPicture& picture,
                     const std::string& cache, const std::string& signature, const char* what,
                     const std::string& path, std::string& why)
{
    // A raw cache file holds the pixels its JPEG at kCacheQuality would show, so that a
    // thumbnail looks the same in either form.
    host::RgbPicture shown;
    if (made && (IsRawCachePath(cache)
                     ? host::JpegRoundTrip(picture, kCacheQuality, shown, &why) &&
                           host::WriteRawPicture(cache, shown, &why)
                     : host::WriteJpeg(cache, picture, kCacheQuality, &why))) {
        Failed().Forget(cache);
        return cache;
    }
    if (!decoded) Failed().Remember(cache, signature);
    Report(what, path, why.empty() ? "out of memory" : why);
    return Glib::ustring();
}

// Makes (when needed) and names the fitted picture kind 'p' (preview) or 'c' (cover).
Glib::ustring FittedPicture(const Glib::ustring& item, char kind, int boxWidth, int boxHeight,
                            const char* what)
{
    const std::string path = item.raw();
    if (!IsRegularFile(path) || !IsMediaName(NameOf(path))) return Glib::ustring();
    const std::string cache = CachePath(path, kind, boxWidth, boxHeight);
    const std::vector<std::string> sources = SourcesOf(path);
    if (CacheFresh(cache, sources)) return cache;
    const std::string signature = SourceSignature(sources);
    if (Failed().Known(cache, signature) || !EnsureCacheFolder(path)) return Glib::ustring();

    host::RgbPicture source, fitted;
    std::string why;
    bool decoded;
    if (IsVideoName(path)) {
        decoded = DecodeVideoPicture(path, 0, 0, source, &why);
    } else {
        uint32_t w = 0, h = 0, fw = 0, fh = 0;
        decoded = host::ReadPictureSize(path, w, h, &why);
        if (decoded) {
            FittedSize(w, h, boxWidth, boxHeight, fw, fh);
            decoded = host::DecodePicture(path, fw, fh, source, &why);
        }
    }
    return Finish(decoded && host::FitInside(source, boxWidth, boxHeight, fitted), decoded, fitted,
                  cache, signature, what, path, why);
}

// Deletes a picture kept for an item; one that is a link loses the link, never its target.
bool RemoveIfPresent(const std::string& path)
{
    struct stat st;
    if (path.empty() || !RealFolder(DirOf(path)) || lstat(path.c_str(), &st) != 0 ||
        S_ISDIR(st.st_mode))
        return false;
    return unlink(path.c_str()) == 0;
}

// Deletes the cached pictures of the item: "<name>." + kind letter + "<w>x<h>.jpg" or ".rgb".
void RemoveCached(const std::string& item)
{
    const std::string folder = DirOf(item) + kCacheFolder, name = NameOf(item);
    if (!RealFolder(folder)) return;
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    std::vector<std::string> doomed;
    while (struct dirent* e = readdir(d)) {
        std::string entry = e->d_name;
        if (entry.size() <= name.size() + 1 || entry.compare(0, name.size(), name) != 0 ||
            entry[name.size()] != '.')
            continue;
        std::string rest = entry.substr(name.size() + 1);   // e.g. t68x68.rgb, p320x240.jpg
        if (rest.size() < 8 || (rest[0] != 't' && rest[0] != 'p' && rest[0] != 'c') ||
            (rest.compare(rest.size() - 4, 4, ".jpg") != 0 &&
             rest.compare(rest.size() - 4, 4, ".rgb") != 0))
            continue;
        std::string size = rest.substr(1, rest.size() - 5);
        size_t x = size.find('x');
        if (x == std::string::npos || x == 0 || x + 1 >= size.size() ||
            size.find_first_not_of("0123456789", 0) != x ||
            size.find_first_not_of("0123456789", x + 1) != std::string::npos)
            continue;
        doomed.push_back(folder + entry);
    }
    closedir(d);
    for (const std::string& path : doomed) unlink(path.c_str());
}

} // namespace

CGalleryIO::CGalleryIO() {}
CGalleryIO::~CGalleryIO() {}

std::vector<Glib::ustring> CGalleryIO::GetAll(tContentType type, const Glib::ustring& folder, bool)
{
    std::string dir = folder.raw();
    if (dir.empty()) {
        const char* sub = type == kContentTypePhoto       ? "Photos"
                          : type == kContentTypeVideo     ? "Videos"
                          : type == kContentTypeArt       ? "Art"
                          : type == kContentTypeStoryBook ? "StoryBooks"
                                                          : nullptr;
        if (!sub) return {};
        dir = CSystemData::Instance()->GetLocalDataPath(-2, sub).raw();
    }
    dir = WithSlash(dir);
    if (type == kContentTypeStoryBook) {
        host::gallery_idle::NoteListing(type, folder.raw());
        return ListStoryBooks(dir);
    }

    bool (*accept)(const std::string&) = nullptr;
    if (type == kContentTypePhoto || type == kContentTypeArt) accept = AcceptPhoto;
    else if (type == kContentTypeVideo) accept = AcceptVideo;
    else return {};
    host::gallery_idle::NoteListing(type, folder.raw());
    std::vector<Item> items;
    ScanFolder(dir, accept, items, nullptr);
    // Newest first, then by name (byte order), sorted by date and position: moving the items'
    // names costs more than comparing them, and names are compared only between equal dates.
    struct Key {
        int64_t date;
        uint32_t at;
    };
    std::vector<Key> order(items.size());
    for (size_t i = 0; i < items.size(); ++i) order[i] = Key{items[i].date, uint32_t(i)};
    std::sort(order.begin(), order.end(), [&items](const Key& a, const Key& b) {
        if (a.date != b.date) return a.date > b.date;
        return items[a.at].name < items[b.at].name;
    });
    std::vector<Glib::ustring> list;
    list.reserve(items.size());
    for (const Key& k : order) {
        const std::string& name = items[k.at].name;
        std::string full;
        full.reserve(dir.size() + name.size());
        full += dir;
        full += name;
        list.emplace_back(std::move(full));
    }
    return list;
}

Glib::ustring CGalleryIO::GetThumbnail(const Glib::ustring& item)
{
    const std::string path = item.raw();
    host::gallery_idle::NoteThumbnailRequest(path);
    if (!IsRegularFile(path) || !IsMediaName(NameOf(path))) return Glib::ustring();
    const int size = ThumbnailSize();
    const std::string cache = CachePath(path, 't', size, size);
    const std::vector<std::string> sources = SourcesOf(path);
    // A fresh thumbnail of an older cache, kept as JPEG, is still good: it shows the same.
    const std::string older = CachePath(path, 't', size, size, ".jpg");
    if (CacheFresh(cache, sources)) {
        if (RawCacheIntact(cache)) return cache;
    } else if (CacheFresh(older, sources)) {
        return older;
    }
    RemoveIfPresent(older);
    const std::string signature = SourceSignature(sources);
    if (Failed().Known(cache, signature) || !EnsureCacheFolder(path)) return Glib::ustring();

    host::RgbPicture source, thumb;
    std::string why;
    bool decoded = IsVideoName(path) ? DecodeVideoPicture(path, size, size, source, &why)
                                     : host::DecodePicture(path, size, size, source, &why);
    return Finish(decoded && host::CropToFill(source, size, size, thumb), decoded, thumb, cache,
                  signature, "thumbnail", path, why);
}

Glib::ustring CGalleryIO::GetPreviewImage(const Glib::ustring& path)
{
    return FittedPicture(path, 'p', kPreviewMaxWidth, kPreviewMaxHeight, "preview");
}

Glib::ustring CGalleryIO::GetCover(const Glib::ustring& path)
{
    if (!IsVideoName(NameOf(path.raw()))) return Glib::ustring();
    return FittedPicture(path, 'c', kCoverMaxWidth, kCoverMaxHeight, "cover");
}

bool CGalleryIO::RemoveFile(const Glib::ustring& item)
{
    const std::string path = item.raw();
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        std::fprintf(stderr, "[GalleryIO] cannot remove \"%s\": it does not exist\n", path.c_str());
        return false;
    }
    if (!(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) || !IsMediaName(NameOf(path))) {
        std::fprintf(stderr, "[GalleryIO] refusing to remove \"%s\": not a media file\n",
                     path.c_str());
        return false;
    }
    if (unlink(path.c_str()) != 0) {
        std::fprintf(stderr, "[GalleryIO] cannot remove \"%s\": %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    host::gallery_idle::NoteRemoved(path);
    RemoveCached(path);
    RemoveIfPresent(StoreCompanion(path, "_thumb", "Thumb"));
    if (IsVideoName(NameOf(path)))
        for (const std::string& cover : StoredCovers(path)) RemoveIfPresent(cover);
    return true;
}

float CGalleryIO::GetSpaceConsumed()
{
    CSystemData* system = CSystemData::Instance();
    std::set<std::string> folders;
    for (int player : {-2, -3, 0, 1, 2, 3}) {
        std::string real = RealPath(system->GetLocalDataPath(player, "").raw());
        if (!real.empty()) folders.insert(WithSlash(real));
    }
    std::vector<std::string> roots;
    for (const std::string& f : folders) {
        // A folder that lies inside another one on the list is counted with it.
        bool nested = false;
        for (const std::string& g : folders)
            if (g != f && f.compare(0, g.size(), g) == 0) nested = true;
        if (!nested) roots.push_back(f);
    }
    // Kept by the host as the folders change (MediaSpace.h), not walked at each call.
    const uint64_t bytes = host::MediaBytes(roots);
    const uint64_t storage = host::Settings().storageBytes;
    if (storage == 0) return bytes ? 1.0f : 0.0f;
    return float(double(bytes) / double(storage));
}

// For the idle work: the same checks as the requests make before they decode anything.
uint64_t host::GalleryDateIndexChecksum(const uint8_t* data, size_t size)
{
    return IndexChecksum(data, size);
}

bool host::GalleryPictureToMake(const std::string& item, char kind)
{
    if (!IsRegularFile(item) || !IsMediaName(NameOf(item))) return false;
    if (kind == 'c' && !IsVideoName(NameOf(item))) return false;
    // A ".thumbs" that is not a folder of its own (a link, a file) is never written.
    struct stat st;
    const std::string folder = DirOf(item) + kCacheFolder;
    if (lstat(folder.substr(0, folder.size() - 1).c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return false;
    const int size = ThumbnailSize();
    const std::string cache =
        kind == 't'   ? CachePath(item, 't', size, size)
        : kind == 'p' ? CachePath(item, 'p', CGalleryIO::kPreviewMaxWidth, CGalleryIO::kPreviewMaxHeight)
                      : CachePath(item, 'c', CGalleryIO::kCoverMaxWidth, CGalleryIO::kCoverMaxHeight);
    const std::vector<std::string> sources = SourcesOf(item);
    if (CacheFresh(cache, sources)) return false;
    return !Failed().Known(cache, SourceSignature(sources));
}
