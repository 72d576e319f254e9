// The parameters a sound cue hands down its node tree to the clips it starts.
#pragma once

struct SoundParams {
    int loopCount = 0;   // 0 plays once, -1 for ever, n is handed to the platform as the loop count
    int volume = 100;    // 0..100
    int pan = 0;
};
