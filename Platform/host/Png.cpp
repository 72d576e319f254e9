// PNG files of RGBA pictures (screenshots and references), through libpng.
#include "HostControl.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace host {

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
              std::string* error)
{
    // Four bytes a pixel: a 2 by 3 picture must bring exactly 24 bytes. The signs are tested
    // first, so the casts below see positive numbers.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        if (error) *error = path + ": the picture's size does not match its pixels";
        return false;
    }
    png_image image;
    // libpng's simplified API expects a cleared structure with the version set before its first
    // call.
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The first 0 asks for no conversion to 8 bits, and the second is a row stride of 0, meaning
    // rows packed without padding.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
        if (error) *error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height,
             std::string* error)
{
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // This reads the header only, so the size can be checked before any pixel memory is allocated.
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        if (error) *error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    // Refuse pictures far beyond anything a screen needs before allocating for them.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        if (error) *error = path + ": unsupported picture size";
        png_image_free(&image);
        return false;
    }
    // Asking for RGBA makes libpng convert grey, palette or 16-bit files to four 8-bit channels.
    // It must be set before PNG_IMAGE_SIZE, which computes from it; the largest accepted picture
    // takes 16384 * 16384 * 4 bytes, 1 GiB.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        if (error) *error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    // The caller's outputs change only from here on, so a failed read leaves them as they were.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgba.swap(pixels);
    return true;
}

} // namespace host
