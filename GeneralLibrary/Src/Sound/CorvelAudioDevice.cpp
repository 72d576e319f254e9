// The audio device over the platform's clip service: a cue starts one platform clip per leaf
// of its node tree; the playing cues are kept with their clip ids, faded and counted off in
// update.
#include "Sound/AudioDevice.h"

#include "Base/MemPool.h"
#include "Base/VuAssert.h"
#include "Sound/SoundCue.h"
#include "Sound/SoundNode.h"

#include <AudioMPI.h>
#include <SystemData.h>

#include <cstdio>

using namespace Tovrel::Ondra;

namespace {

// New cues are refused while more clips than these are counted.
const int MAX_WAVE_CLIPS = 15;
// The test is strictly greater: with 2 Ogg clips counted a new cue still starts, with 3 it is
// refused.
const int MAX_OGG_CLIPS = 2;
// stopAllFirm gives clips that still report playing after a stop this many more updates.
const int MAX_FIRM_STOP_ROUNDS = 8;

// Case-sensitive. The size test comes first because the subtraction would wrap round for a string
// shorter than the suffix.
bool EndsWith(const std::string& s, const char* suffix)
{
    std::string t(suffix);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

} // namespace

// Overwrites the pointer without looking at it, so an earlier device has to be gone through
// sDestroy first.
void CorvelAudioDevice::sCreate()
{
    sAudioDevice = POOL_NEW(CorvelAudioDevice);
}

CorvelAudioDevice::CorvelAudioDevice()
    : mSystem(nullptr),
      mSoundCueToPlay(nullptr),
      mWaveCount(0),
      mOggCount(0),
      mSoundWithoutCue(-1),
      mUserPaused(false)
{
    // The service must exist before the path is set, as ResetAudioDefaultPath asserts on it.
    mSystem = POOL_NEW(CAudioMPI, nullptr);
    ResetAudioDefaultPath();
}

CorvelAudioDevice::~CorvelAudioDevice()
{
    unPauseAll();
    // Still stops and queries clips through the service, so the service is deleted only
    // afterwards.
    stopAllFirm();
    POOL_DELETE(mSystem);
    mSystem = nullptr;
}

void CorvelAudioDevice::ResetAudioDefaultPath()
{
    VU_ASSERT(mSystem);
    mSystem->SetAudioResourcePath(CSystemData::Instance()->GetCurrentTitlePath());
}

void CorvelAudioDevice::suspend()
{
    if (!mUserPaused) {
        pauseAll();
        // pauseAll has just set the flag. Clearing it marks this pause as the suspension's own, so
        // resume lifts it; with a user pause the flag stays set and resume does nothing.
        mUserPaused = false;
    }
}

void CorvelAudioDevice::resume()
{
    if (!mUserPaused)
        unPauseAll();
}

// Multiplies the cue's volume by the fade-in, fade-out and category factors and drops the
// fraction. A music cue of volume 80, one second into a two-second fade-in with the music volume
// at 50, gives 80 * 0.5 * 1 * 0.5 = 20. A type other than 0 or 1 is not scaled by a device volume.
int CorvelAudioDevice::clipVolume(const PlayingSoundCue& record) const
{
    const SoundCue* cue = record.cue;
    float category = 1.0f;
    if (cue->getType() == 1)
        category = static_cast<float>(mMusicVolume) / 100.0f;
    else if (cue->getType() == 0)
        category = static_cast<float>(mVoiceVolume) / 100.0f;

    const float t = record.elapsed;
    float fadeIn = 1.0f;
    if (record.fadeInTime != 0.0f && record.fadeInTime >= t)
        fadeIn = t / record.fadeInTime;

    float fadeOut = 1.0f;
    // -1 in either field means no fade-out was asked for. A window from 3 to 5 seconds gives 0.5
    // at 4; a window of no length gives silence instead of a division by zero.
    if (record.fadeOutStart != -1.0f && record.fadeOutEnd != -1.0f && record.fadeOutStart <= t &&
        t <= record.fadeOutEnd) {
        const float window = record.fadeOutEnd - record.fadeOutStart;
        fadeOut = window == 0.0f ? 0.0f : 1.0f - (t - record.fadeOutStart) / window;
    }
    return static_cast<int>(static_cast<float>(cue->getVolume()) * fadeIn * fadeOut * category);
}

void CorvelAudioDevice::playSoundCue(const std::string& name, float fadeInTime)
{
    // Checked once per cue, before its leaves are known, so the leaves of an accepted cue can
    // carry the counts past the limits.
    if (mWaveCount > MAX_WAVE_CLIPS || mOggCount > MAX_OGG_CLIPS)
        return;
    SoundCue* cue = getSoundCue(name);
    if (!cue) {
        if (!name.empty())
            printf("\nSoundCue: %s is not found!\n", name.c_str());
        return;
    }
    if (!cue->getFirstNode())
        return;

    PlayingSoundCue record;
    record.cue = cue;
    record.fadeInTime = fadeInTime;
    // The leaves reach playSound through the device and know nothing of this record, so the
    // pointer tells playSound where to add clip ids and counts. It refers to a local variable and
    // must be cleared before the method returns.
    mSoundCueToPlay = &record;

    SoundParams params;
    params.loopCount = 0;
    // Elapsed time is still zero, so a cue with a fade-in starts at volume 0 and update raises it.
    params.volume = clipVolume(record);
    params.pan = 0;
    cue->getFirstNode()->parse(params);

    mSoundCueToPlay = nullptr;
    // Copied only after parsing, when the clip ids are complete. A cue that started no clip is
    // stored too, and the next update removes it.
    mPlayingSoundCues.push_back(record);
}

// Works only while playSoundCue is parsing a cue. A file with neither ending is still started, but
// counts towards no limit.
void CorvelAudioDevice::playSound(const std::string& fileName, const SoundParams& params)
{
    VU_ASSERT(mSoundCueToPlay != 0);
    if (fileName.empty())
        return;
    if (EndsWith(fileName, ".wav")) {
        mSoundCueToPlay->isWave = true;
        mSoundCueToPlay->isOgg = false;
        mSoundCueToPlay->waveClips++;
        mWaveCount++;
    } else if (EndsWith(fileName, ".ogg")) {
        mSoundCueToPlay->isWave = false;
        mSoundCueToPlay->isOgg = true;
        mSoundCueToPlay->oggClips++;
        mOggCount++;
    }

    tAudioPayload payload = 0;
    tAudioOptionsFlags flags = 0;
    // A loop count of -1 uses the fixed large payload, 0 starts the clip without the loop flag,
    // and another value such as 3 is passed on as the payload with the flag.
    if (params.loopCount == -1) {
        payload = 0x40000000;
        flags = kAudioOptionsLooped;
    } else if (params.loopCount != 0) {
        payload = static_cast<tAudioPayload>(params.loopCount);
        flags = kAudioOptionsLooped;
    }
    tAudioID id = mSystem->StartAudio("res/Sound/" + fileName, static_cast<tAudioVolume>(params.volume),
                                      0, static_cast<tAudioPan>(params.pan), nullptr, payload, flags);
    mSoundCueToPlay->audioIds.push_back(id);
}

// Only asks the service to stop. The record and its counts stay until update finds no clip
// playing, so callers can use this while walking the list.
void CorvelAudioDevice::stopClips(const PlayingSoundCue& record)
{
    for (unsigned long id : record.audioIds)
        mSystem->StopAudio(static_cast<tAudioID>(id), false);
}

// Lowers each counter by exactly the clips of its kind that the record raised it by, so that
// cues mixing wave and Ogg clips leave both counters as they found them.
void CorvelAudioDevice::countOff(const PlayingSoundCue& record)
{
    mWaveCount -= record.waveClips;
    mOggCount -= record.oggClips;
}

// Ages each playing cue, applies its fades and removes it once it has faded out or has no clip
// left playing. This is where stops requested elsewhere take effect on the list and the counters.
void CorvelAudioDevice::update(float dt)
{
    for (size_t i = 0; i < mPlayingSoundCues.size();) {
        PlayingSoundCue& record = mPlayingSoundCues[i];
        record.elapsed += dt;

        if (record.fadeOutStart != -1.0f && record.fadeOutEnd != -1.0f &&
            record.elapsed > record.fadeOutEnd) {
            stopClips(record);
            countOff(record);
            // Erasing moves the next record into position i, so the index is not advanced. The
            // record reference is dead from here, which is why counting off comes first.
            mPlayingSoundCues.erase(mPlayingSoundCues.begin() + i);
            continue;
        }

        // The volume is worked out only when a clip still plays, so records whose clips have
        // all been stopped are counted off without reading their cue.
        bool anyPlaying = false;
        int volume = 0;
        for (unsigned long id : record.audioIds) {
            tAudioID clip = static_cast<tAudioID>(id);
            if (mSystem->IsAudioPlaying(clip)) {
                if (!anyPlaying)
                    volume = clipVolume(record);
                anyPlaying = true;
                // A cue volume of 0 to 100 and factors of at most 1 fit in the low eight bits, so
                // the mask leaves them unchanged.
                mSystem->SetAudioVolume(clip, static_cast<tAudioVolume>(volume & 0xFF));
            } else {
                mSystem->StopAudio(clip, true);
            }
        }
        if (!anyPlaying) {
            countOff(record);
            mPlayingSoundCues.erase(mPlayingSoundCues.begin() + i);
            continue;
        }
        ++i;
    }

    // Drops the id of a cue-less clip that has ended, so later pause, seek and time calls do not
    // use it.
    if (mSoundWithoutCue != -1 && !mSystem->IsAudioPlaying(static_cast<tAudioID>(mSoundWithoutCue))) {
        mSystem->StopAudio(static_cast<tAudioID>(mSoundWithoutCue), false);
        mSoundWithoutCue = -1;
    }
}

// Starts no stop itself: it sets the fade window that update acts on. At 4 seconds with a fade of
// 2 the window is 4 to 6, and the clips stop in the first update past 6. Only the first record of
// that name is marked.
void CorvelAudioDevice::stopSoundCue(const std::string& name, float fadeOutTime)
{
    for (PlayingSoundCue& record : mPlayingSoundCues) {
        if (record.cue->getName() == name) {
            record.fadeOutStart = record.elapsed;
            record.fadeOutEnd = record.elapsed + fadeOutTime;
            return;
        }
    }
}

void CorvelAudioDevice::stopSoundCue(const SoundCue* cue)
{
    // With a zero fade the window ends now, so the next update with a positive time step stops the
    // clips.
    if (cue)
        stopSoundCue(cue->getName(), 0.0f);
}

// A cue whose clips were stopped still counts as playing until update removes its record.
bool CorvelAudioDevice::isSoundCuePlaying(const std::string& name) const
{
    for (const PlayingSoundCue& record : mPlayingSoundCues)
        if (record.cue->getName() == name)
            return true;
    return false;
}

bool CorvelAudioDevice::isSoundCuePlaying(const SoundCue* cue) const
{
    return cue ? isSoundCuePlaying(cue->getName()) : false;
}

bool CorvelAudioDevice::isAnySoundPlaying() const
{
    return false;
}

void CorvelAudioDevice::pauseAll()
{
    mSystem->PauseAllAudio();
    mUserPaused = true;
}

void CorvelAudioDevice::unPauseAll()
{
    mSystem->ResumeAllAudio();
    mUserPaused = false;
}

// Leaves mUserPaused alone, so a following suspend still pauses the whole device and resume lifts
// that pause.
void CorvelAudioDevice::pauseAllVoice()
{
    for (const PlayingSoundCue& record : mPlayingSoundCues)
        if (record.cue->getType() == 0)
            for (unsigned long id : record.audioIds)
                mSystem->PauseAudio(static_cast<tAudioID>(id));
}

void CorvelAudioDevice::unPauseAllVoice()
{
    for (const PlayingSoundCue& record : mPlayingSoundCues)
        if (record.cue->getType() == 0)
            for (unsigned long id : record.audioIds)
                mSystem->ResumeAudio(static_cast<tAudioID>(id));
}

void CorvelAudioDevice::stopAllVoice()
{
    for (const PlayingSoundCue& record : mPlayingSoundCues)
        if (record.cue->getType() == 0)
            stopClips(record);
}

void CorvelAudioDevice::stopBGM()
{
    for (const PlayingSoundCue& record : mPlayingSoundCues)
        if (record.cue->getType() == 1)
            stopClips(record);
}

// Stops each cue that is not music, whatever its type number, and the cue-less clip as well.
void CorvelAudioDevice::stopAllWithoutBGM()
{
    for (const PlayingSoundCue& record : mPlayingSoundCues)
        if (record.cue->getType() != 1)
            stopClips(record);
    forgetSoundWithoutCue();
}

void CorvelAudioDevice::forgetSoundWithoutCue()
{
    if (mSoundWithoutCue != -1) {
        mSystem->StopAudio(static_cast<tAudioID>(mSoundWithoutCue), false);
        mSoundWithoutCue = -1;
    }
}

void CorvelAudioDevice::stopAll()
{
    for (const PlayingSoundCue& record : mPlayingSoundCues)
        stopClips(record);
    forgetSoundWithoutCue();
    mSystem->StopAllAudio();
}

void CorvelAudioDevice::stopAllFirm()
{
    stopAll();
    // Stopped clips end at once, so one update normally empties the list. A platform whose
    // clips keep reporting playing after a stop must not hold the exit up: after a few rounds
    // the remaining records are dropped.
    for (int round = 0; round < MAX_FIRM_STOP_ROUNDS && !mPlayingSoundCues.empty(); ++round)
        update(0.0f);
    for (const PlayingSoundCue& record : mPlayingSoundCues) {
        for (unsigned long id : record.audioIds)
            if (mSystem->IsAudioPlaying(static_cast<tAudioID>(id)))
                printf("AudioDevice: clip %lu still plays after being stopped; dropped\n", id);
        // These records never reach update's own counting off. Without this the counters would
        // stay raised and later cues could be refused.
        countOff(record);
    }
    mPlayingSoundCues.clear();
}

void CorvelAudioDevice::playSoundWithoutCue(const std::string& path)
{
    forgetSoundWithoutCue();
    // The path is passed as given, without the "res/Sound/" prefix. This clip has no record, so
    // the device volumes, fades and clip limits do not touch it.
    mSoundWithoutCue = static_cast<long>(mSystem->StartAudio(path, 100, 255, 0, nullptr, 0, 0));
}

void CorvelAudioDevice::pauseSoundWithoutCue()
{
    if (mSoundWithoutCue != -1)
        mSystem->PauseAudio(static_cast<tAudioID>(mSoundWithoutCue));
}

void CorvelAudioDevice::unPauseSoundWithoutCue()
{
    if (mSoundWithoutCue != -1)
        mSystem->ResumeAudio(static_cast<tAudioID>(mSoundWithoutCue));
}

void CorvelAudioDevice::stopSoundWithoutCue()
{
    forgetSoundWithoutCue();
}

bool CorvelAudioDevice::isSoundWithOutCuePlaying()
{
    return mSoundWithoutCue != -1 && mSystem->IsAudioPlaying(static_cast<tAudioID>(mSoundWithoutCue));
}

// Answers 0 when there is no cue-less clip, which looks the same as a clip at its start.
unsigned int CorvelAudioDevice::getSoundTime()
{
    return mSoundWithoutCue != -1 ? mSystem->GetAudioTime(static_cast<tAudioID>(mSoundWithoutCue)) : 0;
}

void CorvelAudioDevice::setSoundTime(unsigned int time)
{
    if (mSoundWithoutCue != -1)
        mSystem->SeekAudioTime(static_cast<tAudioID>(mSoundWithoutCue), time);
}
