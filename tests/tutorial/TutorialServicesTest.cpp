// The host services only the tutorial uses: sequencer, software pictures, keyboard manager,
// touch queue and activity log.
#include "AudioHost.h"
#include "BlitBuffer.h"
#include "DisplayMPI.h"
#include "EventMPI.h"
#include "FontMPI.h"
#include "HostControl.h"
#include "KernelMPI.h"
#include "KeyboardManager.h"
#include "LogFile.h"
#include "Sequencer.h"
#include "SystemData.h"
#include "TouchEventQueue.h"
#include "TutorialHost.h"
#include "TutorialTestSupport.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <random>

using namespace Tovrel::Ondra;

namespace {

// mDevice is built before SetUp runs, so the device folder exists by the time the host is
// configured from it. Every test gets its own fixture object and therefore its own folder, and
// SetUp resets the host's clock, audio events and sequencer log.
class TutorialServices : public ::testing::Test {
protected:
    // Because the clock is reset here, tests can compare absolute times, such as a marker seen at
    // 30 after a pause of 30.
    void SetUp() override { UseTestDevice(mDevice); }
    std::string Clip(const char* name) const
    {
        return CSystemData::Instance()->GetBaseTutorialPath().raw() + "Audio/" + name;
    }
    // Asks the host for a clip's length in milliseconds. A failed lookup is recorded with EXPECT,
    // since a fatal ASSERT cannot be used in a function that returns a value; the caller therefore
    // has to check the result for zero itself.
    uint32_t Length(const char* name) const
    {
        uint32_t ms = 0;
        std::string error;
        EXPECT_TRUE(host::AudioClipLength(Clip(name), &ms, &error)) << error;
        return ms;
    }
    TestDevice mDevice;
};

// Records which markers ran, in what order and when. Repeated calls are kept, so a marker that ran
// twice would show up in the size.
struct Calls {
    std::vector<std::pair<int, uint32_t>> seen;   // (marker id, clock time)
};
// The callback's one argument already carries the marker id, so the record is reached through this
// pointer. A test must set it before starting a sequence with a marker, because Note dereferences
// it directly.
Calls* gCalls = nullptr;
void Note(const void* arg)
{
    gCalls->seen.push_back({int(reinterpret_cast<intptr_t>(arg)), host::Now()});
}
// Packs a small number into the pointer argument of a marker. Note turns it back into the number;
// the pointer is never dereferenced.
const void* Id(int n) { return reinterpret_cast<const void*>(intptr_t(n)); }

} // namespace

// ---- sequencer -------------------------------------------------------------------------------

TEST_F(TutorialServices, SequencerPlaysClipsPausesAndMarkersInOrderOnTheClock)
{
    // Declared ahead of the sequencer, so the record outlives it and a marker cannot write to a
    // destroyed object.
    Calls calls;
    gCalls = &calls;
    // The length is read from the clip itself, so the time limits below stay right if the sound is
    // replaced by one of another length.
    const uint32_t len = Length("L_ZEPT_DeleteSfx_6.ogg");
    ASSERT_GT(len, 0u);
    {
        CSequencer s;
        // The overloads of Append build one script: a path is a clip, a number is a pause in
        // milliseconds, and a function with its argument is a marker.
        s.Append(Clip("L_ZEPT_DeleteSfx_6.ogg"));
        s.Append(100);
        s.Append(Note, Id(1));
        s.Append(0);
        s.Append(Note, Id(2));
        s.Append(250);
        s.Append(Note, Id(3));
        // Appending queues entries but does not start them; playing begins with Start.
        EXPECT_FALSE(s.IsPlaying());
        s.Start();
        EXPECT_TRUE(s.IsPlaying());
        // The bound gives up after 200 steps of 5 ms, or 1000 ms, so a sequence that does not end
        // fails the test instead of hanging it. The clip and the 350 ms of pauses have to fit into
        // that time.
        for (int i = 0; i < 200 && s.IsPlaying(); ++i) host::AdvanceClock(5);
        EXPECT_FALSE(s.IsPlaying());
    }
    ASSERT_EQ(calls.seen.size(), 3u);
    EXPECT_EQ(calls.seen[0].first, 1);
    EXPECT_EQ(calls.seen[1].first, 2);
    EXPECT_EQ(calls.seen[2].first, 3);
    // The first marker once the clip and the pause are over (the clock moves in 5 ms steps).
    EXPECT_GE(calls.seen[0].second, len + 100);
    // Two entries precede this marker, the clip and the pause, and each is allowed one 5 ms step
    // of lateness.
    EXPECT_LE(calls.seen[0].second, len + 100 + 10);
    // A pause of zero uses no clock time, so the second marker must run at the very same moment as
    // the first.
    EXPECT_EQ(calls.seen[1].second, calls.seen[0].second);
    EXPECT_GE(calls.seen[2].second, calls.seen[1].second + 250);
    // One pause lies between these two markers, so a single step of slack is enough.
    EXPECT_LE(calls.seen[2].second, calls.seen[1].second + 250 + 5);
    // The clip went through the audio service like every other sound.
    bool started = false;
    for (const host::AudioEvent& e : host::AudioEvents())
        if (e.kind == "start" && e.path == Clip("L_ZEPT_DeleteSfx_6.ogg")) started = true;
    EXPECT_TRUE(started);
    // The zero pause is still logged as an entry of its own, and markers appear without their ids,
    // which is why the ids are checked separately above.
    EXPECT_EQ(JoinTokens(NarrationTokens(host::SequencerLog())), "L_ZEPT_DeleteSfx_6 p100 M p0 M p250 M");
}

TEST_F(TutorialServices, SequencerMarkersRunWhileTheApplicationSleeps)
{
    Calls calls;
    gCalls = &calls;
    CSequencer s;
    s.Append(30);
    s.Append(Note, Id(1));
    s.Start();
    // No AdvanceClock call is needed: the sleep itself moves the clock. The marker falls due
    // inside the 40 ms and must see the time 30, not the time at which the sleep ends.
    CKernelMPI().TaskSleep(40);
    ASSERT_EQ(calls.seen.size(), 1u);
    EXPECT_EQ(calls.seen[0].second, 30u);
}

TEST_F(TutorialServices, NothingRunsAfterStopOrDestruction)
{
    Calls calls;
    gCalls = &calls;
    {
        CSequencer s;
        s.Append(Clip("L_NA_5_3.ogg"));
        s.Append(Note, Id(1));
        s.Start();
        // 50 ms puts the stop in the middle of the clip, while the marker behind it is still
        // waiting.
        host::AdvanceClock(50);
        s.Stop();
        EXPECT_FALSE(s.IsPlaying());
        // Far more time than the rest of the clip needs, so a marker that survived Stop would
        // certainly have run by now.
        host::AdvanceClock(5000);
        EXPECT_TRUE(calls.seen.empty());
        // The clip stopped with the sequencer.
        bool stopped = false;
        for (const host::AudioEvent& e : host::AudioEvents()) stopped |= e.kind == "stop";
        EXPECT_TRUE(stopped);

        // The second script is left unfinished on purpose: the scope ends with its 100 ms pause
        // still pending, so the destructor has to cancel marker 2. The record lies outside the
        // scope and can still catch a late call.
        s.Append(100);
        s.Append(Note, Id(2));
        s.Start();
    }
    host::AdvanceClock(5000);
    EXPECT_TRUE(calls.seen.empty());
}

TEST_F(TutorialServices, StopAppendStartThenANewScriptPlaysFromItsFirstEntry)
{
    Calls calls;
    gCalls = &calls;
    CSequencer s;
    s.Append(Clip("L_NA_7_3.ogg"));
    s.Append(Note, Id(1));
    s.Start();
    host::AdvanceClock(20);
    // Drops what is left of the running script, including marker 1, and plays the given clip at
    // once. Marker 1 must therefore be absent from the record at the end.
    s.StopAppendStart(Clip("L_ZEPT_TutStart_6.ogg"));
    while (s.IsPlaying()) host::AdvanceClock(10);
    // The sequencer has finished by itself here, without a Stop. The new entries must play alone;
    // if the finished clip were still queued, its name would appear twice in the log.
    s.Append(40);
    s.Append(Note, Id(2));
    s.Start();
    // 100 ms in total, which covers the 40 ms pause with room to spare.
    for (int i = 0; i < 10; ++i) host::AdvanceClock(10);
    ASSERT_EQ(calls.seen.size(), 1u);
    EXPECT_EQ(calls.seen[0].first, 2);
    EXPECT_EQ(JoinTokens(NarrationTokens(host::SequencerLog())),
              "#7 stop L_ZEPT_TutStart_6 p40 M");
}

TEST_F(TutorialServices, AClipThatCannotBePlayedIsSkipped)
{
    Calls calls;
    gCalls = &calls;
    CSequencer s;
    s.Append(Clip("L_NA_NoSuchClip_3.ogg"));
    s.Append(Note, Id(1));
    s.Start();
    // The clock has not moved since Start, so the missing clip takes no time and the marker runs
    // within the Start call itself.
    EXPECT_EQ(calls.seen.size(), 1u);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(JoinTokens(NarrationTokens(host::SequencerLog())), "!L_NA_NoSuchClip_3 M");
}

TEST_F(TutorialServices, SequencerLogIsWrittenToTheOutputFolder)
{
    TempDir out;
    host::SetOutputDir(out.path());
    {
        CSequencer s;
        s.Append(20);
        s.Start();
        // The clock jumps past the end of the pause in one step, yet the log must give the end as
        // 20, the time it was due, and not 30.
        host::AdvanceClock(30);
    }
    host::FinishOutputs();
    host::SetOutputDir("");
    EXPECT_EQ(ReadText(out.file("sequencer.log")), "0 start\n0 pause 20\n20 end\n");
}

// ---- software pictures -----------------------------------------------------------------------

TEST_F(TutorialServices, BlendIsSourceOverWithStraightAlphaRoundedToTheNearest)
{
    // Random pixels from a fixed seed against the formula evaluated in real numbers.
    std::mt19937 random(7);
    // All four bytes of a pixel are random, so the comparison covers many alpha values on both
    // sides and not just opaque or clear ones. The seed is fixed, so a failure can be repeated.
    CBlitBuffer src, dst;
    src.createNew(64, 64);
    dst.createNew(64, 64);
    for (size_t i = 0; i < 64 * 64 * 4; ++i) {
        src.getBuffer()[i] = uint8_t(random());
        dst.getBuffer()[i] = uint8_t(random());
    }
    // The blit overwrites its target, so the old pixels are saved for use in the formula.
    std::vector<uint8_t> before(dst.getBuffer(), dst.getBuffer() + 64 * 64 * 4);
    // The members are left, right, top, bottom, with right and bottom exclusive.
    tRect all = {0, 64, 0, 64};
    dst.blitFromBuffer(src, all, 0, 0, true);
    // Mismatches are counted, so a broken blend gives one failure instead of up to 16384.
    int wrong = 0;
    for (size_t p = 0; p < 64 * 64; ++p) {
        const uint8_t* s = src.getBuffer() + p * 4;
        const uint8_t* d0 = before.data() + p * 4;
        const uint8_t* d = dst.getBuffer() + p * 4;
        double a = s[3];
        for (int c = 0; c < 3; ++c) {
            // Adding 0.5 before floor rounds to the nearest. With source 200, target 100 and alpha
            // 128 this is (200 * 128 + 100 * 127) / 255 = 150.2, so 150.
            int expect = int(std::floor((s[c] * a + d0[c] * (255 - a)) / 255.0 + 0.5));
            wrong += d[c] != expect;
        }
        // Alpha is not multiplied by itself as a colour would be: the source's alpha is added
        // whole to what it lets through of the target's. With 128 over 200 this is 128 + round(200
        // * 127 / 255) = 128 + 100 = 228.
        int alpha = int(s[3] + std::floor(d0[3] * (255 - a) / 255.0 + 0.5));
        wrong += d[3] != alpha;
    }
    EXPECT_EQ(wrong, 0);
    // Without blending the pixels are copied.
    dst.blitFromBuffer(src, all, 0, 0, false);
    // The comparison includes the alpha bytes, so a plain copy must replace the target's alpha
    // too.
    EXPECT_EQ(std::memcmp(dst.getBuffer(), src.getBuffer(), 64 * 64 * 4), 0);
}

TEST_F(TutorialServices, BlitsAreClippedToBothPictures)
{
    CBlitBuffer src, dst;
    src.createNew(8, 8);
    dst.createNew(10, 10);
    src.blitRect({0, 8, 0, 8}, 10, 20, 30, 255, false);
    // At -4, -4 just the last four columns and rows of the source land on the target, giving 4 x 4
    // = 16 pixels. At x 10 or -8 the source lies wholly outside, and a rectangle whose right edge
    // 2 is left of its left edge 5 is empty.
    const struct {
        tRect srcRect;
        int x, y;
        int painted;      // pixels of dst that change
    } cases[] = {
        {{0, 8, 0, 8}, 1, 1, 64},
        {{0, 8, 0, 8}, -4, -4, 16},
        {{0, 8, 0, 8}, 6, 6, 16},
        {{-4, 20, -4, 20}, 0, 0, 36},     // the source's own edges clip: 8 x 8 at (4, 4), cut to 6 x 6
        {{0, 8, 0, 8}, 10, 0, 0},
        {{0, 8, 0, 8}, -8, 0, 0},
        {{5, 2, 0, 8}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // A new picture for each case, so pixels painted by the case before are not counted again.
        dst.createNew(10, 10);
        dst.blitFromBuffer(src, c.srcRect, c.x, c.y, false);
        int painted = 0;
        // The source is opaque, so an alpha of 255 marks a painted pixel.
        for (int i = 0; i < 100; ++i) painted += dst.getBuffer()[i * 4 + 3] == 255;
        EXPECT_EQ(painted, c.painted) << c.x << "," << c.y;
    }
    dst.createNew(10, 10);
    // Cut to the picture, columns -5 to 2 become 0 to 2 and rows 8 to 49 become 8 and 9, which
    // leaves 3 x 2 = 6 pixels.
    dst.blitRect({-5, 3, 8, 50}, 1, 2, 3, 255, false);
    int painted = 0;
    for (int i = 0; i < 100; ++i) painted += dst.getBuffer()[i * 4 + 3] == 255;
    EXPECT_EQ(painted, 6);
    // The pixel layout is B, G, R, A.
    EXPECT_EQ(dst.getBuffer()[(8 * 10) * 4 + 0], 3);
    EXPECT_EQ(dst.getBuffer()[(8 * 10) * 4 + 2], 1);
}

TEST_F(TutorialServices, PngLoadingReplacesThePixelsAndFailsCleanly)
{
    const std::string art = CSystemData::Instance()->GetBaseTutorialPath().raw() + "Art/";
    CBlitBuffer picture;
    ASSERT_TRUE(picture.createFromPng(art + "tutorials_bg.png"));
    EXPECT_EQ(picture.getWidth(), 320);
    EXPECT_EQ(picture.getHeight(), 240);
    // Loading into a picture that already holds a larger one must replace its size as well as its
    // pixels.
    ASSERT_TRUE(picture.createFromPng(art + "tutorials_btn_quit_up.png"));
    EXPECT_EQ(picture.getWidth(), 32);
    EXPECT_EQ(picture.getHeight(), 32);

    TempDir dir;
    // The text starts with a valid PNG signature, so checking the signature alone would not reject
    // it; reading has to fail on what follows.
    WriteText(dir.file("broken.png"), "\x89PNG\r\n\x1a\nnot really");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(picture.createFromPng(dir.file("broken.png")));
    EXPECT_FALSE(picture.createFromPng(dir.file("missing.png")));
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("cannot read PNG"), std::string::npos);
    // A failed load leaves the picture empty, not with the 32 x 32 image it held before.
    EXPECT_EQ(picture.getWidth(), 0);
    CBlitBuffer target;
    target.createNew(4, 4);
    target.blitFromBuffer(picture, {0, 32, 0, 32}, 0, 0, true);   // an empty picture draws nothing
}

TEST_F(TutorialServices, PictureOverADisplayPlaneDrawsIntoThePlane)
{
    CDisplayMPI display;
    // The height comes before the width in this call, so the picture over the plane is 320 wide
    // and 240 high.
    tDisplayHandle plane = display.CreateHandle(240, 320, kPixelFormatARGB8888, nullptr);
    CBlitBuffer screen;
    ASSERT_TRUE(screen.setFromDisplayHandle(plane));
    EXPECT_EQ(screen.getWidth(), 320);
    EXPECT_EQ(screen.getHeight(), 240);
    screen.blitRect({10, 20, 30, 40}, 200, 100, 50, 255, false);
    // The rectangle was drawn before the plane was registered. It still appears on the screen,
    // because the picture writes to the plane's own pixels.
    display.Register(plane, 0, 0, kDisplayNoNeighbor, 0);
    std::vector<uint8_t> rgba;
    host::CompositeScreen(rgba);
    // Column 15, row 35 is inside the rectangle of columns 10 to 19 and rows 30 to 39. The
    // composed screen is in R, G, B, A order, unlike the picture's B, G, R, A.
    const uint8_t* p = &rgba[(35 * 320 + 15) * 4];
    EXPECT_EQ(p[0], 200);
    EXPECT_EQ(p[1], 100);
    EXPECT_EQ(p[2], 50);
    // Text draws onto a picture too.
    CFontMPI font;
    tFontHndl f = font.LoadFont(CSystemData::Instance()->FindFont("QZCurry.ttf"), 28);
    ASSERT_NE(f, kInvalidFontHndl);
    font.SelectFont(f);
    font.SetFontColor(0xFFFFFFFF);
    EXPECT_TRUE(font.DrawString(Glib::ustring("8"), 100, 100, screen));
    // Counts pixels whose first byte, blue, is at its full value. The rectangle drawn earlier has
    // blue 50 and lies elsewhere, so it cannot add to the count.
    int white = 0;
    for (int y = 100; y < 140; ++y)
        for (int x = 100; x < 130; ++x) white += screen.getBuffer()[y * screen.getPitch() + x * 4] == 255;
    // A loose lower limit: the test asks whether a digit was drawn, not for its exact shape.
    EXPECT_GT(white, 20);
    font.UnloadFont(f);
    display.UnRegister(plane);
    display.DestroyHandle(plane);
}

// ---- keyboard manager and touch queue --------------------------------------------------------

TEST_F(TutorialServices, KeyboardManagerLatchesPressesUntilCleared)
{
    KeyboardManager first;
    KeyboardManager second;
    // The latch is shared between managers, so presses left over from earlier use are cleared
    // through one of them before counting begins.
    first.clearButtonPressedMask(kButtonsAll);
    // PostButtons gives the full set of buttons now held, so posting 0 is the release. The press
    // stays latched after it.
    host::PostButtons(kButtonB);
    host::PostButtons(0);
    EXPECT_EQ(first.getButtonPressedMask(), kButtonB);
    EXPECT_EQ(second.getButtonPressedMask(), kButtonB);
    host::PostButtons(kButtonHint);
    host::PostButtons(kButtonHint | kButtonA);
    EXPECT_EQ(second.getButtonPressedMask(), kButtonB | kButtonHint | kButtonA);
    // Clearing through one manager is seen by the other, and it removes just the named buttons:
    // the hint press stays.
    second.clearButtonPressedMask(kButtonB | kButtonA);
    EXPECT_EQ(first.getButtonPressedMask(), kButtonHint);
    // A button held down is not pressed again.
    first.clearButtonPressedMask(kButtonsAll);
    // A is released here while the hint button stays down, so no button goes from up to down and
    // the latch stays empty.
    host::PostButtons(kButtonHint);
    EXPECT_EQ(first.getButtonPressedMask(), 0u);
    // Releases the hint button, so it is not still held for whatever runs next.
    host::PostButtons(0);
}

TEST_F(TutorialServices, TouchQueueKeepsTheTouchesUntilCollected)
{
    CTouchEventQueue queue;
    host::PostTouch(1, 5, 6);
    EXPECT_TRUE(queue.GetQueue().empty());    // not registered yet
    CEventMPI().RegisterEventListener(&queue, 0);
    host::PostTouch(1, 10, 20);
    host::PostTouch(1, 11, 21);
    host::PostTouch(0, 12, 22);
    // Button events must not end up among the touches: the size below is still three.
    host::PostButtons(kButtonA);
    host::PostButtons(0);
    // GetQueue hands over the collected touches and empties the queue, so the result is kept in a
    // variable for the checks.
    std::vector<tTouchData> events = queue.GetQueue();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].touchState, 1);
    EXPECT_EQ(events[0].x, 10);
    EXPECT_EQ(events[2].touchState, 0);
    EXPECT_EQ(events[2].y, 22);
    EXPECT_TRUE(queue.GetQueue().empty());
    // The listener was registered by its address, so it is taken off before the queue goes out of
    // scope.
    CEventMPI().UnregisterEventListener(&queue);
    host::PostTouch(1, 1, 1);
    EXPECT_TRUE(queue.GetQueue().empty());
}

// ---- activity log ----------------------------------------------------------------------------

TEST_F(TutorialServices, ActivityRecordsHaveOneReadableLineEach)
{
    using namespace LogData::Sorvane;
    // The records are created with new and deleted in the loop below, one by one. The time 65535
    // must print as a positive number, which a signed 16-bit value could not do.
    const struct {
        const CLogData* record;
        const char* text;
    } cases[] = {
        {new CTitleStart(12, "5-27200", "1.0.2", 1),
         "TitleStart productID: 12 partNumber: 5-27200 version: 1.0.2 kind: 1"},
        {new CTitleExit(3), "TitleExit reason: 3"},
        {new CGameStart("g"), "GameStart id: g"},
        {new CGameExit(), "GameExit"},
        {new CGameAreaStart("a"), "GameAreaStart id: a"},
        {new CGameAreaExit(), "GameAreaExit"},
        {new CActivityStart("act", "m", "2"), "ActivityStart activity: act mode: m level: 2"},
        {new CActivityExit(7, 5), "ActivityExit score: 7 reason: 5"},
        {new CCyoStart("c", "s"), "CyoStart id: c sublevel: s"},
        {new CCyoExit("c", "s"), "CyoExit id: c sublevel: s"},
        {new CLevelUp("3"), "LevelUp newLevel: 3"},
        {new CLevelDown("1"), "LevelDown newLevel: 1"},
        {new CTutorialStart("MF_2_3"), "TutorialStart id: MF_2_3"},
        {new CTutorialExit(), "TutorialExit"},
        {new CHintRequest(4, "p"), "HintRequest questionID: 4 params: p"},
        {new CCorrectAnswer(1, "p", "a"), "CorrectAnswer questionID: 1 params: p answer: a"},
        {new CWrongAnswer(1, "p", "a"), "WrongAnswer questionID: 1 params: p answer: a"},
        {new CSemiCorrectAnswer(1, "p", "a"), "SemiCorrectAnswer questionID: 1 params: p answer: a"},
        {new CCorrectAnswerTimed(1, "p", "a", 900),
         "CorrectAnswerTimed questionID: 1 params: p answer: a time: 900"},
        {new CWrongAnswerTimed(1, "p", "a", 65535),
         "WrongAnswerTimed questionID: 1 params: p answer: a time: 65535"},
        {new CSemiCorrectAnswerTimed(1, "p", "a", 2),
         "SemiCorrectAnswerTimed questionID: 1 params: p answer: a time: 2"},
    };
    TempDir out;
    host::SetOutputDir(out.path());
    // Gives the log lines a time other than zero; it becomes the 1234 at the start of each
    // expected line.
    host::AdvanceClock(1234);
    std::string expected;
    for (const auto& c : cases) {
        EXPECT_EQ(c.record->Text(), c.text);
        // The record is deleted right after this call, while the files are compared after the
        // loop, so the log must not depend on the record any longer.
        CLogFile::Instance()->Append(*c.record);
        delete c.record;
        expected += std::string("1234:title ") + c.text + "\n";
    }
    host::FinishOutputs();
    host::SetOutputDir("");
    // The same text is expected in two places, the output folder and the device's own folder.
    EXPECT_EQ(ReadText(out.file("activity.log")), expected);
    EXPECT_EQ(ReadText(mDevice.file("activity.log")), expected);
}
