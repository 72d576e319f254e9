// libjpeg alone decoding a file: the floor of the benchmarks that decode pictures.
#pragma once
#include <jpeglib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// Decodes a JPEG file into `px` at 1/denom; with denom 0, at the DCT scale nearest above
// `side` pixels on the short side.
inline void LibjpegDecodeFile(const std::string& path, unsigned denom, unsigned side,
                              std::vector<unsigned char>& px)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return;
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    if (denom == 0) {
        const unsigned shortSide = d.image_width < d.image_height ? d.image_width : d.image_height;
        denom = 8;
        while (denom > 1 && shortSide / denom < side)
            denom /= 2;
    }
    d.scale_num = 1;
    d.scale_denom = denom;
    jpeg_start_decompress(&d);
    const size_t stride = static_cast<size_t>(d.output_width) * d.output_components;
    px.resize(stride * d.output_height);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = &px[static_cast<size_t>(d.output_scanline) * stride];
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    fclose(f);
}

} // namespace bench
