// Font service: TrueType fonts drawn anti-aliased into 32-bit pixel surfaces.
//
// State is process-wide: a handle loaded through one CFontMPI object may be used through any,
// and the selected font and the colour are shared by every object (selecting a font through one
// object changes what all of them draw with). Fonts stay loaded until UnloadFont.
//
// Sizes are pixel heights (the em size in pixels). Text is UTF-8; it is laid out on one line
// (no line breaks), with the font's kerning.
//
// DrawString places the text with y at the TOP of its line box: the baseline lies at
// y + the font's ascent. x is the left edge of the pen. Glyphs are blended into the surface
// by their coverage times the colour's alpha; pixels outside the surface are skipped.
#pragma once
#include "SystemTypes.h"
#include <glibmm/ustring.h>

class CBlitBuffer;

namespace Tovrel { namespace Ondra {

typedef U32 tFontHndl;
const tFontHndl kInvalidFontHndl = 0;

// A surface to draw text into. Only kPixelFormatARGB8888 surfaces are drawn into: 4 bytes a
// pixel, B, G, R, A in memory; rows `pitch` bytes apart.
struct tFontSurf {
    U32 width;
    U32 height;
    U32 pitch;
    U8* buffer;
    tPixelFormat format;
};

class CFontMPI {
public:
    CFontMPI();
    ~CFontMPI();
    Boolean IsValid() const;

    // The folder that relative font paths are looked up in first (a path ending in "/").
    Boolean SetFontResourcePath(const Glib::ustring& path);
    Glib::ustring GetFontResourcePath() const;

    // Loads a font file at a pixel size; kInvalidFontHndl when the file cannot be read as a
    // font or the size is 0. A relative path is tried in the font resource folder first.
    tFontHndl LoadFont(const Glib::ustring& path, U32 size);
    // Makes a loaded font the one that GetStringRect and DrawString use; false for an
    // unknown handle (the selection is then unchanged).
    Boolean SelectFont(tFontHndl font);
    // Releases a loaded font; when it was selected no font is selected afterwards.
    Boolean UnloadFont(tFontHndl font);

    // The text colour as 0xAARRGGBB.
    void SetFontColor(U32 color);
    U32 GetFontColor() const;

    // The box of the text drawn at (0, 0) with the selected font: left 0, top 0, right the
    // advance width, bottom the line height (ascent + descent). All zero without a font.
    tRect GetStringRect(const Glib::ustring* text);
    tRect GetStringRect(const Glib::ustring& text);

    // Draws the text with the selected font and colour, y the top of the line box. False
    // without a selected font, a null text or surface, or a surface that is not ARGB8888.
    Boolean DrawString(const Glib::ustring* text, S32 x, S32 y, tFontSurf* surface);
    // The same onto a software picture of the tutorial (BlitBuffer.h); false for an empty one.
    Boolean DrawString(const Glib::ustring& text, S32 x, S32 y, ::CBlitBuffer& surface);
};

}} // namespace Tovrel::Ondra
