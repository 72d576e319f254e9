// The sound system's device: a process-wide singleton that plays sound cues and clips.
// (Minimal form; the sound system fills in the cue playback.)
#pragma once
#include <string>

class AudioDevice {
public:
    virtual ~AudioDevice() {}
    virtual void stopAllFirm() = 0;

    static AudioDevice* sInstance();
    static void sDestroy();
    bool Initialize(const std::string& projectPath);
    void Destroy();
    void setMusicVolume(int v);
    void setVoiceVolume(int v);
    int getMusicVolume() const { return mMusicVolume; }
    int getVoiceVolume() const { return mVoiceVolume; }

protected:
    int mMusicVolume = 100;
    int mVoiceVolume = 100;
    static AudioDevice* sAudioDevice;
};

class CorvelAudioDevice : public AudioDevice {
public:
    static void sCreate();
    void stopAllFirm() override {}
};
