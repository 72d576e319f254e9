// Audio service: clips by file, played on the platform's clock.
// Clip ids are process-wide and never reused; 0 means "no clip".
#pragma once
#include "SystemTypes.h"
#include <glibmm/ustring.h>

namespace Tovrel { namespace Ondra {

class IEventListener;

typedef U32 tAudioID;
const tAudioID kNoAudioID = 0;
typedef U8 tAudioVolume;           // 0 to 100
typedef U8 tAudioPriority;
typedef S8 tAudioPan;              // -100 left to 100 right
typedef U32 tAudioPayload;         // with kAudioOptionsLooped: the loop count (0x40000000 for ever)
typedef U32 tAudioOptionsFlags;
const tAudioOptionsFlags kAudioOptionsNoDoneMsg = 0;
const tAudioOptionsFlags kAudioOptionsLooped = 2;

class CAudioMPI {
public:
    explicit CAudioMPI(const IEventListener* listener = nullptr);
    ~CAudioMPI();
    Boolean IsValid() const;

    tErrType SetAudioResourcePath(const Glib::ustring& path);
    Glib::ustring GetAudioResourcePath() const;

    // Relative paths resolve against the resource path. 0 when the file is missing or cannot
    // be decoded.
    tAudioID StartAudio(const Glib::ustring& path, tAudioVolume volume, tAudioPriority priority,
                        tAudioPan pan, const IEventListener* listener = nullptr,
                        tAudioPayload payload = 0, tAudioOptionsFlags flags = 0);
    tErrType StopAudio(tAudioID id, Boolean suppressDoneMessage);
    tErrType PauseAudio(tAudioID id);
    tErrType ResumeAudio(tAudioID id);
    tErrType PauseAllAudio();
    tErrType ResumeAllAudio();
    tErrType StopAllAudio();
    // True from the start until the clip ends or is stopped, also while paused.
    Boolean IsAudioPlaying(tAudioID id);
    Boolean IsAudioPlaying();
    void SetAudioVolume(tAudioID id, tAudioVolume volume);
    tAudioVolume GetAudioVolume(tAudioID id);
    U32 GetAudioTime(tAudioID id);
    tErrType SeekAudioTime(tAudioID id, U32 ms);
};

}} // namespace Tovrel::Ondra
