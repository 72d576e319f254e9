// Bitmap fonts for the OpenGL path: glyph tables read from ".bin" files plus atlas textures
// from the texture cache, drawn as one textured quad per glyph through the batch renderer.
//
// Fonts are named by slot (0 to 6); every call checks the slot and does nothing (or measures
// 0) for an empty or invalid one. In-text controls of drawString, the box functions and the
// length measures: '\\' breaks the line; '^' followed by 1 to 4 decimal digits of a positive
// number advances the pen by that many pixels ('^' followed by anything else is ordinary
// text); '|' is a non-breaking space for the word wrap.
#pragma once
#include "Base/singleton.h"

#include <BaseUtils.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class GLTexture;

// A fixed-capacity array; appending past its capacity stops the plug-in.
template <class T, int TLength>
class XSimpleArray {
public:
    XSimpleArray() : mNext(0) {}
    void append(const T& v)
    {
        if (!(mNext < TLength)) {
            printf("Assertion failed: %s\n",
                   "(mNext<TLength) && \"XSimpleArray Out of Range\\r\\n\"");
            fflush(stdout);
            abort();
        }
        mItems[mNext++] = v;
    }
    int size() const { return mNext; }
    T& operator[](int i) { return mItems[i]; }
    const T& operator[](int i) const { return mItems[i]; }
    void clear() { mNext = 0; }

private:
    T mItems[TLength];
    int mNext;
};

struct BitmapGlyph {
    short x, y, width, height, xOffset, yOffset, advance;
    bool exists;
};

struct BitmapFont {
    int fontSize;
    int spacing;
    int lineHeight;
    unsigned short reserved0;
    unsigned short reserved1;
    BitmapGlyph glyphs[256];
};

class XFontManager : public Singleton<XFontManager, Tag_Singleton_Manual> {
public:
    enum { kSlotCount = 7, kLineBuffer = 512, kMaxEscapeDigits = 4 };

    XFontManager();
    ~XFontManager();

    // Loads the four fonts of "res/Font/" into slots 0 to 3; returns the number of fonts
    // registered since construction.
    int initialize();
    // 1 when the glyph file was read whole; 0 when it could not be opened or is truncated
    // (the slot then has a table without glyphs) or the slot is invalid.
    int createFont(int slot, const char* path);
    void unloadAll();
    void render() {}
    void registerMenuTextures() {}

    int getFontHeight(int font);
    bool doesCharExistInFont(int font, char c);
    int getCharacterWidth(int font, unsigned char c);
    int getStringWidth(int font, const char* text);
    int getStringLenght(int font, const char* text);
    int getWordLenght(int font, const char* text);
    int getMaxSectionLengthInString(int font, const char* text, int maxLength);
    int getTextHeight(int font, const char* text, int boxWidth);

    void drawString(int font, int x, int y, const char* text, int clipTop, int clipHeight, bool);
    void drawString(int font, int x, int y, const char* text, bool);
    void drawStringRight(int font, int x, int y, const char* text);
    void drawStringCenter(int font, int x, int y, const char* text);
    void drawStringInBox(int font, int x, int y, const char* text, int boxWidth, int lineGap);
    void drawStringCenterInBox(int font, int x, int y, const char* text, int boxWidth, int lineGap);
    void drawStringInScrollBox(int font, int x, int y, const char* text, int boxWidth,
                               int boxHeight, int scroll);
    void drawSingleLine(int font, int x, int y, const char* text, int maxChars);
    void drawMultiLine(int font, int x, int y, const char* text, int maxChars);
    void draw(int font, const char* text, int left, int top, int right, int bottom, unsigned flags);

    int breakToWordListA(const char* text, char* buffer, unsigned size);
    int breakToWordListA(const char* text, std::vector<std::string>& words);
    int makeTextLineList(int font, int maxWidth, const char* text, std::vector<std::string>& lines);
    int makeTextLineList(int font, int maxWidth, const std::vector<std::string>& words,
                         std::vector<std::string>& lines, bool hyphenate);

    const BitmapFont* getFont(int font) const;
    GLTexture* getFontTexture(int font) const;
    int getRegisteredCount() const { return mRegistered; }

private:
    XFontManager(const XFontManager&) = delete;
    XFontManager& operator=(const XFontManager&) = delete;

    // Width of a space in the length measures: its advance, or font size / 3 without one.
    int spaceWidth(const BitmapFont* f) const;
    // The width of the character at p by the length measures' rules; *used gets the number
    // of characters it takes (more than 1 for a pixel advance).
    int measureAt(const BitmapFont* f, const char* p, int* used) const;
    // Word-wraps text into lines of at most 511 characters for the box width; emit returns
    // false to stop.
    template <class Emit>
    void wrapLines(int font, const char* text, int boxWidth, bool pipeAsSpace, Emit emit);
    void addGlyphQuad(const BitmapFont* f, const GLTexture* atlas, const BitmapGlyph& g, int penX,
                      int y, int clipTop, int clipHeight);
    void drawLine(int font, int x, int y, const char* text, int maxChars, bool multiLine);

    BitmapFont* mFonts[kSlotCount];
    int mRegistered;
    XSimpleArray<GLTexture*, kSlotCount> mTextures;
    char mEscape;
};

// The pixel advance of an escape at p (p[0] is the escape character): the number of digits
// it takes (1 to 4) with the value in *pixels, or 0 when p is not followed by a positive
// number.
int ParseFontEscape(const char* p, int* pixels);
