// The host side of the video service: what the simulator and the tests read of the videos
// that CVideoMPI plays. Not visible to the plug-ins.
//
// The sound of a video goes through the host's audio service (see AudioHost.h): its start,
// pause, resume, stop and end appear in audio.log under the video file's absolute path, and
// what played is in audio.wav.
#pragma once

namespace host {

// The handles that are open now (started, with the information-only ones, and not yet stopped),
// so that tests can check that a client releases every video it starts.
int OpenVideoCount();

// Stops every open video and its sound and forgets its handle; for tests that need a clean
// slate.
void ResetVideo();

} // namespace host
