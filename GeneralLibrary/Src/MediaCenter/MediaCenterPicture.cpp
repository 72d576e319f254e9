// The media store's pixel work: the bilinear scaler that the photo and story viewers show every
// picture through, the rotator, the B-spline weight, and the loading, release and writing of the
// records' thumbnails, covers and pictures.
//
// The scaler's results are fixed to the byte: weights in single precision, summed in a fixed
// order. This unit is therefore built without fused multiply-adds (MediaCenter.cmake).
#include "MediaCenter/MediaCenter.h"
#include "Base/MemPool.h"

#include <BaseUtils.h>

#include <cstdio>
#include <cstring>

// Moves pictures between JPEG files, resource records and plain pixel buffers. ExtractThumb and
// ExtractMedia decode into a record only while its buffer pointer is null, so that pointer doubles
// as the loaded flag, and ReturnThumb and ReturnMedia free the block and null the pointer to allow
// the next decode. ScaleBuffer hands out a new pool block, which ExtractThumb leaves in the record
// and the two Store methods encode and free themselves. RotateBuf and KernelBSpline allocate
// nothing and touch no record.
typedef MediaCenter::uint8 uint8;

namespace {

const char* const kMediaCenterPath = "GeneralLibrary/Src/MediaCenter/MediaCenter";

// The format argument of the scaler that means 4-byte RGBA pixels; every other value is RGB.
const int kFormatRGBA = 2;
const int kFormatRGB = 1;

// Thumbnails are square and the aspect ratio is not kept: a 320 x 240 picture shrinks by 4 across
// and by 3 down.
const int kThumbSize = 80;
const int kCoverWidth = 320;
const int kCoverHeight = 240;

// The check is a macro so that the reported line and function are those of the failing check. It
// is an expression rather than an if statement, so it can stand as an unbraced branch before an
// else, as StoreCoverToDisk uses it.
#define PICTURE_ASSERT(cond, text) \
    ((cond) ? (void)0 : BaseUtils::Assert((text), kMediaCenterPath, __LINE__, __PRETTY_FUNCTION__))

// Takes the pointer by reference so that the record's own field becomes null. A second release
// then does nothing, and the next extraction sees that it must decode again. The buffer must be a
// pool block.
void FreeBuffer(uint8*& buffer)
{
    if (buffer) {
        MemPoolFree(buffer, __FILE__, __LINE__);
        buffer = nullptr;
    }
}

} // namespace

// The result is always a new pool block, even when the size does not change; the caller owns it
// and releases it with MemPoolFree. The source is only read, and both pictures are packed rows
// without padding.
MediaCenter::uint8* MediaCenter::ScaleBuffer(int newWidth, int newHeight, int format, int oldWidth,
                                             int oldHeight, uint8* src)
{
    PICTURE_ASSERT(newWidth != 0 && newHeight != 0 && oldWidth != 0 && oldHeight != 0,
                   "newWidth != 0 && newHeight != 0 && oldWidth != 0 && oldHeight != 0");
    const int b = format == kFormatRGBA ? 4 : 3;
    // The sides are widened before they are multiplied, so the product is not formed in int.
    const std::size_t bytes = static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight) * b;
    uint8* dst = reinterpret_cast<uint8*>(MemPoolMalloc(bytes, __FILE__, __LINE__));
    // Equal sizes are copied, not sampled. Besides the saved work this keeps RGBA exact, because
    // the loop below would still combine each alpha with those of its right and lower neighbours.
    if (newWidth == oldWidth && newHeight == oldHeight) {
        memcpy(dst, src, bytes);
        return dst;
    }

    // The source step per destination pixel: the reciprocal of the size ratio, as the
    // reference results were made.
    const float rx = 1.0f / (static_cast<float>(newWidth) / static_cast<float>(oldWidth));
    const float ry = 1.0f / (static_cast<float>(newHeight) / static_cast<float>(oldHeight));
    const std::size_t srcStride = static_cast<std::size_t>(oldWidth) * b;
    uint8* out = dst;
    for (int i = 0; i < newHeight; ++i) {
        // Sampling starts at the first row with no half-pixel offset. Shrinking 240 rows to 80
        // gives a step of 3 and reads rows 0, 3, 6 up to 237, each with a fraction of 0, so the
        // rows between them do not contribute to the colours.
        const float y = static_cast<float>(i) * ry;
        const int y0 = static_cast<int>(y);
        const float fy = y - static_cast<float>(y0);
        int upper = y0 > 0 ? y0 : 0;
        // Never beyond the source, even if rounding carried the step past its last row.
        if (upper > oldHeight - 1)
            upper = oldHeight - 1;
        // The last source row is its own lower neighbour. Enlarging two rows to four puts y at 0,
        // 0.5, 1 and 1.5; the last blends row 1 with itself instead of reading past the source.
        const int lower = upper + 1 < oldHeight ? upper + 1 : oldHeight - 1;
        const uint8* upperRow = src + static_cast<std::size_t>(upper) * srcStride;
        const uint8* lowerRow = src + static_cast<std::size_t>(lower) * srcStride;
        for (int j = 0; j < newWidth; ++j) {
            const float x = static_cast<float>(j) * rx;
            const int x0 = static_cast<int>(x);
            const float fx = x - static_cast<float>(x0);
            int left = x0 > 0 ? x0 : 0;
            if (left > oldWidth - 1)
                left = oldWidth - 1;
            const int right = left + 1 < oldWidth ? left + 1 : oldWidth - 1;
            // The four weights add up to 1 apart from rounding. With fx = 0.25 and fy = 0.5 they
            // are 0.375 for each left pixel and 0.125 for each right one.
            const float wUL = (1.0f - fx) * (1.0f - fy);
            const float wUR = fx * (1.0f - fy);
            const float wLL = (1.0f - fx) * fy;
            const float wLR = fx * fy;
            const uint8* ul = upperRow + static_cast<std::size_t>(left) * b;
            const uint8* ur = upperRow + static_cast<std::size_t>(right) * b;
            const uint8* ll = lowerRow + static_cast<std::size_t>(left) * b;
            const uint8* lr = lowerRow + static_cast<std::size_t>(right) * b;
            for (int k = 0; k < b; ++k) {
                // k reaches 3 only with four-byte pixels. The weights play no part in alpha: 255
                // beside 0 gives 0 even where the sample falls exactly on the 255.
                if (k == 3) {
                    // Alpha: a pixel is only as opaque as its least opaque neighbour allows.
                    out[k] = static_cast<uint8>(ul[3] & ur[3] & ll[3] & lr[3]);
                } else {
                    // Keep the order of these terms. Float addition is not associative, and a
                    // difference in the last bit can move the sum across a whole number and so
                    // change the stored byte.
                    const float v = static_cast<float>(ur[k]) * wUR + static_cast<float>(ul[k]) * wUL +
                                    static_cast<float>(ll[k]) * wLL + static_cast<float>(lr[k]) * wLR;
                    // The fraction is cut off, not rounded: midway between 10 and 13 the sum is
                    // 11.5 and 11 is stored.
                    out[k] = static_cast<uint8>(static_cast<unsigned>(v));
                }
            }
            out += b;
        }
    }
    return dst;
}

// The caller provides dst with room for width * height pixels. It must not overlap src, since
// pixels are written to places whose own source pixel may not have been read yet. The input sizes
// are copies, so the same variables may be passed for the output sizes.
void MediaCenter::RotateBuf(uint8* dst, uint8* src, int& outWidth, int& outHeight, int width,
                            int height, int angle, int bytesPerPixel)
{
    PICTURE_ASSERT(dst && src, "dst && src");
    // Any value other than 4 is treated as three bytes a pixel.
    const std::size_t b = bytesPerPixel == 4 ? 4 : 3;
    switch (angle) {
    // A quarter turn counter-clockwise. The turned rows are `height` pixels long, hence the factor
    // in the destination index: in a 3 x 2 picture the top left pixel goes to index (3 - 1 - 0) *
    // 2 + 0 = 4, the bottom left.
    case -90:
    case 270:
        // (x, y) goes to column y, row width - 1 - x.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                memcpy(dst + (static_cast<std::size_t>(width - 1 - x) * height + y) * b,
                       src + (static_cast<std::size_t>(y) * width + x) * b, b);
        outWidth = height;
        outHeight = width;
        break;
    // A half turn keeps the sides; the first pixel of a 3 x 2 picture lands at index 1 * 3 + 2 =
    // 5, the last.
    case 180:
    case -180:
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                memcpy(dst + (static_cast<std::size_t>(height - 1 - y) * width + (width - 1 - x)) * b,
                       src + (static_cast<std::size_t>(y) * width + x) * b, b);
        outWidth = width;
        outHeight = height;
        break;
    // A quarter turn clockwise: the top left pixel of a 3 x 2 picture goes to index 0 * 2 + 1 = 1,
    // the top right of the turned one.
    case 90:
    case -270:
        // (x, y) goes to column height - 1 - y, row x.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                memcpy(dst + (static_cast<std::size_t>(x) * height + (height - 1 - y)) * b,
                       src + (static_cast<std::size_t>(y) * width + x) * b, b);
        outWidth = height;
        outHeight = width;
        break;
    // An angle of 0 ends here too; this branch writes neither pixels nor output sizes.
    default:
        PICTURE_ASSERT(false, "0");
    }
}

// The cubic B-spline as a sum of truncated cubes, nonzero only between -2 and 2. At 0 it gives (8
// - 4) / 6, about 0.667, and at 1 it gives (27 - 32 + 6) / 6, about 0.167.
float MediaCenter::KernelBSpline(float x)
{
    // The sum has no term to cancel the cubes beyond 2, so this exit is needed: at 3 the formula
    // would give (125 - 256 + 162 - 32) / 6, about -0.167.
    if (x > 2.0f)
        return 0.0f;
    auto p = [](float t) { return t > 0.0f ? t * t * t : 0.0f; };
    return (p(x + 2.0f) - 4.0f * p(x + 1.0f) + 6.0f * p(x) - 4.0f * p(x - 1.0f)) * 0.16666667f;
}

// Returns the record it was given whether or not a thumbnail was obtained, so callers must test
// mThumbData.
ResInfo* MediaCenter::ExtractThumb(ResInfo* InResInfo)
{
    PICTURE_ASSERT(InResInfo, "InResInfo");
    PICTURE_ASSERT(InResInfo->mResType > eRT_Invalid && InResInfo->mResType < eRT_Num,
                   "InResInfo->mResType > eRT_Invalid && InResInfo->mResType < eRT_Num");
    ResInfo& r = *InResInfo;
    if (r.mThumbData)
        return InResInfo;
    // Story and specific-folder photo records do not use this path; their mName is taken as the
    // path itself.
    const std::string path = mResFolder[r.mResType] + r.mName;

    switch (r.mResType) {
    case eRT_Photo:
    case eRT_Video:
    case eRT_Art:
    case eRT_UnSharePhoto: {
        std::string thumb = GetThumbImageName(path);
        if (thumb.empty())
            printf("[MediaCenter][ExtractThumb] %s has no thumbnail name.\n", path.c_str());
        else
            ExtractJpgToRGB8(thumb, r.mThumbData, r.mThumbWidth, r.mThumbHeight, 1);
        break;
    }
    case eRT_ScrapBook: {
        // The decoder writes the sizes only on success, so these values remain when the page
        // thumbnail cannot be read and are replaced when it can.
        r.mThumbWidth = 90;
        r.mThumbHeight = 160;
        std::string page = r.mName + "Page1_thumb.jpg";
        ExtractJpgToRGB8(page, r.mThumbData, r.mThumbWidth, r.mThumbHeight, 1);
        break;
    }
    case eRT_SpecificFolderPhoto: {
        // The full picture stays loaded with the thumbnail; one that is still loaded is used
        // as it is rather than decoded over.
        if (!r.mMediaData) {
            std::string picture = r.mName;
            ExtractJpgToRGB8(picture, r.mMediaData, r.mMediaWidth, r.mMediaHeight, 1);
        }
        if (r.mMediaData) {
            // Only these two sizes set the view mode; any other size leaves it as it was.
            if (r.mMediaWidth == 320 && r.mMediaHeight == 240)
                r.mViewMode = 0;
            else if (r.mMediaWidth == 240 && r.mMediaHeight == 320)
                r.mViewMode = 1;
            // The record now holds two separate blocks: ReturnThumb frees this one, and the full
            // picture stays until ReturnMedia.
            r.mThumbData = ScaleBuffer(kThumbSize, kThumbSize, kFormatRGB, r.mMediaWidth,
                                       r.mMediaHeight, r.mMediaData);
            r.mThumbWidth = kThumbSize;
            r.mThumbHeight = kThumbSize;
        }
        break;
    }
    default:
        // Audio and the specific-folder art and audio have no thumbnail.
        break;
    }
    return InResInfo;
}

// A null result means id -1, no such record, or a type without a picture. A failed decode still
// returns the record, with mMediaData null.
ResInfo* MediaCenter::ExtractMedia(EResType type, int id)
{
    PICTURE_ASSERT(type > eRT_Invalid && type < eRT_Num, "type > eRT_Invalid && type < eRT_Num");
    if (id == -1)
        return nullptr;
    ResInfo* record = GetResInfo(type, static_cast<ResID>(id), true);
    if (!record)
        return nullptr;
    ResInfo& r = *record;

    // Each picture is decoded only while the record holds none; the message says whether the
    // record has its picture afterwards.
    switch (type) {
    case eRT_Photo:
    case eRT_UnSharePhoto:
        if (!r.mMediaData) {
            // Photos recorded at twice the screen size are decoded at half size.
            const bool doubleSize = (r.mImgWidth == 640 && r.mImgHeight == 480) ||
                                    (r.mImgWidth == 960 && r.mImgHeight == 544);
            std::string path = mResFolder[type] + r.mName;
            // The halving happens inside the decoder, so the full-size pixels never take pool
            // space: 640 x 480 comes out as 320 x 240, 230400 bytes instead of 921600. mMediaWidth
            // and mMediaHeight receive the reduced size.
            ExtractJpgToRGB8(path, r.mMediaData, r.mMediaWidth, r.mMediaHeight, doubleSize ? 2 : 1);
        }
        printf(r.mMediaData ? "[MediaCenter][ExtractMedia] Extract Photo Res %s success.\n"
                            : "[MediaCenter][ExtractMedia] Extract Photo Res %s failed.\n",
               r.mName.c_str());
        return record;
    case eRT_SpecificFolderPhoto:
        if (!r.mMediaData) {
            std::string path = r.mName;
            ExtractJpgToRGB8(path, r.mMediaData, r.mMediaWidth, r.mMediaHeight, 1);
        }
        printf(r.mMediaData ? "[MediaCenter][ExtractMedia] Extract Specific Photo Res %s success.\n"
                            : "[MediaCenter][ExtractMedia] Extract Specific Photo Res %s failed.\n",
               r.mName.c_str());
        return record;
    case eRT_Art:
    case eRT_SpecificFolderArt:
        if (!r.mMediaData) {
            std::string path = mResFolder[type] + r.mName;
            ExtractJpgToRGB8(path, r.mMediaData, r.mMediaWidth, r.mMediaHeight, 1);
        }
        printf(r.mMediaData ? "[MediaCenter][ExtractMedia] Extract Atr Res %s success.\n"
                            : "[MediaCenter][ExtractMedia] Extract Atr Res %s failed.\n",
               r.mName.c_str());
        return record;
    case eRT_ScrapBook: {
        // Built outside the test because the message below prints it even when nothing is decoded.
        // No separator is added, so mName must already end with one if it names a folder.
        std::string path = r.mName + "Page1.jpg";
        if (!r.mMediaData)
            ExtractJpgToRGB8(path, r.mMediaData, r.mMediaWidth, r.mMediaHeight, 1);
        printf(r.mMediaData ? "[MediaCenter][ExtractMedia] Extract Story Res %s success.\n"
                            : "[MediaCenter][ExtractMedia] Extract Story Res %s failed.\n",
               path.c_str());
        return record;
    }
    default:
        // Audio and video have no picture of their own.
        return nullptr;
    }
}

void MediaCenter::ReturnThumb(ResInfo* InResInfo)
{
    PICTURE_ASSERT(InResInfo, "InResInfo");
    FreeBuffer(InResInfo->mThumbData);
    InResInfo->mThumbWidth = 0;
    InResInfo->mThumbHeight = 0;
}

// The same release for callers that hold only an id; -1 and unknown ids are ignored.
void MediaCenter::ReturnThumb(EResType type, int id)
{
    PICTURE_ASSERT(type > eRT_Invalid && type < eRT_Num, "type > eRT_Invalid && type < eRT_Num");
    if (id == -1)
        return;
    ResInfo* record = GetResInfo(type, static_cast<ResID>(id), true);
    if (!record)
        return;
    FreeBuffer(record->mThumbData);
    record->mThumbWidth = 0;
    record->mThumbHeight = 0;
}

// Leaves mMediaWidth and mMediaHeight as they were, so only mMediaData tells whether a picture is
// loaded.
void MediaCenter::ReturnMedia(EResType type, int id)
{
    if (id == -1)
        return;
    ResInfo* record = GetResInfo(type, static_cast<ResID>(id), true);
    if (!record)
        return;
    // The record's own type decides here, not the argument; the cases are the types for which
    // ExtractMedia decodes a picture.
    switch (record->mResType) {
    case eRT_Photo:
    case eRT_Art:
    case eRT_ScrapBook:
    case eRT_UnSharePhoto:
    case eRT_SpecificFolderPhoto:
    case eRT_SpecificFolderArt:
        FreeBuffer(record->mMediaData);
        break;
    default:
        break;
    }
}

// Expects three-byte RGB pixels, which remain the caller's. Only the file is written: a thumbnail
// already loaded in the record stays until it is returned and extracted again.
bool MediaCenter::StoreThumbToDisk(ResInfo* inResInfo, uint8* buf, int width, int height)
{
    PICTURE_ASSERT(buf, "buf");
    PICTURE_ASSERT(inResInfo, "inResInfo");
    PICTURE_ASSERT(inResInfo->mResType == eRT_Photo || inResInfo->mResType == eRT_Art ||
                       inResInfo->mResType == eRT_UnSharePhoto ||
                       inResInfo->mResType == eRT_ScrapBook || inResInfo->mResType == eRT_Video ||
                       inResInfo->mResType == eRT_SpecificFolderArt,
                   "inResInfo->mResType == eRT_Photo || inResInfo->mResType == eRT_Art || "
                   "inResInfo->mResType == eRT_UnSharePhoto || inResInfo->mResType == eRT_ScrapBook "
                   "|| inResInfo->mResType == eRT_Video || inResInfo->mResType == eRT_SpecificFolderArt");
    std::string path = GetThumbImageName(mResFolder[inResInfo->mResType] + inResInfo->mName);
    // Tested before scaling, so this exit has no pool block to release.
    if (path.empty()) {
        printf("[MediaCenter][StoreThumbToDisk] %s has no thumbnail name.\n",
               inResInfo->mName.c_str());
        return false;
    }
    uint8* scaled = ScaleBuffer(kThumbSize, kThumbSize, kFormatRGB, width, height, buf);
    const bool written = GenerateJpgFromRGB8(path, scaled, kThumbSize, kThumbSize, 1.0f) != 0;
    // Released whether or not the file was written, as the encoder does not keep the pixels.
    MemPoolFree(scaled, __FILE__, __LINE__);
    return written;
}

// Reports no result to the caller; a failed encode or write shows only in the printed output.
void MediaCenter::StoreCoverToDisk(ResInfo* inResInfo, uint8* buf, int width, int height)
{
    PICTURE_ASSERT(buf, "buf");
    PICTURE_ASSERT(inResInfo, "inResInfo");
    PICTURE_ASSERT(inResInfo->mResType == eRT_Video, "inResInfo->mResType == eRT_Video");
    std::string path = GetCoverPhotoName(mResFolder[eRT_Video] + inResInfo->mName);
    // Covers are made from landscape frames only.
    const bool landscape = (width == 320 && height == 240) || (width == 640 && height == 480);
    const bool portrait = (width == 240 && height == 320) || (width == 480 && height == 640);
    // Both branches fail the check, but the differing texts tell a portrait frame from an
    // unsupported size in the report.
    if (portrait)
        PICTURE_ASSERT(false, "(0)");
    else if (!landscape)
        PICTURE_ASSERT(false, "0");
    if (path.empty()) {
        printf("[MediaCenter][StoreCoverToDisk] %s has no cover name.\n", inResInfo->mName.c_str());
        return;
    }
    // A 320 x 240 frame is copied as it is. For 640 x 480 the step is exactly 2, so every second
    // pixel of every second row is taken without blending.
    uint8* scaled = ScaleBuffer(kCoverWidth, kCoverHeight, kFormatRGB, width, height, buf);
    GenerateJpgFromRGB8(path, scaled, kCoverWidth, kCoverHeight, 1.0f);
    MemPoolFree(scaled, __FILE__, __LINE__);
}
