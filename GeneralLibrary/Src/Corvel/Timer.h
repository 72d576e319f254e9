// A millisecond stopwatch over the platform's kernel clock.
#pragma once
#include <SystemTypes.h>

class Timer {
public:
    Timer();
    ~Timer();

    void start();
    void stop();
    // Back to the constructed state: stopped, both times 0.
    void reset();
    // The clock now, in milliseconds.
    float getAbsoluteTime();
    // Seconds from the start to now (running) or to the stop (stopped).
    float getElapsedTime();
    bool isStopped() const { return mStopped != 0; }

private:
    int mStopped;
    Tovrel::Ondra::U32 mStopTime;
    Tovrel::Ondra::U32 mStartTime;
};
