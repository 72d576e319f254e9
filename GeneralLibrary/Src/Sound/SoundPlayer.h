// The widget's front end to the audio device: cues by name as background music, as a voice
// (one at a time, or queued one after the other) or as a blocking play-and-wait. Updated once
// per frame; reaches the device through AudioDevice::sInstance().
#pragma once
#include <deque>
#include <string>

class SoundCue;

class SoundPlayer {
public:
    SoundPlayer();
    ~SoundPlayer();

    // kind 0: a voice (stopping the previous one), kind 1: background music; others nothing.
    void play(const std::string& name, int kind, int);
    void playVoice(const std::string& name, int stopFirst, bool queue);
    void playBGM(const std::string& name);
    // Plays first and waits for it to end, then second the same way unless it is " ".
    int playif(const std::string& first, const std::string& second);

    void stopBGM();
    void stopVoice();
    void stopSFX();
    void stopAll();
    void pauseAll();
    void unPauseAll();

    bool isSoundCueFinished(const std::string& name);
    bool isVoiceFinished();
    bool isQueueFinished();
    bool isBGMFinished();

    void update();

private:
    void waitForVoice();

    SoundCue* mBGMCue;
    SoundCue* mVoiceCue;
    SoundCue* mSFXCue;
    std::deque<std::string> mVoiceQueue;
};
