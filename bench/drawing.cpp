// Drawing speed: a full-screen alpha blit onto the RGBA layer, a colour-rectangle blend and the
// renderer's copy of the layer to its plane, next to the same work done by pixman (OVER and SRC
// on a8r8g8b8 images) and by memcpy of the same bytes. Prints the ratios of the medians.
#include "Base/MemPool.h"
#include "Canvas/QZ/ColorBlendTable.h"
#include "Canvas/QZ/VuCanvasFactory.h"
#include "Canvas/QZ/VuCanvasRender.h"
#include "Canvas/QZ/VuCanvasTypes.h"
#include "BenchRatios.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Draws the same 320 x 240 pictures with the canvas code, with pixman and with memcpy, all on one
// `Setup` that main builds before the run and the benchmarks reach through `gSetup`. The buffers
// are filled once and then drawn on again and again, so a blend starts from what earlier
// iterations left in its destination. The layer has pixels of its own, while pixman blends into
// `dest`; both start out equal.
const int kW = 320;
const int kH = 240;
const size_t kBytes = static_cast<size_t>(kW) * kH * 4;

// A picture of R, G, B, A pixels from a fixed seed, with every alpha from 0 to 255.
std::vector<uint8_t> Picture(uint32_t seed)
{
    std::vector<uint8_t> p(kBytes);
    uint32_t x = seed;
    for (size_t i = 0; i < p.size(); ++i) {
        // A linear congruential step, wrapping modulo 2^32. The top byte is taken below because
        // the low bits of such a generator repeat after short periods.
        x = x * 1664525u + 1013904223u;
        p[i] = static_cast<uint8_t>(x >> 24);
    }
    return p;
}

struct Setup {
    Setup()
    {
        // The pool comes first and goes last: the layer and the renderer are given back to it in
        // the destructor.
        MemPoolCreate(0x200000);
        InitColorBlendTable();
        layer = factory.CreateRGBALayer(0, 0, kW, kH);
        render = factory.CreateRender();
        source = Picture(7);
        dest = Picture(9);
        memcpy(layer->GetBuffer(), dest.data(), kBytes);
        copyTarget.resize(kBytes);
        // pixman keeps the pointer and copies no pixels, so the three vectors must not be resized
        // or reassigned while the images live. The stride is in bytes: 320 * 4 = 1280.
        pixSrc = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH,
                                          reinterpret_cast<uint32_t*>(source.data()), kW * 4);
        pixDst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH,
                                          reinterpret_cast<uint32_t*>(dest.data()), kW * 4);
        pixCopy = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH,
                                           reinterpret_cast<uint32_t*>(copyTarget.data()), kW * 4);
        // Channels are 16 bits wide, in the order red, green, blue, alpha; their high bytes are
        // 128, 64, 32 and 128, the numbers BM_ColourRect_Ours passes.
        pixman_color_t colour = {0x8000, 0x4000, 0x2000, 0x8000};
        pixSolid = pixman_image_create_solid_fill(&colour);
    }
    ~Setup()
    {
        // Dropping an image leaves its pixels alone; the vectors free them after this body.
        pixman_image_unref(pixSrc);
        pixman_image_unref(pixDst);
        pixman_image_unref(pixCopy);
        pixman_image_unref(pixSolid);
        layer->Destroy();
        PoolDelete(layer, __FILE__, __LINE__);
        PoolDelete(render, __FILE__, __LINE__);
        MemPoolDestroy();
    }

    VuCanvasFactory factory;
    CanvasLayer* layer = nullptr;
    CanvasRender* render = nullptr;
    std::vector<uint8_t> source, dest, copyTarget;
    pixman_image_t *pixSrc = nullptr, *pixDst = nullptr, *pixCopy = nullptr, *pixSolid = nullptr;
};

// A benchmark function receives only its State, so the fixture is passed by this pointer, valid
// only while main's `setup` is alive.
Setup* gSetup = nullptr;

void Count(benchmark::State& state)
{
    // An item is a pixel: 76,800 items and 307,200 bytes an iteration.
    state.SetItemsProcessed(state.iterations() * kW * kH);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}

void BM_AlphaBlit_Ours(benchmark::State& state)
{
    for (auto _ : state) {
        gSetup->layer->Draw_Image_RGBA8888(0, 0, kW, kH, gSetup->source.data(), kW, kH, 1.0f, 0);
        // Makes the compiler treat the written pixels as read, so it cannot drop the stores.
        benchmark::ClobberMemory();
    }
    Count(state);
}

void BM_AlphaBlit_Pixman(benchmark::State& state)
{
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, gSetup->pixSrc, nullptr, gSetup->pixDst, 0, 0, 0,
                                 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    Count(state);
}

void BM_ColourRect_Ours(benchmark::State& state)
{
    for (auto _ : state) {
        gSetup->layer->Draw_Image_WithColor(0, 0, kW, kH, 128, 64, 32, 128.0f, 1);
        benchmark::ClobberMemory();
    }
    Count(state);
}

void BM_ColourRect_Pixman(benchmark::State& state)
{
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, gSetup->pixSolid, nullptr, gSetup->pixDst, 0, 0,
                                 0, 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    Count(state);
}

void BM_RenderCopy_Ours(benchmark::State& state)
{
    for (auto _ : state) {
        gSetup->render->DrawLayer(gSetup->layer, 1.0f);
        benchmark::ClobberMemory();
    }
    Count(state);
}

void BM_RenderCopy_Pixman(benchmark::State& state)
{
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, gSetup->pixDst, nullptr, gSetup->pixCopy, 0, 0, 0,
                                 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    Count(state);
}

void BM_Memcpy(benchmark::State& state)
{
    for (auto _ : state) {
        memcpy(gSetup->copyTarget.data(), gSetup->source.data(), kBytes);
        benchmark::ClobberMemory();
    }
    Count(state);
}

// Each is registered under its function's name, which main's table repeats as a string; a name
// that no longer matches is reported as "not measured".
BENCHMARK(BM_AlphaBlit_Ours);
BENCHMARK(BM_AlphaBlit_Pixman);
BENCHMARK(BM_ColourRect_Ours);
BENCHMARK(BM_ColourRect_Pixman);
BENCHMARK(BM_RenderCopy_Ours);
BENCHMARK(BM_RenderCopy_Pixman);
BENCHMARK(BM_Memcpy);

} // namespace

int main(int argc, char** argv)
{
    Setup setup;
    gSetup = &setup;
    // Medians of 30 and 50 would print 0.60, within a goal of 0.8. A goal of 0 prints the ratio
    // alone, and a missed goal leaves the exit status at 0.
    const int status = bench::RunWithRatios(
        argc, argv, "Drawing ratios",
        {{"alpha blit vs pixman OVER", "BM_AlphaBlit_Ours", "BM_AlphaBlit_Pixman", 0.8},
         {"colour rectangle vs pixman OVER", "BM_ColourRect_Ours", "BM_ColourRect_Pixman", 0.8},
         {"renderer copy vs pixman SRC", "BM_RenderCopy_Ours", "BM_RenderCopy_Pixman", 1.0},
         {"alpha blit vs memcpy", "BM_AlphaBlit_Ours", "BM_Memcpy", 0},
         {"colour rectangle vs memcpy", "BM_ColourRect_Ours", "BM_Memcpy", 0},
         {"renderer copy vs memcpy", "BM_RenderCopy_Ours", "BM_Memcpy", 3.0}});
    gSetup = nullptr;
    return status;
}
