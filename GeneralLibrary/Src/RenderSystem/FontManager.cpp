/*
 * Loads bitmap fonts and their atlas textures, measures text in pixels and draws it as quads
 * through AnimatedModel2DRender. A font number selects a slot in mFonts and the atlas of the same
 * index in mTextures; initialize fills both and has to run before text can show. Measuring and
 * drawing both walk the text character by character, so alignment holds only while the two treat
 * spaces, escapes and missing glyphs alike. wrapLines splits text for the box functions and
 * getTextHeight, while the word and line list functions build stored strings by rules of their
 * own.
 */
#include "RenderSystem/FontManager.h"

#include "Base/MemPool.h"
#include "FileSystem/File.h"
#include "RenderSystem/AnimatedModel2DRender.h"
#include "RenderSystem/TextureManager.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstring>

namespace {

const char* const kPath = "GeneralLibrary/Src/RenderSystem/FontManager";
const unsigned kHeaderBytes = 7;
const unsigned kGlyphBytes = 9;
// 7 header bytes and 256 records of 9 bytes make 2311.
const unsigned kFileBytes = kHeaderBytes + 256 * kGlyphBytes;
const unsigned kSpace = ' ';   // the glyph that spaces and tabs advance by

// The row order fixes the font numbers that callers pass, and the glyph table and atlas of a row
// belong together.
const struct {
    const char* glyphs;
    const char* atlas;
} kFonts[] = {
    {"res/Font/QZCurry_18.bin", "res/Font/QZCurry_18"},
    {"res/Font/NeeNoo_18.bin", "res/Font/NeeNoo_18"},
    {"res/Font/QZCurry_20.bin", "res/Font/QZCurry_20"},
    {"res/Font/QZAndaleSans_19.bin", "res/Font/QZAndaleSans_19"},
};

// A glyph offset byte: above 128 it is negative (128 itself stays +128).
short SignedOffset(unsigned char b)
{
    // 250 becomes -6 and 129 becomes -127.
    return static_cast<short>(b > 128 ? b - 256 : b);
}

} // namespace

// p points at the escape character itself. Returns how many digits follow it and puts their value
// in pixels: ^7A gives 1 and 7. Without digits, or with a value of 0, it returns 0 and leaves
// pixels alone, and the callers then treat the escape character as an ordinary one. The terminator
// is not a digit, so the scan stops at the end of the text.
int ParseFontEscape(const char* p, int* pixels)
{
    int value = 0, digits = 0;
    while (digits < XFontManager::kMaxEscapeDigits && p[1 + digits] >= '0' &&
           p[1 + digits] <= '9') {
        value = value * 10 + (p[1 + digits] - '0');
        ++digits;
    }
    if (digits == 0 || value <= 0)
        return 0;
    *pixels = value;
    return digits;
}

XFontManager::XFontManager() : mRegistered(0), mEscape('^')
{
    // createFont and unloadAll free whatever a slot holds, so the slots must be null before either
    // runs.
    for (BitmapFont*& f : mFonts)
        f = nullptr;
}

XFontManager::~XFontManager()
{
    unloadAll();
}

int XFontManager::initialize()
{
    unloadAll();
    for (int slot = 0; slot < 4; ++slot) {
        createFont(slot, kFonts[slot].glyphs);
        // Appended in slot order, which is what lets mTextures be indexed by font number.
        mTextures.append(gxGetTextureManager().LoadTextureNoExpand(kFonts[slot].atlas, nullptr));
        ++mRegistered;
    }
    return mRegistered;
}

// Returns 1 when the glyph table was read. After a missing or short file the slot still holds a
// zeroed font: getFont finds it, but its height is 0 and no glyph exists, so text draws nothing
// and only escapes add width.
int XFontManager::createFont(int slot, const char* path)
{
    if (slot < 0 || slot >= kSlotCount)
        return 0;
    if (mFonts[slot])
        MemPoolFree(mFonts[slot], kPath, __LINE__);
    BitmapFont* f = reinterpret_cast<BitmapFont*>(MemPoolMalloc(sizeof(BitmapFont), kPath, __LINE__));
    // Stored even when null, so that the slot does not keep the pointer freed above.
    mFonts[slot] = f;
    if (!f)
        return 0;
    memset(f, 0, sizeof(*f));
    File file;
    if (!path || !file.open(path, "rb"))
        return 0;
    unsigned char bytes[kFileBytes];
    const unsigned got = file.read(bytes, 1, kFileBytes);
    file.close();
    if (got != kFileBytes)
        return 0;   // a truncated file: no glyphs
    f->fontSize = bytes[0];
    f->spacing = bytes[1];
    f->lineHeight = bytes[2];
    f->reserved0 = static_cast<unsigned short>(bytes[3] | (bytes[4] << 8));
    f->reserved1 = static_cast<unsigned short>(bytes[5] | (bytes[6] << 8));
    for (int c = 0; c < 256; ++c) {
        const unsigned char* r = bytes + kHeaderBytes + kGlyphBytes * c;
        BitmapGlyph& g = f->glyphs[c];
        g.x = static_cast<short>(r[0] | (r[1] << 8));
        g.y = static_cast<short>(r[2] | (r[3] << 8));
        g.width = r[4];
        g.height = r[5];
        g.xOffset = SignedOffset(r[6]);
        g.yOffset = SignedOffset(r[7]);
        g.advance = r[8];
        // A glyph of width 0 counts as missing, and the string functions then ignore its advance.
        // Spaces are handled in branches of their own, which use the advance of the space glyph
        // without looking at exists.
        g.exists = g.width != 0;
    }
    return 1;
}

void XFontManager::unloadAll()
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (mFonts[slot])
            MemPoolFree(mFonts[slot], kPath, __LINE__);
        mFonts[slot] = nullptr;
        // A slot can have a font but no atlas, after createFont alone, hence the test against the
        // list size.
        GLTexture* atlas = slot < mTextures.size() ? mTextures[slot] : nullptr;
        if (GLTextureManager::sExists())
            gxGetTextureManager().ReleaseTexture(atlas);
    }
    mTextures.clear();
}

const BitmapFont* XFontManager::getFont(int font) const
{
    return font >= 0 && font < kSlotCount ? mFonts[font] : nullptr;
}

GLTexture* XFontManager::getFontTexture(int font) const
{
    return font >= 0 && font < mTextures.size() ? mTextures[font] : nullptr;
}

// ---- measuring -------------------------------------------------------------------------------

int XFontManager::spaceWidth(const BitmapFont* f) const
{
    const int advance = f->glyphs[kSpace].advance;
    // A space glyph without an advance falls back to a third of the font size, 6 pixels for size
    // 18. getStringLenght, the word wrapping and drawString use this rule; getStringWidth,
    // getCharacterWidth and drawLine take the bare advance.
    return advance != 0 ? advance : f->fontSize / 3;
}

int XFontManager::getFontHeight(int font)
{
    const BitmapFont* f = getFont(font);
    return f ? f->lineHeight : 0;
}

bool XFontManager::doesCharExistInFont(int font, char c)
{
    const BitmapFont* f = getFont(font);
    return f && f->glyphs[static_cast<unsigned char>(c)].exists;
}

// A tab is four space advances plus the spacing once. A character without a glyph counts as wide
// as a space here, but as 0 in getStringWidth.
int XFontManager::getCharacterWidth(int font, unsigned char c)
{
    const BitmapFont* f = getFont(font);
    if (!f)
        return 0;
    if (c == '\t')
        return f->spacing + 4 * f->glyphs[kSpace].advance;
    if (f->glyphs[c].exists)
        return f->spacing + f->glyphs[c].advance;
    return f->spacing + f->glyphs[kSpace].advance;
}

int XFontManager::getStringWidth(int font, const char* text)
{
    const BitmapFont* f = getFont(font);
    if (!f || !text)
        return 0;
    int width = 0;
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        int pixels = 0, digits = 0;
        if (c == ' ')
            width += f->spacing + f->glyphs[kSpace].advance;
        else if (c == '\t')
            width += f->spacing + 4 * f->glyphs[kSpace].advance;
        else if (c == static_cast<unsigned char>(mEscape) && (digits = ParseFontEscape(p, &pixels))) {
            // An escape adds its pixels without the font's spacing. The digits are skipped here
            // and the escape character by the loop's own step.
            width += pixels;
            p += digits;
        } else if (f->glyphs[c].exists)
            width += f->spacing + f->glyphs[c].advance;
    }
    return width;
}

// The count in used is at least 1, so callers stepping by it move on, and beyond the first
// character it covers digits only, so a step cannot jump over a space, a backslash or the
// terminator.
int XFontManager::measureAt(const BitmapFont* f, const char* p, int* used) const
{
    const unsigned char c = static_cast<unsigned char>(*p);
    *used = 1;
    int pixels = 0;
    if (c == ' ')
        return f->spacing + spaceWidth(f);
    if (c == static_cast<unsigned char>(mEscape)) {
        if (const int digits = ParseFontEscape(p, &pixels)) {
            *used = 1 + digits;
            return pixels;
        }
    }
    return f->glyphs[c].exists ? f->spacing + f->glyphs[c].advance : 0;
}

// For text without backslashes this is the distance drawString moves its pen. Right and centre
// alignment rely on that, so the two must change together.
int XFontManager::getStringLenght(int font, const char* text)
{
    const BitmapFont* f = getFont(font);
    if (!f || !text)
        return 0;
    int width = 0, used = 1;
    for (const char* p = text; *p; p += used)
        width += measureAt(f, p, &used);
    return width;
}

// A word is one leading space, if there is one, and everything up to the next space, backslash or
// end: "ab cd" is measured as "ab" and then as " cd", space included. WordEnd has to keep the same
// limits.
int XFontManager::getWordLenght(int font, const char* text)
{
    const BitmapFont* f = getFont(font);
    if (!f || !text)
        return 0;
    int width = 0, used = 1;
    const char* p = text;
    if (*p == ' ') {
        width += f->spacing + spaceWidth(f);
        ++p;
    }
    for (; *p && *p != ' ' && *p != '\\'; p += used)
        width += measureAt(f, p, &used);
    return width;
}

namespace {

// The end of the word that starts at p: a leading space, then up to a space, '\\' or the end.
const char* WordEnd(const char* p)
{
    if (*p == ' ')
        ++p;
    while (*p && *p != ' ' && *p != '\\')
        ++p;
    return p;
}

} // namespace

int XFontManager::getMaxSectionLengthInString(int font, const char* text, int maxLength)
{
    if (!getFont(font) || !text)
        return 0;
    int best = 0, sum = 0;
    bool closed = false, first = true;
    auto close = [&] {
        if (sum != 0)
            closed = true;
        best = std::max(best, sum);
        sum = 0;
    };
    const char* p = text;
    while (*p) {
        if (*p == '\\') {
            close();
            ++p;
            continue;
        }
        const int w = getWordLenght(font, p);
        if (!first && sum + w > maxLength)
            close();
        else
            sum += w;
        first = false;
        // p stands neither at a backslash nor at the end here, so WordEnd moves it by at least one
        // character and the loop ends.
        p = WordEnd(p);
    }
    return closed ? best : sum;
}

// Hands emit one line at a time, and a false from emit stops the walk. The line sits in a local
// buffer, so emit must copy what it wants to keep. Two backslashes in a row give an empty line;
// one at the very end gives no extra line. With pipeAsSpace a | turns into a space in the line but
// does not end a word, so it keeps the words around it together.
template <class Emit>
void XFontManager::wrapLines(int font, const char* text, int boxWidth, bool pipeAsSpace, Emit emit)
{
    if (!getFont(font) || !text)
        return;
    const char* p = text;
    while (*p) {
        char line[kLineBuffer];
        int length = 0, lineWidth = 0;
        bool full = false;
        int w = getWordLenght(font, p);
        for (;;) {
            const bool atBreak = *p == '\\' || *p == 0;
            // A line has to stay narrower than the box: with a box of 100 and words of 40, 45 and
            // 45, the first two share a line at 85, and the third would make 130 and waits.
            if (atBreak || lineWidth + w >= boxWidth) {
                // A word at least as wide as the box is still taken on an empty line.
                if (atBreak || length != 0)
                    break;
            }
            if (*p == ' ' && length < kLineBuffer - 1) {
                line[length++] = ' ';
                ++p;
            }
            while (*p && *p != ' ' && *p != '\\') {
                // One place is kept for the terminator. A word that does not fit the buffer is cut
                // here, and its rest begins the next line.
                if (length >= kLineBuffer - 1) {
                    full = true;
                    break;
                }
                line[length++] = (pipeAsSpace && *p == '|') ? ' ' : *p;
                ++p;
            }
            lineWidth += w;
            if (full || length >= kLineBuffer - 1) {
                full = true;
                break;
            }
            // Yields 0 at a backslash or at the end; the loop then stops through atBreak.
            w = getWordLenght(font, p);
        }
        line[length] = 0;
        if (!emit(line))
            return;
        // Drops the one character the line broke at, so the next line does not begin with that
        // space. After a full buffer nothing is dropped, because p may stand inside a word.
        if (!full && (*p == '\\' || *p == ' '))
            ++p;
    }
}

int XFontManager::getTextHeight(int font, const char* text, int boxWidth)
{
    int lines = 0;
    wrapLines(font, text, boxWidth, false, [&](const char*) {
        ++lines;
        return true;
    });
    // The lineGap of the box drawing functions is not part of this height.
    return lines * getFontHeight(font);
}

// ---- drawing ---------------------------------------------------------------------------------

void XFontManager::addGlyphQuad(const BitmapFont*, const GLTexture* atlas, const BitmapGlyph& g,
                                int penX, int y, int clipTop, int clipHeight)
{
    // clipTop is the number of pixel rows taken off the top of the line, with y the place where
    // the rest of it begins. clipHeight limits the rows from the line top downwards; a negative
    // value means no limit.
    const int yo = g.yOffset;
    const int c = std::max(clipTop, 0);
    int top, cut = 0;
    if (yo - c >= 0 || yo < 0) {
        top = y + yo - c;
    } else {
        // The cut runs into the glyph. With y 100, yOffset 2, height 10 and clipTop 5, 3 rows are
        // cut, the quad runs from 100 to 107 and its texture starts 3 rows further down.
        top = y;
        cut = c - yo;
    }
    int visible = g.height;
    // A clipHeight of 8 and a yOffset of 2 leave 6 rows. The result can be 0 or negative, and the
    // test on bottom then drops the glyph.
    if (clipHeight >= 0)
        visible = std::min<int>(g.height, clipHeight - yo);
    const int left = penX + g.xOffset;
    const int right = left + g.width;
    const int bottom = top + visible - cut;
    if (bottom <= top)
        return;
    const float aw = static_cast<float>(atlas->GetWidth()), ah = static_cast<float>(atlas->GetHeight());
    // Atlas pixels become fractions of the atlas size. v0 and v1 move by the same rows as the
    // quad's edges, so a clipped glyph is cropped and not squeezed.
    const float u0 = g.x / aw, u1 = (g.x + g.width) / aw;
    const float v0 = (g.y + cut) / ah, v1 = (g.y + visible) / ah;
    const float xy[8] = {float(left), float(top), float(right), float(top),
                         float(right), float(bottom), float(left), float(bottom)};
    const float st[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
    AnimatedModel2DRender::sInstance().addQuad(xy, st);
}

void XFontManager::drawString(int font, int x, int y, const char* text, int clipTop, int clipHeight,
                              bool)
{
    const BitmapFont* f = getFont(font);
    if (!f || !text)
        return;
    AnimatedModel2DRender& render = AnimatedModel2DRender::sInstance();
    const GLTexture* atlas = getFontTexture(font);
    // Inside a caller's pass begin returns 0, and this call must not end a pass it did not open.
    // The font's batch stays current afterwards, so a caller that goes on adding quads has to call
    // swapTexture for its own texture.
    const bool ownPass = render.begin(0, 1) != 0;
    if (atlas)
        render.swapTexture(atlas->GetGLID());
    int pen = x, lineTop = y, used = 1;
    for (const char* p = text; *p; p += used) {
        used = 1;
        const unsigned char c = static_cast<unsigned char>(*p);
        int pixels = 0;
        if (c == '\\') {
            // A backslash returns the pen to x and moves down one line height.
            pen = x;
            lineTop += f->lineHeight;
        } else if (c == ' ') {
            pen += f->spacing + spaceWidth(f);
        } else if (c == static_cast<unsigned char>(mEscape) && (used = 1 + ParseFontEscape(p, &pixels)) > 1) {
            // The condition above also assigns used: a failed parse leaves it at 1, and the
            // character goes on to the glyph branch.
            pen += pixels;
        } else if (f->glyphs[c].exists) {
            // Without an atlas the pen still moves, but no quad is added.
            if (atlas)
                addGlyphQuad(f, atlas, f->glyphs[c], pen, lineTop, clipTop, clipHeight);
            pen += f->spacing + f->glyphs[c].advance;
        }
    }
    if (ownPass)
        render.end();
}

void XFontManager::drawString(int font, int x, int y, const char* text, bool b)
{
    // Both states stay as set here after the call.
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    // A clipTop of 0 and a clipHeight of -1 turn clipping off.
    drawString(font, x, y, text, 0, -1, b);
}

void XFontManager::drawStringRight(int font, int x, int y, const char* text)
{
    drawString(font, x - getStringLenght(font, text), y, text, false);
}

void XFontManager::drawStringCenter(int font, int x, int y, const char* text)
{
    // The half is rounded down, so a width of 25 starts 12 pixels left of x.
    drawString(font, x - getStringLenght(font, text) / 2, y, text, false);
}

void XFontManager::drawStringInBox(int font, int x, int y, const char* text, int boxWidth, int lineGap)
{
    const int step = getFontHeight(font) + lineGap;
    // y is captured by reference and moves down by step after each line; a negative lineGap packs
    // the lines closer. Words joined by | stay on one line.
    wrapLines(font, text, boxWidth, true, [&](const char* line) {
        drawString(font, x, y, line, false);
        y += step;
        return true;
    });
}

void XFontManager::drawStringCenterInBox(int font, int x, int y, const char* text, int boxWidth,
                                         int lineGap)
{
    const int step = getFontHeight(font) + lineGap;
    // x is the centre of the lines, not the left edge of the box, and a | is passed on unchanged,
    // unlike in drawStringInBox.
    wrapLines(font, text, boxWidth, false, [&](const char* line) {
        drawStringCenter(font, x, y, line);
        y += step;
        return true;
    });
}

void XFontManager::drawStringInScrollBox(int font, int x, int y, const char* text, int boxWidth,
                                         int boxHeight, int scroll)
{
    const int lineHeight = getFontHeight(font);
    int current = y;
    wrapLines(font, text, boxWidth, false, [&](const char* line) {
        // scroll is what is still to be skipped above the box, less one line height per line. With
        // a line height of 20 and a scroll of 30, the first line is skipped, the second is drawn
        // at y without its top 10 rows, and the third follows whole at y + 10.
        if (scroll < lineHeight) {
            glEnable(GL_TEXTURE_2D);
            glDisable(GL_DEPTH_TEST);
            drawString(font, x, current, line, scroll, boxHeight + y - current, false);
            current += scroll > 0 ? lineHeight - scroll : lineHeight;
        }
        // Returning false ends the wrapping once the box is full, so text below it costs nothing.
        if (current - y >= boxHeight)
            return false;
        scroll -= lineHeight;
        return true;
    });
}

// maxChars counts characters of the text, spaces included, and a value below 1 means no limit.
// Escapes and backslashes have no special meaning here, unlike in drawString.
void XFontManager::drawLine(int font, int x, int y, const char* text, int maxChars, bool multiLine)
{
    const BitmapFont* f = getFont(font);
    const GLTexture* atlas = getFontTexture(font);
    // Tested before begin, so that a missing font or atlas opens no pass.
    if (!f || !atlas || !text)
        return;
    AnimatedModel2DRender& render = AnimatedModel2DRender::sInstance();
    const bool ownPass = render.begin(0, 1) != 0;
    render.swapTexture(atlas->GetGLID());
    const float aw = static_cast<float>(atlas->GetWidth()), ah = static_cast<float>(atlas->GetHeight());
    int pen = x;
    for (int i = 0; text[i] && (maxChars < 1 || i < maxChars); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const BitmapGlyph& g = f->glyphs[c];
        if (c == ' ') {
            pen += f->spacing + f->glyphs[kSpace].advance;
        } else if (c == '\t') {
            pen += f->spacing + 4 * f->glyphs[kSpace].advance;
        } else if (multiLine && (c == '\n' || c == '\r')) {
            y += f->lineHeight;
        } else if (g.exists) {
            const float l = float(pen + g.xOffset), t = float(y + g.yOffset);
            const float r = l + g.width, b = t + g.height;
            const float u0 = g.x / aw, u1 = (g.x + g.width) / aw;
            const float v0 = g.y / ah, v1 = (g.y + g.height) / ah;
            // The corners go left top, left bottom, right bottom, right top, and st has to follow
            // the same order.
            const float xy[8] = {l, t, l, b, r, b, r, t};
            const float st[8] = {u0, v0, u0, v1, u1, v1, u1, v0};
            render.addQuad(xy, st);
            pen += f->spacing + g.advance;
        }
    }
    if (ownPass)
        render.end();
}

void XFontManager::drawSingleLine(int font, int x, int y, const char* text, int maxChars)
{
    drawLine(font, x, y, text, maxChars, false);
}

void XFontManager::drawMultiLine(int font, int x, int y, const char* text, int maxChars)
{
    drawLine(font, x, y, text, maxChars, true);
}

void XFontManager::draw(int font, const char* text, int left, int top, int right, int bottom,
                        unsigned flags)
{
    // Flag 1 aligns right and 4 centres across, 2 aligns to the bottom and 8 centres down; 1 wins
    // over 4 and 2 over 8, and without flags the text starts at left, top. With left 0, right 100
    // and a text 30 wide, flag 4 gives 50 - 15 = 35. The rectangle only places the text and does
    // not clip it.
    int y = top, x = left;
    if (flags & 2)
        y = bottom - getFontHeight(font);
    else if (flags & 8)
        y = (top + bottom) / 2 - getFontHeight(font) / 2;
    if (flags & 1)
        x = right - getStringWidth(font, text);
    else if (flags & 4)
        x = (left + right) / 2 - getStringWidth(font, text) / 2;
    drawSingleLine(font, x, y, text, -1);
}

// ---- word and line lists ---------------------------------------------------------------------

namespace {

// Calls take(start, end) for every word of the text.
template <class Take>
void ForEachWord(const char* text, Take take)
{
    if (!text)
        return;
    const char* p = text;
    while (*p) {
        // The blanks before a word belong to it, so joining the words again keeps the gaps: "ab
        // cd" gives "ab" and "  cd".
        const char* start = p;
        while (*p == ' ' || *p == '\t')
            ++p;
        // Blanks at the end of the text belong to no word and are dropped.
        if (!*p)
            return;
        while (*p && *p != ' ' && *p != '\t') {
            const char c = *p++;
            // A break character stays as the last one of its word and ends it, so "cd\r\n" gives
            // "cd\r" and then "\n" alone.
            if (c == '\r' || c == '\n')
                break;
        }
        if (!take(start, p))
            return;
    }
}

// Looking at the last character is enough, because ForEachWord ends a word right after its break.
bool EndsWithBreak(const std::string& s)
{
    return !s.empty() && (s.back() == '\r' || s.back() == '\n');
}

} // namespace

int XFontManager::breakToWordListA(const char* text, char* buffer, unsigned size)
{
    int count = 0;
    unsigned used = 0;
    ForEachWord(text, [&](const char* start, const char* end) {
        const unsigned n = static_cast<unsigned>(end - start);
        // Words lie one after another, each with its terminator: "a b" fills 2 + 3 = 5 bytes. The
        // first word that does not fit ends the walk, and the result counts the words stored.
        if (!buffer || used + n + 1 > size)
            return false;
        memcpy(buffer + used, start, n);
        buffer[used + n] = 0;
        used += n + 1;
        ++count;
        return true;
    });
    return count;
}

int XFontManager::breakToWordListA(const char* text, std::vector<std::string>& words)
{
    int count = 0;
    ForEachWord(text, [&](const char* start, const char* end) {
        // Words are appended; what the caller's list already holds stays.
        words.emplace_back(start, end);
        ++count;
        return true;
    });
    return count;
}

int XFontManager::makeTextLineList(int font, int maxWidth, const char* text,
                                   std::vector<std::string>& lines)
{
    if (!getFont(font) || !text)
        return 0;
    int count = 0;
    std::string current;
    int width = 0;
    auto closeLine = [&] {
        if (current.empty())
            return;
        // The space a line was broken at opens the next line and is removed here. While the
        // caller's list is empty it is kept, as it is then the indent of the text.
        if (current[0] == ' ' && !lines.empty())
            current.erase(0, 1);
        lines.push_back(current);
        ++count;
        current.clear();
        width = 0;
    };
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\r' || c == '\n') {
            if (current.empty())
                lines.emplace_back();
            else
                closeLine();
            continue;
        }
        const int w = getCharacterWidth(font, c);
        // The width is tested only when a space arrives, so lines break between words and not
        // inside them.
        if (c == ' ' && width + w > maxWidth)
            closeLine();
        current += static_cast<char>(c);
        width += w;
    }
    closeLine();
    return count;
}

int XFontManager::makeTextLineList(int font, int maxWidth, const std::vector<std::string>& words,
                                   std::vector<std::string>& lines, bool hyphenate)
{
    if (!getFont(font))
        return 0;
    int count = 0, lineWidth = 0;
    bool startLine = true;
    for (const std::string& word : words) {
        if (!startLine) {
            const int w = getStringWidth(font, word.c_str());
            // The word brings its leading blanks along, so it can be joined without adding a
            // space.
            if (!lines.empty() && lineWidth + w <= maxWidth) {
                lines.back() += word;
                lineWidth += w;
                ++count;
                continue;
            }
        }
        // The word starts a line; an empty one after the first is dropped.
        if (word.empty() && !lines.empty())
            continue;
        const int w = getStringWidth(font, word.c_str());
        if (w > maxWidth || hyphenate) {
            std::string piece;
            for (char c : word) {
                const std::string longer = piece + c;
                // A piece takes at least one character even if that alone is too wide, so the loop
                // gets through any width. With 10 pixels per character and a maxWidth of 30,
                // "abcdefg" becomes "abc-", "def-" and "g".
                if (!piece.empty() && getStringWidth(font, longer.c_str()) > maxWidth) {
                    lines.push_back(piece + "-");
                    ++count;
                    piece = std::string(1, c);
                } else {
                    piece = longer;
                }
            }
            lines.push_back(piece);
            ++count;
            // Only the last piece counts, so the next word may still join its line.
            lineWidth = getStringWidth(font, piece.c_str());
        } else {
            std::string line = word;
            // Below the first line, the blank that separated the word from the line before is not
            // wanted; just one is removed.
            if (!lines.empty() && !line.empty() && line[0] == ' ')
                line.erase(0, 1);
            lines.push_back(line);
            ++count;
            lineWidth = w;
        }
        startLine = EndsWithBreak(word);
    }
    return count;
}
