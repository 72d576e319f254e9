// The host's audio service: one process-wide player on the host clock. Clips are decoded in
// full when they start; their state follows the clock (every clock move ends the clips whose
// time is up, at the exact time they ran out); what played is kept as spans of clock time so
// that the finisher can write the log and mix the WAV at the end.
#include <AudioMPI.h>

#include "AudioHost.h"
#include "AudioMixer.h"
#include "HostControl.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

using namespace Tovrel::Ondra;

namespace {

constexpr uint32_t kOpenSpan = UINT32_MAX;
// The call record keeps at most this many entries, so long simulator runs stay small.
constexpr size_t kMaxCalls = 100000;

struct Clip {
    enum State { ePlaying, ePaused, eEnded };

    uint32_t id = 0;
    std::string path;               // as given
    host::AudioTrack track;
    uint32_t lengthMs = 0;          // one play
    uint32_t plays = 1;             // 0: for ever
    int volume = 100;
    int pan = 0;
    State state = ePlaying;
    uint32_t anchorClock = 0;       // while playing: the clock time at which...
    uint64_t anchorPos = 0;         // ...the playback stood at this position (ms over all plays)

    uint64_t TotalMs() const { return plays == 0 ? UINT64_MAX : uint64_t(lengthMs) * plays; }
    uint64_t PositionAt(uint32_t now) const
    {
        return state == ePlaying ? anchorPos + (now - anchorClock) : anchorPos;
    }
    // Clock time at which a playing clip runs out (UINT64_MAX for ever).
    uint64_t EndClock() const
    {
        if (plays == 0)
            return UINT64_MAX;
        return anchorClock + (TotalMs() - anchorPos);
    }
};

struct AudioState {
    std::recursive_mutex mutex;
    std::string resourcePath;
    uint32_t nextId = 1;
    std::map<uint32_t, Clip> clips;           // every clip since the last reset, for the mix
    std::set<uint32_t> live;                  // the ids of the clips that play or are paused
    std::vector<host::AudioEvent> events;
    std::vector<host::AudioCall> calls;
    uint32_t lastSync = 0;
    bool valid = true;
    bool stopIgnored = false;
    bool registered = false;
};

// Never destroyed: clips may still be queried while the process ends.
AudioState& State()
{
    static AudioState* state = new AudioState;
    return *state;
}

void Log(AudioState& s, uint32_t ms, const char* kind, uint32_t id, const std::string& path)
{
    host::AudioEvent e;
    e.ms = ms;
    e.kind = kind;
    e.id = id;
    e.path = path;
    s.events.push_back(e);
}

void Record(AudioState& s, const host::AudioCall& call)
{
    if (s.calls.size() < kMaxCalls)
        s.calls.push_back(call);
}

host::AudioCall Call(const char* op, uint32_t id)
{
    host::AudioCall c;
    c.ms = host::Now();
    c.op = op;
    c.id = id;
    return c;
}

void OpenSpan(Clip& c, uint32_t now)
{
    host::AudioSpan span;
    span.clockStartMs = now;
    span.clockEndMs = kOpenSpan;
    span.positionMs = c.anchorPos;
    span.volume = c.volume;
    span.pan = c.pan;
    c.track.spans.push_back(span);
}

void CloseSpan(Clip& c, uint32_t at)
{
    if (c.track.spans.empty() || c.track.spans.back().clockEndMs != kOpenSpan)
        return;
    host::AudioSpan& span = c.track.spans.back();
    span.clockEndMs = at;
    if (span.clockEndMs <= span.clockStartMs)
        c.track.spans.pop_back();
}

// Freezes a playing clip's position at `now` (before a pause, seek or volume change).
void Freeze(Clip& c, uint32_t now)
{
    c.anchorPos = c.PositionAt(now);
    c.anchorClock = now;
    CloseSpan(c, now);
}

void Finish(AudioState& s, Clip& c, uint32_t at, const char* kind)
{
    if (c.state == Clip::ePlaying)
        CloseSpan(c, at);
    c.state = Clip::eEnded;
    s.live.erase(c.id);
    Log(s, at, kind, c.id, c.path);
}

// The clips that play or are paused, in id (start) order.
std::vector<Clip*> LiveClips(AudioState& s)
{
    std::vector<Clip*> out;
    out.reserve(s.live.size());
    for (uint32_t id : s.live)
        out.push_back(&s.clips[id]);
    return out;
}

// Brings every clip up to the clock: clips that ran out end at the time they did, in order.
void Sync(AudioState& s, uint32_t now)
{
    if (now < s.lastSync) {
        // The clock was set back (a test reset it): playing clips go on from where they stood.
        for (Clip* clip : LiveClips(s)) {
            Clip& c = *clip;
            if (c.state != Clip::ePlaying)
                continue;
            Freeze(c, s.lastSync);
            c.anchorClock = now;
            OpenSpan(c, now);
        }
        s.lastSync = now;
    }
    std::vector<std::pair<uint64_t, uint32_t>> ending;
    for (Clip* clip : LiveClips(s)) {
        Clip& c = *clip;
        if (c.state != Clip::ePlaying)
            continue;
        uint64_t end = c.EndClock();
        if (end <= now)
            ending.emplace_back(end, c.id);
    }
    std::sort(ending.begin(), ending.end());
    for (auto& e : ending) {
        Clip& c = s.clips[e.second];
        c.anchorPos = c.TotalMs();
        c.anchorClock = static_cast<uint32_t>(e.first);
        Finish(s, c, static_cast<uint32_t>(e.first), "end");
    }
    s.lastSync = now;
}

void OnClock(uint32_t nowMs, void*)
{
    AudioState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    Sync(s, nowMs);
}

void OnFinish(const std::string& outputDir)
{
    if (outputDir.empty())
        return;
    std::string error;
    if (!host::WriteAudioOutputs(outputDir, &error))
        std::fprintf(stderr, "audio: %s\n", error.c_str());
}

void Register(AudioState& s)
{
    if (!s.registered) {
        s.registered = true;
        host::AddClockHook(&OnClock, nullptr);
        host::AddFinisher(&OnFinish);
    }
}

// Hooked in when the platform library loads, so that every run with an output folder gets an
// audio.log and an audio.wav, also when nothing played.
struct Registrar {
    Registrar()
    {
        AudioState& s = State();
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        Register(s);
    }
} gRegistrar;

// Locks the state, hooks it to the clock and the outputs on first use and syncs it to now.
struct Session {
    AudioState& s;
    std::lock_guard<std::recursive_mutex> lock;
    uint32_t now;
    Session() : s(State()), lock(s.mutex), now(0)
    {
        Register(s);
        Sync(s, host::Now());
        now = s.lastSync;
    }
    // The clip of a live id, or null.
    Clip* Live(tAudioID id)
    {
        auto it = s.clips.find(id);
        if (it == s.clips.end() || it->second.state == Clip::eEnded)
            return nullptr;
        return &it->second;
    }
};

void Pause(Session& ss, Clip& c)
{
    if (c.state != Clip::ePlaying)
        return;
    Freeze(c, ss.now);
    c.state = Clip::ePaused;
    Log(ss.s, ss.now, "pause", c.id, c.path);
}

void Resume(Session& ss, Clip& c)
{
    if (c.state != Clip::ePaused)
        return;
    c.state = Clip::ePlaying;
    c.anchorClock = ss.now;
    OpenSpan(c, ss.now);
    Log(ss.s, ss.now, "resume", c.id, c.path);
}

// A recorded call on one clip: the action on it, or kAudioErrNoClip when the id is not live.
tErrType ActOnClip(const char* op, tAudioID id, void (*act)(Session&, Clip&))
{
    Session ss;
    Record(ss.s, Call(op, id));
    Clip* c = ss.Live(id);
    if (!c)
        return kAudioErrNoClip;
    act(ss, *c);
    return kNoErr;
}

// A recorded call on every live clip.
tErrType ActOnAllClips(const char* op, void (*act)(Session&, Clip&))
{
    Session ss;
    Record(ss.s, Call(op, 0));
    for (Clip* c : LiveClips(ss.s))
        act(ss, *c);
    return kNoErr;
}

std::string Resolve(const AudioState& s, const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    return s.resourcePath + path;
}

} // namespace

namespace Tovrel { namespace Ondra {

CAudioMPI::CAudioMPI(const IEventListener*)
{
    Session ss;   // hooks the service to the clock and the outputs
}

CAudioMPI::~CAudioMPI() {}

Boolean CAudioMPI::IsValid() const
{
    Session ss;
    return ss.s.valid;
}

tErrType CAudioMPI::SetAudioResourcePath(const Glib::ustring& path)
{
    Session ss;
    std::string p = path.raw();
    if (!p.empty() && p.back() != '/')
        p += '/';
    ss.s.resourcePath = p;
    host::AudioCall c = Call("SetAudioResourcePath", 0);
    c.path = path.raw();
    Record(ss.s, c);
    return kNoErr;
}

Glib::ustring CAudioMPI::GetAudioResourcePath() const
{
    Session ss;
    return ss.s.resourcePath;
}

tAudioID CAudioMPI::StartAudio(const Glib::ustring& path, tAudioVolume volume,
                               tAudioPriority priority, tAudioPan pan, const IEventListener*,
                               tAudioPayload payload, tAudioOptionsFlags flags)
{
    Session ss;
    AudioState& s = ss.s;
    host::AudioCall call = Call("StartAudio", 0);
    call.path = path.raw();
    call.volume = volume;
    call.priority = priority;
    call.pan = pan;
    call.payload = payload;
    call.flags = flags;

    std::string error;
    std::shared_ptr<const host::AudioPcm> pcm;
    if (!s.valid)
        error = "the audio service is not available";
    else if (path.empty())
        error = "no file named";
    else
        pcm = host::LoadAudioClip(Resolve(s, path.raw()), &error);
    if (!pcm) {
        std::fprintf(stderr, "CAudioMPI: cannot play %s: %s\n", path.c_str(), error.c_str());
        Log(s, ss.now, "refuse", 0, path.raw());
        Record(s, call);
        return kNoAudioID;
    }

    Clip c;
    c.id = s.nextId++;
    c.path = path.raw();
    c.track.pcm = pcm;
    c.lengthMs = pcm->lengthMs;
    if (flags & kAudioOptionsLooped)
        c.plays = payload >= kAudioLoopForever ? 0 : std::max<uint32_t>(payload, 1);
    else
        c.plays = 1;
    c.track.plays = c.plays;
    c.volume = std::min<int>(volume, 100);
    c.pan = std::clamp<int>(pan, -100, 100);
    c.state = Clip::ePlaying;
    c.anchorClock = ss.now;
    c.anchorPos = 0;
    OpenSpan(c, ss.now);
    Log(s, ss.now, "start", c.id, c.path);
    s.clips[c.id] = c;
    s.live.insert(c.id);
    call.id = c.id;
    Record(s, call);
    return c.id;
}

tErrType CAudioMPI::StopAudio(tAudioID id, Boolean suppressDoneMessage)
{
    Session ss;
    host::AudioCall call = Call("StopAudio", id);
    call.flag = suppressDoneMessage;
    Record(ss.s, call);
    Clip* c = ss.Live(id);
    if (!c)
        return kAudioErrNoClip;
    if (!ss.s.stopIgnored)
        Finish(ss.s, *c, ss.now, "stop");
    return kNoErr;
}

tErrType CAudioMPI::PauseAudio(tAudioID id)
{
    return ActOnClip("PauseAudio", id, Pause);
}

tErrType CAudioMPI::ResumeAudio(tAudioID id)
{
    return ActOnClip("ResumeAudio", id, Resume);
}

tErrType CAudioMPI::PauseAllAudio()
{
    return ActOnAllClips("PauseAllAudio", Pause);
}

tErrType CAudioMPI::ResumeAllAudio()
{
    return ActOnAllClips("ResumeAllAudio", Resume);
}

tErrType CAudioMPI::StopAllAudio()
{
    Session ss;
    Record(ss.s, Call("StopAllAudio", 0));
    if (ss.s.stopIgnored)
        return kNoErr;
    for (Clip* c : LiveClips(ss.s))
        Finish(ss.s, *c, ss.now, "stop");
    return kNoErr;
}

Boolean CAudioMPI::IsAudioPlaying(tAudioID id)
{
    Session ss;
    return ss.Live(id) != nullptr;
}

Boolean CAudioMPI::IsAudioPlaying()
{
    Session ss;
    return !ss.s.live.empty();
}

void CAudioMPI::SetAudioVolume(tAudioID id, tAudioVolume volume)
{
    Session ss;
    host::AudioCall call = Call("SetAudioVolume", id);
    call.volume = volume;
    Record(ss.s, call);
    Clip* c = ss.Live(id);
    int v = std::min<int>(volume, 100);
    if (!c || c->volume == v)
        return;
    if (c->state == Clip::ePlaying) {
        Freeze(*c, ss.now);
        c->volume = v;
        OpenSpan(*c, ss.now);
    } else {
        c->volume = v;
    }
}

tAudioVolume CAudioMPI::GetAudioVolume(tAudioID id)
{
    Session ss;
    Clip* c = ss.Live(id);
    return c ? static_cast<tAudioVolume>(c->volume) : 0;
}

U32 CAudioMPI::GetAudioTime(tAudioID id)
{
    Session ss;
    Clip* c = ss.Live(id);
    if (!c)
        return 0;
    return static_cast<U32>(c->PositionAt(ss.now) % c->lengthMs);
}

tErrType CAudioMPI::SeekAudioTime(tAudioID id, U32 ms)
{
    Session ss;
    host::AudioCall call = Call("SeekAudioTime", id);
    call.value = ms;
    Record(ss.s, call);
    Clip* c = ss.Live(id);
    if (!c)
        return kAudioErrNoClip;
    bool playing = c->state == Clip::ePlaying;
    if (playing)
        Freeze(*c, ss.now);
    uint64_t play = c->anchorPos / c->lengthMs;
    c->anchorPos = play * c->lengthMs + std::min<uint64_t>(ms, c->lengthMs);
    if (c->plays != 0 && c->anchorPos >= c->TotalMs()) {
        c->anchorPos = c->TotalMs();
        Finish(ss.s, *c, ss.now, "end");
        return kNoErr;
    }
    if (playing)
        OpenSpan(*c, ss.now);
    return kNoErr;
}

}} // namespace Tovrel::Ondra

namespace host {

std::vector<AudioEvent> AudioEvents()
{
    Session ss;
    return ss.s.events;
}

std::string FormatAudioEvent(const AudioEvent& e)
{
    return std::to_string(e.ms) + " " + e.kind + " " + std::to_string(e.id) + " " + e.path;
}

std::vector<AudioCall> AudioCalls()
{
    Session ss;
    return ss.s.calls;
}

std::string FormatAudioCall(const AudioCall& c)
{
    std::ostringstream out;
    out << c.op << "(";
    if (c.op == "StartAudio") {
        out << c.path << ", " << c.volume << ", " << c.priority << ", " << c.pan << ", "
            << c.payload << ", " << c.flags << ") = " << c.id;
        return out.str();
    }
    if (c.op == "SetAudioResourcePath")
        out << c.path;
    else if (c.op == "StopAudio")
        out << c.id << ", " << (c.flag ? "true" : "false");
    else if (c.op == "SetAudioVolume")
        out << c.id << ", " << c.volume;
    else if (c.op == "SeekAudioTime")
        out << c.id << ", " << c.value;
    else if (c.op != "PauseAllAudio" && c.op != "ResumeAllAudio" && c.op != "StopAllAudio")
        out << c.id;
    out << ")";
    return out.str();
}

void ResetAudio()
{
    Session ss;
    ss.s.clips.clear();
    ss.s.live.clear();
    ss.s.events.clear();
    ss.s.calls.clear();
    ss.s.stopIgnored = false;
    ss.s.lastSync = host::Now();
}

void SetAudioValid(bool valid)
{
    Session ss;
    ss.s.valid = valid;
}

void SetAudioStopIgnored(bool ignored)
{
    Session ss;
    ss.s.stopIgnored = ignored;
}

int AudioMixRate() { return kAudioMixRate; }

bool AudioClipLength(const std::string& path, uint32_t* ms, std::string* error)
{
    std::string resolved;
    {
        Session ss;
        resolved = Resolve(ss.s, path);
    }
    std::shared_ptr<const AudioPcm> pcm = LoadAudioClip(resolved, error);
    if (!pcm)
        return false;
    if (ms)
        *ms = pcm->lengthMs;
    return true;
}

bool WriteAudioOutputs(const std::string& dir, std::string* error)
{
    Session ss;
    AudioState& s = ss.s;
    std::string base = dir;
    if (!base.empty() && base.back() != '/')
        base += '/';

    uint32_t lengthMs = ss.now;
    std::string log;
    for (const AudioEvent& e : s.events) {
        log += FormatAudioEvent(e) + "\n";
        lengthMs = std::max(lengthMs, e.ms);
    }
    FILE* f = std::fopen((base + "audio.log").c_str(), "wb");
    if (!f) {
        if (error)
            *error = "cannot write " + base + "audio.log";
        return false;
    }
    bool ok = std::fwrite(log.data(), 1, log.size(), f) == log.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        if (error)
            *error = "cannot write " + base + "audio.log";
        return false;
    }

    // Open spans end now; the mix covers clock 0 to the end of the log.
    std::vector<AudioTrack> tracks;
    tracks.reserve(s.clips.size());
    for (auto& entry : s.clips) {
        AudioTrack t = entry.second.track;
        for (AudioSpan& span : t.spans)
            if (span.clockEndMs == kOpenSpan)
                span.clockEndMs = ss.now;
        tracks.push_back(std::move(t));
    }
    std::vector<const AudioTrack*> list;
    for (const AudioTrack& t : tracks)
        list.push_back(&t);
    std::vector<int16_t> mix;
    MixAudioTracks(list, lengthMs, mix);
    return WriteWavFile(base + "audio.wav", mix, kAudioMixRate, error);
}

} // namespace host
