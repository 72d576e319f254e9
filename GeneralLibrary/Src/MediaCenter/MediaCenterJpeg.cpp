// The media store's picture files: JPEG decoding through libjpeg with its DCT downscaling,
// JPEG encoding at quality 80, the stored size of a JPEG file, and TGA pictures as RGBA.
//
// libjpeg's standard error handler ends the process. Here every library error, and a file that
// ends before its picture does, jumps back (setjmp/longjmp) into the operation, which releases
// the decoder or encoder, the pixels it had taken and the file, prints the library's reason and
// reports failure.
#include "MediaCenter/MediaCenter.h"
#include "Base/MemPool.h"
#include "FileSystem/File.h"
#include "RenderSystem/Image.h"

#include <BaseUtils.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// libjpeg's headers need the standard definitions before them.
#include <jpeglib.h>
#include <jerror.h>

typedef MediaCenter::uint8 uint8;

namespace {

// The assertion reports of the store name its source as the system knows it.
const char* const kMediaCenterPath = "GeneralLibrary/Src/MediaCenter/MediaCenter";

// Decoded pictures are memory-pool blocks, and the pool (2 MiB for the gallery) stops the
// program when it runs dry. The pool cannot say how much it still holds, so a picture whose
// buffers together would not fit even an empty pool is refused before anything is allocated.
const unsigned long long kMaxPictureBytes = 0x200000;

// ---- error manager ---------------------------------------------------------------------------

struct JpegErrors {
    jpeg_error_mgr mgr;   // first: the library's error pointer is also a pointer to this record
    jmp_buf jump;
    void (*libraryEmit)(j_common_ptr, int);
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr cinfo)
{
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    longjmp(errors->jump, 1);
}

// The library only warns when the file ends early and fills the rest of the picture with grey;
// such a picture is incomplete and is reported as a failed decode.
void JpegEmitMessage(j_common_ptr cinfo, int level)
{
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        JpegErrorExit(cinfo);
    errors->libraryEmit(cinfo, level);
}

void JpegOutputMessage(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    printf("[MediaCenter] JPEG: %s\n", text);
}

jpeg_error_mgr* InstallErrors(JpegErrors* errors)
{
    jpeg_std_error(&errors->mgr);
    errors->mgr.error_exit = JpegErrorExit;
    errors->libraryEmit = errors->mgr.emit_message;
    errors->mgr.emit_message = JpegEmitMessage;
    errors->mgr.output_message = JpegOutputMessage;
    errors->message[0] = '\0';
    return &errors->mgr;
}

// ---- decoding --------------------------------------------------------------------------------

// The state of one decode. It lives in the caller's frame, so that after a jump back into
// RunDecode every field still holds what was last stored in it.
struct DecodeJob {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    FILE* file;
    uint8* pixels;
};

// Decodes job->file at 1/scaleDenom into job->pixels (3 bytes a pixel; the size is the
// decoder's output size). `finalBytesPerPixel` is the size of the pixels of the picture that the
// caller builds from this one, counted against the pool with the decoded buffer.
bool RunDecode(DecodeJob* job, const char* path, int scaleDenom, int finalBytesPerPixel)
{
    jpeg_decompress_struct* cinfo = &job->cinfo;
    if (setjmp(job->errors.jump)) {
        printf("[MediaCenter][ExtractJpgToRGB8] Cannot decode %s: %s\n", path,
               job->errors.message);
        return false;
    }
    jpeg_create_decompress(cinfo);
    jpeg_stdio_src(cinfo, job->file);
    jpeg_read_header(cinfo, TRUE);
    cinfo->scale_num = 1;
    cinfo->scale_denom = static_cast<unsigned>(scaleDenom);
    jpeg_calc_output_dimensions(cinfo);
    if (cinfo->output_components != 3) {
        printf("[MediaCenter][ExtractJpgToRGB8] %s has %d colour components; only 3 are decoded.\n",
               path, cinfo->output_components);
        return false;
    }

    const unsigned long long width = cinfo->output_width;
    const unsigned long long height = cinfo->output_height;
    unsigned long long finalWidth = width;
    unsigned long long finalHeight = height;
    unsigned long long bytes = width * height * 3;
    if (scaleDenom == 16) {
        finalWidth = width > 1 ? width / 2 : 1;
        finalHeight = height > 1 ? height / 2 : 1;
        bytes += finalWidth * finalHeight * 3;
    }
    bytes += finalWidth * finalHeight * static_cast<unsigned long long>(finalBytesPerPixel);
    if (bytes > kMaxPictureBytes) {
        printf("[MediaCenter][ExtractJpgToRGB8] %s is too large: %llu x %llu pixels need %llu bytes, "
               "more than the memory pool holds.\n",
               path, width, height, bytes);
        return false;
    }

    jpeg_start_decompress(cinfo);
    job->pixels = reinterpret_cast<uint8*>(MemPoolMalloc(width * height * 3, __FILE__, __LINE__));
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = job->pixels + cinfo->output_scanline * rowBytes;
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

// Decodes path into a new RGB pool buffer, the 1/16 case included.
BOOL DecodeJpgFile(const std::string& path, uint8*& data, int& width, int& height, int scaleDenom,
                   int finalBytesPerPixel)
{
    if (scaleDenom < 1) {
        printf("[MediaCenter][ExtractJpgToRGB8] Bad scale denominator %d for %s.\n", scaleDenom,
               path.c_str());
        return 0;
    }
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) {
        printf("[MediaCenter][ExtractJpgToRGB8] Extract jpg file failed. Cann't open file %s.\n",
               path.c_str());
        fflush(stdout);
        perror("[MediaCenter][ExtractJpgToRGB8] Problem :");
        return 0;
    }

    DecodeJob job;
    memset(&job.cinfo, 0, sizeof(job.cinfo));
    job.cinfo.err = InstallErrors(&job.errors);
    job.file = file;
    job.pixels = nullptr;
    const bool decoded = RunDecode(&job, path.c_str(), scaleDenom, finalBytesPerPixel);
    const int decodedWidth = static_cast<int>(job.cinfo.output_width);
    const int decodedHeight = static_cast<int>(job.cinfo.output_height);
    jpeg_destroy_decompress(&job.cinfo);
    fclose(file);
    if (!decoded) {
        if (job.pixels)
            MemPoolFree(job.pixels, __FILE__, __LINE__);
        return 0;
    }

    data = job.pixels;
    width = decodedWidth;
    height = decodedHeight;
    if (scaleDenom == 16) {
        printf("[MediaCenter][ExtractJpgToRGB8] ScaleRationDenom is 16. More Operation.");
        // Halved once more by taking every second pixel of every second row; a side of one
        // pixel stays one pixel, so that no picture comes out empty.
        const int halfWidth = decodedWidth > 1 ? decodedWidth / 2 : 1;
        const int halfHeight = decodedHeight > 1 ? decodedHeight / 2 : 1;
        uint8* half = reinterpret_cast<uint8*>(MemPoolMalloc(
            static_cast<unsigned long>(halfWidth) * halfHeight * 3, __FILE__, __LINE__));
        for (int y = 0; y < halfHeight; ++y) {
            const uint8* from = job.pixels + static_cast<std::size_t>(2 * y) * decodedWidth * 3;
            uint8* to = half + static_cast<std::size_t>(y) * halfWidth * 3;
            for (int x = 0; x < halfWidth; ++x)
                memcpy(to + x * 3, from + 2 * x * 3, 3);
        }
        MemPoolFree(job.pixels, __FILE__, __LINE__);
        data = half;
        width = halfWidth;
        height = halfHeight;
    }
    return 1;
}

// ---- header only ---------------------------------------------------------------------------

struct InfoJob {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    FILE* file;
};

bool RunInfo(InfoJob* job, const char* path)
{
    if (setjmp(job->errors.jump)) {
        printf("[MediaCenter][GetJpgInfo] Cannot read %s: %s\n", path, job->errors.message);
        return false;
    }
    jpeg_create_decompress(&job->cinfo);
    jpeg_stdio_src(&job->cinfo, job->file);
    jpeg_read_header(&job->cinfo, TRUE);
    return true;
}

// ---- encoding --------------------------------------------------------------------------------

// The encoder writes into a growing heap buffer, and the file is written only once the whole
// picture is encoded: a failed encode then leaves an existing thumbnail or cover as it was
// (a file opened for writing is committed whole when it is closed).
struct MemoryDestination {
    jpeg_destination_mgr pub;   // first: the library's destination pointer is also ours
    JOCTET* data;
    std::size_t capacity;
    std::size_t size;
};

void InitDestination(j_compress_ptr cinfo)
{
    MemoryDestination* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    dest->capacity = 16384;
    dest->data = static_cast<JOCTET*>(malloc(dest->capacity));
    if (!dest->data)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    dest->pub.next_output_byte = dest->data;
    dest->pub.free_in_buffer = dest->capacity;
}

boolean GrowDestination(j_compress_ptr cinfo)
{
    MemoryDestination* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    const std::size_t used = dest->capacity;
    JOCTET* grown = static_cast<JOCTET*>(realloc(dest->data, used * 2));
    if (!grown)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1);
    dest->data = grown;
    dest->capacity = used * 2;
    dest->pub.next_output_byte = grown + used;
    dest->pub.free_in_buffer = dest->capacity - used;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    MemoryDestination* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    dest->size = dest->capacity - dest->pub.free_in_buffer;
}

struct EncodeJob {
    jpeg_compress_struct cinfo;
    JpegErrors errors;
    MemoryDestination dest;
    uint8* row;   // one stored row when the pixels are resized; pool block
};

// The stored row `r` of a picture resized by `scale` from the pixels: 0.5 averages each 2 x 2
// block (the last block of an odd side averages the pixels it has), 2.0 repeats each pixel into
// a 2 x 2 block.
void ResizedRow(const uint8* rgb, int width, int height, float scale, int r, int storedWidth,
                uint8* out)
{
    if (scale == 0.5f) {
        const uint8* upper = rgb + static_cast<std::size_t>(2 * r) * width * 3;
        const int lowerY = 2 * r + 1 < height ? 2 * r + 1 : height - 1;
        const uint8* lower = rgb + static_cast<std::size_t>(lowerY) * width * 3;
        for (int c = 0; c < storedWidth; ++c) {
            const int left = 2 * c;
            const int right = left + 1 < width ? left + 1 : width - 1;
            for (int k = 0; k < 3; ++k) {
                const int sum = upper[left * 3 + k] + upper[right * 3 + k] + lower[left * 3 + k] +
                                lower[right * 3 + k];
                out[c * 3 + k] = static_cast<uint8>((sum + 2) / 4);
            }
        }
    } else {
        const uint8* from = rgb + static_cast<std::size_t>(r / 2) * width * 3;
        for (int c = 0; c < storedWidth; ++c)
            memcpy(out + c * 3, from + (c / 2) * 3, 3);
    }
}

bool RunEncode(EncodeJob* job, const char* path, const uint8* rgb, int width, int height,
               float scale, int storedWidth, int storedHeight)
{
    jpeg_compress_struct* cinfo = &job->cinfo;
    if (setjmp(job->errors.jump)) {
        printf("[MediaCenter] Cannot encode jpg file %s: %s\n", path, job->errors.message);
        return false;
    }
    jpeg_create_compress(cinfo);
    job->dest.pub.init_destination = InitDestination;
    job->dest.pub.empty_output_buffer = GrowDestination;
    job->dest.pub.term_destination = TermDestination;
    cinfo->dest = &job->dest.pub;
    cinfo->image_width = static_cast<JDIMENSION>(storedWidth);
    cinfo->image_height = static_cast<JDIMENSION>(storedHeight);
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, 80, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        const int r = static_cast<int>(cinfo->next_scanline);
        JSAMPROW row;
        if (job->row) {
            ResizedRow(rgb, width, height, scale, r, storedWidth, job->row);
            row = job->row;
        } else {
            // The library only reads the rows it is given.
            row = const_cast<uint8*>(rgb) + static_cast<std::size_t>(r) * width * 3;
        }
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

} // namespace

BOOL MediaCenter::ExtractJpgToRGB8(std::string& path, uint8*& data, int& width, int& height,
                                   int scaleDenom)
{
    return DecodeJpgFile(path, data, width, height, scaleDenom, 0);
}

BOOL MediaCenter::ExtractJpgToRGBA8(std::string& path, uint8*& data, int& width, int& height,
                                    int scaleDenom)
{
    uint8* rgb = nullptr;
    int w = 0;
    int h = 0;
    if (!DecodeJpgFile(path, rgb, w, h, scaleDenom, 4))
        return 0;
    const std::size_t count = static_cast<std::size_t>(w) * h;
    uint8* rgba = reinterpret_cast<uint8*>(MemPoolMalloc(count * 4, __FILE__, __LINE__));
    for (std::size_t i = 0; i < count; ++i) {
        rgba[i * 4 + 0] = rgb[i * 3 + 0];
        rgba[i * 4 + 1] = rgb[i * 3 + 1];
        rgba[i * 4 + 2] = rgb[i * 3 + 2];
        rgba[i * 4 + 3] = 255;
    }
    MemPoolFree(rgb, __FILE__, __LINE__);
    data = rgba;
    width = w;
    height = h;
    return 1;
}

BOOL MediaCenter::ExtractTgaToRGBA8(std::string& path, uint8*& data, int& width, int& height)
{
    BMPData record;
    if (LoadTGAFile(path.c_str(), &record) != 0)
        return 0;
    // The reader keeps 32-bit pixels as A, R, G, B and 24-bit ones as R, G, B.
    if ((record.bpp != 32 && record.bpp != 24) || !record.pixels || record.width <= 0 ||
        record.height <= 0) {
        printf("[MediaCenter][ExtractTgaToRGBA8] %s has %d bits per pixel; only 24 and 32 are read.\n",
               path.c_str(), record.bpp);
        UnloadBMPData(&record);
        return 0;
    }
    const unsigned long long count =
        static_cast<unsigned long long>(record.width) * static_cast<unsigned long long>(record.height);
    const int bytesIn = record.bpp / 8;
    if (count * (4 + bytesIn) > kMaxPictureBytes) {
        printf("[MediaCenter][ExtractTgaToRGBA8] %s is too large: %d x %d pixels do not fit the "
               "memory pool.\n",
               path.c_str(), record.width, record.height);
        UnloadBMPData(&record);
        return 0;
    }
    uint8* rgba = reinterpret_cast<uint8*>(MemPoolMalloc(count * 4, __FILE__, __LINE__));
    const uint8* in = record.pixels;
    for (unsigned long long i = 0; i < count; ++i, in += bytesIn) {
        uint8* out = rgba + i * 4;
        if (bytesIn == 4) {
            out[0] = in[1];
            out[1] = in[2];
            out[2] = in[3];
            out[3] = in[0];
        } else {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 255;
        }
    }
    const int w = record.width;
    const int h = record.height;
    UnloadBMPData(&record);
    data = rgba;
    width = w;
    height = h;
    return 1;
}

BOOL MediaCenter::GenerateJpgFromRGB8(std::string& path, const uint8* rgb, int width, int height,
                                      float scale)
{
    if (!(scale == 0.5f || scale == 1.0f || scale == 2.0f))
        BaseUtils::Assert("scale == 0.5f || scale == 1.0f || scale == 2.0f", kMediaCenterPath,
                          __LINE__, __PRETTY_FUNCTION__);
    if (!rgb || width < 1 || height < 1 || width > JPEG_MAX_DIMENSION ||
        height > JPEG_MAX_DIMENSION) {
        printf("[MediaCenter] Cannot generate jpg file %s from %d x %d pixels.\n", path.c_str(),
               width, height);
        return 0;
    }
    // The stored size: half rounded up, or twice the pixels.
    int storedWidth = width;
    int storedHeight = height;
    if (scale == 0.5f) {
        storedWidth = (width + 1) / 2;
        storedHeight = (height + 1) / 2;
    } else if (scale == 2.0f) {
        storedWidth = width * 2;
        storedHeight = height * 2;
    }

    EncodeJob job;
    memset(&job.cinfo, 0, sizeof(job.cinfo));
    memset(&job.dest, 0, sizeof(job.dest));
    job.cinfo.err = InstallErrors(&job.errors);
    job.row = nullptr;
    if (scale != 1.0f)
        job.row = reinterpret_cast<uint8*>(
            MemPoolMalloc(static_cast<unsigned long>(storedWidth) * 3, __FILE__, __LINE__));
    const bool encoded =
        RunEncode(&job, path.c_str(), rgb, width, height, scale, storedWidth, storedHeight);
    jpeg_destroy_compress(&job.cinfo);
    if (job.row)
        MemPoolFree(job.row, __FILE__, __LINE__);
    if (!encoded) {
        free(job.dest.data);
        return 0;
    }

    File file;
    if (!file.open(path.c_str(), "wb")) {
        fflush(stdout);
        perror("Problem :");
        free(job.dest.data);
        return 0;
    }
    const unsigned written = file.write(job.dest.data, 1, static_cast<unsigned>(job.dest.size));
    free(job.dest.data);
    if (written != job.dest.size) {
        printf("[MediaCenter] Cannot write jpg file %s.\n", path.c_str());
        file.close();
        return 0;
    }
    printf("[MediaCenter] Generate POOL_NEW jpg file %s, with %d, height %d.\n", path.c_str(),
           storedWidth, storedHeight);
    file.close();
    return 1;
}

BOOL MediaCenter::GetJpgInfo(std::string& path, int& width, int& height)
{
    // A plain read-only stream, as the file layer opens files for reading.
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) {
        printf("[MediaCenter][GetJpgInfo] Extract jpg file failed. Cann't open file %s.\n",
               path.c_str());
        return 0;
    }
    InfoJob job;
    memset(&job.cinfo, 0, sizeof(job.cinfo));
    job.cinfo.err = InstallErrors(&job.errors);
    job.file = file;
    const bool read = RunInfo(&job, path.c_str());
    const int w = static_cast<int>(job.cinfo.image_width);
    const int h = static_cast<int>(job.cinfo.image_height);
    jpeg_destroy_decompress(&job.cinfo);
    fclose(file);
    if (!read)
        return 0;
    width = w;
    height = h;
    return 1;
}
