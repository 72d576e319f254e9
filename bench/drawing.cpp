// Drawing speed: a full-screen alpha blit onto the RGBA layer, a colour-rectangle blend and the
// renderer's copy of the layer to its plane, next to the same work done by pixman (OVER and SRC
// on a8r8g8b8 images) and by memcpy of the same bytes. Prints the ratios at the end.
#include "Base/MemPool.h"
#include "Canvas/QZ/ColorBlendTable.h"
#include "Canvas/QZ/VuCanvasFactory.h"
#include "Canvas/QZ/VuCanvasRender.h"
#include "Canvas/QZ/VuCanvasTypes.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const int kW = 320;
const int kH = 240;
const size_t kBytes = static_cast<size_t>(kW) * kH * 4;

// A picture of R, G, B, A pixels from a fixed seed, with every alpha from 0 to 255.
std::vector<uint8_t> Picture(uint32_t seed)
{
    std::vector<uint8_t> p(kBytes);
    uint32_t x = seed;
    for (size_t i = 0; i < p.size(); ++i) {
        x = x * 1664525u + 1013904223u;
        p[i] = static_cast<uint8_t>(x >> 24);
    }
    return p;
}

struct Setup {
    Setup()
    {
        MemPoolCreate(0x200000);
        InitColorBlendTable();
        layer = factory.CreateRGBALayer(0, 0, kW, kH);
        render = factory.CreateRender();
        source = Picture(7);
        dest = Picture(9);
        memcpy(layer->GetBuffer(), dest.data(), kBytes);
        copyTarget.resize(kBytes);
        pixSrc = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH,
                                          reinterpret_cast<uint32_t*>(source.data()), kW * 4);
        pixDst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH,
                                          reinterpret_cast<uint32_t*>(dest.data()), kW * 4);
        pixCopy = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH,
                                           reinterpret_cast<uint32_t*>(copyTarget.data()), kW * 4);
        pixman_color_t colour = {0x8000, 0x4000, 0x2000, 0x8000};
        pixSolid = pixman_image_create_solid_fill(&colour);
    }
    ~Setup()
    {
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

Setup* gSetup = nullptr;

void Count(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kW * kH);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}

void BM_AlphaBlit_Ours(benchmark::State& state)
{
    for (auto _ : state) {
        gSetup->layer->Draw_Image_RGBA8888(0, 0, kW, kH, gSetup->source.data(), kW, kH, 1.0f, 0);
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

BENCHMARK(BM_AlphaBlit_Ours);
BENCHMARK(BM_AlphaBlit_Pixman);
BENCHMARK(BM_ColourRect_Ours);
BENCHMARK(BM_ColourRect_Pixman);
BENCHMARK(BM_RenderCopy_Ours);
BENCHMARK(BM_RenderCopy_Pixman);
BENCHMARK(BM_Memcpy);

// The console report, with each benchmark's time per iteration kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Setup setup;
    gSetup = &setup;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    gSetup = nullptr;

    auto t = [&](const char* name) {
        auto it = reporter.times.find(name);
        return it == reporter.times.end() ? 0.0 : it->second;
    };
    const double memcpyTime = t("BM_Memcpy");
    printf("\nDrawing ratios (time of ours / time of the peer; goals: <= 1.00 against pixman, "
           "<= 3.00 against memcpy):\n");
    const char* ops[][3] = {{"alpha blit", "BM_AlphaBlit_Ours", "BM_AlphaBlit_Pixman"},
                            {"colour rectangle", "BM_ColourRect_Ours", "BM_ColourRect_Pixman"},
                            {"renderer copy", "BM_RenderCopy_Ours", "BM_RenderCopy_Pixman"}};
    for (auto& op : ops) {
        const double ours = t(op[1]), pix = t(op[2]);
        if (ours <= 0 || pix <= 0 || memcpyTime <= 0)
            continue;
        printf("  %-17s vs pixman %5.2f   vs memcpy %5.2f\n", op[0], ours / pix, ours / memcpyTime);
    }
    benchmark::Shutdown();
    return 0;
}
