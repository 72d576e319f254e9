// Page descriptions: a page file loaded into a grid (pictures from the UI fixture title), then
// every animation the file names played and the page updated for some frames.
#include "FuzzSupport.h"
#include "YGUI/YGUIGrid.h"

#include <exception>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Pictures are found under res/UI/UITexture/ of the working folder.
    if (chdir(PROJECT_ROOT "/tests/fixtures/ui/title") != 0) std::perror("chdir");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialised = (LLVMFuzzerInitialize(nullptr, nullptr), true);
    (void)initialised;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::WriteScratch("page.xml", data, size);
    fuzz::PoolScope pool;
    {
        YGUIGrid grid(nullptr);
        grid.SetSize(320, 240);
        bool loaded = true;
        try {
            grid.LoadFromXml(path);
        } catch (const std::exception&) {
            loaded = false;   // malformed pages are refused with an exception
        }
        if (loaded) {
            for (const std::string& name : fuzz::NamesIn(text, 8)) {
                grid.PlayAnime(name);
                for (int frame = 0; frame < 6; ++frame) grid.Update(1.0f / 15);
            }
            grid.PlayDelayAnime("in");
            for (int frame = 0; frame < 10; ++frame) grid.Update(1.0f / 15);
        }
        grid.Destroy();
    }
    return 0;
}
