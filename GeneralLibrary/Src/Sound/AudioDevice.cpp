#include "Sound/AudioDevice.h"
#include "Base/MemPool.h"
#include "Base/VuAssert.h"

AudioDevice* AudioDevice::sAudioDevice = nullptr;

AudioDevice* AudioDevice::sInstance()
{
    VU_ASSERT(sAudioDevice != 0);
    return sAudioDevice;
}

void AudioDevice::sDestroy()
{
    if (sAudioDevice) {
        sAudioDevice->~AudioDevice();
        MemPoolFree(sAudioDevice, __FILE__, __LINE__);
        sAudioDevice = nullptr;
    }
}

bool AudioDevice::Initialize(const std::string&) { return true; }
void AudioDevice::Destroy() {}
void AudioDevice::setMusicVolume(int v) { mMusicVolume = v < 0 ? 0 : (v > 100 ? 100 : v); }
void AudioDevice::setVoiceVolume(int v) { mVoiceVolume = v < 0 ? 0 : (v > 100 ? 100 : v); }

void CorvelAudioDevice::sCreate()
{
    sAudioDevice = POOL_NEW(CorvelAudioDevice);
}
