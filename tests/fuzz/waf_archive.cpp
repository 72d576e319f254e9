// Resource archives: the input is the archive file. The names of its first entries (read from
// the entry table the way the archive states them) are opened, read whole, sought and read
// again from several positions and loaded as XML; an unknown name must be refused.
#include "FuzzSupport.h"
#include "External/tinyXml/XmlWafLoader.h"
#include "External/waf/wafexp.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

int32_t Int32At(const uint8_t* data, size_t at)
{
    return (int32_t)((uint32_t)data[at] | (uint32_t)data[at + 1] << 8 |
                     (uint32_t)data[at + 2] << 16 | (uint32_t)data[at + 3] << 24);
}

// The names of the first entries of the table (at most max), as far as the bytes go.
std::vector<std::string> EntryNames(const uint8_t* data, size_t size, size_t max)
{
    std::vector<std::string> names;
    size_t at = 12;
    while (names.size() < max && at + 4 <= size) {
        int32_t length = Int32At(data, at);
        if (length < 1 || length > 260 || at + 4 + (size_t)length > size) break;
        names.emplace_back(reinterpret_cast<const char*>(data + at + 4), (size_t)length);
        at += 4 + (size_t)length + 8;
    }
    return names;
}

void ReadAround(waf_file* file)
{
    static unsigned char buffer[70000];
    const int size = waf_size(file);
    while (waf_read(file, buffer, 4096) > 0) {
    }
    const int positions[] = {0, size / 2, size, 65535, 65536, 65537, 3 * 65536 + 7, size - 1};
    for (int position : positions) {
        if (position < 0) continue;
        if (waf_seekabs(file, position) == 0) waf_read(file, buffer, 1000);
        waf_tell(file);
    }
    if (waf_seek(file, 0, 2) == 0) waf_read(file, buffer, 10);
    const int back = size / 3 < waf_tell(file) ? size / 3 : waf_tell(file);   // stays at 0 or on
    if (waf_seek(file, -back, 1) == 0) waf_read(file, buffer, (int)sizeof buffer);
    if (waf_seek(file, 5, 0) == 0) waf_read(file, buffer, 0);
    waf_seek(file, 1, 7);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteScratch("archive.waf", data, size);
    fuzz::PoolScope pool;
    waf_archive* archive = waf_archive_open(path.c_str(), 0);
    if (!archive) return 0;
    if (waf_open(archive, "no such entry\x01")) std::abort();   // names are never made up
    std::vector<waf_file*> open;
    for (const std::string& name : EntryNames(data, size, 4)) {
        if (name.find('\0') != std::string::npos) continue;
        waf_file* file = waf_open(archive, name.c_str());
        if (!file) continue;
        ReadAround(file);
        waf_file* again = waf_open(archive, name.c_str());
        if (again) {
            TiXmlDocument document;
            int id = 0;
            const char* why = nullptr;
            LoadXmlFromWaf(document, again, TIXML_DEFAULT_ENCODING, &id, &why);
            open.push_back(again);
        }
        open.push_back(file);
    }
    // Entries of one archive share its stream: read them in turn once more.
    for (waf_file* file : open) {
        unsigned char head[100];
        if (waf_seekabs(file, 0) == 0) waf_read(file, head, sizeof head);
    }
    if (!open.empty() && waf_archive_close(archive) != -1) std::abort();   // entries still open
    for (waf_file* file : open) waf_close(file);
    if (waf_archive_close(archive) != 0) std::abort();
    return 0;
}
