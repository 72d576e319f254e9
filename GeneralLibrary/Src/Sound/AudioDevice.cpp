/*
 * Keeps the part of the sound device that does not depend on the platform: the process-wide
 * pointer, the sound project and the two volumes. A derived class sets the pointer, after which
 * Initialize loads a project and the cue lookups pass through to it. Without a project the lookups
 * answer null, false or an empty string.
 */
#include "Sound/AudioDevice.h"

#include "Base/MemPool.h"
#include "Base/VuAssert.h"
#include "Sound/SoundProject.h"

#include <cstdio>
#include <exception>

AudioDevice* AudioDevice::sAudioDevice = nullptr;

AudioDevice::AudioDevice() : mSoundProject(nullptr), mMusicVolume(100), mVoiceVolume(100) {}

AudioDevice::~AudioDevice() {}

AudioDevice* AudioDevice::sInstance()
{
    VU_ASSERT(sAudioDevice != 0);
    return sAudioDevice;
}

void AudioDevice::sDestroy()
{
    if (sAudioDevice) {
        // Called by hand because the memory goes back to the pool in a separate step; being
        // virtual, it runs the derived clean-up first.
        sAudioDevice->~AudioDevice();
        MemPoolFree(sAudioDevice, __FILE__, __LINE__);
        sAudioDevice = nullptr;
    }
}

bool AudioDevice::Initialize(const std::string& projectPath)
{
    // A second project replaces the first instead of leaking it.
    Destroy();
    mSoundProject = POOL_NEW(SoundProject);
    VU_ASSERT(mSoundProject);
    try {
        mSoundProject->loadFromFile(projectPath);
    } catch (const std::exception& e) {
        // The title runs on without cues: nothing on the start-up path may stop it here.
        printf("AudioDevice: sound project %s not loaded (%s); no sound cues\n", projectPath.c_str(),
               e.what());
        fflush(stdout);
        return false;
    }
    return true;
}

void AudioDevice::Destroy()
{
    if (mSoundProject) {
        POOL_DELETE(mSoundProject);
        mSoundProject = nullptr;
    }
}

SoundCue* AudioDevice::getSoundCue(const std::string& name) const
{
    return mSoundProject ? mSoundProject->getSoundCueByName(name) : nullptr;
}

bool AudioDevice::existSoundCue(const std::string& name) const
{
    return getSoundCue(name) != nullptr;
}

std::string AudioDevice::getSoundCueNameByHashValue(unsigned int hash) const
{
    return mSoundProject ? mSoundProject->getSoundCueNameByHashValue(hash) : std::string();
}

void AudioDevice::setMusicVolume(int volume)
{
    // Kept within 0 to 100 so that clipVolume's division by 100 gives a factor of at most 1: 130
    // is stored as 100, -5 as 0.
    mMusicVolume = volume < 0 ? 0 : (volume > 100 ? 100 : volume);
}

void AudioDevice::setVoiceVolume(int volume)
{
    mVoiceVolume = volume < 0 ? 0 : (volume > 100 ? 100 : volume);
}
