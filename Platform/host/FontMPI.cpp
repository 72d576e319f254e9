// Font service on the host: FreeType faces in one process-wide table, drawn anti-aliased into
// ARGB8888 surfaces. The blend is the one the device layers use for pictures, so text and
// pictures in a layer mix the same way.
#include "FontMPI.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>

namespace {

using namespace Tovrel::Ondra;

struct LoadedFont {
    FT_Face face = nullptr;
    U32 size = 0;
};

struct FontState {
    std::mutex lock;
    FT_Library library = nullptr;
    bool libraryFailed = false;
    std::map<tFontHndl, LoadedFont> fonts;
    tFontHndl nextHandle = 1;
    tFontHndl selected = kInvalidFontHndl;
    U32 color = 0xFFFFFFFF;
    std::string resourcePath;
};

FontState& State()
{
    // Never destroyed: fonts may be used until the very end of the process.
    static FontState* state = new FontState;
    return *state;
}

bool IsFile(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FT_Library Library(FontState& s)
{
    if (!s.library && !s.libraryFailed && FT_Init_FreeType(&s.library) != 0) {
        s.library = nullptr;
        s.libraryFailed = true;
    }
    return s.library;
}

FT_Face SelectedFace(FontState& s)
{
    auto it = s.fonts.find(s.selected);
    return it == s.fonts.end() ? nullptr : it->second.face;
}

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::u32string Decode(const std::string& text)
{
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// The ascent in whole pixels, rounded down: the baseline lies on the row below it, so that a
// glyph without a descender has its last row inside the line's top ascent rows (the size's own
// metrics are rounded up, which put such glyphs one row lower).
int Ascent(FT_Face face)
{
    if (FT_IS_SCALABLE(face))
        return static_cast<int>(FT_MulFix(face->ascender, face->size->metrics.y_scale) >> 6);
    return static_cast<int>(face->size->metrics.ascender >> 6);
}
int Descent(FT_Face face) { return static_cast<int>((-face->size->metrics.descender + 63) >> 6); }

// Walks the glyphs of a text: fn(glyph slot, pen x) for each rendered glyph; returns the
// advance width in pixels.
template <class Fn>
int Layout(FT_Face face, const std::u32string& text, bool render, Fn fn)
{
    const bool kerning = FT_HAS_KERNING(face);
    FT_UInt previous = 0;
    long pen = 0;   // 26.6
    for (char32_t cp : text) {
        FT_UInt index = FT_Get_Char_Index(face, cp);
        if (kerning && previous && index) {
            FT_Vector delta;
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta) == 0)
                pen += delta.x;
        }
        if (FT_Load_Glyph(face, index, render ? FT_LOAD_RENDER : FT_LOAD_DEFAULT) != 0) {
            previous = 0;
            continue;
        }
        if (render)
            fn(face->glyph, static_cast<int>((pen + 32) >> 6));
        pen += face->glyph->advance.x;
        previous = index;
    }
    return static_cast<int>((pen + 32) >> 6);
}

inline unsigned Div255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

// Lays coverage `cov` of colour (r, g, b, alpha ca) over a B, G, R, A pixel: s = cov x ca / 255,
// k = dA x (255 - s) / 255, colour = s x c / 255 + d x k / 255, alpha = s + k.
inline void BlendPixel(U8* p, unsigned cov, unsigned r, unsigned g, unsigned b, unsigned ca)
{
    unsigned s = Div255(cov * ca);
    if (s == 0)
        return;
    unsigned k = Div255(p[3] * (255 - s));
    p[0] = static_cast<U8>(Div255(s * b) + Div255(p[0] * k));
    p[1] = static_cast<U8>(Div255(s * g) + Div255(p[1] * k));
    p[2] = static_cast<U8>(Div255(s * r) + Div255(p[2] * k));
    p[3] = static_cast<U8>(s + k);
}

} // namespace

namespace Tovrel { namespace Ondra {

CFontMPI::CFontMPI() {}
CFontMPI::~CFontMPI() {}

Boolean CFontMPI::IsValid() const
{
    FontState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    return Library(s) != nullptr;
}

Boolean CFontMPI::SetFontResourcePath(const Glib::ustring& path)
{
    FontState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.resourcePath = path.raw();
    if (!s.resourcePath.empty() && s.resourcePath.back() != '/')
        s.resourcePath += '/';
    return true;
}

Glib::ustring CFontMPI::GetFontResourcePath() const
{
    FontState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    return s.resourcePath;
}

tFontHndl CFontMPI::LoadFont(const Glib::ustring& path, U32 size)
{
    FontState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    FT_Library library = Library(s);
    if (!library || size == 0 || size > 1024 || path.empty())
        return kInvalidFontHndl;
    std::string file = path.raw();
    if (file[0] != '/' && !s.resourcePath.empty() && IsFile(s.resourcePath + file))
        file = s.resourcePath + file;
    if (!IsFile(file))
        return kInvalidFontHndl;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &face) != 0)
        return kInvalidFontHndl;
    if (FT_Set_Pixel_Sizes(face, 0, size) != 0) {
        FT_Done_Face(face);
        return kInvalidFontHndl;
    }
    tFontHndl handle = s.nextHandle++;
    s.fonts[handle] = LoadedFont{face, size};
    return handle;
}

Boolean CFontMPI::SelectFont(tFontHndl font)
{
    FontState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.fonts.find(font) == s.fonts.end())
        return false;
    s.selected = font;
    return true;
}

Boolean CFontMPI::UnloadFont(tFontHndl font)
{
    FontState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.fonts.find(font);
    if (it == s.fonts.end())
        return false;
    FT_Done_Face(it->second.face);
    s.fonts.erase(it);
    if (s.selected == font)
        s.selected = kInvalidFontHndl;
    return true;
}

void CFontMPI::SetFontColor(U32 color)
{
    FontState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.color = color;
}

U32 CFontMPI::GetFontColor() const
{
    FontState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    return s.color;
}

tRect CFontMPI::GetStringRect(const Glib::ustring* text)
{
    tRect r = {0, 0, 0, 0};
    if (!text)
        return r;
    FontState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    FT_Face face = SelectedFace(s);
    if (!face)
        return r;
    r.right = Layout(face, Decode(text->raw()), false, [](FT_GlyphSlot, int) {});
    r.bottom = Ascent(face) + Descent(face);
    return r;
}

tRect CFontMPI::GetStringRect(const Glib::ustring& text) { return GetStringRect(&text); }

Boolean CFontMPI::DrawString(const Glib::ustring* text, S32 x, S32 y, tFontSurf* surface)
{
    if (!text || !surface || !surface->buffer || surface->format != kPixelFormatARGB8888 ||
        surface->pitch < surface->width * 4)
        return false;
    FontState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    FT_Face face = SelectedFace(s);
    if (!face)
        return false;
    const unsigned ca = (s.color >> 24) & 0xFF, cr = (s.color >> 16) & 0xFF,
                   cg = (s.color >> 8) & 0xFF, cb = s.color & 0xFF;
    const long long baseline = static_cast<long long>(y) + Ascent(face);
    const long long sw = surface->width, sh = surface->height;
    Layout(face, Decode(text->raw()), true, [&](FT_GlyphSlot glyph, int pen) {
        const FT_Bitmap& bm = glyph->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || !bm.buffer)
            return;
        const long long left = static_cast<long long>(x) + pen + glyph->bitmap_left;
        const long long top = baseline - glyph->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row) {
            long long py = top + row;
            if (py < 0 || py >= sh)
                continue;
            const unsigned char* src = bm.buffer + static_cast<long>(row) * bm.pitch;
            U8* line = surface->buffer + static_cast<size_t>(py) * surface->pitch;
            for (unsigned col = 0; col < bm.width; ++col) {
                long long px = left + col;
                if (px < 0 || px >= sw || src[col] == 0)
                    continue;
                BlendPixel(line + px * 4, src[col], cr, cg, cb, ca);
            }
        }
    });
    return true;
}

}} // namespace Tovrel::Ondra
