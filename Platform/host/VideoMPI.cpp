// The host's video service: one process-wide player on the host clock. A playing video keeps
// an anchor (the clock time at which it stood at a known position); every clock move and every
// call brings the videos up to the clock, decoding only the pictures that have become due and
// writing the latest onto the video's surface. The sound track is decoded whole at the start
// and played as a clip of the audio service, which follows the video's pauses, seeks and end.
#include <AudioMPI.h>
#include <VideoMPI.h>

#include "AudioMixer.h"
#include "HostControl.h"
#include "VideoDecoder.h"
#include "VideoHost.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

using namespace Tovrel::Ondra;

namespace {

// Microseconds to whole milliseconds, rounded up (0 below 0).
uint64_t CeilMs(int64_t us)
{
    return us <= 0 ? 0 : uint64_t(us / 1000) + (us % 1000 != 0 ? 1 : 0);
}

struct Video {
    enum State { ePlaying, ePaused, eEnded };

    uint64_t id = 0;
    std::string path;
    host::VideoDecoder decoder;
    bool playback = false;          // false: opened for its information only
    tVideoSurf surf = {};
    bool loop = false;
    State state = ePlaying;
    uint32_t anchorClock = 0;       // while playing: the clock time at which...
    uint64_t anchorPos = 0;         // ...the position stood here (ms)
    uint64_t lengthMs = 0;

    std::string soundPath;          // absolute; empty without sound
    uint64_t soundMs = 0;
    tAudioID soundId = kNoAudioID;

    uint64_t PositionAt(uint32_t now) const
    {
        return state == ePlaying ? anchorPos + (now - anchorClock) : anchorPos;
    }
    int64_t LastFrame() const
    {
        int64_t frames = (decoder.LengthUs() * decoder.Fps() + 999999) / 1000000;
        return std::max<int64_t>(frames - 1, 0);
    }
    int64_t FrameAt(uint64_t ms) const
    {
        return std::min<int64_t>(int64_t(ms) * decoder.Fps() / 1000, LastFrame());
    }
};

struct VideoState {
    std::recursive_mutex mutex;
    uint64_t nextId = 1;
    std::map<uint64_t, std::unique_ptr<Video>> videos;
    uint32_t lastSync = 0;
    bool hooked = false;
};

// Never destroyed: videos may still be queried while the process ends.
VideoState& State()
{
    static VideoState* state = new VideoState;
    return *state;
}

tVideoHndl ToHandle(uint64_t id) { return reinterpret_cast<tVideoHndl>(static_cast<uintptr_t>(id)); }
uint64_t ToId(tVideoHndl handle) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle)); }

std::string Absolute(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer))
        return path;
    return std::string(buffer) + "/" + path;
}

// ---- the sound track, as a clip of the audio service ---------------------------------------

bool SoundLive(const Video& v)
{
    CAudioMPI audio;
    return v.soundId != kNoAudioID && audio.IsAudioPlaying(v.soundId);
}

// Starts the sound at a position of the video (nothing when the sound is shorter).
void StartSound(Video& v, uint64_t posMs)
{
    v.soundId = kNoAudioID;
    if (v.soundPath.empty() || posMs >= v.soundMs)
        return;
    CAudioMPI audio;
    v.soundId = audio.StartAudio(v.soundPath, 100, 0, 0, nullptr, 0, 0);
    if (v.soundId == kNoAudioID)
        return;
    if (posMs > 0)
        audio.SeekAudioTime(v.soundId, static_cast<U32>(posMs));
    if (v.state == Video::ePaused)
        audio.PauseAudio(v.soundId);
}

void StopSound(Video& v)
{
    if (SoundLive(v)) {
        CAudioMPI audio;
        audio.StopAudio(v.soundId, true);
    }
    v.soundId = kNoAudioID;
}

// Moves the sound to a new position of the video, starting it again when it had run out.
void SeekSound(Video& v, uint64_t posMs)
{
    if (v.soundPath.empty())
        return;
    if (SoundLive(v)) {
        CAudioMPI audio;
        audio.SeekAudioTime(v.soundId, static_cast<U32>(std::min<uint64_t>(posMs, UINT32_MAX)));
    } else {
        StartSound(v, posMs);
    }
}

// ---- playback on the clock -------------------------------------------------------------------

void Show(Video& v, int64_t us)
{
    if (v.decoder.AdvanceTo(us))
        v.decoder.Present(v.surf);
}

void End(Video& v, uint64_t atMs)
{
    v.anchorPos = atMs;
    v.state = Video::eEnded;
    StopSound(v);
}

// Brings a playing video up to the clock.
void SyncVideo(Video& v, uint32_t now)
{
    if (!v.playback || v.state != Video::ePlaying)
        return;
    for (;;) {
        uint64_t pos = v.PositionAt(now);
        uint64_t end = v.lengthMs;
        if (pos < end) {
            Show(v, int64_t(pos) * 1000);
            // A file whose pictures stop before its stated length ends after its last picture.
            if (!v.decoder.AtEnd())
                return;
            const int64_t contentEnd = v.decoder.ContentEndUs();
            end = contentEnd < 0 ? pos : std::min(end, CeilMs(contentEnd));
            if (pos < end)
                return;
        }
        if (!v.loop) {
            Show(v, int64_t(end) * 1000);
            End(v, end);
            return;
        }
        // Looping: the clock time at which the play ended is where the next one starts.
        v.anchorClock = static_cast<uint32_t>(now - (pos - end));
        v.anchorPos = 0;
        if (!v.decoder.SeekTo(0, true)) {
            End(v, end);
            return;
        }
        v.decoder.Present(v.surf);
        StopSound(v);
        StartSound(v, v.PositionAt(now));
        if (end == 0) {
            End(v, 0);
            return;
        }
    }
}

void Sync(VideoState& s, uint32_t now)
{
    if (now < s.lastSync) {
        // The clock was set back (a test reset it): playing videos go on from where they stood.
        for (auto& entry : s.videos) {
            Video& v = *entry.second;
            if (v.state == Video::ePlaying) {
                v.anchorPos = v.PositionAt(s.lastSync);
                v.anchorClock = now;
            }
        }
    }
    s.lastSync = now;
    for (auto& entry : s.videos)
        SyncVideo(*entry.second, now);
}

void OnClock(uint32_t nowMs, void*)
{
    VideoState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    Sync(s, nowMs);
}

// Locks the state and syncs it to now.
struct Session {
    VideoState& s;
    std::lock_guard<std::recursive_mutex> lock;
    uint32_t now;
    Session() : s(State()), lock(s.mutex), now(host::Now())
    {
        if (!s.hooked) {
            s.hooked = true;
            s.lastSync = now;
            host::AddClockHook(&OnClock, nullptr);
        }
        Sync(s, now);
    }
    Video* Find(tVideoHndl handle)
    {
        auto it = s.videos.find(ToId(handle));
        return it == s.videos.end() ? nullptr : it->second.get();
    }
    // A video that plays or is paused on a surface.
    Video* Playable(tVideoHndl handle)
    {
        Video* v = Find(handle);
        return v && v->playback && v->state != Video::eEnded ? v : nullptr;
    }
    tVideoHndl Add(std::unique_ptr<Video> v)
    {
        v->id = s.nextId++;
        tVideoHndl handle = ToHandle(v->id);
        s.videos[v->id] = std::move(v);
        return handle;
    }
};

void Refuse(const std::string& path, const std::string& why)
{
    std::fprintf(stderr, "CVideoMPI: cannot play %s: %s\n", path.c_str(), why.c_str());
}

} // namespace

namespace Tovrel { namespace Ondra {

CVideoMPI::CVideoMPI() {}
CVideoMPI::~CVideoMPI() {}
Boolean CVideoMPI::IsValid() const { return true; }

tVideoHndl CVideoMPI::StartVideo(const Glib::ustring& path)
{
    Session ss;
    auto v = std::make_unique<Video>();
    v->path = path.raw();
    std::string error;
    if (path.empty()) {
        Refuse(v->path, "no file named");
        return kInvalidVideoHndl;
    }
    if (!v->decoder.Open(Absolute(v->path), &error)) {
        Refuse(v->path, error);
        return kInvalidVideoHndl;
    }
    v->lengthMs = CeilMs(v->decoder.LengthUs());
    return ss.Add(std::move(v));
}

tVideoHndl CVideoMPI::StartVideo(const Glib::ustring& videoPath, const Glib::ustring& audioPath,
                                 tVideoSurf* surf, Boolean loop, IVideoStateObserver*)
{
    Session ss;
    auto v = std::make_unique<Video>();
    v->path = videoPath.raw();
    std::string error;
    if (videoPath.empty()) {
        Refuse(v->path, "no file named");
        return kInvalidVideoHndl;
    }
    // The file is named by its absolute path so that it can be read again (on a seek) after
    // the working directory has changed.
    if (!host::IsUsableVideoSurface(surf, &error) || !v->decoder.Open(Absolute(v->path), &error)) {
        Refuse(v->path, error);
        return kInvalidVideoHndl;
    }
    v->playback = true;
    v->surf = *surf;
    v->loop = loop;
    v->lengthMs = CeilMs(v->decoder.LengthUs());

    std::string soundFile = Absolute(audioPath.empty() ? v->path : audioPath.raw());
    std::shared_ptr<const host::AudioPcm> sound =
        host::DecodeSoundTrack(soundFile, static_cast<uint32_t>(std::min<uint64_t>(v->lengthMs, UINT32_MAX)), &error);
    if (sound && host::CacheAudioClip(soundFile, sound)) {
        v->soundPath = soundFile;
        v->soundMs = sound->lengthMs;
    } else if (!error.empty()) {
        std::fprintf(stderr, "CVideoMPI: %s plays without sound: %s\n", v->path.c_str(),
                     error.c_str());
    }

    v->decoder.Present(v->surf);
    v->state = Video::ePlaying;
    v->anchorClock = ss.now;
    v->anchorPos = 0;
    StartSound(*v, 0);
    return ss.Add(std::move(v));
}

Boolean CVideoMPI::StopVideo(tVideoHndl handle)
{
    Session ss;
    Video* v = ss.Find(handle);
    if (!v)
        return false;
    StopSound(*v);
    ss.s.videos.erase(v->id);
    return true;
}

Boolean CVideoMPI::PauseVideo(tVideoHndl handle)
{
    Session ss;
    Video* v = ss.Playable(handle);
    if (!v)
        return false;
    if (v->state == Video::ePlaying) {
        v->anchorPos = v->PositionAt(ss.now);
        v->anchorClock = ss.now;
        v->state = Video::ePaused;
        if (SoundLive(*v)) {
            CAudioMPI audio;
            audio.PauseAudio(v->soundId);
        }
    }
    return true;
}

Boolean CVideoMPI::ResumeVideo(tVideoHndl handle)
{
    Session ss;
    Video* v = ss.Playable(handle);
    if (!v)
        return false;
    if (v->state == Video::ePaused) {
        v->anchorClock = ss.now;
        v->state = Video::ePlaying;
        if (SoundLive(*v)) {
            CAudioMPI audio;
            audio.ResumeAudio(v->soundId);
        }
    }
    return true;
}

Boolean CVideoMPI::IsVideoPaused(tVideoHndl handle)
{
    Session ss;
    Video* v = ss.Playable(handle);
    return v && v->state == Video::ePaused;
}

Boolean CVideoMPI::IsVideoPlaying(tVideoHndl handle)
{
    Session ss;
    return ss.Playable(handle) != nullptr;
}

Boolean CVideoMPI::GetVideoTime(tVideoHndl handle, tVideoTime* time)
{
    Session ss;
    tVideoTime t = {0, 0};
    Video* v = ss.Find(handle);
    if (v && v->playback) {
        uint64_t pos = v->PositionAt(ss.now);
        t.time = static_cast<S64>(pos);
        t.frame = v->FrameAt(pos);
    }
    if (time)
        *time = t;
    return v != nullptr;
}

Boolean CVideoMPI::SeekVideoFrame(tVideoHndl handle, const tVideoTime* time, Boolean exact)
{
    Session ss;
    Video* v = ss.Playable(handle);
    if (!v || !time)
        return false;
    const int64_t fps = v->decoder.Fps();
    const int64_t frame = std::clamp<int64_t>(time->frame, 0, v->LastFrame());
    // The frame's start, rounded up to whole milliseconds so that the frame is the one shown.
    uint64_t posMs = CeilMs(frame * 1000000 / fps);
    if (posMs >= v->lengthMs)
        posMs = v->lengthMs > 0 ? v->lengthMs - 1 : 0;
    if (v->decoder.SeekTo(int64_t(posMs) * 1000, exact)) {
        v->decoder.Present(v->surf);
        if (!exact)
            posMs = std::min(CeilMs(v->decoder.ShownUs()), posMs);
    }
    v->anchorPos = posMs;
    v->anchorClock = ss.now;
    SeekSound(*v, posMs);
    // A seek that found nothing to show there (a file cut short) ends the video at once.
    SyncVideo(*v, ss.now);
    return true;
}

Boolean CVideoMPI::SeekVideoFrame(tVideoHndl handle, const tVideoTime& time, Boolean exact)
{
    return SeekVideoFrame(handle, &time, exact);
}

Boolean CVideoMPI::GetVideoInfo(tVideoHndl handle, tVideoInfo* info)
{
    Session ss;
    tVideoInfo i = {0, 0, 0};
    Video* v = ss.Find(handle);
    if (v) {
        i.width = v->decoder.Width();
        i.height = v->decoder.Height();
        i.fps = v->decoder.Fps();
    }
    if (info)
        *info = i;
    return v != nullptr;
}

Boolean CVideoMPI::GetVideoInfo(tVideoHndl handle, tVideoInfo& info)
{
    return GetVideoInfo(handle, &info);
}

U32 CVideoMPI::GetVideoLength(const Glib::ustring& path, U32 maxSeconds)
{
    std::string error;
    int64_t us = path.empty() ? -1 : host::ProbeVideoLengthUs(path.raw(), maxSeconds, &error);
    if (us < 0) {
        std::fprintf(stderr, "CVideoMPI: no length for %s: %s\n", path.c_str(),
                     path.empty() ? "no file named" : error.c_str());
        return 0;
    }
    return static_cast<U32>(std::min<uint64_t>(CeilMs(us), UINT32_MAX));
}

}} // namespace Tovrel::Ondra

namespace host {

int OpenVideoCount()
{
    Session ss;
    return static_cast<int>(ss.s.videos.size());
}

void ResetVideo()
{
    Session ss;
    for (auto& entry : ss.s.videos)
        StopSound(*entry.second);
    ss.s.videos.clear();
    ss.s.lastSync = ss.now;
}

} // namespace host
