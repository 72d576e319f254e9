/*
 * Plays cues on the shared audio device and remembers which one is the current music and which the
 * current voice. A voice played directly is held in mVoiceCue, while queued voices are kept by
 * name in mVoiceQueue, whose front is the one playing. The per-frame update moves the queue on and
 * notices when the music has ended. playif does not rely on it: it blocks and polls the device
 * itself.
 */
#include "Sound/SoundPlayer.h"

#include "Sound/AudioDevice.h"
#include "Sound/SoundCue.h"

#include <KernelMPI.h>

namespace {

// playif polls its voice this often; the sleep lets the platform's clock move meanwhile.
const Tovrel::Ondra::U32 PLAYIF_POLL_MS = 10;

} // namespace

SoundPlayer::SoundPlayer() : mBGMCue(nullptr), mVoiceCue(nullptr), mSFXCue(nullptr) {}

SoundPlayer::~SoundPlayer() {}

void SoundPlayer::play(const std::string& name, int kind, int)
{
    if (kind == 0)
        playVoice(name, 1, false);
    else if (kind == 1)
        playBGM(name);
}

void SoundPlayer::playVoice(const std::string& name, int stopFirst, bool queue)
{
    AudioDevice* device = AudioDevice::sInstance();
    if (stopFirst > 0)
        stopVoice();
    // Reached with a voice still recorded only when stopFirst is 0 or less; the request is then
    // dropped, queued or not. The record outlasts the sound, because only stopVoice and stopAll
    // clear it.
    if (mVoiceCue)
        return;
    if (queue) {
        mVoiceQueue.push_back(name);
        // A size of 1 means nothing was waiting, so this name starts now; later names are started
        // by update when they reach the front.
        if (mVoiceQueue.size() == 1)
            device->playSoundCue(name, 0.0f);
        return;
    }
    if (device->isSoundCuePlaying(name))
        return;
    mVoiceCue = device->getSoundCue(name);
    if (mVoiceCue)
        mVoiceCue->setType(0);
    device->playSoundCue(name, 0.0f);
}

void SoundPlayer::playBGM(const std::string& name)
{
    AudioDevice* device = AudioDevice::sInstance();
    stopBGM();
    if (device->isSoundCuePlaying(name))
        return;
    mBGMCue = device->getSoundCue(name);
    if (mBGMCue)
        mBGMCue->setType(1);
    device->playSoundCue(name, 0.0f);
}

void SoundPlayer::waitForVoice()
{
    AudioDevice* device = AudioDevice::sInstance();
    Tovrel::Ondra::CKernelMPI kernel;
    for (;;) {
        device->update(0.0f);
        if (!mVoiceCue || !device->isSoundCuePlaying(mVoiceCue))
            return;
        kernel.TaskSleep(PLAYIF_POLL_MS);
    }
}

int SoundPlayer::playif(const std::string& first, const std::string& second)
{
    playVoice(first, 1, false);
    // If the device was already playing that name, playVoice recorded no cue and this wait returns
    // at once.
    waitForVoice();
    if (second == " ")
        return 0;
    playVoice(second, 1, false);
    waitForVoice();
    return 0;
}

void SoundPlayer::stopBGM()
{
    if (mBGMCue) {
        AudioDevice* device = AudioDevice::sInstance();
        device->stopBGM();
        device->update(0.0f);
        mBGMCue = nullptr;
    }
}

void SoundPlayer::stopVoice()
{
    if (mVoiceCue) {
        AudioDevice* device = AudioDevice::sInstance();
        mVoiceQueue.clear();
        device->stopAllWithoutBGM();
        device->update(0.0f);
        mVoiceCue = nullptr;
    }
}

void SoundPlayer::stopSFX()
{
    if (mSFXCue) {
        AudioDevice* device = AudioDevice::sInstance();
        device->stopSoundCue(mSFXCue);
        device->update(0.0f);
        mSFXCue = nullptr;
    }
}

void SoundPlayer::stopAll()
{
    mBGMCue = nullptr;
    mVoiceCue = nullptr;
    AudioDevice::sInstance()->stopAll();
}

void SoundPlayer::pauseAll()
{
    AudioDevice::sInstance()->pauseAll();
}

void SoundPlayer::unPauseAll()
{
    AudioDevice::sInstance()->unPauseAll();
}

bool SoundPlayer::isSoundCueFinished(const std::string& name)
{
    AudioDevice* device = AudioDevice::sInstance();
    device->update(0.0f);
    return !device->isSoundCuePlaying(name);
}

bool SoundPlayer::isVoiceFinished()
{
    if (!mVoiceQueue.empty())
        return false;
    if (!mVoiceCue)
        return true;
    return isSoundCueFinished(mVoiceCue->getName());
}

bool SoundPlayer::isQueueFinished()
{
    return mVoiceQueue.empty();
}

bool SoundPlayer::isBGMFinished()
{
    return mBGMCue == nullptr;
}

void SoundPlayer::update()
{
    AudioDevice* device = AudioDevice::sInstance();
    device->update(0.0f);
    // The front stays in the queue while it plays. With "a", "b" queued, the end of "a" pops it
    // and starts "b"; the end of "b" empties the queue, which is what isQueueFinished reports.
    if (!mVoiceQueue.empty() && !device->isSoundCuePlaying(mVoiceQueue.front())) {
        mVoiceQueue.pop_front();
        if (!mVoiceQueue.empty())
            device->playSoundCue(mVoiceQueue.front(), 0.0f);
    }
    // isBGMFinished only looks at mBGMCue, so music that ends by itself counts as finished once
    // this has run.
    if (mBGMCue && !device->isSoundCuePlaying(mBGMCue->getName()))
        stopBGM();
}
