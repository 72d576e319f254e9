// The gallery service's own cache files read back as outside data (the first input byte picks
// the file, the rest is its content):
// - 0 and 1: the folder's date index (".thumbs/dates.index"); with 1 the target puts the right
//   checksum after the bytes, so the entries themselves are parsed. Whatever the index holds,
//   the listing must give the folder's items, and a second listing (over the index the first
//   one wrote) the same ones.
// - 2: an item's raw thumbnail (".thumbs/<name>.t68x68.rgb", dated after the item, so it is
//   taken as fresh): read through CImageIO as the grid reads it, and the thumbnail the service
//   hands out for the item must then be readable (the grid scales one of another size to its
//   slot).
#include "FuzzSupport.h"
#include "GalleryIO.h"
#include "HostControl.h"
#include "GalleryIdle.h"
#include "ImageIO.h"

#include <sys/time.h>

#include <fstream>
#include <iterator>
#include <set>

namespace {

struct IdleNotesScope {
    ~IdleNotesScope() { host::ResetIdleWork(); }
};

void CopyFixture(const char* name, const std::string& to)
{
    std::ifstream in(std::string(PROJECT_ROOT "/tests/fixtures/media/") + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fuzz::WriteScratch(to, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::set<std::string> Listed(CGalleryIO& gallery, const std::string& folder)
{
    std::set<std::string> names;
    for (const Glib::ustring& path : gallery.GetAll(kContentTypePhoto, folder, true))
        names.insert(path.raw().substr(folder.size()));
    return names;
}

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        CopyFixture("quadrants.jpg", "cache/a.jpg");
        CopyFixture("quadrants.jpg", "cache/b.jpg");
        return fuzz::ScratchDir() + "cache/";
    }();
    if (size < 1) return 0;
    const int kind = data[0] % 3;
    fuzz::PoolScope pool;
    // The service notes each listing and request for the work made ahead; forgotten after
    // the input, so what an input allocates it also frees (the leak check stays cheap).
    IdleNotesScope notes;
    CGalleryIO gallery;

    if (kind < 2) {
        std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
        if (kind == 1) {
            const uint64_t sum = host::GalleryDateIndexChecksum(
                reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            for (int i = 0; i < 8; ++i) bytes.push_back(char(uint8_t(sum >> (8 * i))));
        }
        fuzz::WriteScratch("cache/.thumbs/dates.index",
                           reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        const std::set<std::string> expected = {"a.jpg", "b.jpg"};
        if (Listed(gallery, folder) != expected) Fail("the index changed what is listed");
        if (Listed(gallery, folder) != expected) Fail("the rewritten index changed the listing");
        return 0;
    }

    const std::string item = folder + "a.jpg";
    const std::string cache = fuzz::WriteScratch("cache/.thumbs/a.jpg.t68x68.rgb", data + 1,
                                                 size - 1);
    // Newer than the item: taken as fresh unless its header or length is wrong.
    struct timeval later[2] = {{2000000000, 0}, {2000000000, 0}};
    utimes(cache.c_str(), later);
    CImageIO io;
    Tovrel::Ondra::tVideoSurf surf = {};
    if (io.GetInfo(cache, surf) && io.Load(cache, surf)) {
        volatile unsigned sum = 0;
        const size_t bytes = size_t(surf.pitch) * surf.height;
        for (size_t i = 0; i < bytes; i += 61) sum = sum + surf.buffer[i];
        std::free(surf.buffer);
    }
    const Glib::ustring thumb = gallery.GetThumbnail(item);
    surf = {};
    if (thumb.empty() || !io.Load(thumb, surf)) Fail("no readable thumbnail for a good photo");
    std::free(surf.buffer);
    return 0;
}
