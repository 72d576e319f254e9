// Writes a short silent WAV clip for tests that need sounds of a known length.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Builds a mono 16-bit PCM clip in memory, header first, then zero samples, and writes it in one
// go. Sample counts round down: 50 ms gives 1102.
inline void WriteSilentWav(const std::string& path, int milliseconds)
{
    const uint32_t rate = 22050;
    const uint32_t samples = rate * (uint32_t)milliseconds / 1000;
    const uint32_t dataBytes = samples * 2;
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { b.push_back((uint8_t)v); b.push_back((uint8_t)(v >> 8)); };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header contributes 36.
    tag("RIFF"); u32(36 + dataBytes); tag("WAVE");
    tag("fmt "); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    tag("data"); u32(dataBytes);
    b.resize(b.size() + dataBytes, 0);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}
