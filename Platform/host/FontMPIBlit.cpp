// Text onto the tutorial's software pictures: the picture's pixels are an ARGB8888 font surface.
#include "FontMPI.h"
#include "BlitBuffer.h"

namespace Tovrel { namespace Ondra {

Boolean CFontMPI::DrawString(const Glib::ustring& text, S32 x, S32 y, ::CBlitBuffer& surface)
{
    if (!surface.getBuffer()) return false;
    tFontSurf surf;
    surf.width = surface.getWidth();
    surf.height = surface.getHeight();
    surf.pitch = surface.getPitch();
    surf.buffer = surface.getBuffer();
    surf.format = kPixelFormatARGB8888;
    return DrawString(&text, x, y, &surf);
}

}} // namespace Tovrel::Ondra
