// Sound projects: a project file loaded by the audio device (sound files from the sound
// fixture title), then every cue it names played and the device updated for some frames.
#include "FuzzSupport.h"
#include "AudioHost.h"
#include "HostControl.h"
#include "Sound/AudioDevice.h"

#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool configured = [] {
        host::DeviceOptions options;
        options.titlePath = PROJECT_ROOT "/tests/fixtures/sound/title/";
        std::string error;
        if (!host::ConfigureDevice(options, &error)) std::fprintf(stderr, "%s\n", error.c_str());
        return true;
    }();
    (void)configured;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::WriteScratch("fuzz.soundproject", data, size);
    const std::set<std::string> names = fuzz::NamesIn(text, 6);
    fuzz::PoolScope pool;
    host::ResetClock();
    host::ResetAudio();
    CorvelAudioDevice::sCreate();
    AudioDevice* device = AudioDevice::sInstance();
    if (device->Initialize(path)) {
        for (const std::string& name : names) {
            device->playSoundCue(name, 0.0f);
            for (int frame = 0; frame < 8; ++frame) {
                host::AdvanceClock(40);
                device->update(0.04f);
            }
        }
        device->stopAll();
    }
    device->Destroy();
    AudioDevice::sDestroy();
    return 0;
}
