// The image service on the host: JPEG through libjpeg, PNG through libpng's simplified API,
// raw pictures (the gallery service's thumbnail cache), plus the scaling and the JPEG and raw
// writing that the gallery service builds its thumbnails with.
#include "ImageIO.h"
#include "MediaCodec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

namespace host {

RgbPicture& RgbPicture::operator=(RgbPicture&& other) noexcept
{
    if (this != &other) {
        std::free(mPixels);
        mWidth = other.mWidth;
        mHeight = other.mHeight;
        mPixels = other.mPixels;
        other.mWidth = other.mHeight = 0;
        other.mPixels = nullptr;
    }
    return *this;
}

bool RgbPicture::Allocate(uint32_t width, uint32_t height)
{
    std::free(mPixels);
    mPixels = nullptr;
    mWidth = mHeight = 0;
    uint64_t bytes = uint64_t(width) * height * 3;
    if (width == 0 || height == 0 || bytes > kMaxPicturePixels * 3) return false;
    mPixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes)));
    if (!mPixels) return false;
    mWidth = width;
    mHeight = height;
    return true;
}

void RgbPicture::Adopt(uint8_t* pixels, uint32_t width, uint32_t height)
{
    std::free(mPixels);
    mPixels = pixels;
    mWidth = pixels ? width : 0;
    mHeight = pixels ? height : 0;
}

uint8_t* RgbPicture::Release()
{
    uint8_t* p = mPixels;
    mPixels = nullptr;
    mWidth = mHeight = 0;
    return p;
}

namespace {

void SetError(std::string* error, const std::string& text)
{
    if (error) *error = text;
}

bool SizeAllowed(uint64_t width, uint64_t height, std::string* error)
{
    if (width == 0 || height == 0) {
        SetError(error, "the picture has no pixels");
        return false;
    }
    if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels) {
        SetError(error, "the picture is too large (" + std::to_string(width) + " x " +
                            std::to_string(height) + ")");
        return false;
    }
    return true;
}

// ---- JPEG -----------------------------------------------------------------------------------
// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to
// the decoder's set-up point. Everything that must be released after the jump lives in this
// record (volatile, since it changes between setjmp and longjmp).
struct JpegJob {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    FILE* volatile file;
    uint8_t* volatile pixels;
    unsigned char* encoded;   // the compressor's memory destination (its address is handed over)
    unsigned long encodedSize;
};

[[noreturn]] void JpegFail(j_common_ptr info)
{
    JpegJob* job = reinterpret_cast<JpegJob*>(info->err);
    (*info->err->format_message)(info, job->message);
    longjmp(job->jump, 1);
}

// Warnings that mean data is missing or damaged make the decode fail; the decoder itself
// would fill the rest with grey and report success. Other warnings and traces are dropped.
void JpegMessage(j_common_ptr info, int level)
{
    if (level >= 0) return;
    int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE ||
        code == JWRN_BOGUS_PROGRESSION)
        JpegFail(info);
    info->err->num_warnings++;
}

// The smallest scale M/8 at which the decoded picture still covers minWidth x minHeight.
unsigned ChooseJpegScale(uint32_t width, uint32_t height, uint32_t minWidth, uint32_t minHeight)
{
    if (minWidth == 0 && minHeight == 0) return 8;
    for (unsigned m = 1; m < 8; ++m) {
        uint64_t w = (uint64_t(width) * m + 7) / 8;
        uint64_t h = (uint64_t(height) * m + 7) / 8;
        if (w >= minWidth && h >= minHeight) return m;
    }
    return 8;
}

// Decodes the file at path, or with data set the size bytes at data (path then only names it).
bool DecodeJpeg(const std::string& path, uint32_t minWidth, uint32_t minHeight, bool headerOnly,
                uint32_t& width, uint32_t& height, RgbPicture* out, std::string* error,
                const uint8_t* data = nullptr, size_t size = 0)
{
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    JpegJob job;
    std::memset(job.message, 0, sizeof job.message);
    job.file = nullptr;
    job.pixels = nullptr;
    job.encoded = nullptr;
    job.encodedSize = 0;

    std::string why;   // declared before setjmp: nothing with a destructor may start after it
    if (!data) {
        job.file = std::fopen(path.c_str(), "rb");
        if (!job.file) {
            SetError(error, std::string("cannot open the file: ") + std::strerror(errno));
            return false;
        }
    }
    info.err = jpeg_std_error(&job.manager);
    job.manager.error_exit = JpegFail;
    job.manager.emit_message = JpegMessage;
    if (setjmp(job.jump)) {
        jpeg_destroy_decompress(&info);
        if (job.file) std::fclose(job.file);
        std::free(job.pixels);
        SetError(error, std::string("not a valid JPEG picture: ") + job.message);
        return false;
    }
    jpeg_create_decompress(&info);
    if (data) jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    else jpeg_stdio_src(&info, job.file);
    jpeg_read_header(&info, TRUE);

    bool ok = SizeAllowed(info.image_width, info.image_height, &why);
    if (ok && headerOnly) {
        width = info.image_width;
        height = info.image_height;
    } else if (ok) {
        info.out_color_space = JCS_RGB;
        info.scale_num = ChooseJpegScale(info.image_width, info.image_height, minWidth, minHeight);
        info.scale_denom = 8;
        jpeg_calc_output_dimensions(&info);
        ok = SizeAllowed(info.output_width, info.output_height, &why);
        if (ok && info.output_components != 3) {
            why = "unsupported colour layout";
            ok = false;
        }
        if (ok) {
            const size_t rowBytes = size_t(info.output_width) * 3;
            job.pixels = static_cast<uint8_t*>(std::malloc(rowBytes * info.output_height));
            if (!job.pixels) {
                why = "out of memory";
                ok = false;
            }
        }
        if (ok) {
            jpeg_start_decompress(&info);
            const size_t rowBytes = size_t(info.output_width) * 3;
            while (info.output_scanline < info.output_height) {
                JSAMPROW row = job.pixels + rowBytes * info.output_scanline;
                jpeg_read_scanlines(&info, &row, 1);
            }
            jpeg_finish_decompress(&info);
            width = info.output_width;
            height = info.output_height;
        }
    }
    jpeg_destroy_decompress(&info);
    if (job.file) std::fclose(job.file);
    if (!ok) {
        std::free(job.pixels);
        SetError(error, why);
        return false;
    }
    if (!headerOnly) out->Adopt(job.pixels, width, height);
    return true;
}

// ---- PNG ------------------------------------------------------------------------------------
// libpng also leaves through a jump on errors; the record holds what must be released.
struct PngJob {
    FILE* volatile file;
    uint8_t* volatile rows;     // the decoded rows (RGB or RGBA) before composing
    png_bytep* volatile rowPointers;
    char message[200];
};

[[noreturn]] void PngFail(png_structp png, png_const_charp text)
{
    PngJob* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", text ? text : "unknown error");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Decodes any PNG (palette, grey, 16-bit, interlaced, with or without alpha) to 8-bit RGB.
// 16-bit samples keep their top byte, as viewers without colour management show them.
bool DecodePng(const std::string& path, bool headerOnly, uint32_t& width, uint32_t& height,
               RgbPicture* out, std::string* error)
{
    std::string why;   // declared before setjmp: nothing with a destructor may start after it
    PngJob job;
    job.file = nullptr;
    job.rows = nullptr;
    job.rowPointers = nullptr;
    std::memset(job.message, 0, sizeof job.message);
    job.file = std::fopen(path.c_str(), "rb");
    if (!job.file) {
        SetError(error, std::string("cannot open the file: ") + std::strerror(errno));
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, PngFail, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(png ? &png : nullptr, nullptr, nullptr);
        std::fclose(job.file);
        SetError(error, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(job.file);
        std::free(job.rows);
        std::free(job.rowPointers);
        SetError(error, std::string("not a valid PNG picture: ") + job.message);
        return false;
    }
    png_init_io(png, job.file);
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_read_info(png, info);

    bool ok = SizeAllowed(png_get_image_width(png, info), png_get_image_height(png, info), &why);
    if (ok) {
        width = png_get_image_width(png, info);
        height = png_get_image_height(png, info);
    }
    if (ok && !headerOnly) {
        png_set_expand(png);          // palette to RGB, grey below 8 bits to 8, tRNS to alpha
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        const size_t rowBytes = png_get_rowbytes(png, info);
        const int channels = png_get_channels(png, info);
        if ((channels != 3 && channels != 4) || rowBytes != size_t(width) * channels) {
            why = "unsupported colour layout";
            ok = false;
        }
        if (ok) {
            job.rows = static_cast<uint8_t*>(std::malloc(rowBytes * height));
            job.rowPointers = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
            if (!job.rows || !job.rowPointers) {
                why = "out of memory";
                ok = false;
            }
        }
        if (ok) {
            for (uint32_t y = 0; y < height; ++y) job.rowPointers[y] = job.rows + rowBytes * y;
            png_read_image(png, job.rowPointers);
            png_read_end(png, nullptr);
            if (channels == 3) {
                out->Adopt(job.rows, width, height);
                job.rows = nullptr;
            } else if (out->Allocate(width, height)) {
                // Compose onto white: c' = (c * a + 255 * (255 - a)) / 255.
                const uint8_t* src = job.rows;
                uint8_t* dst = out->Pixels();
                for (size_t i = 0, n = size_t(width) * height; i < n; ++i, src += 4, dst += 3) {
                    const unsigned a = src[3];
                    for (int k = 0; k < 3; ++k)
                        dst[k] = uint8_t((src[k] * a + 255 * (255 - a) + 127) / 255);
                }
            } else {
                why = "out of memory";
                ok = false;
            }
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(job.file);
    std::free(job.rows);
    std::free(job.rowPointers);
    if (!ok) {
        if (out) *out = RgbPicture();
        SetError(error, why);
    }
    return ok;
}

// ---- resampling -----------------------------------------------------------------------------
struct Tap {
    uint32_t index;
    float weight;
};

// For each destination pixel i, the source pixels that the span
// [start + i * length / count, start + (i + 1) * length / count) covers, with their shares.
void BuildTaps(double start, double length, uint32_t sourceSize, uint32_t count,
               std::vector<uint32_t>& first, std::vector<Tap>& taps)
{
    first.assign(count + 1, 0);
    taps.clear();
    const double step = length / count;
    for (uint32_t i = 0; i < count; ++i) {
        first[i] = static_cast<uint32_t>(taps.size());
        double a = start + step * i;
        double b = a + step;
        double lo = std::floor(a);
        double total = 0;
        size_t begin = taps.size();
        for (double k = lo; k < b; k += 1.0) {
            double cover = std::min(b, k + 1.0) - std::max(a, k);
            if (cover <= 0) continue;
            long idx = static_cast<long>(k);
            if (idx < 0) idx = 0;
            if (idx >= long(sourceSize)) idx = long(sourceSize) - 1;
            taps.push_back(Tap{uint32_t(idx), float(cover)});
            total += cover;
        }
        if (taps.size() == begin) {   // a span thinner than rounding: take the nearest pixel
            long idx = std::min<long>(std::max<long>(long(a), 0), long(sourceSize) - 1);
            taps.push_back(Tap{uint32_t(idx), 1.0f});
            total = 1.0;
        }
        for (size_t t = begin; t < taps.size(); ++t) taps[t].weight = float(taps[t].weight / total);
    }
    first[count] = static_cast<uint32_t>(taps.size());
}

// The taps of both directions that resample the span (x, y, w, h) of the source to
// dstWidth x dstHeight; false when there is nothing to resample.
struct TapSet {
    std::vector<uint32_t> colFirst, rowFirst;
    std::vector<Tap> colTaps, rowTaps;
};

bool BuildTapSet(const RgbPicture& src, double x, double y, double w, double h,
                 uint32_t dstWidth, uint32_t dstHeight, TapSet& taps)
{
    if (src.Empty() || dstWidth == 0 || dstHeight == 0 || w <= 0 || h <= 0) return false;
    BuildTaps(x, w, src.Width(), dstWidth, taps.colFirst, taps.colTaps);
    BuildTaps(y, h, src.Height(), dstHeight, taps.rowFirst, taps.rowTaps);
    return true;
}

uint8_t ToByte(float v)
{
    int i = static_cast<int>(v + 0.5f);
    return static_cast<uint8_t>(i < 0 ? 0 : i > 255 ? 255 : i);
}

// ---- the integer resampler ------------------------------------------------------------------
// The float resampler's weights in fixed point with kWeightBits fractional bits. The integer
// sums differ from the float ones by less than a bound worked out below; only a sum whose
// rounding that bound leaves open is computed again in float, so both give the same bytes.
const int kWeightBits = 24;

void FixedWeights(const std::vector<Tap>& taps, std::vector<uint32_t>& fixed)
{
    fixed.resize(taps.size());
    for (size_t t = 0; t < taps.size(); ++t)
        fixed[t] = uint32_t(std::lround(double(taps[t].weight) * double(1u << kWeightBits)));
}

uint64_t MostTaps(const std::vector<uint32_t>& first)
{
    uint64_t most = 0;
    for (size_t i = 0; i + 1 < first.size(); ++i)
        most = std::max<uint64_t>(most, first[i + 1] - first[i]);
    return most;
}

// How far, in units of 2^-48, the integer sum may lie from the float resampler's value, for at
// most n horizontal and m vertical taps (samples up to 255, weights summing to 1 within float
// rounding):
// - the fixed-point weights are off by at most 2^-25 each: 255 (n + m) 2^-25 plus the product
//   of both errors, 255 n m 2^-50;
// - the float sums (n products and additions, then m) are off by at most about
//   255 (n + m + 2) 2^-24; 300 instead of 255 covers the higher-order terms;
// - the float rounding's own v + 0.5f adds at most 256 x 2^-24.
// The whole is doubled for safety; it costs only a few more float recomputations.
uint64_t RoundingMargin(uint64_t n, uint64_t m)
{
    const uint64_t fixedError = 256 * (n + m) * (uint64_t(1) << 23) + 64 * n * m;
    const uint64_t floatError = 300 * (n + m + 2) * (uint64_t(1) << 24);
    return 2 * (fixedError + floatError) + (uint64_t(1) << 33);
}

// A sum (plus one half) of 2 x kWeightBits fractional bits whose rounding the margin leaves
// decided: margin <= fraction <= one - margin, in one unsigned comparison.
inline bool Decided(uint64_t sum, uint64_t margin)
{
    const uint64_t one = uint64_t(1) << (2 * kWeightBits);
    return ((sum - margin) & (one - 1)) <= one - 2 * margin;
}

inline uint8_t ByteOf(uint64_t sum)
{
    return uint8_t(std::min<uint64_t>(sum >> (2 * kWeightBits), 255));
}

// One output value (column i, row j, channel c) with exactly the float resampler's operations
// in its order: each row's horizontal sum as a float, then the weighted sum of the rows.
uint8_t FloatValue(const RgbPicture& src, const std::vector<uint32_t>& colFirst,
                   const std::vector<Tap>& colTaps, const std::vector<uint32_t>& rowFirst,
                   const std::vector<Tap>& rowTaps, uint32_t i, uint32_t j, unsigned c)
{
    const size_t srcPitch = size_t(src.Width()) * 3;
    float acc = 0;
    for (uint32_t t = rowFirst[j]; t < rowFirst[j + 1]; ++t) {
        const uint8_t* line = src.Pixels() + srcPitch * rowTaps[t].index;
        float sum = 0;
        for (uint32_t k = colFirst[i]; k < colFirst[i + 1]; ++k)
            sum += line[size_t(colTaps[k].index) * 3 + c] * colTaps[k].weight;
        acc += sum * rowTaps[t].weight;
    }
    return ToByte(acc);
}

// ---- raw pictures ---------------------------------------------------------------------------
// The header is outside data: the sizes it gives must fit the limits and match the file's
// length exactly before anything is allocated or read.
bool ReadRaw(const std::string& path, bool headerOnly, uint32_t& width, uint32_t& height,
             RgbPicture* out, std::string* error)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, std::string("cannot open the file: ") + std::strerror(errno));
        return false;
    }
    auto readAll = [fd](uint8_t* to, size_t size) {
        for (size_t done = 0; done < size;) {
            ssize_t n = read(fd, to + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    };
    uint8_t header[kRawHeaderBytes];
    struct stat st;
    std::string why;
    if (fstat(fd, &st) != 0 || !readAll(header, sizeof header) ||
        std::memcmp(header, kRawMagic, sizeof kRawMagic) != 0) {
        why = "a damaged raw picture: its header is cut short";
    } else {
        uint32_t w = 0, h = 0;
        for (int k = 3; k >= 0; --k) {
            w = (w << 8) | header[8 + k];
            h = (h << 8) | header[12 + k];
        }
        const uint64_t expected = kRawHeaderBytes + uint64_t(w) * h * 3;
        if (!SizeAllowed(w, h, &why)) {
            why = "a damaged raw picture: " + why;
        } else if (uint64_t(st.st_size) != expected) {
            why = "a damaged raw picture: the file holds " + std::to_string(st.st_size) +
                  " bytes, its header (" + std::to_string(w) + " x " + std::to_string(h) +
                  ") asks for " + std::to_string(expected);
        } else if (!headerOnly) {
            RgbPicture picture;
            if (!picture.Allocate(w, h)) why = "out of memory";
            else if (!readAll(picture.Pixels(), size_t(w) * h * 3))
                why = "a damaged raw picture: its pixels are cut short";
            else *out = static_cast<RgbPicture&&>(picture);
        }
        width = w;
        height = h;
    }
    close(fd);
    if (!why.empty()) SetError(error, why);
    return why.empty();
}

} // namespace

PictureKind SniffPicture(const std::string& path)
{
    unsigned char head[8] = {0};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return kPictureUnknown;
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return kPictureJpeg;
    static const unsigned char pngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n == 8 && std::memcmp(head, pngMagic, 8) == 0) return kPicturePng;
    if (n == 8 && std::memcmp(head, kRawMagic, 8) == 0) return kPictureRaw;
    return kPictureUnknown;
}

bool ReadPictureSize(const std::string& path, uint32_t& width, uint32_t& height,
                     std::string* error)
{
    switch (SniffPicture(path)) {
    case kPictureJpeg:
        return DecodeJpeg(path, 0, 0, true, width, height, nullptr, error);
    case kPicturePng:
        return DecodePng(path, true, width, height, nullptr, error);
    case kPictureRaw:
        return ReadRaw(path, true, width, height, nullptr, error);
    default: {
        struct stat st;
        SetError(error, stat(path.c_str(), &st) != 0 ? "the file does not exist"
                                                     : "not a JPEG, PNG or raw picture");
        return false;
    }
    }
}

bool DecodePicture(const std::string& path, uint32_t minWidth, uint32_t minHeight,
                   RgbPicture& out, std::string* error)
{
    uint32_t w = 0, h = 0;
    switch (SniffPicture(path)) {
    case kPictureJpeg:
        return DecodeJpeg(path, minWidth, minHeight, false, w, h, &out, error);
    case kPicturePng:
        return DecodePng(path, false, w, h, &out, error);
    case kPictureRaw:
        return ReadRaw(path, false, w, h, &out, error);
    default: {
        struct stat st;
        SetError(error, stat(path.c_str(), &st) != 0 ? "the file does not exist"
                                                     : "not a JPEG, PNG or raw picture");
        return false;
    }
    }
}

bool ResamplePictureFloat(const RgbPicture& src, double x, double y, double w, double h,
                     uint32_t dstWidth, uint32_t dstHeight, RgbPicture& out)
{
    TapSet taps;
    if (!BuildTapSet(src, x, y, w, h, dstWidth, dstHeight, taps)) return false;
    const std::vector<uint32_t>& colFirst = taps.colFirst, &rowFirst = taps.rowFirst;
    const std::vector<Tap>& colTaps = taps.colTaps, &rowTaps = taps.rowTaps;

    // Horizontal pass over the source rows that the vertical taps use.
    uint32_t rowLo = src.Height(), rowHi = 0;
    for (const Tap& t : rowTaps) {
        rowLo = std::min(rowLo, t.index);
        rowHi = std::max(rowHi, t.index);
    }
    const uint32_t rows = rowHi - rowLo + 1;
    std::vector<float> mid(size_t(rows) * dstWidth * 3);
    const size_t srcPitch = size_t(src.Width()) * 3;
    for (uint32_t r = 0; r < rows; ++r) {
        const uint8_t* line = src.Pixels() + srcPitch * (rowLo + r);
        float* dst = &mid[size_t(r) * dstWidth * 3];
        for (uint32_t i = 0; i < dstWidth; ++i) {
            float acc[3] = {0, 0, 0};
            for (uint32_t t = colFirst[i]; t < colFirst[i + 1]; ++t) {
                const uint8_t* p = line + size_t(colTaps[t].index) * 3;
                acc[0] += p[0] * colTaps[t].weight;
                acc[1] += p[1] * colTaps[t].weight;
                acc[2] += p[2] * colTaps[t].weight;
            }
            dst[i * 3] = acc[0];
            dst[i * 3 + 1] = acc[1];
            dst[i * 3 + 2] = acc[2];
        }
    }
    if (!out.Allocate(dstWidth, dstHeight)) return false;
    for (uint32_t j = 0; j < dstHeight; ++j) {
        uint8_t* dst = out.Pixels() + size_t(j) * dstWidth * 3;
        for (uint32_t i = 0; i < dstWidth * 3; ++i) {
            float acc = 0;
            for (uint32_t t = rowFirst[j]; t < rowFirst[j + 1]; ++t)
                acc += mid[size_t(rowTaps[t].index - rowLo) * dstWidth * 3 + i] * rowTaps[t].weight;
            dst[i] = ToByte(acc);
        }
    }
    return true;
}

bool ResamplePicture(const RgbPicture& src, double x, double y, double w, double h,
                     uint32_t dstWidth, uint32_t dstHeight, RgbPicture& out)
{
    TapSet taps;
    if (!BuildTapSet(src, x, y, w, h, dstWidth, dstHeight, taps)) return false;
    const std::vector<uint32_t>& colFirst = taps.colFirst, &rowFirst = taps.rowFirst;
    const std::vector<Tap>& colTaps = taps.colTaps, &rowTaps = taps.rowTaps;
    std::vector<uint32_t> colWeights, rowWeights;
    FixedWeights(colTaps, colWeights);
    FixedWeights(rowTaps, rowWeights);

    // With very many taps the bound leaves so many sums open that the float pass is cheaper.
    const uint64_t n = MostTaps(colFirst), m = MostTaps(rowFirst), margin = RoundingMargin(n, m);
    const uint64_t one = uint64_t(1) << (2 * kWeightBits), half = one >> 1;
    if (2.0 * double(margin) / double(one) * double(n * m) > double(n + m))
        return ResamplePictureFloat(src, x, y, w, h, dstWidth, dstHeight, out);

    // The integer sums are exact, so their order does not matter: first down the rows (long
    // runs of bytes, which the compiler vectorises), then along them.
    uint32_t colLo = src.Width(), colHi = 0;
    for (const Tap& t : colTaps) {
        colLo = std::min(colLo, t.index);
        colHi = std::max(colHi, t.index);
    }
    const size_t span = size_t(colHi - colLo + 1) * 3;
    std::vector<uint32_t> colOffsets(colTaps.size());
    for (size_t t = 0; t < colTaps.size(); ++t) colOffsets[t] = (colTaps[t].index - colLo) * 3;
    const size_t srcPitch = size_t(src.Width()) * 3;
    if (!out.Allocate(dstWidth, dstHeight)) return false;
    std::vector<uint32_t> column(span);
    std::vector<uint16_t> inner(span);
    for (uint32_t j = 0; j < dstHeight; ++j) {
        // 255 x (2^24 + 1.5 taps), the most a sum of rounded weights reaches, stays below 2^32
        // for up to 40000 taps (a side is at most 16384 pixels).
        uint32_t* __restrict acc = column.data();
        const uint32_t a = rowFirst[j], b = rowFirst[j + 1];
        auto lineOf = [&](uint32_t t) {
            return src.Pixels() + srcPitch * rowTaps[t].index + size_t(colLo) * 3;
        };
        // Mostly the rows are neighbours and the inner ones have the same weight: those are
        // added first (16 bits hold 257 rows) and multiplied once.
        bool even = b - a >= 3 && b - a - 2 <= 257;
        for (uint32_t t = a + 1; even && t < b; ++t)
            even = rowTaps[t].index == rowTaps[t - 1].index + 1 &&
                   (t + 1 == b || rowWeights[t] == rowWeights[a + 1]);
        if (even) {
            uint16_t* __restrict sum = inner.data();
            const uint8_t* __restrict line = lineOf(a + 1);
            for (size_t k = 0; k < span; ++k) sum[k] = line[k];
            for (uint32_t t = a + 2; t + 1 < b; ++t) {
                line = lineOf(t);
                for (size_t k = 0; k < span; ++k) sum[k] = uint16_t(sum[k] + line[k]);
            }
            const uint8_t* __restrict first = lineOf(a);
            const uint8_t* __restrict last = lineOf(b - 1);
            const uint32_t wa = rowWeights[a], wi = rowWeights[a + 1], wb = rowWeights[b - 1];
            for (size_t k = 0; k < span; ++k) acc[k] = first[k] * wa + sum[k] * wi + last[k] * wb;
        } else {
            std::fill(column.begin(), column.end(), 0u);
            for (uint32_t t = a; t < b; ++t) {
                const uint8_t* __restrict line = lineOf(t);
                const uint32_t wt = rowWeights[t];
                // Blocks of a fixed length, which the compiler's cheapest vectorising takes.
                size_t k = 0;
                for (; k + 16 <= span; k += 16)
                    for (size_t q = 0; q < 16; ++q) acc[k + q] += line[k + q] * wt;
                for (; k < span; ++k) acc[k] += line[k] * wt;
            }
        }
        // Along the row in 64 bits, 48 fractional bits. A sum that lies within the margin of
        // a rounding boundary is taken again with the float resampler's own operations.
        uint8_t* dst = out.Pixels() + size_t(j) * dstWidth * 3;
        for (uint32_t i = 0; i < dstWidth; ++i) {
            uint64_t s0 = half, s1 = half, s2 = half;
            for (uint32_t t = colFirst[i]; t < colFirst[i + 1]; ++t) {
                const uint32_t* p = acc + colOffsets[t];
                const uint64_t wt = colWeights[t];
                s0 += p[0] * wt;
                s1 += p[1] * wt;
                s2 += p[2] * wt;
            }
            uint8_t* d = dst + size_t(i) * 3;
            if (Decided(s0, margin) && Decided(s1, margin) && Decided(s2, margin)) {
                d[0] = ByteOf(s0);
                d[1] = ByteOf(s1);
                d[2] = ByteOf(s2);
            } else {
                const uint64_t sums[3] = {s0, s1, s2};
                for (unsigned c = 0; c < 3; ++c)
                    d[c] = Decided(sums[c], margin)
                               ? ByteOf(sums[c])
                               : FloatValue(src, colFirst, colTaps, rowFirst, rowTaps, i, j, c);
            }
        }
    }
    return true;
}

bool CropToFill(const RgbPicture& src, uint32_t width, uint32_t height, RgbPicture& out,
                Resampler resample)
{
    if (src.Empty() || width == 0 || height == 0) return false;
    double scale = std::max(double(width) / src.Width(), double(height) / src.Height());
    double cw = width / scale, ch = height / scale;
    return resample(src, (src.Width() - cw) / 2, (src.Height() - ch) / 2, cw, ch, width, height,
                    out);
}

bool FitInside(const RgbPicture& src, uint32_t maxWidth, uint32_t maxHeight, RgbPicture& out,
               Resampler resample)
{
    if (src.Empty() || maxWidth == 0 || maxHeight == 0) return false;
    if (src.Width() <= maxWidth && src.Height() <= maxHeight) {
        if (!out.Allocate(src.Width(), src.Height())) return false;
        std::memcpy(out.Pixels(), src.Pixels(), size_t(src.Width()) * src.Height() * 3);
        return true;
    }
    double scale = std::min(double(maxWidth) / src.Width(), double(maxHeight) / src.Height());
    uint32_t w = uint32_t(std::lround(src.Width() * scale));
    uint32_t h = uint32_t(std::lround(src.Height() * scale));
    w = std::min(std::max(w, 1u), maxWidth);
    h = std::min(std::max(h, 1u), maxHeight);
    return resample(src, 0, 0, src.Width(), src.Height(), w, h, out);
}

namespace {

// Encodes the picture as a baseline JPEG into a malloc block (*data, *size).
bool EncodeJpeg(const RgbPicture& picture, int quality, unsigned char** data, unsigned long* size,
                std::string* error)
{
    if (picture.Empty()) {
        SetError(error, "nothing to write");
        return false;
    }
    jpeg_compress_struct info;
    std::memset(&info, 0, sizeof info);
    JpegJob job;
    std::memset(job.message, 0, sizeof job.message);
    job.file = nullptr;
    job.pixels = nullptr;
    job.encoded = nullptr;
    job.encodedSize = 0;
    info.err = jpeg_std_error(&job.manager);
    job.manager.error_exit = JpegFail;
    if (setjmp(job.jump)) {
        jpeg_destroy_compress(&info);
        std::free(job.encoded);
        SetError(error, std::string("cannot encode the picture: ") + job.message);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &job.encoded, &job.encodedSize);
    info.image_width = picture.Width();
    info.image_height = picture.Height();
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t pitch = size_t(picture.Width()) * 3;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(picture.Pixels()) + pitch * info.next_scanline;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    *data = job.encoded;
    *size = job.encodedSize;
    return true;
}

// Writes the bytes beside the target under a hidden temporary name, then renames them into
// place, so that a reader sees either no file or a complete one.
bool WriteWhole(const std::string& path, const std::vector<const void*>& parts,
                const std::vector<size_t>& sizes, std::string* error)
{
    static std::atomic<unsigned> counter{0};
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = dir + "." + name + ".tmp" + std::to_string(getpid()) + "." +
                       std::to_string(counter++);
    bool ok = false;
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ok = true;
        for (size_t k = 0; ok && k < parts.size(); ++k) {
            const uint8_t* bytes = static_cast<const uint8_t*>(parts[k]);
            for (size_t done = 0; ok && done < sizes[k];) {
                ssize_t n = write(fd, bytes + done, sizes[k] - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) ok = false;
                else done += static_cast<size_t>(n);
            }
        }
        ok = close(fd) == 0 && ok;
        ok = ok && rename(temp.c_str(), path.c_str()) == 0;
        if (!ok) unlink(temp.c_str());
    }
    if (!ok) SetError(error, std::string("cannot write ") + path + ": " + std::strerror(errno));
    return ok;
}

} // namespace

bool WriteJpeg(const std::string& path, const RgbPicture& picture, int quality,
               std::string* error)
{
    unsigned char* data = nullptr;
    unsigned long size = 0;
    if (!EncodeJpeg(picture, quality, &data, &size, error)) return false;
    bool ok = WriteWhole(path, {data}, {size_t(size)}, error);
    std::free(data);
    return ok;
}

bool JpegRoundTrip(const RgbPicture& picture, int quality, RgbPicture& out, std::string* error)
{
    unsigned char* data = nullptr;
    unsigned long size = 0;
    if (!EncodeJpeg(picture, quality, &data, &size, error)) return false;
    uint32_t w = 0, h = 0;
    bool ok = DecodeJpeg("", 0, 0, false, w, h, &out, error, data, size);
    std::free(data);
    return ok;
}

bool WriteRawPicture(const std::string& path, const RgbPicture& picture, std::string* error)
{
    if (picture.Empty()) {
        SetError(error, "nothing to write");
        return false;
    }
    uint8_t header[kRawHeaderBytes];
    std::memcpy(header, kRawMagic, sizeof kRawMagic);
    for (int k = 0; k < 4; ++k) {
        header[8 + k] = uint8_t(picture.Width() >> (8 * k));
        header[12 + k] = uint8_t(picture.Height() >> (8 * k));
    }
    return WriteWhole(path, {header, picture.Pixels()},
                      {sizeof header, size_t(picture.Width()) * picture.Height() * 3}, error);
}

} // namespace host

CImageIO::CImageIO() {}
CImageIO::~CImageIO() {}

bool CImageIO::Load(const Glib::ustring& path, Tovrel::Ondra::tVideoSurf& surf)
{
    return Load(path, surf, 0, 0);
}

bool CImageIO::Load(const Glib::ustring& path, Tovrel::Ondra::tVideoSurf& surf, int minWidth,
                    int minHeight)
{
    host::RgbPicture picture;
    std::string error;
    const uint32_t needWidth = minWidth > 0 ? uint32_t(minWidth) : 0;
    const uint32_t needHeight = minHeight > 0 ? uint32_t(minHeight) : 0;
    if (!host::DecodePicture(path.raw(), needWidth, needHeight, picture, &error)) {
        std::fprintf(stderr, "[ImageIO] cannot load \"%s\": %s\n", path.c_str(), error.c_str());
        return false;
    }
    surf.width = picture.Width();
    surf.height = picture.Height();
    surf.pitch = picture.Width() * 3;
    surf.format = Tovrel::Ondra::kPixelFormatRGB888;
    surf.buffer = picture.Release();
    return true;
}

bool CImageIO::GetInfo(const Glib::ustring& path, Tovrel::Ondra::tVideoSurf& surf)
{
    uint32_t w = 0, h = 0;
    std::string error;
    if (!host::ReadPictureSize(path.raw(), w, h, &error)) {
        std::fprintf(stderr, "[ImageIO] cannot read \"%s\": %s\n", path.c_str(), error.c_str());
        return false;
    }
    surf.width = w;
    surf.height = h;
    surf.pitch = w * 3;
    surf.format = Tovrel::Ondra::kPixelFormatRGB888;
    surf.buffer = nullptr;
    return true;
}
