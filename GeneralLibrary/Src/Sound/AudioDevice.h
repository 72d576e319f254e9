// The sound system's device: a process-wide singleton that owns the loaded sound project,
// keeps the music and voice volumes and plays, fades, pauses and stops sound cues and single
// clips. CorvelAudioDevice implements it over the platform's audio clip service.
#pragma once
#include "Sound/SoundParams.h"

#include <string>
#include <vector>

class SoundCue;
class SoundProject;

namespace Tovrel { namespace Ondra { class CAudioMPI; } }

class AudioDevice {
public:
    virtual ~AudioDevice();

    virtual void playSoundCue(const std::string& name, float fadeInTime) = 0;
    virtual void stopSoundCue(const std::string& name, float fadeOutTime) = 0;
    virtual void stopSoundCue(const SoundCue* cue) = 0;
    virtual void update(float dt) = 0;
    virtual bool isSoundCuePlaying(const std::string& name) const = 0;
    virtual bool isSoundCuePlaying(const SoundCue* cue) const = 0;
    virtual bool isAnySoundPlaying() const = 0;
    virtual void pauseAll() = 0;
    virtual void unPauseAll() = 0;
    virtual void pauseAllVoice() = 0;
    virtual void unPauseAllVoice() = 0;
    virtual void stopAll() = 0;
    virtual void stopAllVoice() = 0;
    virtual void stopAllFirm() = 0;
    virtual void stopAllWithoutBGM() = 0;
    virtual void stopBGM() = 0;
    virtual void playSound(const std::string& fileName, const SoundParams& params) = 0;
    virtual void playSoundWithoutCue(const std::string& path) = 0;
    virtual void pauseSoundWithoutCue() = 0;
    virtual void unPauseSoundWithoutCue() = 0;
    virtual void stopSoundWithoutCue() = 0;
    virtual bool isSoundWithOutCuePlaying() = 0;
    virtual unsigned int getSoundTime() = 0;
    virtual void setSoundTime(unsigned int time) = 0;

    // The device of the process; a fatal assertion when none exists.
    static AudioDevice* sInstance();
    // Destroys the device, if any.
    static void sDestroy();

    // Loads the sound project. A project that cannot be opened or parsed leaves the device
    // without cues (it says so on the console) and answers false.
    bool Initialize(const std::string& projectPath);
    // Releases the sound project.
    void Destroy();

    SoundCue* getSoundCue(const std::string& name) const;
    bool existSoundCue(const std::string& name) const;
    std::string getSoundCueNameByHashValue(unsigned int hash) const;

    int getMusicVolume() const { return mMusicVolume; }
    void setMusicVolume(int volume);
    int getVoiceVolume() const { return mVoiceVolume; }
    void setVoiceVolume(int volume);

protected:
    AudioDevice();

    SoundProject* mSoundProject;
    int mMusicVolume;
    int mVoiceVolume;
    static AudioDevice* sAudioDevice;
};

class CorvelAudioDevice : public AudioDevice {
public:
    // One playing cue: the clips started for it and its fade state.
    struct PlayingSoundCue {
        SoundCue* cue = nullptr;
        float fadeInTime = 0.0f;
        float fadeOutStart = -1.0f;
        float fadeOutEnd = -1.0f;
        float elapsed = 0.0f;
        SoundParams params;
        bool isWave = false;           // the kind of the last clip started
        bool isOgg = false;
        std::vector<unsigned long> audioIds;
        int waveClips = 0;             // clips of each kind counted for the record
        int oggClips = 0;
    };

    // Creates the device of the process.
    static void sCreate();

    CorvelAudioDevice();
    ~CorvelAudioDevice() override;

    void playSoundCue(const std::string& name, float fadeInTime) override;
    void stopSoundCue(const std::string& name, float fadeOutTime) override;
    void stopSoundCue(const SoundCue* cue) override;
    void update(float dt) override;
    bool isSoundCuePlaying(const std::string& name) const override;
    bool isSoundCuePlaying(const SoundCue* cue) const override;
    bool isAnySoundPlaying() const override;
    void pauseAll() override;
    void unPauseAll() override;
    void pauseAllVoice() override;
    void unPauseAllVoice() override;
    void stopAll() override;
    void stopAllVoice() override;
    void stopAllFirm() override;
    void stopAllWithoutBGM() override;
    void stopBGM() override;
    void playSound(const std::string& fileName, const SoundParams& params) override;
    void playSoundWithoutCue(const std::string& path) override;
    void pauseSoundWithoutCue() override;
    void unPauseSoundWithoutCue() override;
    void stopSoundWithoutCue() override;
    bool isSoundWithOutCuePlaying() override;
    unsigned int getSoundTime() override;
    void setSoundTime(unsigned int time) override;

    // Points the platform's relative clip paths at the running title's folder.
    void ResetAudioDefaultPath();
    // Pause and resume around a suspension; a pause made by the user survives them.
    void suspend();
    void resume();

    // For diagnostics and tests: the clip counters and the playing cue records.
    int getWaveCounter() const { return mWaveCount; }
    int getOggCounter() const { return mOggCount; }
    const std::vector<PlayingSoundCue>& getPlayingSoundCues() const { return mPlayingSoundCues; }

private:
    int clipVolume(const PlayingSoundCue& record) const;
    void stopClips(const PlayingSoundCue& record);
    void countOff(const PlayingSoundCue& record);
    void forgetSoundWithoutCue();

    Tovrel::Ondra::CAudioMPI* mSystem;
    std::vector<PlayingSoundCue> mPlayingSoundCues;
    PlayingSoundCue* mSoundCueToPlay;
    int mWaveCount;
    int mOggCount;
    long mSoundWithoutCue;          // the cue-less clip's platform id, -1 for none
    bool mUserPaused;
};
