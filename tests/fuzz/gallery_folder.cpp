// The gallery service over a folder of good media and one damaged file (the first input byte
// picks a photo, a PNG drawing or a video name): listing, thumbnail, preview, cover and
// removal, which must take the damaged file and leave the good ones. The good items'
// thumbnails, previews and covers do not depend on the input: they are made on the process's
// first input only, the damaged item's on every input.
#include "FuzzSupport.h"
#include "GalleryIO.h"
#include "HostControl.h"

#include <fstream>
#include <iterator>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        CopyFixture("quadrants.jpg", "gallery/good.jpg");
        CopyFixture("clip_red_then_blue.avi", "gallery/good.avi");
        CopyFixture("cover_green_80x60.jpg", "gallery/Cover/good.jpg");
        return fuzz::ScratchDir() + "gallery/";
    }();
    if (size < 1) return 0;
    static const char* const kNames[] = {"damaged.jpg", "damaged.png", "damaged.avi"};
    const std::string name = kNames[data[0] % 3];
    const std::string item = fuzz::WriteScratch("gallery/" + name, data + 1, size - 1);

    fuzz::PoolScope pool;
    // The service notes each listing and request for the work made ahead; forgotten after
    // the input, so what an input allocates it also frees (the leak check stays cheap).
    IdleNotesScope notes;
    CGalleryIO gallery;
    size_t listed = 0;
    static bool goodMade = false;
    for (tContentType type : {kContentTypePhoto, kContentTypeVideo, kContentTypeArt}) {
        for (const Glib::ustring& path : gallery.GetAll(type, folder, true)) {
            ++listed;
            if (goodMade && path.raw() != item) continue;
            gallery.GetThumbnail(path);
            if (type == kContentTypeVideo)
                gallery.GetCover(path);
            else
                gallery.GetPreviewImage(path);
        }
    }
    goodMade = true;
    // Photos and drawings list the pictures, videos the videos: the damaged file in its modes.
    const size_t expected = data[0] % 3 == 2 ? 4 : 5;
    if (listed != expected) {
        std::fprintf(stderr, "%zu items listed instead of %zu\n", listed, expected);
        std::abort();
    }
    if (!gallery.RemoveFile(item)) {
        std::fprintf(stderr, "the damaged item was not removed\n");
        std::abort();
    }
    std::ifstream good(folder + "good.jpg");
    if (!good || gallery.GetAll(kContentTypePhoto, folder, true).size() != 1) {
        std::fprintf(stderr, "removal took more than the damaged item\n");
        std::abort();
    }
    return 0;
}
