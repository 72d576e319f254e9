// The stopwatch over the application's kernel clock, and the colour print.
#include "Corvel/Timer.h"
#include "Corvel/VuWidgetInstance.h"
#include "Corvel/colorPrintf.h"

#include <KernelMPI.h>

#include <HostControl.h>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The timer reads the clock through the application's kernel object.
class TimerTest : public ::testing::Test {
protected:
    // The global points at the fixture's own kernel object for one test only. TearDown clears it
    // before mKernel is destroyed, and the tests without the fixture need it null.
    void SetUp() override { gKernelMPI = &mKernel; }
    void TearDown() override { gKernelMPI = nullptr; }
    Tovrel::Ondra::CKernelMPI mKernel;
};

TEST(TimerWithoutClock, AConstructedTimerReportsZeroWithoutReadingTheClock)
{
    Timer timer;
    EXPECT_TRUE(timer.isStopped());
    EXPECT_EQ(timer.getElapsedTime(), 0.0f);
}

TEST_F(TimerTest, StopFreezesTheElapsedTime)
{
    Timer timer;
    timer.start();
    EXPECT_FALSE(timer.isStopped());
    // The host clock moves in milliseconds and the timer reports seconds, so 1500 becomes 1.5.
    host::AdvanceClock(1500);
    timer.stop();
    EXPECT_FLOAT_EQ(timer.getElapsedTime(), 1.5f);
    host::AdvanceClock(700);
    timer.stop();   // already stopped: nothing changes
    EXPECT_FLOAT_EQ(timer.getElapsedTime(), 1.5f);
}

TEST_F(TimerTest, ARunningTimerReadsTheClock)
{
    Timer timer;
    timer.start();
    host::AdvanceClock(250);
    EXPECT_FLOAT_EQ(timer.getElapsedTime(), 0.25f);
    // Unlike the elapsed time, this is the clock's own reading, with no scaling to seconds.
    EXPECT_EQ(timer.getAbsoluteTime(), static_cast<float>(host::Now()));
}

TEST_F(TimerTest, ResetStopsWithBothTimesZero)
{
    Timer timer;
    host::AdvanceClock(10);
    timer.start();
    host::AdvanceClock(10);
    timer.reset();
    EXPECT_TRUE(timer.isStopped());
    EXPECT_EQ(timer.getElapsedTime(), 0.0f);
}

TEST(TimerDeathTest, ReadingTheClockOutsideTheApplicationStops)
{
    Timer timer;
    // The death test matches the child's stderr, so stdout is sent there to catch the assertion's
    // text. Flushing first keeps earlier buffered output out of the match.
    EXPECT_DEATH(
        {
            fflush(stdout);
            dup2(2, 1);
            timer.start();
        },
        "Assertion failed: gKernelMPI\n");
}

TEST(ColorPrintf, PrintsExactlyAsPrintfIgnoringTheColour)
{
    char expected[64];
    snprintf(expected, sizeof expected, "%s-%d|%5.2f\n", "a", 3, 1.5);
    testing::internal::CaptureStdout();
    // Both calls get the same arguments: %5.2f pads 1.5 to five characters, giving "a-3| 1.50" and
    // a newline.
    colorPrintf(static_cast<EPrintfColor>(14), "%s-%d|%5.2f\n", "a", 3, 1.5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

} // namespace
