// Video service: plays video files onto a YUV display plane, on the platform's clock.
//
// Every CVideoMPI object talks to one process-wide player: a handle obtained through one object
// may be used through any other, and a video keeps playing when the object that started it is
// deleted. Handles are fresh for every start and never reused; kInvalidVideoHndl (null, 0)
// means "no video".
//
// Playback follows the clock (on the host: the simulator's clock). The picture shown is the
// last one whose presentation time is not after the playing position, the time since the start
// less the time spent paused. When the position reaches the video's length the video ends: it
// no longer reports playing and keeps its last picture on the surface; its handle stays valid
// (for GetVideoTime and GetVideoInfo) until StopVideo. A looped video starts again from its
// first picture instead of ending.
//
// Sound: the first sound track of the audio file (usually the video file itself) plays through
// the audio service with the video, at volume 100, following its pauses, seeks, stop and end;
// it is named by the file's absolute path. A file without a sound track plays silently.
//
// Formats: whatever the platform's decoders open; the device records Motion JPEG AVI files with
// PCM or IMA ADPCM sound. A file that cannot be opened, has no picture stream or whose first
// picture cannot be decoded is refused with a message: StartVideo answers kInvalidVideoHndl.
#pragma once
#include "SystemTypes.h"
#include <glibmm/ustring.h>

namespace Tovrel { namespace Ondra {

typedef void* tVideoHndl;
const tVideoHndl kInvalidVideoHndl = nullptr;

struct tVideoInfo {
    U32 width;     // of the video's pictures
    U32 height;
    S64 fps;       // frames per second, rounded to a whole number (25 when the file gives none)
};

// A position in a video: a frame number and a time in milliseconds.
struct tVideoTime {
    S64 frame;
    S64 time;
};

// What a video-state observer may be told. The host's service tells observers nothing: its
// clients poll IsVideoPlaying and GetVideoTime instead.
enum EVideoNotityEvent {
    kVideoEventStarted,
    kVideoEventPaused,
    kVideoEventResumed,
    kVideoEventStopped,
    kVideoEventEnded
};

class IVideoStateObserver {
public:
    virtual ~IVideoStateObserver() {}
    virtual void Notify(EVideoNotityEvent event) = 0;
};

class CVideoMPI {
public:
    CVideoMPI();
    ~CVideoMPI();
    Boolean IsValid() const;

    // Opens a video for its information only (GetVideoInfo); nothing is shown or heard, and
    // the handle never reports playing. Release it with StopVideo.
    tVideoHndl StartVideo(const Glib::ustring& path);
    // Plays videoPath onto surf from its first picture, with the sound of audioPath (an empty
    // audio path: the video file's own sound; an audio path that cannot be read: no sound, with a
    // message). The surface must be a YUV420 plane as DisplayMPI.h lays it out (format
    // kPixelFormatYUV420, width and height at least 2, pitch at least 3 x width / 2, buffer at
    // least pitch x height bytes) and must stay valid until StopVideo. Each picture is scaled
    // to fit the surface keeping its aspect, centred, with black bars on the rest. The first
    // picture is on the surface when StartVideo returns. The listener is kept but never told
    // anything (see IVideoStateObserver).
    tVideoHndl StartVideo(const Glib::ustring& videoPath, const Glib::ustring& audioPath,
                          tVideoSurf* surf, Boolean loop = false,
                          IVideoStateObserver* listener = nullptr);
    // Ends the video (and its sound) at once and releases the handle; false for an unknown handle.
    Boolean StopVideo(tVideoHndl handle);

    // Pausing a paused video and resuming a playing one change nothing and answer true; both
    // answer false for unknown handles, ended videos and information-only handles.
    Boolean PauseVideo(tVideoHndl handle);
    Boolean ResumeVideo(tVideoHndl handle);
    Boolean IsVideoPaused(tVideoHndl handle);
    // True from the start until the video ends or is stopped, also while paused; false for
    // unknown handles and information-only handles.
    Boolean IsVideoPlaying(tVideoHndl handle);

    // The playing position: .time in milliseconds, .frame the number of the frame shown there.
    // An ended video stands at its length. False (and {0, 0}) for unknown handles.
    Boolean GetVideoTime(tVideoHndl handle, tVideoTime* time);
    // Moves the playing position to the start of the frame time->frame (time->time is not used)
    // and shows that frame at once, also while paused. A frame below 0 is taken as the first
    // frame and one at or past the end as the last frame. Without `exact` the position goes to
    // the key frame at or before the requested one (every Motion JPEG frame is a key frame).
    // False for unknown handles, ended videos and information-only handles.
    Boolean SeekVideoFrame(tVideoHndl handle, const tVideoTime* time, Boolean exact = true);
    Boolean SeekVideoFrame(tVideoHndl handle, const tVideoTime& time, Boolean exact = true);

    // Width, height and frame rate of an open video; false (and zeros) for unknown handles.
    Boolean GetVideoInfo(tVideoHndl handle, tVideoInfo* info);
    Boolean GetVideoInfo(tVideoHndl handle, tVideoInfo& info);

    // The length of a video file in milliseconds, as playback measures it; 0 when the file
    // cannot be opened or has no picture stream. maxSeconds bounds the work for files that do
    // not state their length: they are read through up to maxSeconds of pictures (0: to the
    // end), and the answer is then at most maxSeconds x 1000.
    U32 GetVideoLength(const Glib::ustring& path, U32 maxSeconds);
};

}} // namespace Tovrel::Ondra
