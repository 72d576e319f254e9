// The story viewer through the simulator: selection, browsing by the page keys, the direction
// keys, drags and flicks with the platform's limit sound, and deletion down to the empty pop-up.
#include "ViewerScenario.h"

#include <algorithm>
#include <unistd.h>

namespace {

// A book folder of pages Page1.jpg, Page2.jpg, ... of the given sizes.
std::vector<std::string> Book(const std::string& folder, const std::vector<std::pair<int, int>>& sizes)
{
    std::vector<std::string> pages;
    for (size_t i = 0; i < sizes.size(); ++i) {
        std::string path = folder + "Page" + std::to_string(i + 1) + ".jpg";
        // Seeds start at 2, so Page1 takes colour 2 of the six in WriteViewerJpeg and Page5 (seed
        // 6) wraps round to colour 0. Pages next to each other therefore differ in colour, and a
        // compared screen tells which page it shows.
        WriteViewerJpeg(path, sizes[i].first, sizes[i].second, (int)i + 2);
        pages.push_back(path);
    }
    return pages;
}

// Builds the widget's parameters as JSON text. The folder is pasted in unescaped, so it must hold
// no quote or backslash. A select of 1 turns selection on and 0 turns it off.
std::string Params(const std::string& folder, int select)
{
    return "{\"gallerymode\": 3, \"folderpath\": \"" + folder + "\", \"selectmode\": " +
           std::to_string(select) + "}";
}

TEST_F(ViewerScenario, StorySelectionChoosesTheTappedPage)
{
    // Taken before the run, through the same CGalleryIO listing that orders the gallery, so
    // listed[0] is the first item the grid offers.
    const std::vector<std::string> listed = Listed(kContentTypeStoryBook, device + "Data/Shared/StoryBooks/");
    ASSERT_FALSE(listed.empty());
    DevsimResult r = Run("story-select", "{\"gallerymode\": 3}", "story_select.txt");
    ExpectCleanRun(r);
    EXPECT_EQ(r.run["popFrame"].asInt(), 56);
    KRT::Value answer = Answer();
    EXPECT_EQ(answer["filename"].asString(), listed[0]);
    // The basename starts after the last slash and the folder path keeps that slash, so the two
    // joined give the full file name again.
    EXPECT_EQ(answer["basename"].asString(), listed[0].substr(listed[0].rfind('/') + 1));
    EXPECT_EQ(answer["folderpath"].asString(), listed[0].substr(0, listed[0].rfind('/') + 1));
    EXPECT_EQ(answer["error"].asString(), "");
    EXPECT_EQ(Sounds("SFX_"), std::vector<std::string>({"SFX_GALLERY_SELECT", "SFX_CONFIRM"}));
    // The run ends 700 ms after the pop: FrameMs(56) is (56000 + 30) / 60 = 933, so the clock must
    // stand at 1633 ms.
    EXPECT_EQ(EndMs(), FrameMs(56) + 700);
    Shot("viewer", "viewer_story_select.png");
}

TEST_F(ViewerScenario, StoryPagesMoveByThePageKeysAndStopAtTheEndsWithTheLimitSound)
{
    std::string folder = Folder("Data/Test/Book");
    Book(folder, {{640, 480}, {200, 100}, {90, 120}});
    DevsimResult r = Run("story-browse", Params(folder, 0), "story_browse.txt");
    ExpectCleanRun(r);
    const std::string limit = "h_SX_LimitSfx_6.wav";
    // Taken without a prefix because the limit sound is reported by its file name, which a filter
    // on "SFX_" would drop.
    std::vector<std::string> sounds = Sounds();
    // Spoken lines are removed, leaving only effects and limit sounds for the exact comparison
    // below.
    sounds.erase(std::remove_if(sounds.begin(), sounds.end(),
                                [](const std::string& s) { return s.compare(0, 3, "NA_") == 0; }),
                 sounds.end());
    // Three pages allow two swipes from one end to the other. The limit sound comes once before
    // the first swipe, twice between the two pairs of swipes, and never in place of a swipe. The
    // two back sounds leave the viewer and then the grid.
    EXPECT_EQ(sounds, std::vector<std::string>({"SFX_GALLERY_SELECT", limit, "SFX_GALLERY_SWIPE", "SFX_GALLERY_SWIPE",
                                                limit, limit, "SFX_GALLERY_SWIPE", "SFX_GALLERY_SWIPE", "SFX_BACK",
                                                "SFX_BACK"}));
    EXPECT_NE(r.output.find("  ---->  Showing prev...."), std::string::npos);
    // Pages are fitted within the screen and never enlarged.
    EXPECT_NE(r.output.find("[BEFORE SIZE] Story = 90x120\n[AFTER SIZE] Story = 90x120\n"), std::string::npos);
    Shot("small", "viewer_story_small.png");
    Shot("first", "viewer_story.png");
}

TEST_F(ViewerScenario, DeletingTheLastStoryPageLeadsThroughTheGridToTheEmptyPopUp)
{
    std::string folder = Folder("Data/Test/Book");
    std::vector<std::string> pages = Book(folder, {{200, 150}, {160, 120}});
    DevsimResult r = Run("story-delete", Params(folder, 0), "story_delete.txt", {"--frames", "900"});
    ExpectCleanRun(r);
    EXPECT_EQ(r.run["closedBy"].asString(), "app");
    // The files themselves must be gone from the disk; a grid that merely stopped listing them
    // would fail here.
    for (const std::string& page : pages)
        EXPECT_NE(access(page.c_str(), F_OK), 0) << page;
    EXPECT_EQ(Sounds("SFX_"), std::vector<std::string>({"SFX_GALLERY_SELECT", "SFX_TRASH", "SFX_CONFIRM",
                                                        "SFX_TRASH", "SFX_CONFIRM"}));
    // The viewer popped itself for the grid, which gave way to the empty pop-up.
    size_t exit = r.output.find("[StoryViewer] EXIT()");
    // The search starts at the viewer's exit, so an earlier entry into the grid does not count.
    // When the exit line is absent the start is npos and the result is npos too, so the one check
    // below covers both lines and their order.
    size_t grid = r.output.find("[GalleryMain] ENTER()", exit);
    EXPECT_NE(grid, std::string::npos);
    std::vector<std::string> spoken = Sounds("NA_");
    // This must be an ASSERT, since back() on an empty vector is undefined.
    ASSERT_FALSE(spoken.empty());
    EXPECT_EQ(spoken.back(), "NA_EMPTY_PROMPT_STORIES");
    Shot("after", "viewer_story_after_delete.png");
}

TEST_F(ViewerScenario, DeletingAPageInTheMiddleKeepsOnlyThreePagesPicturesInThePool)
{
    // The device's own pages fill the screen: after the deletion the new three pages are
    // decoded while the pictures shown of the old three must already be gone.
    const std::vector<std::string> listed = Listed(kContentTypeStoryBook, device + "Data/Shared/StoryBooks/");
    // A middle page needs a neighbour on each side, so fewer than three pages would make the
    // script delete something else.
    ASSERT_GE(listed.size(), 3u);
    DevsimResult r = Run("story-delete-middle", "{\"gallerymode\": 3}", "story_delete_middle.txt",
                         {"--frames", "600"});
    ExpectCleanRun(r);
    EXPECT_EQ(r.run["closedBy"].asString(), "app");
    const std::vector<std::string> left = Listed(kContentTypeStoryBook, device + "Data/Shared/StoryBooks/");
    // Exactly one page is missing. The one is added on the left because the sizes are unsigned and
    // a subtraction from an empty listing would wrap.
    EXPECT_EQ(left.size() + 1, listed.size());
    EXPECT_EQ(Sounds("SFX_"), std::vector<std::string>({"SFX_GALLERY_SELECT", "SFX_TRASH", "SFX_CONFIRM",
                                                        "SFX_GALLERY_SWIPE", "SFX_BACK", "SFX_BACK"}));
}

TEST_F(ViewerScenario, EnteringTheStoryViewerAgainKeepsOnePromptPerSelectButton)
{
    std::string folder = Folder("Data/Test/Book");
    Book(folder, {{200, 150}, {200, 150}});
    DevsimResult r = Run("story-help", Params(folder, 1), "story_help.txt");
    ExpectCleanRun(r);
    // The prefix catches the prompts of both buttons. A prompt spoken again on the second entry
    // would lengthen the list and fail the comparison.
    EXPECT_EQ(Sounds("NA_HINT_SELECT"), std::vector<std::string>({"NA_HINT_SELECT_OK_STORY", "NA_HINT_SELECT_NO_STORY"}));
}

// A damaged page and pages of extreme ratios, with and without the platform's previews.
class BadPages : public ViewerScenario, public ::testing::WithParamInterface<bool> {};

TEST_P(BadPages, AreShownWithoutFailingAndTheDamagedOneCannotBeChosen)
{
    std::string folder = Folder("Data/Test/Book");
    WriteText(folder + "Page1.jpg", "not a picture either\n");
    // This size and the next are so narrow that fitting can round a side to nothing: 2000x4
    // reduced to a width of 400 would have a height of 0.8, which truncates to 0.
    WriteViewerJpeg(folder + "Page2.jpg", 2000, 4, 1);
    WriteViewerJpeg(folder + "Page3.jpg", 1, 1000, 2);
    // A plain file takes the name of the cache folder, so no folder of that name can be made
    // beside it.
    if (!GetParam())
        WriteText(folder + ".thumbs", "");   // no cache folder: no previews
    DevsimResult r = Run(GetParam() ? "story-bad" : "story-bad-nopreview", Params(folder, 1), "story_bad.txt");
    ExpectCleanRun(r);
    EXPECT_EQ(Count(r.output, "[AFTER SIZE] Story = "), 4);   // three pages, one of them twice
    // Catches a width of 0. The next check catches a height of 0 at the end of a line, as in
    // "400x0"; a height such as 10 does not match, because the x must stand directly before the 0.
    EXPECT_EQ(Count(r.output, "[AFTER SIZE] Story = 0x"), 0);
    EXPECT_EQ(Count(r.output, "x0\n"), 0);
    // One page on entry and one for each of the three swipes make the four sizes counted above. No
    // confirm sound appears, although selection is on.
    EXPECT_EQ(Sounds("SFX_"), std::vector<std::string>({"SFX_GALLERY_SELECT", "SFX_GALLERY_SWIPE", "SFX_GALLERY_SWIPE",
                                                        "SFX_GALLERY_SWIPE", "SFX_BACK", "SFX_BACK"}));
    EXPECT_EQ(Answer()["filename"].asString(), "");
    // Both parameter values compare with the same reference, so the damaged page must look alike
    // with and without previews.
    Shot("damaged", "viewer_story_damaged.png");
}

INSTANTIATE_TEST_SUITE_P(Previews, BadPages, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Gives the two runs readable names in place of an index.
                             return std::string(info.param ? "WithPreviews" : "WithoutPreviews");
                         });

} // namespace
