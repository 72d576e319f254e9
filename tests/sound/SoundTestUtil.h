// Shared set-up of the sound tests: a pool, a clean host audio service pointed at the fixture
// title, the audio device, and helpers to write projects and read back the platform calls.
#pragma once
#include "AudioHost.h"
#include "HostControl.h"

#include "Base/MemPool.h"
#include "Sound/AudioDevice.h"
#include "Sound/SoundCue.h"
#include "Sound/SoundNode.h"
#include "Sound/SoundProject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace soundtest {

inline std::string FixtureTitle() { return std::string(PROJECT_ROOT) + "/tests/fixtures/sound/title/"; }
inline std::string FixtureSounds() { return FixtureTitle() + "res/Sound/"; }

// A scratch folder of the build for projects written by the tests.
inline std::string ScratchDir()
{
    std::string dir = std::string(BUILD_ROOT) + "/test-output";
    mkdir(dir.c_str(), 0755);
    dir += "/sound";
    mkdir(dir.c_str(), 0755);
    return dir + "/";
}

// Writes a project file into the scratch folder and answers its path.
inline std::string WriteProject(const std::string& name, const std::string& xml)
{
    std::string path = ScratchDir() + name + ".soundproject";
    std::ofstream(path, std::ios::binary) << xml;
    return path;
}

// A project of one group (volume 100) holding the given cue elements.
inline std::string Project(const std::string& cues)
{
    return "<SoundProject><Group Volume=\"100\">" + cues + "</Group></SoundProject>";
}

inline std::vector<host::AudioCall> Calls(const std::string& op)
{
    std::vector<host::AudioCall> out;
    for (const host::AudioCall& c : host::AudioCalls())
        if (c.op == op)
            out.push_back(c);
    return out;
}

inline std::vector<std::string> EventLines()
{
    std::vector<std::string> out;
    for (const host::AudioEvent& e : host::AudioEvents())
        out.push_back(host::FormatAudioEvent(e));
    return out;
}

// A 16-bit PCM WAV file as the audio service writes it.
struct Wav {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;   // interleaved
    size_t frames() const { return channels ? samples.size() / channels : 0; }
    // The largest magnitude of one channel over the clock interval [fromMs, toMs).
    int Peak(int channel, uint32_t fromMs, uint32_t toMs) const
    {
        int peak = 0;
        size_t first = static_cast<size_t>(uint64_t(fromMs) * rate / 1000);
        size_t last = std::min(frames(), static_cast<size_t>(uint64_t(toMs) * rate / 1000));
        for (size_t i = first; i < last; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i * channels + channel])));
        return peak;
    }
};

inline bool ReadWav(const std::string& path, Wav& wav)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](size_t o) { return uint32_t(bytes[o]) | uint32_t(bytes[o + 1]) << 8; };
    auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
    if (bytes.size() < 44 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 8, bytes.begin() + 16) != "WAVEfmt " || u16(20) != 1 ||
        u16(34) != 16 || std::string(bytes.begin() + 36, bytes.begin() + 40) != "data")
        return false;
    wav.channels = static_cast<int>(u16(22));
    wav.rate = static_cast<int>(u32(24));
    uint32_t size = u32(40);
    if (44 + size > bytes.size())
        return false;
    wav.samples.resize(size / 2);
    for (size_t i = 0; i < wav.samples.size(); ++i)
        wav.samples[i] = static_cast<int16_t>(u16(44 + i * 2));
    return true;
}

// Runs with a fresh pool and a fresh device whose title is the fixture title; the pool must be
// empty again at the end (the device and its project leave nothing behind).
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MemPoolCreate(0x200000);
        host::ResetClock();
        host::ResetAudio();
        host::DeviceOptions options;
        options.titlePath = FixtureTitle();
        std::string error;
        ASSERT_TRUE(host::ConfigureDevice(options, &error)) << error;
        gRandom.randomSeed = 0;
        CorvelAudioDevice::sCreate();
        device = static_cast<CorvelAudioDevice*>(AudioDevice::sInstance());
    }

    void TearDown() override
    {
        if (device) {
            device->stopAll();
            device->Destroy();
            AudioDevice::sDestroy();
        }
        host::SetAudioStopIgnored(false);
        EXPECT_EQ(MemPoolLiveCount(), 0);
        MemPoolDestroy();
    }

    // Loads a project written from XML; answers Initialize's result.
    bool Load(const std::string& xml)
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& ch : name)
            if (ch == '/')
                ch = '_';
        return device->Initialize(WriteProject(name, xml));
    }

    // Moves the clock in frame-sized steps, updating the device with the time step each frame.
    void Run(uint32_t ms, uint32_t frameMs = 20, float dt = 0.0f)
    {
        for (uint32_t t = 0; t < ms; t += frameMs) {
            host::AdvanceClock(frameMs);
            device->update(dt);
        }
    }

    std::vector<host::AudioCall> Starts() { return Calls("StartAudio"); }

    CorvelAudioDevice* device = nullptr;
};

} // namespace soundtest
