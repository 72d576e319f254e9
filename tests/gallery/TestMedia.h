// Small media files for the scenario tests: plain JPEG photos in distinct colours, all with
// one modification time so that the gallery service lists them by name.
#pragma once
#include <cstdio>
#include <jpeglib.h>
#include <string>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

// A w x h RGB JPEG at the quality; pixel(x, y, rgb) fills in each pixel's three bytes.
template <class Pixel>
bool WriteJpegWith(const std::string& path, int w, int h, int quality, Pixel pixel)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(w * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        int y = cinfo.next_scanline;
        for (int x = 0; x < w; ++x)
            pixel(x, y, &row[x * 3]);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    fclose(f);
    return true;
}

// A w x h photo: a colour of its own (by seed) with a lighter square in the middle.
inline bool WriteTestJpeg(const std::string& path, int w, int h, int seed)
{
    static const unsigned char kColours[8][3] = {{220, 60, 60}, {60, 170, 70}, {60, 90, 220},
                                                 {230, 190, 40}, {160, 70, 200}, {40, 180, 190},
                                                 {240, 120, 40}, {120, 120, 120}};
    const unsigned char* c = kColours[seed % 8];
    const int shade = (seed / 8) * 25;
    if (!WriteJpegWith(path, w, h, 90, [&](int x, int y, unsigned char* rgb) {
            bool inner = x > w / 3 && x < 2 * w / 3 && y > h / 3 && y < 2 * h / 3;
            for (int k = 0; k < 3; ++k) {
                int v = c[k] - shade + (inner ? 60 : 0);
                rgb[k] = (unsigned char)(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }))
        return false;
    utimbuf times{1700000000, 1700000000};
    utime(path.c_str(), &times);
    return true;
}

// A folder (made when missing) holding n photos named photo_00.jpg, photo_01.jpg, ...
inline std::vector<std::string> WriteTestPhotos(const std::string& folder, int n, int w = 160, int h = 120)
{
    mkdir(folder.c_str(), 0755);
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) {
        char name[32];
        snprintf(name, sizeof(name), "photo_%02d.jpg", i);
        std::string path = folder + "/" + name;
        WriteTestJpeg(path, w, h, i);
        paths.push_back(path);
    }
    return paths;
}
