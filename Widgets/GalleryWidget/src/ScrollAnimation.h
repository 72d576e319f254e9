// Key frames (time, alpha, x, y) turned into a dense list of frames at a fixed rate by linear
// interpolation; the caller takes one frame per tick and applies its x and y as an offset.
#pragma once
#include <vector>

struct FrameStruct {
    float time;    // seconds from the start
    float alpha;   // carried and interpolated; the callers pass 1.0
    int x;
    int y;
};

// The ordering of frames: by ascending time.
bool compareTimes(FrameStruct a, FrameStruct b);

// One segment between two consecutive key frames, used while the frames are computed.
struct TweenStruct {
    int from;         // start key frame; -1 for the segment that ends at the first key frame
    int to;           // end key frame
    int steps;        // frame rate x duration, truncated
    float duration;
};

class ScrollAnimation {
public:
    ScrollAnimation();
    ~ScrollAnimation();

    void setFps(int fps);              // -1 means 60
    void addFrame(FrameStruct frame);  // key frames are added in ascending time, the first at 0
    void setupAnim();
    void startAnim();
    void stopAnim();
    // The frame for this tick, or null when not playing or just finished. At most one frame
    // is consumed per call; the pointer stays valid until the animation changes.
    FrameStruct* doAnim(float seconds);
    void calcTweens();
    void sortFrames();
    void sortKeyFrames();

    bool isPlaying() const { return mPlaying; }
    const std::vector<FrameStruct>& frames() const { return mFrames; }

private:
    int mFps;
    float mElapsed;
    std::vector<FrameStruct> mKeyFrames;
    std::vector<FrameStruct> mFrames;
    bool mPlaying;
    bool mDirty;
    int mIndex;
};
