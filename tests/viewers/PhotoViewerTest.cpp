// The photo viewer through the simulator: the typical request of select mode, browsing by keys,
// drags and flicks with the limit sounds, deletion through the pop-up, turning the device, the
// select hints, damaged and extreme pictures, and the pool with large photos without previews.
#include "ViewerScenario.h"

#include <algorithm>
#include <unistd.h>

namespace {

const char* const kNoSelection = "User exited without selecting content.\n";

std::string Params(const std::string& folder, int select)
{
    return "{\"gallerymode\": 0, \"folderpath\": \"" + folder + "\", \"selectmode\": " +
           std::to_string(select) + "}";
}

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

TEST_F(ViewerScenario, TypicalRequestChoosesTheTappedPhotoAndSleepsBeforeEnding)
{
    // No folder: the device's own photos, in select mode (its default).
    const std::string folder = device + "Data/Shared/Photos/";
    const std::vector<std::string> listed = Listed(kContentTypePhoto, folder);
    ASSERT_GE(listed.size(), 3u);
    DevsimResult r = Run("select", "{\"gallerymode\": 0}", "photo_select.txt");
    ExpectCleanRun(r);
    EXPECT_EQ(r.run["closedBy"].asString(), "app");
    EXPECT_EQ(r.run["popFrame"].asInt(), 56);

    KRT::Value answer = Answer();
    EXPECT_EQ(answer["filename"].asString(), listed[2]);
    EXPECT_EQ(answer["basename"].asString(), listed[2].substr(listed[2].rfind('/') + 1));
    EXPECT_EQ(answer["folderpath"].asString(), folder);
    EXPECT_EQ(answer["error"].asString(), "");
    EXPECT_EQ(Sounds("SFX_"), std::vector<std::string>({"SFX_GALLERY_SELECT", "SFX_CONFIRM"}));
    // The frame that chose slept 700 ms on the kernel before the widget ended.
    EXPECT_EQ(EndMs(), FrameMs(56) + 700);
    EXPECT_EQ(Shown(r.output), std::vector<std::string>({listed[2]}));
    Shot("viewer", "viewer_photo_select.png");
}

TEST_F(ViewerScenario, HelpKeySpeaksTheSelectHints)
{
    std::vector<std::string> photos = Photos("Data/Test/Two", {{160, 120}, {160, 120}});
    DevsimResult r = Run("help", Params(device + "Data/Test/Two/", 1), "photo_help.txt");
    ExpectCleanRun(r);
    std::vector<std::string> hints = Sounds("NA_");
    ASSERT_GE(hints.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(hints.begin(), hints.begin() + 2),
              std::vector<std::string>({"NA_HINT_SELECT_OK_PHOTO", "NA_HINT_SELECT_NO_PHOTO"}));
}

TEST_F(ViewerScenario, BrowsingMovesByKeysDragsAndFlicksAndStopsAtTheEnds)
{
    std::vector<std::string> p = Photos("Data/Test/Three", {{160, 120}, {160, 120}, {160, 120}});
    DevsimResult r = Run("browse", Params(device + "Data/Test/Three/", 0), "photo_browse.txt");
    ExpectCleanRun(r);
    // The bounce at the first, the key, the slow long drag, the drag and the bounce at the last
    // (limit sounds, no move), the key back, a short slow drag (slides back silently), a flick.
    EXPECT_EQ(Sounds("SFX_"),
              std::vector<std::string>({"SFX_GALLERY_SELECT", "SFX_LIMIT", "SFX_GALLERY_SWIPE",
                                        "SFX_GALLERY_SWIPE", "SFX_LIMIT", "SFX_LIMIT",
                                        "SFX_GALLERY_SWIPE", "SFX_GALLERY_SWIPE", "SFX_BACK",
                                        "SFX_BACK"}));
    EXPECT_EQ(Shown(r.output), std::vector<std::string>({p[0], p[1], p[2], p[1], p[0]}));
    EXPECT_EQ(Count(r.output, "[PhotoViewer] Moving to Next Photo!"), 2);
    EXPECT_EQ(Count(r.output, "[PhotoViewer] Moving to Previous Photo!"), 2);
    EXPECT_EQ(Answer()["error"].asString(), kNoSelection);
    Shot("first", "viewer_photo.png");
    Shot("dragging", "viewer_photo_dragging.png");
}

TEST_F(ViewerScenario, LeavingDuringAMoveDoesNotFinishItOnTheNextVisit)
{
    std::vector<std::string> p = Photos("Data/Test/Three", {{160, 120}, {160, 120}, {160, 120}});
    DevsimResult r = Run("leave", Params(device + "Data/Test/Three/", 0), "photo_leave_scrolling.txt");
    ExpectCleanRun(r);
    EXPECT_EQ(Shown(r.output), std::vector<std::string>({p[0], p[1]}));
    EXPECT_EQ(Count(r.output, "Moving to"), 0);
    EXPECT_EQ(Sounds("SFX_"), std::vector<std::string>({"SFX_GALLERY_SELECT", "SFX_GALLERY_SWIPE", "SFX_BACK",
                                                        "SFX_GALLERY_SELECT", "SFX_BACK", "SFX_BACK"}));
}

TEST_F(ViewerScenario, DeletingShowsThePhotoBeforeOrAfterAndTheLastLeadsToTheEmptyPopUp)
{
    std::vector<std::string> p = Photos("Data/Test/Three", {{160, 120}, {160, 120}, {160, 120}});
    DevsimResult r = Run("delete", Params(device + "Data/Test/Three/", 0), "photo_delete.txt",
                         {"--frames", "900"});
    ExpectCleanRun(r);
    EXPECT_EQ(r.run["closedBy"].asString(), "app");
    // Refused: nothing goes. The second: the first is shown; the first: the former third.
    EXPECT_EQ(Shown(r.output), std::vector<std::string>({p[1], p[0], p[2]}));
    for (const std::string& path : p)
        EXPECT_FALSE(Exists(path)) << path;
    EXPECT_EQ(Sounds("SFX_"),
              std::vector<std::string>({"SFX_GALLERY_SELECT", "SFX_TRASH", "SFX_REJECT", "SFX_TRASH",
                                        "SFX_CONFIRM", "SFX_TRASH", "SFX_CONFIRM", "SFX_TRASH",
                                        "SFX_CONFIRM"}));
    std::vector<std::string> spoken = Sounds("NA_");
    EXPECT_EQ(std::count(spoken.begin(), spoken.end(), "NA_DELETE_PROMPT"), 4);
    ASSERT_FALSE(spoken.empty());
    EXPECT_EQ(spoken.back(), "NA_EMPTY_PROMPT_PHOTOS");
    EXPECT_EQ(Answer()["error"].asString(), kNoSelection);
    Shot("popup", "viewer_photo_delete_popup.png");
}

TEST_F(ViewerScenario, DeletingADrawingInTheMiddleKeepsOnlyThreeDrawingsPicturesInThePool)
{
    // The device's own drawings fill the screen in both sizes: after the deletion the new three
    // drawings are decoded while the pictures shown of the old three must already be gone.
    const std::vector<std::string> listed = Listed(kContentTypeArt, device + "Data/Shared/Art/");
    ASSERT_GE(listed.size(), 6u);
    DevsimResult r = Run("art_delete", "{\"gallerymode\": 2}", "art_delete.txt", {"--frames", "600"});
    ExpectCleanRun(r);
    EXPECT_EQ(r.run["closedBy"].asString(), "app");
    const std::vector<std::string> shown = Shown(r.output);
    ASSERT_EQ(shown.size(), 3u) << r.output;
    const size_t opened = std::find(listed.begin(), listed.end(), shown[0]) - listed.begin();
    ASSERT_TRUE(opened >= 1 && opened + 1 < listed.size()) << shown[0];
    EXPECT_FALSE(Exists(listed[opened]));
    // The drawing before the deleted one, then by the key the one after it.
    EXPECT_EQ(shown[1], listed[opened - 1]);
    EXPECT_EQ(shown[2], listed[opened + 1]);
    EXPECT_EQ(Answer()["error"].asString(), kNoSelection);
}

TEST_F(ViewerScenario, TurningTheDeviceShowsThePortraitPageAndItsKeys)
{
    std::vector<std::string> p = Photos("Data/Test/Turn", {{160, 120}, {120, 160}});
    DevsimResult r = Run("turn", Params(device + "Data/Test/Turn/", 1), "photo_rotate.txt");
    ExpectCleanRun(r);
    // In orientation 1 the down key is the next key (platform type 4).
    EXPECT_EQ(Shown(r.output), std::vector<std::string>({p[0], p[1]}));
    EXPECT_EQ(Answer()["filename"].asString(), p[1]);
    EXPECT_EQ(Sounds("SFX_"), std::vector<std::string>({"SFX_GALLERY_SELECT", "SFX_GALLERY_SWIPE", "SFX_CONFIRM"}));
    Shot("portrait", "viewer_photo_portrait.png");
    Shot("landscape", "viewer_photo_turned_back.png");
}

TEST_F(ViewerScenario, PhotosFillTheScreenFromTheirFullScreenPreviewsInsideThePool)
{
    // Camera-sized photos: the platform's previews are full-screen pictures, so a 4:3 photo
    // fills the landscape page and a 3:4 photo stands 180 x 240 on either page.
    std::vector<std::string> p = Photos("Data/Test/Full", {{1440, 1080}, {1080, 1440}, {3000, 600}});
    DevsimResult r = Run("full", Params(device + "Data/Test/Full/", 1), "photo_full.txt");
    ExpectCleanRun(r);
    EXPECT_EQ(Shown(r.output), std::vector<std::string>({p[0], p[1], p[0]}));
    for (const std::string& how : Shown(r.output, "Img Shown  = "))
        EXPECT_EQ(how, "preview");
    Shot("wide", "viewer_photo_full_wide.png");
    Shot("tall", "viewer_photo_full_tall.png");
    Shot("tall_portrait", "viewer_photo_full_tall_portrait.png");
    Shot("wide_portrait", "viewer_photo_full_wide_portrait.png");
}

TEST_F(ViewerScenario, OversizedThumbnailsAndPreviewsAreScaledDownToTheirSlots)
{
    std::vector<std::string> p = Photos("Data/Test/Planted", {{160, 120}, {160, 120}, {160, 120}});
    const int large[3][2] = {{1200, 1200}, {3000, 600}, {640, 480}};
    for (int i = 0; i < 3; ++i) {
        PlantCached(p[i], 't', CGalleryIO::kThumbnailSize, CGalleryIO::kThumbnailSize, large[i][0], large[i][1]);
        PlantCached(p[i], 'p', CGalleryIO::kPreviewMaxWidth, CGalleryIO::kPreviewMaxHeight, large[i][0],
                    large[i][1]);
    }
    DevsimResult r = Run("planted", Params(device + "Data/Test/Planted/", 0), "oversized.txt");
    ExpectCleanRun(r);
    EXPECT_EQ(Shown(r.output), std::vector<std::string>({p[0], p[1]}));
    Shot("grid", "viewer_oversized_grid.png");
    Shot("viewer", "viewer_oversized_photo.png");
    Shot("next", "viewer_oversized_photo_next.png");
}

TEST_F(ViewerScenario, TheGridsHintsFollowADeletionAndATurnInTheViewer)
{
    std::vector<std::pair<int, int>> sizes(10, {160, 120});
    std::vector<std::string> p = Photos("Data/Test/Ten", sizes);
    DevsimResult r = Run("delete-turn", Params(device + "Data/Test/Ten/", 0), "photo_delete_turn.txt");
    ExpectCleanRun(r);
    EXPECT_EQ(Count(r.output, "[GalleryMain] Deleting"), 1);
    // Nine photos fill one portrait page: the help no longer speaks of swiping to more pages.
    std::vector<std::string> spoken = Sounds("NA_HINT_GALLERY");
    EXPECT_EQ(std::count(spoken.begin(), spoken.end(), "NA_HINT_GALLERY_PHOTO_TAP"), 1);
    EXPECT_EQ(std::count(spoken.begin(), spoken.end(), "NA_HINT_GALLERY_PHOTO_SWIPE"), 0)
        << ::testing::PrintToString(spoken);
}

// A damaged file and pictures of extreme ratios, with and without the platform's previews.
class BadPhotos : public ViewerScenario, public ::testing::WithParamInterface<bool> {};

TEST_P(BadPhotos, AreShownWithoutFailingAndTheDamagedOneCannotBeChosen)
{
    const bool previews = GetParam();
    std::string folder = Folder("Data/Test/Bad");
    WriteText(folder + "photo_0.jpg", "this is not a picture\n");
    SetTime(folder + "photo_0.jpg", 1700000000);
    WriteViewerJpeg(folder + "photo_1.jpg", 2000, 4, 1);
    SetTime(folder + "photo_1.jpg", 1699999000);
    WriteViewerJpeg(folder + "photo_2.jpg", 1, 1000, 2);
    SetTime(folder + "photo_2.jpg", 1699998000);
    if (!previews)
        WriteText(folder + ".thumbs", "");   // no cache folder: no previews, no thumbnails
    DevsimResult r = Run(previews ? "bad" : "bad-nopreview", Params(folder, 1), "photo_bad.txt");
    ExpectCleanRun(r);
    EXPECT_EQ(Shown(r.output), std::vector<std::string>({folder + "photo_0.jpg", folder + "photo_1.jpg",
                                                         folder + "photo_2.jpg", folder + "photo_1.jpg"}));
    std::vector<std::string> how = Shown(r.output, "Img Shown  = ");
    ASSERT_EQ(how.size(), 4u);
    EXPECT_EQ(how[0], "corrupt");
    EXPECT_EQ(how[1], previews ? "preview" : "full");
    EXPECT_EQ(how[2], previews ? "preview" : "full");
    // "select_ok" on the damaged photo writes nothing and makes no sound.
    EXPECT_EQ(Sounds("SFX_"), std::vector<std::string>({"SFX_GALLERY_SELECT", "SFX_GALLERY_SWIPE", "SFX_GALLERY_SWIPE",
                                                        "SFX_GALLERY_SWIPE", "SFX_BACK", "SFX_BACK"}));
    KRT::Value answer = Answer();
    EXPECT_EQ(answer["filename"].asString(), "");
    EXPECT_EQ(answer["error"].asString(), kNoSelection);
    Shot("corrupt", "viewer_photo_corrupt.png");
}

INSTANTIATE_TEST_SUITE_P(Previews, BadPhotos, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithPreviews" : "WithoutPreviews");
                         });

TEST_F(ViewerScenario, LargePhotosWithoutPreviewsStayInsideThePool)
{
    // Panoramas of 5:1 and 5-megapixel-sized sides: decoded from the files themselves.
    std::vector<std::string> p = Photos("Data/Test/Large", {{1500, 300}, {1500, 300}, {1500, 300},
                                                            {1600, 1200}, {1600, 1200}, {1200, 1600}});
    WriteText(device + "Data/Test/Large/.thumbs", "");
    DevsimResult r = Run("pool", Params(device + "Data/Test/Large/", 1), "photo_pool.txt");
    ExpectCleanRun(r);
    EXPECT_EQ(Shown(r.output), std::vector<std::string>({p[0], p[1], p[2], p[3], p[4], p[5], p[4]}));
    EXPECT_EQ(Answer()["filename"].asString(), p[4]);
}

} // namespace
