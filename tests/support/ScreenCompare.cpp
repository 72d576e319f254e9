// Pixel-exact screenshot comparison with diff pictures on failure.
#include "ScreenCompare.h"

#include "HostControl.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {

// A name that begins with "/" is used as it stands. Any other is joined to the reference folder,
// so the result always contains a "/", which the update branch of MatchesReference relies on when
// it cuts off the folder.
std::string ReferencePath(const std::string& name)
{
    if (!name.empty() && name[0] == '/') return name;
    return std::string(PROJECT_ROOT) + "/tests/reference/" + name;
}

// Without a "/" the search gives npos, and npos + 1 wraps to 0, so the whole text is kept. Only
// the last extension goes: "a/b.c.png" gives "b.c".
std::string Stem(const std::string& path)
{
    std::string name = path.substr(path.find_last_of('/') + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Makes the parents first: "/a/b" makes "/a", then "/a/b". Results of mkdir are ignored because a
// folder that already exists also fails; a real failure shows up when a file is written there.
void MakeDirs(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0777);
}

std::string OutputDir()
{
    std::string dir = std::string(BUILD_ROOT) + "/test-output";
    MakeDirs(dir);
    return dir + "/";
}

} // namespace

::testing::AssertionResult MatchesReference(const std::vector<uint8_t>& rgba, int w, int h,
                                            const std::string& referencePng)
{
    const std::string refPath = ReferencePath(referencePng);
    std::string error;
    // The loops below index rgba by w and h alone, so this check keeps them inside the buffer.
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * h * 4)
        return ::testing::AssertionFailure() << "the picture's size does not match its pixels";

    const char* update = getenv("UPDATE_REFERENCE");
    // Only the exact value "1" rewrites. This comes before the reference is read, so a missing one
    // can be created.
    if (update && std::string(update) == "1") {
        MakeDirs(refPath.substr(0, refPath.find_last_of('/')));
        if (!host::WritePng(refPath, rgba, w, h, &error))
            return ::testing::AssertionFailure() << "cannot write the reference: " << error;
        return ::testing::AssertionSuccess() << "reference " << refPath << " written";
    }

    const std::string stem = Stem(refPath);
    const std::string actualPath = OutputDir() + stem + ".actual.png";
    std::vector<uint8_t> ref;
    int rw = 0, rh = 0;
    if (!host::ReadPng(refPath, ref, rw, rh, &error)) {
        // No error text is asked for: the test fails anyway, whether or not this picture could be
        // written.
        host::WritePng(actualPath, rgba, w, h, nullptr);
        return ::testing::AssertionFailure()
               << "no usable reference " << refPath << " (" << error << "); the actual screen is "
               << actualPath << "; run with UPDATE_REFERENCE=1 to accept it";
    }
    // Must come before the pixel loop, which uses the same offset for both pictures.
    if (rw != w || rh != h) {
        host::WritePng(actualPath, rgba, w, h, nullptr);
        return ::testing::AssertionFailure() << "size " << w << " x " << h << " differs from the "
               << "reference's " << rw << " x " << rh << " (" << refPath << "); actual: " << actualPath;
    }

    size_t differing = 0;
    int firstX = -1, firstY = -1;
    std::vector<uint8_t> diff(rgba.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            size_t i = (static_cast<size_t>(y) * w + x) * 4;
            // Alpha counts too: equal colours with different alpha are a difference.
            bool same = rgba[i] == ref[i] && rgba[i + 1] == ref[i + 1] && rgba[i + 2] == ref[i + 2] &&
                        rgba[i + 3] == ref[i + 3];
            if (same) {
                // A quarter of the value is at most 63, so the full red of a differing pixel
                // stands out.
                for (int c = 0; c < 3; ++c) diff[i + c] = static_cast<uint8_t>(rgba[i + c] / 4);
            } else {
                // Rows run from the top and pixels from the left, so the first hit is the topmost,
                // then leftmost one.
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
                diff[i] = 255;
                diff[i + 1] = 0;
                diff[i + 2] = 0;
            }
            diff[i + 3] = 255;
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();

    const std::string diffPath = OutputDir() + stem + ".diff.png";
    host::WritePng(actualPath, rgba, w, h, nullptr);
    host::WritePng(diffPath, diff, w, h, nullptr);
    size_t i = (static_cast<size_t>(firstY) * w + firstX) * 4;
    std::ostringstream msg;
    // The int casts print the bytes as numbers; a uint8_t would be streamed as a character.
    msg << differing << " of " << static_cast<size_t>(w) * h << " pixels differ from " << refPath
        << "; the first at (" << firstX << ", " << firstY << "): actual RGBA ("
        << int(rgba[i]) << ", " << int(rgba[i + 1]) << ", " << int(rgba[i + 2]) << ", "
        << int(rgba[i + 3]) << "), reference (" << int(ref[i]) << ", " << int(ref[i + 1]) << ", "
        << int(ref[i + 2]) << ", " << int(ref[i + 3]) << "); see " << actualPath << " and " << diffPath;
    return ::testing::AssertionFailure() << msg.str();
}

::testing::AssertionResult MatchesReference(const std::string& actualPng,
                                            const std::string& referencePng)
{
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    // An unreadable picture fails here, before UPDATE_REFERENCE is looked at, so it cannot replace
    // a reference.
    if (!host::ReadPng(actualPng, rgba, w, h, &error))
        return ::testing::AssertionFailure() << "cannot read the actual screen: " << error;
    return MatchesReference(rgba, w, h, referencePng);
}
