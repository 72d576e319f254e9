// The host side of the audio service: what the simulator and the tests read of the clips that
// CAudioMPI plays, and the few switches they need. Not visible to the plug-ins.
//
// Outputs: at host::FinishOutputs(dir) the audio service writes dir/audio.log (one line per
// event, "ms kind id path", kind one of start, stop, pause, resume, end, refuse; ms is the
// clock time of the event, path as given to StartAudio) and dir/audio.wav (16-bit stereo at
// AudioMixRate(): every clip as it played, at its volume and pan, from clock 0 to the later of
// the last event and now). With no output folder nothing is written.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// One line of audio.log.
struct AudioEvent {
    uint32_t ms = 0;
    std::string kind;     // "start", "stop", "pause", "resume", "end", "refuse"
    uint32_t id = 0;      // 0 for "refuse"
    std::string path;     // as given to StartAudio
};
std::vector<AudioEvent> AudioEvents();
std::string FormatAudioEvent(const AudioEvent& event);   // the audio.log line, without "\n"

// Every call made of CAudioMPI, in order, with its arguments and answer, so that tests can
// check what a client asked of the platform (volumes, loop payloads, stop flags).
struct AudioCall {
    uint32_t ms = 0;          // clock time of the call
    std::string op;           // the method's name: "StartAudio", "StopAudio", "SetAudioVolume", ...
    uint32_t id = 0;          // the clip id the call names (StartAudio: the id it answered)
    std::string path;         // StartAudio, SetAudioResourcePath
    int volume = 0;           // StartAudio, SetAudioVolume
    int priority = 0;         // StartAudio
    int pan = 0;              // StartAudio
    uint32_t payload = 0;     // StartAudio
    uint32_t flags = 0;       // StartAudio
    bool flag = false;        // StopAudio's second argument
    uint32_t value = 0;       // SeekAudioTime's time
};
std::vector<AudioCall> AudioCalls();
std::string FormatAudioCall(const AudioCall& call);      // e.g. "StartAudio(res/Sound/a.wav, 40, 0, 0, 0, 0) = 7"

// Forgets every clip (silently, they simply vanish), event and call record; the resource path,
// the id counter and the validity switch stay. For tests that need a clean slate.
void ResetAudio();

// Whether CAudioMPI::IsValid answers true (default true); while false every start is refused.
void SetAudioValid(bool valid);

// Fault injection for tests of clients: while set, StopAudio and StopAllAudio are accepted but
// leave the clips playing, as a platform whose stop does not take effect would.
void SetAudioStopIgnored(bool ignored);

// The sample rate of the mix and of the decoded clips (stereo, 16-bit).
int AudioMixRate();

// The length of a clip in ms as StartAudio would play it; false when it cannot be decoded.
bool AudioClipLength(const std::string& path, uint32_t* ms, std::string* error);

// Writes audio.log and audio.wav into dir now (what the finisher does); false with a message.
bool WriteAudioOutputs(const std::string& dir, std::string* error);

} // namespace host
