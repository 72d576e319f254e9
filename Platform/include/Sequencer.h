// Narration sequencer: a queue of audio clips, silent pauses and marker callbacks, played in
// order on the platform's clock.
//
// Append queues an entry at the end. Start plays the queue from its first entry not yet played;
// each entry begins when the one before it has finished: a clip when its sound has ended, a pause
// after its milliseconds, a marker at once after calling its callback. Played entries leave the
// queue. Stop stops the clip that is playing and drops the whole queue; no callback runs after
// Stop or after the sequencer is destroyed (the destructor stops it first). Playback goes on while
// the application sleeps (CKernelMPI::TaskSleep), so markers are called from within the sleep on
// the application's thread. A clip that cannot be played counts as finished at once.
// Clips are played through the audio service (CAudioMPI) at full volume.
#pragma once
#include "SystemTypes.h"
#include <glibmm/ustring.h>

typedef void (*tSequencerCallback)(const void* arg);

class CSequencer {
public:
    CSequencer();
    ~CSequencer();

    void Append(const Glib::ustring& path);               // an audio clip
    void Append(int ms);                                  // a silent pause
    void Append(tSequencerCallback callback, const void* arg);   // a marker: callback(arg)

    void Start();
    void Stop();
    void StopAppendStart(const Glib::ustring& path);
    // True from Start until the last queued entry has finished (or Stop).
    bool IsPlaying() const;

    struct Impl;

private:
    CSequencer(const CSequencer&) = delete;
    CSequencer& operator=(const CSequencer&) = delete;
    Impl* mImpl;
};
