// The row kernels against the blend rules written with the colour-blend table (or plain
// division where the rule divides a sum), over every alpha pair and every channel value. The
// rows are cut into runs of many lengths so the wide vectors, the four-pixel vectors and the
// pixel-by-pixel tail all take part, and the strided (rotated) form is checked the same way.
#include "Canvas/CanvasBlit.h"
#include "CanvasTestSupport.h"

#include <functional>

namespace {

// Run lengths that cover full vectors of every width, the four-pixel step and the tail.
const int kRuns[] = {1, 3, 4, 7, 16, 67, 5, 64, 99, 2, 33, 128, 9};

// Calls fn(first, count) over [0, n) in runs of the lengths above.
void InRuns(int n, const std::function<void(int, int)>& fn)
{
    int at = 0;
    for (size_t r = 0; at < n; r = (r + 1) % (sizeof kRuns / sizeof kRuns[0])) {
        const int count = std::min(kRuns[r], n - at);
        fn(at, count);
        at += count;
    }
}

// 256 x 256 pixels per block: pixel (i, j) has source alpha / coverage from the block, the
// destination alpha j and channel values i (and two derived ones).
const int kBlock = 256 * 256;

void MakeBlock(std::vector<uint8_t>& src, std::vector<uint8_t>& dst, unsigned srcAlpha)
{
    src.resize(kBlock * 4);
    dst.resize(kBlock * 4);
    for (int j = 0; j < 256; ++j)
        for (int i = 0; i < 256; ++i) {
            uint8_t* s = &src[(j * 256 + i) * 4];
            uint8_t* d = &dst[(j * 256 + i) * 4];
            s[0] = static_cast<uint8_t>(i);
            s[1] = static_cast<uint8_t>(255 - i);
            s[2] = static_cast<uint8_t>(i * 7 + j);
            s[3] = static_cast<uint8_t>(srcAlpha);
            d[0] = static_cast<uint8_t>(255 - i);
            d[1] = static_cast<uint8_t>(i * 13 + j);
            d[2] = static_cast<uint8_t>(i);
            d[3] = static_cast<uint8_t>(j);
        }
}

// The device layers' blend through the table (source R, G, B, A onto B, G, R, A).
void ModelDevice(uint8_t* d, const uint8_t* q, unsigned s)
{
    if (s == 0)
        return;
    const unsigned k = T(d[3], 255 - s);
    const uint8_t out[4] = {static_cast<uint8_t>(T(s, q[2]) + T(d[0], k)),
                            static_cast<uint8_t>(T(s, q[1]) + T(d[1], k)),
                            static_cast<uint8_t>(T(s, q[0]) + T(d[2], k)),
                            static_cast<uint8_t>(k + s)};
    std::copy(out, out + 4, d);
}

// The software layer's blend: the weighted sum divided by 255.
void ModelSoft(uint8_t* d, const uint8_t* q, unsigned a)
{
    if (a == 0)
        return;
    const unsigned ap = T(255 - a, d[3]);
    for (int c = 0; c < 3; ++c)
        d[c] = static_cast<uint8_t>((a * q[c] + d[c] * ap) / 255);
    d[3] = static_cast<uint8_t>(a + ap);
}

void ModelFill(uint8_t* d, const unsigned c[3], unsigned a)
{
    const unsigned ap = T(255 - a, d[3]);
    for (int i = 0; i < 3; ++i)
        d[i] = static_cast<uint8_t>((d[i] * ap + c[i] * a) / 255);
    d[3] = static_cast<uint8_t>(a + ap);
}

// Runs a kernel over the block both contiguously and with the rows laid out backwards (step
// -1, the path of the rotated layers), and checks both against the model; for the device blend
// also as one upright picture (the block's rows, 61 of its pixels wide, 3 pixels in).
template <class Kernel, class Model>
void CheckBlock(const std::vector<uint8_t>& src, const std::vector<uint8_t>& dst, Kernel kernel,
                Model model, const char* what, unsigned factor, int deviceForm = -1)
{
    std::vector<uint8_t> expect = dst;
    for (int p = 0; p < kBlock; ++p)
        model(&expect[p * 4], &src[p * 4]);

    if (deviceForm >= 0) {
        std::vector<uint8_t> rect = dst, rectExpect = dst;
        for (int row = 0; row < 256; ++row)
            std::copy(&expect[(row * 256 + 3) * 4], &expect[(row * 256 + 64) * 4],
                      &rectExpect[(row * 256 + 3) * 4]);
        CanvasBlit::RectBlendDevice(&rect[3 * 4], 256 * 4, &src[3 * 4], 256 * 4, 256, 61, factor,
                                    deviceForm == 2);
        ASSERT_EQ(rect, rectExpect) << what << " picture, factor " << factor;
    }

    std::vector<uint8_t> got = dst;
    InRuns(kBlock, [&](int at, int n) { kernel(&got[at * 4], 1, &src[at * 4], n); });
    ASSERT_EQ(got, expect) << what << " contiguous, factor " << factor;

    // Backwards: logical pixel p lives at buffer pixel kBlock - 1 - p.
    std::vector<uint8_t> back(dst.size()), backExpect(dst.size());
    for (int p = 0; p < kBlock; ++p) {
        std::copy(&dst[p * 4], &dst[p * 4] + 4, &back[(kBlock - 1 - p) * 4]);
        std::copy(&expect[p * 4], &expect[p * 4] + 4, &backExpect[(kBlock - 1 - p) * 4]);
    }
    InRuns(kBlock, [&](int at, int n) {
        kernel(&back[(kBlock - 1 - at) * 4], -1, &src[at * 4], n);
    });
    ASSERT_EQ(back, backExpect) << what << " backwards, factor " << factor;
}

} // namespace

class BlendKernel : public PoolTest {};

TEST_F(BlendKernel, DeviceBlendWithFullLayerAlphaEqualsTheTableForEveryAlphaPair)
{
    std::vector<uint8_t> src, dst;
    for (unsigned sA = 0; sA < 256; ++sA) {
        MakeBlock(src, dst, sA);
        // The strided form always takes the general short form; with u = 255 it must agree.
        CheckBlock(src, dst,
                   [](uint8_t* d, std::ptrdiff_t step, const uint8_t* s, int n) {
                       CanvasBlit::RowBlendDevice(d, step, s, n, 255, false);
                   },
                   [](uint8_t* d, const uint8_t* q) { ModelDevice(d, q, q[3]); }, "short u=255",
                   255, 0);
    }
}

TEST_F(BlendKernel, DeviceBlendShortAndLongFormsEqualTheTableForEveryLayerAlpha)
{
    std::vector<uint8_t> src, dst;
    for (bool longForm : {false, true})
        for (unsigned u = 0; u < 256; u += (u < 8 || u > 247) ? 1 : 3) {
            // Source alphas vary along the block's rows here: sA = (i + j) & 255.
            MakeBlock(src, dst, 0);
            for (int p = 0; p < kBlock; ++p)
                src[p * 4 + 3] = static_cast<uint8_t>((p + p / 256) & 255);
            CheckBlock(src, dst,
                       [&](uint8_t* d, std::ptrdiff_t step, const uint8_t* s, int n) {
                           CanvasBlit::RowBlendDevice(d, step, s, n, u, longForm);
                       },
                       [&](uint8_t* d, const uint8_t* q) {
                           ModelDevice(d, q, longForm ? (u * q[3] + 1) >> 8 : T(u, q[3]));
                       },
                       longForm ? "long" : "short", u, longForm ? 2 : 1);
        }
}

TEST_F(BlendKernel, SoftBlendEqualsTheDividedSumForEveryAlphaPair)
{
    std::vector<uint8_t> src, dst;
    for (unsigned sA = 0; sA < 256; ++sA) {
        MakeBlock(src, dst, sA);
        for (unsigned u : {255u, 200u}) {
            CheckBlock(src, dst,
                       [&](uint8_t* d, std::ptrdiff_t step, const uint8_t* s, int n) {
                           CanvasBlit::RowBlendSoft(d, step, s, n, u);
                       },
                       [&](uint8_t* d, const uint8_t* q) { ModelSoft(d, q, T(u, q[3])); }, "soft",
                       sA * 1000 + u);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

TEST_F(BlendKernel, ColourFillEqualsTheDividedSumForEveryCoverage)
{
    std::vector<uint8_t> src, dst;
    for (unsigned a = 1; a < 256; ++a) {
        MakeBlock(src, dst, 0);
        const unsigned c[3] = {a * 37 & 255, 255 - a, a * 91 & 255};
        CheckBlock(src, dst,
                   [&](uint8_t* d, std::ptrdiff_t step, const uint8_t*, int n) {
                       CanvasBlit::RowFillColor(d, step, n, c[0], c[1], c[2], a);
                   },
                   [&](uint8_t* d, const uint8_t*) { ModelFill(d, c, a); }, "fill", a);
    }
}

TEST_F(BlendKernel, OpaqueCopyOfRgbPixelsInBothByteOrders)
{
    const int n = 1000;
    std::vector<uint8_t> rgb = RandomBytes(n * 3, 5);
    for (bool bgra : {false, true}) {
        std::vector<uint8_t> expect(n * 4), got(n * 4, 0x11), back(n * 4, 0x11);
        for (int p = 0; p < n; ++p) {
            const uint8_t* s = &rgb[p * 3];
            uint8_t* e = &expect[p * 4];
            e[0] = bgra ? s[2] : s[0];
            e[1] = s[1];
            e[2] = bgra ? s[0] : s[2];
            e[3] = 255;
        }
        InRuns(n, [&](int at, int count) {
            CanvasBlit::RowCopyRGB(&got[at * 4], 1, &rgb[at * 3], count, bgra);
            CanvasBlit::RowCopyRGB(&back[(n - 1 - at) * 4], -1, &rgb[at * 3], count, bgra);
        });
        EXPECT_EQ(got, expect) << "bgra " << bgra;
        // As a picture: 40 rows of 23 pixels, 2 pixels in from rows of 25.
        std::vector<uint8_t> rect(n * 4, 0x11), rectExpect(n * 4, 0x11);
        for (int row = 0; row < 40; ++row)
            std::copy(&expect[(row * 25 + 2) * 4], &expect[(row * 25 + 25) * 4],
                      &rectExpect[(row * 25 + 2) * 4]);
        CanvasBlit::RectCopyRGB(&rect[2 * 4], 25 * 4, &rgb[2 * 3], 25 * 3, 40, 23, bgra);
        EXPECT_EQ(rect, rectExpect) << "picture, bgra " << bgra;
        for (int p = 0; p < n; ++p)
            ASSERT_TRUE(std::equal(&back[(n - 1 - p) * 4], &back[(n - 1 - p) * 4] + 4,
                                   &expect[p * 4]))
                << "backwards, bgra " << bgra << " pixel " << p;
    }
}
