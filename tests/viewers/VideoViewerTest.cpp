// The video viewer through the simulator: play, pause, resume and the end of a video with the
// cover coming back, the seek bar at and beyond its ends, selection while playing, deletion of
// a playing video, leaving while playing (by back and from outside) and an empty video file.
#include "ViewerScenario.h"

#include <algorithm>
#include <unistd.h>

namespace {

// The error text of an answer when the user leaves without choosing. The line feed belongs to it,
// because the tests compare the whole string.
const char* const kNoSelection = "User exited without selecting content.\n";

std::string Params(const std::string& folder, int select)
{
    // An empty folder leaves the key out altogether, and the widget then opens the device's own
    // videos. Params("", 0) gives {"gallerymode": 1, "selectmode": 0}; the comma travels with the
    // optional part, so the JSON is valid either way.
    std::string f = folder.empty() ? "" : ", \"folderpath\": \"" + folder + "\"";
    return "{\"gallerymode\": 1" + f + ", \"selectmode\": " + std::to_string(select) + "}";
}

// Adds video folders to the scenario. Its helpers can return fewer paths than asked for, so tests
// assert the size before they index the result.
class VideoScenario : public ViewerScenario {
protected:
    // Copies of the device's videos in a folder of their own, newest first.
    std::vector<std::string> Videos(const std::string& rel, int count)
    {
        std::string folder = Folder(rel);
        std::vector<std::string> listed = Listed(kContentTypeVideo, device + "Data/Shared/Videos/");
        std::vector<std::string> paths;
        // Stops at the number of videos the device has, which can be below count.
        for (int i = 0; i < count && i < (int)listed.size(); ++i) {
            std::string path = folder + "video_" + std::to_string(i) + ".avi";
            WriteText(path, ReadText(listed[i]));
            // Set after writing, because writing moves the time to now. Each copy is 60 seconds
            // older than the one before: video_0 gets 1700000000 and video_1 gets 1699999940, so
            // the gallery lists them in index order.
            SetTime(path, 1700000000 - (long)i * 60);
            paths.push_back(path);
        }
        return paths;
    }

    // Two copies of the device's videos, the newest of them emptied (a 0-byte file).
    std::vector<std::string> VideosWithAnEmptyFirst(const std::string& rel)
    {
        std::vector<std::string> v = Videos(rel, 2);
        // With fewer than two videos nothing is emptied, and the caller's check of the size
        // reports the problem.
        if (v.size() == 2) {
            WriteText(v[0], "");
            // Emptying the file changed its time, so it is put back to keep the known step of 60
            // seconds and the first place in the list.
            SetTime(v[0], 1700000000);
        }
        return v;
    }
};

TEST_F(VideoScenario, OversizedThumbnailsAndCoversAreScaledDownToTheirSlots)
{
    std::vector<std::string> v = Videos("Data/Test/Planted", 2);
    ASSERT_EQ(v.size(), 2u);
    // One square picture and one of 4:3, so scaling is tried with two different ratios.
    const int large[2][2] = {{1200, 1200}, {640, 480}};
    for (int i = 0; i < 2; ++i) {
        // The cached file is named after the box the platform would use while the picture in it
        // has the size from the table. It is also dated later than the video, so it counts as
        // current and its oversized picture is the one to be scaled.
        PlantCached(v[i], 't', CGalleryIO::kThumbnailSize, CGalleryIO::kThumbnailSize, large[i][0], large[i][1]);
        PlantCached(v[i], 'c', CGalleryIO::kCoverMaxWidth, CGalleryIO::kCoverMaxHeight, large[i][0], large[i][1]);
    }
    DevsimResult r = Run("planted", Params(device + "Data/Test/Planted/", 0), "oversized.txt");
    ExpectCleanRun(r);
    Shot("grid", "viewer_oversized_video_grid.png");
    Shot("viewer", "viewer_oversized_video.png");
    Shot("next", "viewer_oversized_video_next.png");
}

TEST_F(VideoScenario, PlaysPausesResumesAndShowsTheCoverAgainAtTheEnd)
{
    DevsimResult r = Run("play", Params("", 0), "video_play.txt");
    ExpectCleanRun(r);
    EXPECT_EQ(Sounds("SFX_"), std::vector<std::string>({"SFX_GALLERY_SELECT", "SFX_PLAY", "SFX_PAUSE", "SFX_PLAY",
                                                        "SFX_STOP", "SFX_GALLERY_SWIPE", "SFX_BACK", "SFX_BACK"}));
    // The video's own sound track plays with it, from the same file.
    std::vector<std::string> all = Sounds();
    // The sound track has no identifier and is listed by its file name, hence the unfiltered list.
    // Exactly one start is expected even though the video is paused and resumed. The size test
    // comes first so that size() - 4 cannot wrap on a short name.
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](const std::string& s) { return s.size() > 4 && s.substr(s.size() - 4) == ".avi"; }),
              1);
    EXPECT_TRUE(r.run["inactivity"].asBool());
    // Playing and resuming print different lines, so a count of one for each shows that the second
    // press of play continued the video and did not start it afresh.
    EXPECT_EQ(Count(r.output, "[VideoPlayer] Playing video..."), 1);
    EXPECT_EQ(Count(r.output, "[VideoPlayer] Pausing video..."), 1);
    EXPECT_EQ(Count(r.output, "[VideoPlayer] Resuming video..."), 1);
    Shot("cover", "viewer_video.png");
    Shot("playing", "viewer_video_playing.png");
    Shot("paused", "viewer_video_paused.png");
    // Compared with the same reference as the cover shot, so the screen after the end must match
    // the screen before playing.
    Shot("ended", "viewer_video.png");
    Shot("next", "viewer_video_next.png");
}

TEST_F(VideoScenario, SeekingBeyondTheBarsEndsStopsAtTheStartAndTheEnd)
{
    // The script drags the marker past both ends of the bar within a single playback, hence one
    // play sound and one stop sound in the list below.
    DevsimResult r = Run("seek", Params("", 0), "video_seek.txt");
    ExpectCleanRun(r);
    // The release plays on from the end, so the video ends at once.
    EXPECT_EQ(Sounds("SFX_"), std::vector<std::string>({"SFX_GALLERY_SELECT", "SFX_PLAY", "SFX_STOP", "SFX_BACK",
                                                        "SFX_BACK"}));
    // Before the start: the first picture, the marker at 0 and "00:00"; past the end: the last
    // picture, the marker at the end and the length, "00:03".
    Shot("seek_start", "viewer_video_seek_start.png");
    Shot("seek_end", "viewer_video_seek_end.png");
    // The reference is the cover screen of the play test; seeking must leave no trace once the
    // video has ended.
    Shot("ended", "viewer_video.png");
}

TEST_F(VideoScenario, SelectionWhilePlayingAnswersSleepsAndStopsTheVideo)
{
    // Read before the run, so that the answer can be compared with the first video the grid
    // offers.
    const std::vector<std::string> listed = Listed(kContentTypeVideo, device + "Data/Shared/Videos/");
    ASSERT_FALSE(listed.empty());
    DevsimResult r = Run("video-select", "{\"gallerymode\": 1}", "video_select.txt");
    ExpectCleanRun(r);
    EXPECT_EQ(r.run["popFrame"].asInt(), 91);
    KRT::Value answer = Answer();
    EXPECT_EQ(answer["filename"].asString(), listed[0]);
    EXPECT_EQ(answer["basename"].asString(), listed[0].substr(listed[0].rfind('/') + 1));
    EXPECT_EQ(answer["folderpath"].asString(), device + "Data/Shared/Videos/");
    EXPECT_EQ(answer["error"].asString(), "");
    // The stop sound follows the confirm sound: the choice is made while the video still plays. No
    // back sound occurs, because the selection itself closes the widget.
    EXPECT_EQ(Sounds("SFX_"), std::vector<std::string>({"SFX_GALLERY_SELECT", "SFX_PLAY", "SFX_CONFIRM", "SFX_STOP"}));
    // FrameMs(91) is (91000 + 30) / 60 = 1517, the nearest millisecond to 1516.67, so the run must
    // end at 2217 ms.
    EXPECT_EQ(EndMs(), FrameMs(91) + 700);
    EXPECT_TRUE(r.run["inactivity"].asBool());
}

TEST_F(VideoScenario, APlayingVideoIsStoppedBeforeItIsThrownAway)
{
    std::vector<std::string> v = Videos("Data/Test/Two", 2);
    ASSERT_EQ(v.size(), 2u);
    DevsimResult r = Run("video-delete", Params(device + "Data/Test/Two/", 0), "video_delete.txt",
                         {"--frames", "900"});
    ExpectCleanRun(r);
    EXPECT_EQ(r.run["closedBy"].asString(), "app");
    // The video stops when the pop-up comes (refusing leaves it stopped, not paused).
    EXPECT_EQ(Sounds("SFX_"), std::vector<std::string>({"SFX_GALLERY_SELECT", "SFX_PLAY", "SFX_STOP", "SFX_DELETE",
                                                        "SFX_REJECT", "SFX_DELETE", "SFX_CONFIRM", "SFX_DELETE",
                                                        "SFX_CONFIRM"}));
    // Checked on the disk, since sounds and screens alone would not prove that both files were
    // removed.
    for (const std::string& path : v)
        EXPECT_NE(access(path.c_str(), F_OK), 0) << path;
    std::vector<std::string> spoken = Sounds("NA_");
    ASSERT_FALSE(spoken.empty());
    EXPECT_EQ(spoken.back(), "NA_EMPTY_PROMPT_VIDEOS");
    EXPECT_TRUE(r.run["inactivity"].asBool());
    Shot("refused", "viewer_video_refused.png");
    Shot("after", "viewer_video_after_delete.png");
}

TEST_F(VideoScenario, BackWhilePlayingStopsTheVideoFirst)
{
    DevsimResult r = Run("video-back", Params("", 0), "video_back.txt");
    ExpectCleanRun(r);
    // The stop sound lies between the two back sounds, so the video has ended before the grid is
    // left.
    EXPECT_EQ(Sounds("SFX_"), std::vector<std::string>({"SFX_GALLERY_SELECT", "SFX_PLAY", "SFX_BACK", "SFX_STOP",
                                                        "SFX_BACK"}));
    EXPECT_TRUE(r.run["inactivity"].asBool());
    EXPECT_EQ(Answer()["error"].asString(), kNoSelection);
}

TEST_F(VideoScenario, ClosedFromOutsideWhilePlayingStopsTheVideoAndLetsTheDeviceSleep)
{
    DevsimResult r = Run("video-quit", Params("", 0), "video_quit.txt");
    ExpectCleanRun(r);
    EXPECT_EQ(r.run["closedBy"].asString(), "quit");
    EXPECT_EQ(r.run["exitCause"].asInt(), 1);
    EXPECT_TRUE(r.run["inactivity"].asBool());
    // The player's exit must run even when the close comes from outside; the check on inactivity
    // above covers its effect on the device.
    EXPECT_NE(r.output.find("[VideoPlayer] EXIT()"), std::string::npos);
}

TEST_F(VideoScenario, ClosedFromOutsideAfterPlayWasPressedOnAnEmptyFileLetsTheDeviceSleep)
{
    std::vector<std::string> v = VideosWithAnEmptyFirst("Data/Test/EmptyQuit");
    ASSERT_EQ(v.size(), 2u);
    DevsimResult r = Run("video-empty-quit", Params(device + "Data/Test/EmptyQuit/", 0), "video_unplayable_quit.txt");
    ExpectCleanRun(r);
    EXPECT_EQ(r.run["closedBy"].asString(), "quit");
    // The play line is printed even for a file of 0 bytes, which shows that the press reached the
    // player before the run was closed.
    EXPECT_EQ(Count(r.output, "[VideoPlayer] Playing video..."), 1);
    EXPECT_TRUE(r.run["inactivity"].asBool());
}

TEST_F(VideoScenario, TheTapSoundThatOpenedTheViewerFinishesInsteadOfComingBackAtTheEnd)
{
    // Uses the script of the back test under another run name; only the timing of the sounds
    // matters here.
    DevsimResult r = Run("video-tap", Params("", 0), "video_back.txt");
    ExpectCleanRun(r);
    // The clip of the tap's sound and the time the back sound started.
    std::string tapClip;
    int backMs = -1;
    // Only the first back sound counts, the one that leaves the viewer. The test on -1 keeps the
    // second from replacing it.
    for (const auto& started : StartedSounds(lastOut))
        if (started.second == "SFX_BACK" && backMs < 0)
            backMs = started.first;
    std::stringstream log(ReadText(lastOut + "audio.log"));
    std::string line;
    int tapEndMs = -1;
    std::vector<std::string> tapEvents;
    while (std::getline(log, line)) {
        std::stringstream words(line);
        std::string ms, kind, id, path;
        // Each log line holds the time, the kind of event, the clip's id and, where given, a path.
        // The strings are new for every line, so a missing path stays empty and does not repeat
        // the last one.
        words >> ms >> kind >> id >> path;
        // The log holds file names and not identifiers, so the clip is found by its file. The
        // first match fixes the id, and later events are followed by that id because they need not
        // name the file.
        if (kind == "start" && tapClip.empty() && path.find("sfx_gallery_select.ogg") != std::string::npos)
            tapClip = id;
        if (!tapClip.empty() && id == tapClip) {
            tapEvents.push_back(kind);
            if (kind == "end" || kind == "stop")
                tapEndMs = atoi(ms.c_str());
        }
    }
    ASSERT_FALSE(tapClip.empty()) << ReadText(lastOut + "audio.log");
    ASSERT_GE(backMs, 0);
    // Checked apart from the next line, because a tapEndMs still at -1 would pass as earlier than
    // the back sound.
    EXPECT_GE(tapEndMs, 0) << "the tap sound ended";
    EXPECT_LT(tapEndMs, backMs) << "the tap sound played on top of the back sound";
}

TEST_F(VideoScenario, AnEmptyVideoFileShowsTheMissingCoverAndCannotBePlayedOrChosen)
{
    std::vector<std::string> v = VideosWithAnEmptyFirst("Data/Test/Empty");
    ASSERT_EQ(v.size(), 2u);
    DevsimResult r = Run("video-empty", Params(device + "Data/Test/Empty/", 1), "video_unplayable.txt");
    ExpectCleanRun(r);
    // Neither a play sound nor a confirm sound appears, although selection is on. The swipe shows
    // that the viewer still moves on to the other video.
    EXPECT_EQ(Sounds("SFX_"), std::vector<std::string>({"SFX_GALLERY_SELECT", "SFX_GALLERY_SWIPE", "SFX_BACK",
                                                        "SFX_BACK"}));
    EXPECT_EQ(Answer()["filename"].asString(), "");
    EXPECT_TRUE(r.run["inactivity"].asBool());
    Shot("missing", "viewer_video_missing.png");
}

} // namespace
