// The RGBA layer: a software buffer in the display's byte order on its own ARGB8888 plane,
// which the renderer fills from the buffer every frame. It can draw text with the system font.
#pragma once
#include "Canvas/QZ/VuCanvasTypes.h"

#include <FontMPI.h>
#include <glibmm/ustring.h>

class VuCanvasRGBALayer : public VuCanvasLayer {
public:
    VuCanvasRGBALayer();
    ~VuCanvasRGBALayer() override;

    // The plane, then a zeroed width x height x 4 byte software buffer.
    void Initialize(int x, int y, int width, int height) override;
    // Loads the system font "QZCurry.ttf" at 18 in white, drawing into the software buffer.
    void InitFont() override;
    void Destroy() override;
    using VuCanvasLayer::Draw_Image_RGB888;
    void Draw_Image_RGB888(int x, int y, const unsigned char* pixels, int sourceWidth,
                           int sourceHeight, int orientation) override;
    // Draws text at (x, y), the top of its line; nothing before InitFont.
    void DrawString(int x, int y, const std::string& text, int unused) override;

protected:
    // The zeroed width x height x 4 byte software buffer, recorded in the pool with the
    // caller's place; a fatal assertion when none can be had.
    void CreateSoftwareBuffer(const char* path, int line);
    // Loads the system font and points the font surface at the software buffer.
    void LoadSystemFont(const char* path);
    // Releases the font service object, its font and the surface.
    void ReleaseFont(const char* path);

    Tovrel::Ondra::tFontHndl mFontHandle;
    Tovrel::Ondra::tFontSurf mFontSurf;
    Tovrel::Ondra::CFontMPI* mFontMPI;
    Glib::ustring mText;
};
