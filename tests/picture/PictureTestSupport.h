// Shared pieces of the picture tests: a fresh 2 MiB memory pool per test (a leak stops the
// program at teardown, as in the gallery), a temporary folder, the fixtures, and pictures of
// known content.
#pragma once
#include "Base/MemPool.h"
#include "Devsim.h"
#include "MediaCenter/MediaCenter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

typedef std::vector<uint8_t> Pixels;

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override { MemPoolCreate(0x200000); }
    void TearDown() override
    {
        // The records own their pixels: release them while the pool still exists.
        for (int t = 0; t < eRT_Num; ++t)
            store.GetResInfoList(static_cast<EResType>(t)).clear();
        EXPECT_EQ(MemPoolLiveCount(), 0) << "pool blocks left behind";
        MemPoolDestroy();
    }

    static std::string Fixture(const std::string& name)
    {
        return std::string(PROJECT_ROOT) + "/tests/fixtures/picture/" + name;
    }
    std::string Folder(const std::string& name)
    {
        const std::string path = dir.file(name);
        mkdir(path.c_str(), 0755);
        return path;
    }
    static bool Exists(const std::string& path)
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }
    static long FileSize(const std::string& path)
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
    }
    static std::vector<char> ReadAll(const std::string& path)
    {
        std::vector<char> out;
        FILE* f = fopen(path.c_str(), "rb");
        if (!f)
            return out;
        int c;
        while ((c = fgetc(f)) != EOF)
            out.push_back(static_cast<char>(c));
        fclose(f);
        return out;
    }
    static void Copy(const std::string& from, const std::string& to)
    {
        std::vector<char> bytes = ReadAll(from);
        FILE* f = fopen(to.c_str(), "wb");
        ASSERT_NE(f, nullptr) << to;
        if (!bytes.empty())
            fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    // Frees a pool buffer handed out by the store.
    static void Release(MediaCenter::uint8*& p)
    {
        if (p)
            MemPoolFree(p, __FILE__, __LINE__);
        p = nullptr;
    }

    TempDir dir;
    MediaCenter store{nullptr};
};

// A smooth picture (JPEG keeps it within a few levels): red rises across, green downwards.
inline Pixels Gradient(int width, int height)
{
    Pixels p(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* q = &p[(static_cast<size_t>(y) * width + x) * 3];
            q[0] = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
            q[1] = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
            q[2] = 96;
        }
    return p;
}

// Pseudo-random bytes from a fixed seed.
inline Pixels Noise(size_t n, uint32_t seed)
{
    Pixels p(n);
    uint32_t s = seed;
    for (size_t i = 0; i < n; ++i) {
        s = s * 1664525u + 1013904223u;
        p[i] = static_cast<uint8_t>(s >> 24);
    }
    return p;
}

// The largest difference of any byte of two pictures of the same size.
inline int MaxDifference(const uint8_t* a, const uint8_t* b, size_t n)
{
    int worst = 0;
    for (size_t i = 0; i < n; ++i) {
        const int d = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
        if (d > worst)
            worst = d;
    }
    return worst;
}

// The mean difference of the bytes of two pictures of the same size.
inline double MeanDifference(const uint8_t* a, const uint8_t* b, size_t n)
{
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    return n ? sum / n : 0;
}
