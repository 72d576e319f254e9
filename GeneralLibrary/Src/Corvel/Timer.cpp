/*
 * Measures spans from two stored clock readings, the stop time being used once the watch is
 * stopped. Starting, stopping a running watch and reading a running one need gKernelMPI to be set.
 */
#include "Corvel/Timer.h"
#include "Base/VuAssert.h"
#include "Corvel/VuWidgetInstance.h"

#include <KernelMPI.h>

namespace {
// The clock is the application's kernel object, which exists only from Enter to Exit.
Tovrel::Ondra::U32 Clock()
{
    VU_ASSERT_PRINT(gKernelMPI);
    return gKernelMPI->GetElapsedTimeAsMSecs();
}
} // namespace

Timer::Timer() : mStopped(1), mStopTime(0), mStartTime(0) {}

Timer::~Timer() {}

void Timer::start()
{
    mStopped = 0;
    mStartTime = mStopTime = Clock();
}

void Timer::stop()
{
    if (mStopped)
        return;
    mStopped = 1;
    mStopTime = Clock();
}

void Timer::reset()
{
    mStopped = 1;
    mStopTime = 0;
    mStartTime = 0;
}

float Timer::getAbsoluteTime() { return static_cast<float>(Clock()); }

float Timer::getElapsedTime()
{
    Tovrel::Ondra::U32 end = mStopped ? mStopTime : Clock();
    // Unsigned subtraction survives a clock wrap: from 0xFFFFFF00 to 0x100 is 0x200, or 0.512 s.
    Tovrel::Ondra::U32 span = end - mStartTime;
    return static_cast<float>(span) / 1000.0f;
}
