// Shared helpers of the UI toolkit's tests: a memory-pool fixture, writers of small picture
// and tiled-picture files, a canvas layer that records its blits, and page files.
#pragma once
#include "Base/MemPool.h"
#include "Canvas/CanvasLayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Every test runs in a fresh 2 MiB pool and must leave it empty.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Pool bytes holding a copy of the data (for buffers the toolkit adopts).
unsigned char* PoolCopy(const std::vector<uint8_t>& bytes);

void MakeDirs(const std::string& path);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// A 32-bit uncompressed TGA, top row first, from R, G, B, A pixels.
bool WriteTga32(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);
// A 24-bit BMP whose file rows are the given R, G, B rows in order (w x 3 a multiple of 4).
bool WriteBmp24(const std::string& path, int w, int h, const std::vector<uint8_t>& rgbRows);
// A stored (uncompressed) UDI file.
bool WriteUdi(const std::string& path, int w, int h, int format, int bpp, int paletteKind,
              const std::vector<uint8_t>& payload);
// The words of a tiled picture's header: magic, width, height, count, then x, y, 0, 0 per tile.
std::vector<uint8_t> Np2tHeader(int w, int h, int count, const std::vector<int>& xy);
// A w x h picture of one colour.
std::vector<uint8_t> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

// A software layer (R, G, B, A) that also records every blit it is asked for.
class RecordingLayer : public CanvasLayer {
public:
    struct Blit {
        std::string kind;   // "rgba", "rgba-part", "rgb", "text"
        int x, y, sourceX, sourceY, width, height, sourceWidth, sourceHeight;
        float alpha;
        int orientation;
        std::string text;
        std::vector<uint8_t> pixels;   // a copy of the source picture
    };

    RecordingLayer();
    ~RecordingLayer() override;

    void Draw_Image_RGBA8888(int x, int y, int width, int height, const unsigned char* pixels,
                             int sourceWidth, int sourceHeight, float alpha,
                             int orientation) override;
    void Draw_Image_RGBA8888(int x, int y, int sourceX, int sourceY, int width, int height,
                             const unsigned char* pixels, int sourceWidth, int sourceHeight,
                             float alpha, int orientation) override;
    void Draw_Image_RGB888(int x, int y, const unsigned char* pixels, int sourceWidth,
                           int sourceHeight, int orientation) override;
    void DrawString(int x, int y, const std::string& text, int n) override;

    // The layer pixel at (x, y), R, G, B, A.
    std::vector<uint8_t> Pixel(int x, int y);

    std::vector<Blit> blits;

private:
    bool mInside = false;   // the base's short blits call the long ones: record once
};

// In a death test: the dying code's printed lines (stdout) go where the test reads (stderr).
void StdoutToStderr();

// The project's UI fixture folder (tests/fixtures/ui) and its test title folder.
std::string UiFixtures();
std::string UiTitle();

// Changes the working folder for the lifetime of the object.
class WorkingDir {
public:
    explicit WorkingDir(const std::string& path);
    ~WorkingDir();

private:
    std::string mSaved;
};

#include "YGUI/YGUIEventObserver.h"

// An observer that keeps the grid's reports (with the name for animation reports).
class RecordingObserver : public YGUIEventObserver {
public:
    struct Event {
        int type;
        void* p1;
        void* p2;
        std::string name;
    };
    void NotifyEventYGUI(ENotifyEventType type, void* p1, void* p2) override;
    // The events of one type, in order.
    std::vector<Event> Of(int type) const;
    std::vector<Event> events;
};

class YGUIAnimation;
// An animation from the pool with one set per name; each set runs from the rest frame at
// time 0 to `end` at `seconds` (0 s: it ends on the first update).
struct AnimeKey {
    int x = 0, y = 0;
    int scaleX = 4096, scaleY = 4096, opacity = 4096;
};
YGUIAnimation* MakeAnimation(const std::vector<std::string>& names, float seconds,
                             const AnimeKey& end);
