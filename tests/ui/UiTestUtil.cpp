// Helpers of the UI toolkit's tests.
#include "UiTestUtil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

// Gives the UI tests their pool, picture files and recorders. The file writers build a complete
// byte vector with the little-endian Put16 and Put32 and pass it to WriteBytes, which also creates
// the folders on the way. RecordingLayer notes each outside blit and then lets CanvasLayer draw
// it, so a test can check both the request and the resulting pixels. Objects for the toolkit are
// built in pool memory, which must exist first, and PoolTest counts what is left of it at the end.
void PoolTest::SetUp()
{
    MemPoolCreate(0x200000);
}

void PoolTest::TearDown()
{
    EXPECT_EQ(MemPoolLiveCount(), 0) << "blocks left in the pool";
    // The pool is destroyed only when empty. The check above is an EXPECT, so a leak marks the
    // test as failed and control still gets here.
    if (MemPoolLiveCount() == 0)
        MemPoolDestroy();
}

// The block belongs to whoever adopts it; if nobody frees it, the count in TearDown fails the
// test.
unsigned char* PoolCopy(const std::vector<uint8_t>& bytes)
{
    unsigned char* p = reinterpret_cast<unsigned char*>(
        MemPoolMalloc(bytes.size(), __FILE__, __LINE__));
    memcpy(p, bytes.data(), bytes.size());
    return p;
}

void MakeDirs(const std::string& path)
{
    // Creates each prefix that ends before a slash, then the whole path: "a/b/" makes "a", "a/b"
    // and "a/b/". Starting at 1 skips the empty prefix of an absolute path. The result of mkdir is
    // ignored because most prefixes usually exist already; a folder that really could not be made
    // shows when the file is opened.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0777);
    }
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::string::size_type slash = path.rfind('/');
    if (slash != std::string::npos)
        MakeDirs(path.substr(0, slash));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

namespace {
void Put16(std::vector<uint8_t>& v, unsigned x)
{
    v.push_back(x & 255);
    v.push_back((x >> 8) & 255);
}
// Low half first. A negative number cast to unsigned keeps its bit pattern, so -4 is stored as FC
// FF FF FF; the header tests depend on that.
void Put32(std::vector<uint8_t>& v, unsigned x)
{
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}
} // namespace

bool WriteTga32(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> v = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(v, static_cast<unsigned>(w));
    Put16(v, static_cast<unsigned>(h));
    v.push_back(32);
    // The descriptor byte of the 18-byte TGA header: bit 5 puts the top row first, and the low
    // four bits give 8 alpha bits.
    v.push_back(0x28);
    // TGA stores blue first, so red and blue change places. A trailing group of fewer than four
    // bytes is dropped, and the size is not checked against w x h.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        v.push_back(rgba[i + 2]);
        v.push_back(rgba[i + 1]);
        v.push_back(rgba[i + 0]);
        v.push_back(rgba[i + 3]);
    }
    return WriteBytes(path, v);
}

bool WriteBmp24(const std::string& path, int w, int h, const std::vector<uint8_t>& rgbRows)
{
    std::vector<uint8_t> v = {'B', 'M'};
    // 54 is the 14-byte file header plus the 40-byte info header, so a 4 x 1 picture gives 54 + 12
    // = 66. No row padding is added, which is why w x 3 must be a multiple of 4.
    Put32(v, static_cast<unsigned>(54 + rgbRows.size()));
    Put32(v, 0);
    Put32(v, 54);
    Put32(v, 40);
    Put32(v, static_cast<unsigned>(w));
    Put32(v, static_cast<unsigned>(h));
    Put16(v, 1);
    Put16(v, 24);
    for (int i = 0; i < 6; ++i)
        Put32(v, 0);
    for (size_t i = 0; i + 2 < rgbRows.size(); i += 3) {
        v.push_back(rgbRows[i + 2]);
        v.push_back(rgbRows[i + 1]);
        v.push_back(rgbRows[i + 0]);
    }
    return WriteBytes(path, v);
}

bool WriteUdi(const std::string& path, int w, int h, int format, int bpp, int paletteKind,
              const std::vector<uint8_t>& payload)
{
    // The header is 36 bytes, and both size words hold the length of the whole file. The payload
    // is appended unchecked, so a test can write a file whose format and bit depth disagree.
    std::vector<uint8_t> v = {'U', 'D', 'I', 0};
    Put32(v, 0);
    Put32(v, static_cast<unsigned>(36 + payload.size()));
    Put32(v, static_cast<unsigned>(36 + payload.size()));
    Put16(v, static_cast<unsigned>(w));
    Put16(v, static_cast<unsigned>(h));
    v.push_back(0);   // stored
    v.push_back(0);
    v.push_back(0);
    v.push_back(0);
    v.push_back(static_cast<uint8_t>(format));
    v.push_back(static_cast<uint8_t>(bpp));
    v.push_back(0);
    v.push_back(static_cast<uint8_t>(paletteKind));
    Put32(v, 0);
    Put32(v, 0);
    v.insert(v.end(), payload.begin(), payload.end());
    return WriteBytes(path, v);
}

std::vector<uint8_t> Np2tHeader(int w, int h, int count, const std::vector<int>& xy)
{
    std::vector<uint8_t> v;
    Put32(v, 0x4E503254u);
    Put32(v, static_cast<unsigned>(w));
    Put32(v, static_cast<unsigned>(h));
    // The count is written as given and not taken from xy, which lets a test claim more tiles than
    // the header holds.
    Put32(v, static_cast<unsigned>(count));
    for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        Put32(v, static_cast<unsigned>(xy[i]));
        Put32(v, static_cast<unsigned>(xy[i + 1]));
        Put32(v, 0);
        Put32(v, 0);
    }
    return v;
}

std::vector<uint8_t> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    std::vector<uint8_t> v;
    for (int i = 0; i < w * h; ++i) {
        v.push_back(r);
        v.push_back(g);
        v.push_back(b);
        v.push_back(a);
    }
    return v;
}

RecordingLayer::RecordingLayer()
{
    Initialize(0, 0, 320, 240);
    Clear();
}

RecordingLayer::~RecordingLayer()
{
    Destroy();
}

void RecordingLayer::Draw_Image_RGBA8888(int x, int y, int width, int height,
                                         const unsigned char* pixels, int sourceWidth,
                                         int sourceHeight, float alpha, int orientation)
{
    // Copies the whole source picture before drawing, so the record stays valid when the image
    // later reuses or frees its buffer. The pointer must therefore cover sourceWidth x
    // sourceHeight x 4 bytes, even for a smaller blit.
    Blit b{"rgba", x, y, 0, 0, width, height, sourceWidth, sourceHeight, alpha, orientation,
           "", std::vector<uint8_t>(pixels, pixels + size_t(sourceWidth) * sourceHeight * 4)};
    // Set while the base class draws: a call it makes to another overridden blit still draws but
    // adds no second record.
    if (!mInside)
        blits.push_back(b);
    mInside = true;
    CanvasLayer::Draw_Image_RGBA8888(x, y, width, height, pixels, sourceWidth, sourceHeight,
                                     alpha, orientation);
    mInside = false;
}

void RecordingLayer::Draw_Image_RGBA8888(int x, int y, int sourceX, int sourceY, int width,
                                         int height, const unsigned char* pixels,
                                         int sourceWidth, int sourceHeight, float alpha,
                                         int orientation)
{
    Blit b{"rgba-part", x, y, sourceX, sourceY, width, height, sourceWidth, sourceHeight, alpha,
           orientation, "",
           std::vector<uint8_t>(pixels, pixels + size_t(sourceWidth) * sourceHeight * 4)};
    if (!mInside)
        blits.push_back(b);
    CanvasLayer::Draw_Image_RGBA8888(x, y, sourceX, sourceY, width, height, pixels, sourceWidth,
                                     sourceHeight, alpha, orientation);
}

void RecordingLayer::Draw_Image_RGB888(int x, int y, const unsigned char* pixels,
                                       int sourceWidth, int sourceHeight, int orientation)
{
    Blit b{"rgb", x, y, 0, 0, sourceWidth, sourceHeight, sourceWidth, sourceHeight, 1.0f,
           orientation, "",
           std::vector<uint8_t>(pixels, pixels + size_t(sourceWidth) * sourceHeight * 3)};
    if (!mInside)
        blits.push_back(b);
    mInside = true;
    CanvasLayer::Draw_Image_RGB888(x, y, pixels, sourceWidth, sourceHeight, orientation);
    mInside = false;
}

void RecordingLayer::DrawString(int x, int y, const std::string& text, int n)
{
    // Text is only recorded, not drawn, so it leaves no pixels on the layer. The argument n is
    // kept in the orientation field.
    Blit b{"text", x, y, 0, 0, 0, 0, 0, 0, 1.0f, n, text, {}};
    blits.push_back(b);
}

std::vector<uint8_t> RecordingLayer::Pixel(int x, int y)
{
    // Rows follow each other without gaps, four bytes a pixel: at width 320, (109, 200) starts at
    // byte (200 x 320 + 109) x 4 = 256436. The coordinates are not checked.
    const unsigned char* p = GetBuffer() + (size_t(y) * GetWidth() + x) * 4;
    return std::vector<uint8_t>(p, p + 4);
}

void StdoutToStderr()
{
    // Flushed first so that text already buffered goes to the old stdout. The dup2 is not undone,
    // so call this only in a process that is about to die.
    fflush(stdout);
    dup2(2, 1);
}

std::string UiFixtures()
{
    return std::string(PROJECT_ROOT) + "/tests/fixtures/ui";
}

std::string UiTitle()
{
    return UiFixtures() + "/title";
}

WorkingDir::WorkingDir(const std::string& path)
{
    char buffer[4096];
    // If the current folder cannot be read, mSaved stays empty and the destructor does not try to
    // go back. The working folder belongs to the whole process, so it affects everything that runs
    // during the object's lifetime.
    if (getcwd(buffer, sizeof(buffer)))
        mSaved = buffer;
    if (chdir(path.c_str()) != 0)
        ADD_FAILURE() << "cannot enter " << path;
}

WorkingDir::~WorkingDir()
{
    if (!mSaved.empty() && chdir(mSaved.c_str()) != 0)
        ADD_FAILURE() << "cannot return to " << mSaved;
}

#include "YGUI/YGUIAnimation.h"

#include <new>

void RecordingObserver::NotifyEventYGUI(ENotifyEventType type, void* p1, void* p2)
{
    Event e{type, p1, p2, ""};
    // Only these two reports are read as carrying a string in p1; for other types the pointer is
    // just stored. The name is copied now, because the string may be gone when the test looks at
    // it.
    if ((type == eNET_AnimeStart || type == eNET_AnimeFinished) && p1)
        e.name = *static_cast<const std::string*>(p1);
    events.push_back(e);
}

std::vector<RecordingObserver::Event> RecordingObserver::Of(int type) const
{
    std::vector<Event> out;
    for (const Event& e : events) {
        if (e.type == type)
            out.push_back(e);
    }
    return out;
}

YGUIAnimation* MakeAnimation(const std::vector<std::string>& names, float seconds,
                             const AnimeKey& end)
{
    YGUIAnimation* animation = new (MemPoolMalloc(sizeof(YGUIAnimation), __FILE__, __LINE__))
        YGUIAnimation(static_cast<int>(names.size()));
    animation->Initialize();
    for (const std::string& name : names) {
        // Without a duration the set holds just the end frame at time 0; otherwise a
        // default-constructed rest frame goes in ahead of it, so the frames are added in time
        // order.
        const bool instant = seconds <= 0.0f;
        YGUIAnimeSet* set = new (MemPoolMalloc(sizeof(YGUIAnimeSet), __FILE__, __LINE__))
            YGUIAnimeSet(instant ? 1 : 2);
        set->Initialize();
        set->SetName(name);
        if (!instant) {
            YGUIAnimeFrame* rest =
                new (MemPoolMalloc(sizeof(YGUIAnimeFrame), __FILE__, __LINE__)) YGUIAnimeFrame();
            set->AddKeyFrame(rest);
        }
        YGUIAnimeFrame* last =
            new (MemPoolMalloc(sizeof(YGUIAnimeFrame), __FILE__, __LINE__)) YGUIAnimeFrame();
        last->x = end.x;
        last->y = end.y;
        last->scaleX = end.scaleX;
        last->scaleY = end.scaleY;
        last->opacity = end.opacity;
        // Times count 4096 to the second, and the added 0.5 rounds to the nearest unit: 0.5 s
        // becomes 2048.
        last->time = instant ? 0 : static_cast<int>(seconds * 4096.0f + 0.5f);
        set->AddKeyFrame(last);
        animation->AddAnimeSet(set);
    }
    // The caller takes over the animation with its sets and frames, and has to pass it on or free
    // it before the pool is counted.
    return animation;
}
