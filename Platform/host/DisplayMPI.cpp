// Display service on the host: planes in memory, one process-wide table of them, and the
// compositor that turns the registered planes into the picture the simulator shows.
#include "DisplayMPI.h"
#include "HostControl.h"
#include "MediaCodec.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

using namespace Tovrel::Ondra;

// One picture in memory with its place on the screen. CreateHandle fills in the size and format,
// the later calls set the placement, and DrawPlane reads both. A plane is drawn only while it is
// both registered and visible.
struct Plane {
    U16 width = 0;
    U16 height = 0;
    // Bytes from one row to the next: 4 x width for ARGB8888, 2 x width for YUV420.
    U16 pitch = 0;
    tPixelFormat format = kPixelFormatError;
    std::unique_ptr<U8[]> own;   // the buffer the display allocated (null when wrapping one)
    // The pixels that are drawn: own's memory, or the caller's, which must then outlive the plane.
    U8* buffer = nullptr;
    bool registered = false;
    S16 x = 0;
    S16 y = 0;
    U32 zOrder = 0;
    uint64_t registration = 0;   // among equal z-orders the later registration lies on top
    U8 alpha = 100;              // percent, applied when blending is on
    bool blend = true;           // ARGB: blend through the pixels' alpha; off = opaque
    bool visible = true;
    U16 windowWidth = 0;         // 0 = the plane's own size
    U16 windowHeight = 0;
};

// The lock guards the table, the counters and the fields of the planes. Each plane is keyed by its
// own address, which is also the handle given to callers.
struct DisplayState {
    std::mutex lock;
    std::map<void*, std::unique_ptr<Plane>> planes;
    uint64_t registrations = 0;
    int swaps = 0;
    int invalidates = 0;
    bool openGL = true;
    int openGLSwitches = 0;
};

DisplayState& State()
{
    // Never destroyed, so displays can be used until the very end of the process.
    static DisplayState* state = new DisplayState;
    return *state;
}

// The caller must hold s.lock and use the result only while holding it, since DestroyHandle may
// delete the plane afterwards. The handle is looked up, not dereferenced, so an unknown one gives
// null.
Plane* Find(DisplayState& s, tDisplayHandle handle)
{
    auto it = s.planes.find(handle);
    return it == s.planes.end() ? nullptr : it->second.get();
}

// Changes a plane (and the table) under the lock; -1 for an unknown handle.
template <class Change>
tErrType ChangePlane(tDisplayHandle handle, Change change)
{
    DisplayState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    Plane* p = Find(s, handle);
    if (!p) return -1;
    // Runs with the lock held, and std::mutex is not recursive: a change must not call back into
    // the display functions.
    change(s, *p);
    return kNoErr;
}

// One field of a plane, read under the lock; `none` for an unknown handle.
template <class T>
T PlaneField(tDisplayHandle handle, T Plane::*field, T none)
{
    DisplayState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    Plane* p = Find(s, handle);
    return p ? p->*field : none;
}

// Adding 127 rounds to the nearest: src 200 over dst 100 at a = 127 is 38200 / 255 = 149.8, which
// gives 150 and not 149.
U8 Blend(U8 src, U8 dst, int a) { return static_cast<U8>((src * a + dst * (255 - a) + 127) / 255); }

// Lays one plane over an RGBA picture of exactly the screen's size. The caller holds the lock.
// Pixels off the screen are skipped one by one, so negative positions work.
void DrawPlane(const Plane& p, std::vector<uint8_t>& rgba)
{
    // The window crops and does not scale: a window of 100 on a plane 320 wide shows its left 100
    // columns, and a window of 400 shows all 320.
    int w = p.windowWidth ? std::min(p.windowWidth, p.width) : p.width;
    int h = p.windowHeight ? std::min(p.windowHeight, p.height) : p.height;
    for (int row = 0; row < h; ++row) {
        int sy = p.y + row;
        if (sy < 0 || sy >= host::kScreenHeight) continue;
        const U8* line = p.buffer + static_cast<size_t>(row) * p.pitch;
        for (int col = 0; col < w; ++col) {
            int sx = p.x + col;
            if (sx < 0 || sx >= host::kScreenWidth) continue;
            U8* out = &rgba[(static_cast<size_t>(sy) * host::kScreenWidth + sx) * 4];
            if (p.format == kPixelFormatYUV420) {
                // Luma fills the left half of each row and chroma, at half size both ways, the
                // right half: U in the upper height / 2 rows, V below. For a 320 x 240 plane
                // (pitch 640), row 10, column 20 has its U at 5 x 640 + 320 + 10 = 3530 and its V
                // 120 x 640 bytes further on.
                const U8* chroma = p.buffer + static_cast<size_t>(row / 2) * p.pitch + p.width + col / 2;
                U8 u = chroma[0];
                U8 v = chroma[static_cast<size_t>(p.height / 2) * p.pitch];
                host::YuvToRgb(line[col], u, v, false, out);   // studio range
            } else {
                const U8* px = line + col * 4;   // B, G, R, A
                // Pixel alpha 200 with plane alpha 50 gives 100. With blending off both are
                // ignored and the pixel is opaque.
                int a = p.blend ? px[3] * p.alpha / 100 : 255;
                out[0] = Blend(px[2], out[0], a);
                out[1] = Blend(px[1], out[1], a);
                out[2] = Blend(px[0], out[2], a);
            }
            out[3] = 255;
        }
    }
}

} // namespace

namespace host {

void CompositeScreen(std::vector<uint8_t>& rgba)
{
    rgba.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4, 0);
    // Sets the alpha bytes, so the planes are laid over opaque black.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    CompositePlanesOver(rgba);
}

// Draws over what rgba already holds, so it must have the screen's size on entry. The lock is held
// until the last plane is drawn, which keeps the collected pointers valid.
void CompositePlanesOver(std::vector<uint8_t>& rgba)
{
    DisplayState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    std::vector<const Plane*> shown;
    for (auto& e : s.planes) {
        const Plane& p = *e.second;
        if (p.registered && p.visible && p.buffer &&
            (p.format == kPixelFormatARGB8888 || p.format == kPixelFormatYUV420))
            shown.push_back(&p);
    }
    // Highest z-order first, so that lower z-orders end on top.
    std::sort(shown.begin(), shown.end(), [](const Plane* a, const Plane* b) {
        if (a->zOrder != b->zOrder) return a->zOrder > b->zOrder;
        // Registration numbers are unique, so the order among registered planes never depends on
        // the addresses that key the map.
        return a->registration < b->registration;
    });
    for (const Plane* p : shown) DrawPlane(*p, rgba);
}

int SwapCount() { std::lock_guard<std::mutex> g(State().lock); return State().swaps; }
int InvalidateCount() { std::lock_guard<std::mutex> g(State().lock); return State().invalidates; }
bool OpenGLEnabled() { std::lock_guard<std::mutex> g(State().lock); return State().openGL; }
int OpenGLSwitches() { std::lock_guard<std::mutex> g(State().lock); return State().openGLSwitches; }
// Counts every plane that exists, registered or not.
int PlaneCount() { std::lock_guard<std::mutex> g(State().lock); return static_cast<int>(State().planes.size()); }

} // namespace host

namespace Tovrel { namespace Ondra {

CDisplayMPI::CDisplayMPI() {}
CDisplayMPI::~CDisplayMPI() {}
Boolean CDisplayMPI::IsValid() const { return true; }

// Height comes before width. The new plane stays off the screen until Register is called. A zero
// side or a format other than these two gives kInvalidDisplayHandle.
tDisplayHandle CDisplayMPI::CreateHandle(U16 height, U16 width, tPixelFormat format, U8* buffer)
{
    if (width == 0 || height == 0) return kInvalidDisplayHandle;
    U32 pitch;
    if (format == kPixelFormatARGB8888)
        pitch = width * 4u;
    else if (format == kPixelFormatYUV420)
        pitch = width * 2u;
    else
        return kInvalidDisplayHandle;
    // The widest ARGB8888 plane is thus 16383 pixels (pitch 65532); 16384 would need 65536.
    if (pitch > 0xFFFF) return kInvalidDisplayHandle;   // the pitch is reported as 16 bits

    auto p = std::make_unique<Plane>();
    p->width = width;
    p->height = height;
    p->pitch = static_cast<U16>(pitch);
    p->format = format;
    if (buffer) {
        p->buffer = buffer;
    } else {
        size_t bytes = static_cast<size_t>(pitch) * height;
        // The trailing () zeroes the memory, so a new ARGB8888 plane starts fully transparent.
        p->own.reset(new U8[bytes]());
        p->buffer = p->own.get();
    }
    DisplayState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    // Taken before the move below, which leaves p null.
    void* handle = p.get();
    s.planes[handle] = std::move(p);
    return handle;
}

tErrType CDisplayMPI::Register(tDisplayHandle handle, S16 x, S16 y, tDisplayZOrder order,
                               tDisplayScreen)
{
    return ChangePlane(handle, [&](DisplayState& s, Plane& p) {
        p.registered = true;
        p.x = x;
        p.y = y;
        p.zOrder = order;
        // Registering again takes a new number, which brings the plane to the top of those with
        // the same z-order.
        p.registration = ++s.registrations;
    });
}

tErrType CDisplayMPI::UnRegister(tDisplayHandle handle, tDisplayScreen)
{
    // The plane keeps its pixels and settings, so a later Register can show it again.
    return ChangePlane(handle, [](DisplayState&, Plane& p) { p.registered = false; });
}

// A buffer that the caller handed in stays the caller's: the display frees only its own.
tErrType CDisplayMPI::DestroyHandle(tDisplayHandle handle, Boolean)
{
    DisplayState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    // Erasing the entry also frees a buffer the display allocated, so pointers from GetBuffer for
    // such a plane end here.
    return s.planes.erase(handle) ? kNoErr : -1;
}

U16 CDisplayMPI::GetNumberOfScreens() const { return 1; }

tErrType CDisplayMPI::SetAlpha(tDisplayHandle handle, U8 level, Boolean enable)
{
    return ChangePlane(handle, [&](DisplayState&, Plane& p) {
        // Levels above 100 count as 100. The level has no effect on YUV420 planes or while enable
        // is false.
        p.alpha = std::min<U8>(level, 100);
        p.blend = enable;
    });
}

// Replaces the position given to Register. A width or height of 0 goes back to the plane's own
// size on that side. Visible alone does not show a plane that is not registered.
tErrType CDisplayMPI::SetWindowPosition(tDisplayHandle handle, S16 x, S16 y, U16 width,
                                        U16 height, Boolean visible)
{
    return ChangePlane(handle, [&](DisplayState&, Plane& p) {
        p.x = x;
        p.y = y;
        p.windowWidth = width;
        p.windowHeight = height;
        p.visible = visible;
    });
}

// The lock covers only the lookup; the caller then uses the pixels directly.
U8* CDisplayMPI::GetBuffer(tDisplayHandle handle) const
{
    return PlaneField<U8*>(handle, &Plane::buffer, nullptr);
}

U16 CDisplayMPI::GetPitch(tDisplayHandle handle) const
{
    // 0 can only mean an unknown handle, since CreateHandle refuses empty planes.
    return PlaneField<U16>(handle, &Plane::pitch, 0);
}

U16 CDisplayMPI::GetWidth(tDisplayHandle handle) const
{
    return PlaneField<U16>(handle, &Plane::width, 0);
}

U16 CDisplayMPI::GetHeight(tDisplayHandle handle) const
{
    return PlaneField<U16>(handle, &Plane::height, 0);
}

tPixelFormat CDisplayMPI::GetPixelFormat(tDisplayHandle handle) const
{
    return PlaneField<tPixelFormat>(handle, &Plane::format, kPixelFormatError);
}

tErrType CDisplayMPI::SwapBuffers(tDisplayHandle handle, Boolean)
{
    // A plane has a single buffer, so nothing is exchanged: the call is counted, and new pixels
    // show at the next compositing.
    return ChangePlane(handle, [](DisplayState& s, Plane&) { s.swaps++; });
}

tErrType CDisplayMPI::Invalidate(tDisplayScreen, const tRect*)
{
    DisplayState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    // Only counted, because compositing redraws the planes in full each time.
    s.invalidates++;
    return kNoErr;
}

void CDisplayMPI::DisableOpenGL()
{
    DisplayState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.openGL = false;
    // Counts calls, not changes: switching off twice adds 2.
    s.openGLSwitches++;
}

void CDisplayMPI::EnableOpenGL(void*)
{
    DisplayState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.openGL = true;
    s.openGLSwitches++;
}

}} // namespace Tovrel::Ondra
