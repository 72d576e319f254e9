// Shared pieces of the image tests: a fresh memory pool per test (leaks stop the program at
// teardown), a temporary folder, and builders of small picture files.
#pragma once
#include "Base/MemPool.h"
#include "Devsim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { MemPoolCreate(0x200000); }
    void TearDown() override { MemPoolDestroy(); }

    // Writes a file into the test's folder and returns its path.
    std::string Write(const std::string& name, const Bytes& data)
    {
        const std::string path = dir.file(name);
        FILE* f = fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr) << path;
        if (f) {
            if (!data.empty())
                fwrite(data.data(), 1, data.size(), f);
            fclose(f);
        }
        return path;
    }
    static Bytes Read(const std::string& path)
    {
        Bytes out;
        FILE* f = fopen(path.c_str(), "rb");
        if (!f)
            return out;
        int c;
        while ((c = fgetc(f)) != EOF)
            out.push_back(static_cast<uint8_t>(c));
        fclose(f);
        return out;
    }
    static std::string Fixture(const std::string& name)
    {
        return std::string(PROJECT_ROOT) + "/tests/fixtures/images/" + name;
    }

    TempDir dir;
};

inline void Put16(Bytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v);
    Put16(b, v >> 16);
}

// A BMP file: the stored rows (without padding) are padded with `padByte`; `gap` bytes of 0xCC
// lie between the headers (and palette) and the pixels.
inline Bytes MakeBmp(int width, int height, int bits, const std::vector<Bytes>& rows,
                     const Bytes& palette = Bytes(), int gap = 0, uint8_t padByte = 0)
{
    const uint32_t stride = (static_cast<uint32_t>(bits) * width + 31) / 32 * 4;
    Bytes pixels;
    for (const Bytes& r : rows) {
        pixels.insert(pixels.end(), r.begin(), r.end());
        pixels.insert(pixels.end(), stride - r.size(), padByte);
    }
    const uint32_t offset = 54 + static_cast<uint32_t>(palette.size()) + gap;
    Bytes b = {'B', 'M'};
    Put32(b, offset + static_cast<uint32_t>(pixels.size()));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(width));
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(bits));
    for (int i = 0; i < 6; ++i)
        Put32(b, 0);
    b.insert(b.end(), palette.begin(), palette.end());
    b.insert(b.end(), gap, 0xCC);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// A TGA file of image type `type` (2 plain, 10 run-length) with the payload as given.
inline Bytes MakeTga(int width, int height, int bits, uint8_t descriptor, const Bytes& payload,
                     uint8_t type = 2)
{
    Bytes b = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(b, static_cast<uint32_t>(width));
    Put16(b, static_cast<uint32_t>(height));
    b.push_back(static_cast<uint8_t>(bits));
    b.push_back(descriptor);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// A UDI file; fileSize and unpacked default to the true values (-1).
inline Bytes MakeUdi(int width, int height, int format, int bpp, int paletteKind,
                     const Bytes& stored, int compression, long long unpacked = -1,
                     long long fileSize = -1, const char* magic = "UDI")
{
    Bytes b(magic, magic + 3);
    b.push_back(0);
    Put32(b, 1);
    Put32(b, static_cast<uint32_t>(unpacked < 0 ? 36 + stored.size() : unpacked));
    Put32(b, static_cast<uint32_t>(fileSize < 0 ? 36 + stored.size() : fileSize));
    Put16(b, static_cast<uint32_t>(width));
    Put16(b, static_cast<uint32_t>(height));
    b.push_back(static_cast<uint8_t>(compression));
    b.insert(b.end(), 3, 0);
    b.push_back(static_cast<uint8_t>(format));
    b.push_back(static_cast<uint8_t>(bpp));
    b.push_back(0x5A);
    b.push_back(static_cast<uint8_t>(paletteKind));
    Put32(b, 0x11223344);
    Put32(b, 0x55667788);
    b.insert(b.end(), stored.begin(), stored.end());
    return b;
}

inline Bytes Seq(size_t n, uint8_t start = 1)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(start + i);
    return b;
}
