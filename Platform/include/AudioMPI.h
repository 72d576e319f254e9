// Audio service: clips by file, played on the platform's clock.
//
// Every CAudioMPI object talks to one process-wide player: the resource path, the clip ids and
// the clips themselves are shared, so a clip started through one object can be queried, paused
// or stopped through any other, and a clip keeps playing when the object that started it is
// deleted. Clip ids are process-wide, fresh for every start and never reused; 0 means "no clip".
//
// Formats: Ogg Vorbis and WAV (16-bit PCM, float and the other encodings a WAV file may hold),
// mono or stereo, at any sample rate. A clip's length, its time and its end are those of the
// file itself, measured on the platform's clock (on the host: the simulator's clock).
//
// Loops: with kAudioOptionsLooped in the flags, the payload is the total number of times the
// clip plays (1 and 0 both play it once; 3 plays it three times, then it ends);
// kAudioLoopForever (0x40000000) or more plays it until it is stopped. Without the flag the
// payload is ignored and the clip plays once.
//
// Listeners: no done message is sent; callers poll IsAudioPlaying. The priority is kept but
// does not limit anything (every started clip plays), and StopAudio's second argument only
// concerns the done message, so it has no effect either.
#pragma once
#include "SystemTypes.h"
#include <glibmm/ustring.h>

namespace Tovrel { namespace Ondra {

class IEventListener;

typedef U32 tAudioID;
const tAudioID kNoAudioID = 0;
typedef U8 tAudioVolume;           // 0 to 100 (higher values play at 100)
typedef U8 tAudioPriority;
typedef S8 tAudioPan;              // -100 left to 100 right
typedef U32 tAudioPayload;         // with kAudioOptionsLooped: the number of plays (see above)
typedef U32 tAudioOptionsFlags;
const tAudioOptionsFlags kAudioOptionsNoDoneMsg = 0;
const tAudioOptionsFlags kAudioOptionsLooped = 2;
const tAudioPayload kAudioLoopForever = 0x40000000;

// Error answers; every call that takes an id answers kAudioErrNoClip for 0, for an unknown id
// and for a clip that has already ended or been stopped.
const tErrType kAudioErrNoClip = 1;
const tErrType kAudioErrUnavailable = 2;

class CAudioMPI {
public:
    explicit CAudioMPI(const IEventListener* listener = nullptr);
    ~CAudioMPI();
    // Whether the audio service can play; when false StartAudio refuses every clip.
    Boolean IsValid() const;

    // Process-wide: the folder that relative clip paths resolve against ("" for the current
    // working directory). A missing final "/" is supplied.
    tErrType SetAudioResourcePath(const Glib::ustring& path);
    Glib::ustring GetAudioResourcePath() const;

    // Starts a clip now; absolute paths are used as they are, relative ones resolve against the
    // resource path. Answers a fresh id, or 0 when the file is missing, empty or cannot be
    // decoded (or the service is not valid).
    tAudioID StartAudio(const Glib::ustring& path, tAudioVolume volume, tAudioPriority priority,
                        tAudioPan pan, const IEventListener* listener = nullptr,
                        tAudioPayload payload = 0, tAudioOptionsFlags flags = 0);
    // Ends the clip at once; afterwards IsAudioPlaying(id) is false.
    tErrType StopAudio(tAudioID id, Boolean suppressDoneMessage);
    // A paused clip keeps its place and still counts as playing; pausing a paused clip and
    // resuming a clip that is not paused change nothing.
    tErrType PauseAudio(tAudioID id);
    tErrType ResumeAudio(tAudioID id);
    // Pauses every clip that plays at the time of the call, whoever started it. Clips started
    // afterwards play normally (they are not held by an earlier PauseAllAudio).
    tErrType PauseAllAudio();
    // Resumes every paused clip, whether PauseAllAudio or PauseAudio paused it.
    tErrType ResumeAllAudio();
    // Stops every clip.
    tErrType StopAllAudio();
    // True from the start until the clip ends or is stopped, also while paused; false for 0
    // and for unknown ids.
    Boolean IsAudioPlaying(tAudioID id);
    // True while any clip plays (or is paused).
    Boolean IsAudioPlaying();
    void SetAudioVolume(tAudioID id, tAudioVolume volume);
    // The clip's volume as last set; 0 for a clip that does not play.
    tAudioVolume GetAudioVolume(tAudioID id);
    // Milliseconds into the current play of the clip (a looped clip starts again at 0 on every
    // play); 0 for a clip that does not play.
    U32 GetAudioTime(tAudioID id);
    // Moves within the current play; a time at or beyond the clip's length ends that play.
    tErrType SeekAudioTime(tAudioID id, U32 ms);
};

}} // namespace Tovrel::Ondra
