// The gallery driven through the simulator on a copy of the sample device: its modes and
// parameters, paging, deletion through the pop-up, the empty pop-up, selection, the answer,
// the launch counter, the spoken hints and the screens.
#include "ScenarioSupport.h"

#include "ScreenCompare.h"

#include <algorithm>
#include <dirent.h>
#include <unistd.h>

namespace {

// Runs the widget through the simulator on a fresh device copy in each test and judges it by what
// the run leaves behind: its log text, answer.json, audio.log and screenshots. A test first lays
// out photos, a launch count or a changed device.json, then calls Run, then ExpectCleanRun, then
// compares. Run points lastOut at the newest output folder, and Answer, Sounds and the picture
// checks read from there, so the results of one run must be checked before the next starts. The
// parameterised suites put one body over a table of cases.
const char* const kExitLine = "User exited without selecting content.\n";
// The answer's "error" gathers its lines in the order they arise and is compared whole. A missing
// folder therefore gives the "does not exist" line, then this one, then kExitLine, each with its
// newline.
const char* const kNothingLine = "No relevant content found in specified folder(s).\n";

// Keeps order and repeats, so the result can be compared with an exact sequence. Asking for "SFX_"
// drops the spoken "NA_" prompts, which leaves a test of effects independent of the hints.
std::vector<std::string> Only(const std::vector<std::string>& ids, const std::string& prefix)
{
    // An identifier shorter than the prefix simply compares unequal, because a start position of 0
    // is valid even for an empty string.
    std::vector<std::string> out;
    for (const std::string& id : ids)
        if (id.compare(0, prefix.size(), prefix) == 0)
            out.push_back(id);
    return out;
}

// Removes the files of a folder (the sample device's own unshared photos, in the copy).
void EmptyFolder(const std::string& folder)
{
    DIR* d = opendir(folder.c_str());
    // A folder that cannot be opened is left as it is; the caller then fails on its item count
    // rather than here.
    if (!d)
        return;
    // Skipping names with a leading dot leaves out "." and ".." and keeps hidden files too. The
    // walk does not go down into subfolders.
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.')
            unlink((folder + "/" + e->d_name).c_str());
    closedir(d);
}

// Reads the first count in the log, which is the listing at the start. After a deletion a later
// line carries the new number, so that has to be searched for as text. A log without the line
// gives 0, the same as an empty listing.
int ItemsListed(const std::string& output)
{
    const std::string key = "[GalleryMain] Number of Items = ";
    size_t at = output.find(key);
    return at == std::string::npos ? 0 : atoi(output.c_str() + at + key.size());
}

// ---- modes, folders and parameter keys ----------------------------------------------------

struct ModeCase {
    // Serves as the run's name, which names its output folder and parameters file, and as the
    // test's suffix, so it must be unique and made of letters, digits and underscores.
    const char* name;
    std::string params;         // "$P" stands for a folder of nine photos, "$M" for a missing one
    int items;                  // items listed; 0: the empty pop-up ends the widget; -1: the
                                // sample device's own media of that kind (some)
    std::string error;          // the answer's "error"
    // Each text must occur somewhere in the log after its placeholders are filled in; their order
    // is not checked, and an empty list checks nothing.
    std::vector<std::string> logLines;
};

// Joins the device copy with one table row. Each row gets its own fixture object, so files written
// for one mode do not reach another.
class ScenarioModes : public GalleryScenario, public ::testing::WithParamInterface<ModeCase> {};

// Works on its own copy of the text, so the table's row keeps its placeholders. The parameters,
// the expected error and the log lines all pass through here with the same two paths, which keeps
// them in step.
std::string Expand(std::string text, const std::string& photos, const std::string& missing)
{
    // Each search starts again at the beginning, so the loop ends only because the inserted path
    // does not itself contain "$P". The same holds for "$M" below.
    for (size_t at; (at = text.find("$P")) != std::string::npos;)
        text.replace(at, 2, photos);
    for (size_t at; (at = text.find("$M")) != std::string::npos;)
        text.replace(at, 2, missing);
    return text;
}

TEST_P(ScenarioModes, ListsTheRequestedItemsAndAnswers)
{
    const ModeCase& c = GetParam();
    // The path keeps its final "/" for "$P", so the log and the answer are expected to show it;
    // WriteTestPhotos gets the name without it.
    std::string photos = Folder("Data/Test/Nine");
    WriteTestPhotos(photos.substr(0, photos.size() - 1), 9);
    // Three unshared photos against nine in the test folder let the count tell which folder was
    // listed: "unshared_ignores_folders" expects 3 although its parameters name the folder of
    // nine.
    EmptyFolder(device + "Data/Unshared/Photos");
    WriteTestPhotos(device + "Data/Unshared/Photos", 3);
    // This path is only named, not made, and has no final "/"; the expected error line repeats it
    // in exactly that form.
    std::string missing = device + "Data/Test/Missing";

    // Only 0 chooses the script for the empty pop-up. The -1 of the default folders counts as true
    // here and takes back.txt, like any other listing with items.
    DevsimResult r = Run(c.name, Expand(c.params, photos, missing), c.items ? "back.txt" : "empty.txt");
    ExpectCleanRun(r);
    if (c.items < 0)
        EXPECT_GT(ItemsListed(r.output), 0) << r.output;   // the sample device's own media
    else
        EXPECT_EQ(ItemsListed(r.output), c.items) << r.output;
    KRT::Value answer = Answer();
    // The whole text is compared, so an extra or missing error line fails the case as well as a
    // wrong one.
    EXPECT_EQ(answer["error"].asString(), Expand(c.error, photos, missing));
    EXPECT_EQ(answer["filename"].asString(), "");
    EXPECT_EQ(answer["folderpath"].asString(), "");
    for (const std::string& line : c.logLines)
        EXPECT_NE(r.output.find(Expand(line, photos, missing)), std::string::npos) << line << "\n" << r.output;
}

// The rows also fix which key wins. In "folder_list" the path "/ignored" adds no error line, so a
// filled "folderpathlist" shuts out "folderpath"; in "empty_list_uses_folderpath" an empty list
// lets it through. Keys match in any case of letters and are logged in lower case.
INSTANTIATE_TEST_SUITE_P(
    Parameters, ScenarioModes,
    ::testing::Values(
        ModeCase{"photo_folder", "{\"gallerymode\": 0, \"folderpath\": \"$P\"}", 9, kExitLine,
                 {"  --> [gallerymode] = 0\n", "  --> [folderpath] = $P\n",
                  "[GalleryState] The gallery mode is 0 - photo gallery.\n"}},
        ModeCase{"mixed_case_keys", "{\"GalleryMode\": 0, \"FolderPath\": \"$P\", \"SelectMode\": 0}", 9,
                 kExitLine, {"  --> [gallerymode] = 0\n", "  --> [folderpath] = $P\n", "  --> [selectmode] = 0\n"}},
        ModeCase{"folder_list", "{\"gallerymode\": 0, \"folderpathlist\": [\"$M\", \"$P\"], \"folderpath\": \"/ignored\"}",
                 9, std::string("Specified folder does not exist: $M\n") + kExitLine,
                 {"  --> [folderpathlist] = $M\n", "  --> [folderpathlist] = $P\n",
                  "[GalleryState] Specified folder does not exist: $M\n"}},
        ModeCase{"empty_list_uses_folderpath", "{\"gallerymode\": 0, \"folderpathlist\": [], \"folderpath\": \"$P\"}",
                 9, kExitLine, {"  --> [folderpath] = $P\n"}},
        ModeCase{"deprecated_photosfolder", "{\"GALLERYMODE\": 0, \"PhotosFolder\": \"$P\"}", 9, kExitLine,
                 {"[GalleryState] The \"photosfolder\" parameter is deprecated. Use \"folderPath\" instead.\n"}},
        ModeCase{"unshared_ignores_folders", "{\"gallerymode\": 4, \"folderpath\": \"$P\"}", 3, kExitLine,
                 {"The gallery mode is 4 - unshared photo.\n"}},
        ModeCase{"specific_folder", "{\"gallerymode\": 5, \"photosfolder\": \"$P\"}", 9, kExitLine,
                 {"[GalleryState] The gallery mode is 5 - specific folder photo gallery.\n"}},
        ModeCase{"missing_folder", "{\"gallerymode\": 2, \"folderpath\": \"$M\"}", 0,
                 std::string("Specified folder does not exist: $M\n") + kNothingLine + kExitLine,
                 {"The gallery mode is 2 - art/drawing gallery.\n"}},
        ModeCase{"unknown_mode", "{\"gallerymode\": 7}", 0, std::string(kNothingLine) + kExitLine,
                 {"  --> [gallerymode] = 7\n"}},
        ModeCase{"default_videos", "{\"gallerymode\": 1}", -1, kExitLine,
                 {"[GalleryState] No \"folderpath\" or \"folderpathlist\" parameter was found. Using the default path instead.\n"}},
        ModeCase{"default_stories", "{\"gallerymode\": 3}", -1, kExitLine, {}},
        ModeCase{"default_art", "{\"gallerymode\": 2}", -1, kExitLine, {}}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// An empty parameter text makes Run leave out "--params" altogether, which is a different start
// from passing an empty object.
TEST_F(GalleryScenario, WithoutParametersNothingIsListedAndNoAnswerWritten)
{
    DevsimResult r = Run("none", "", "empty.txt");
    ExpectCleanRun(r);
    EXPECT_EQ(ItemsListed(r.output), 0);
    // The result -1 from access means the file is not there. The output folder lies in this test's
    // own temporary folder, so no earlier run can have left one.
    EXPECT_EQ(access((lastOut + "answer.json").c_str(), F_OK), -1);
}

// Unlike a start without parameters, this one does write an answer: the array comes back with its
// two elements, and no result keys are put into it.
TEST_F(GalleryScenario, ParametersThatAreNoObjectAreIgnored)
{
    DevsimResult r = Run("array", "[1, 2]", "empty.txt");
    ExpectCleanRun(r);
    EXPECT_EQ(ItemsListed(r.output), 0);
    EXPECT_NE(r.output.find("The widget parameters are not a JSON object; they are ignored."), std::string::npos);
    KRT::Value answer = Answer();
    EXPECT_TRUE(answer.isArray());
    EXPECT_EQ(answer.size(), 2u);
}

// Opens the thumbnail at (x, y) and chooses it with a tap on the "select_ok" of the viewer
// page of select mode.
std::string SelectScript(int x, int y, const std::string& viewerPage)
{
    // Numbers after "@" are frames, 60 to a second. The second tap at 80 leaves 50 frames, about
    // 0.8 s, for the viewer to open after the first.
    std::string script = "@30 tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
    int sx = 0, sy = 0;
    // The position is read from the page file, so moving the button there needs no change here. An
    // ASSERT cannot be used in a function that returns a value; when the control is missing the
    // test is marked failed and the script taps (0, 0).
    EXPECT_TRUE(ControlCentre(viewerPage, "select_ok", sx, sy)) << viewerPage;
    script += "@80 tap " + std::to_string(sx) + " " + std::to_string(sy) + "\n";
    return script;
}

// ---- paging ---------------------------------------------------------------------------------

class PagingScenario : public GalleryScenario {
protected:
    // The base must run first: Folder builds on the device path that it sets.
    void SetUp() override
    {
        GalleryScenario::SetUp();
        std::string folder = Folder("Data/Test/Seventeen");
        // Seventeen photos make pages of 8, 8 and 1 in the usual grid, so there is a middle page
        // besides the two ends, and pages of 9 and 8 in portrait.
        WriteTestPhotos(folder.substr(0, folder.size() - 1), 17);
        // The path goes into the JSON text unescaped, which holds as long as it contains no quote
        // or backslash.
        params = "{\"gallerymode\": 0, \"folderpath\": \"" + folder + "\"}";
    }
    std::string params;
};

TEST_F(PagingScenario, KeysTurnPagesAndBounceAtTheEnds)
{
    DevsimResult r = Run("keys", params, "page_keys.txt");
    ExpectCleanRun(r);
    // With three pages this reads as two turns forward, a bounce at the last page, two turns back,
    // a bounce at the first, then the back key. A turn too many or too few shifts the sequence.
    EXPECT_EQ(Only(Sounds(), "SFX_"),
              std::vector<std::string>({"SFX_GALLERY_SWIPE", "SFX_GALLERY_SWIPE", "SFX_LIMIT", "SFX_GALLERY_SWIPE",
                                        "SFX_GALLERY_SWIPE", "SFX_LIMIT", "SFX_BACK"}));
    EXPECT_TRUE(MatchesReference(lastOut + "page1.png", "gallery_grid.png"));
    // Compared with the same picture as the first shot, so the way to the last page and back must
    // leave no trace on the grid.
    EXPECT_TRUE(MatchesReference(lastOut + "page1-again.png", "gallery_grid.png"));
    // Seventeen items at eight a page: the third page shows one thumbnail and seven empty places.
    EXPECT_TRUE(MatchesReference(lastOut + "page3.png", "gallery_grid_page3.png"));
    // Tells that the widget ended by itself rather than being closed from outside.
    EXPECT_EQ(r.run["closedBy"].asString(), "app");
}

TEST_F(PagingScenario, DragsTurnPagesSlideBackAndBounce)
{
    DevsimResult r = Run("drag", params, "page_drag.txt");
    ExpectCleanRun(r);
    // The sounds cover the whole script, while the pictures below fix where the grid stood at
    // single moments, one of them in the middle of a drag.
    EXPECT_EQ(Only(Sounds(), "SFX_"),
              std::vector<std::string>({"SFX_GALLERY_SWIPE", "SFX_GALLERY_SWIPE", "SFX_GALLERY_SWIPE", "SFX_LIMIT",
                                        "SFX_BACK"}));
    EXPECT_TRUE(MatchesReference(lastOut + "page2.png", "gallery_grid_page2.png"));
    EXPECT_TRUE(MatchesReference(lastOut + "dragging.png", "gallery_grid_dragging.png"));
    EXPECT_TRUE(MatchesReference(lastOut + "page1.png", "gallery_grid.png"));
}

// No sounds are compared here; besides the clean run, the picture alone decides whether the page
// and the portrait layout came out right.
TEST_F(PagingScenario, TurningDuringAScrollWaitsForItsEnd)
{
    DevsimResult r = Run("turn", params, "turn.txt");
    ExpectCleanRun(r);
    // Nine icons a page in portrait: the second of two pages stays the current one.
    EXPECT_TRUE(MatchesReference(lastOut + "portrait.png", "gallery_grid_portrait.png"));
}

struct KeyCase {
    const char* name;
    // Handed to the simulator as "--platform-type"; the script stays the same for all types, so a
    // difference in the result comes from this number.
    int platformType;
    int swipeFrame;   // the frame whose key turned the page
};

// Takes its seventeen photos from PagingScenario, so there is a next page for the key to turn to.
class PlatformKeys : public PagingScenario, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PlatformKeys, TurnThePageByThePlatformsKeyTable)
{
    const KeyCase& c = GetParam();
    DevsimResult r = Run(c.name, params, "keys_platform.txt", {"--platform-type", std::to_string(c.platformType)});
    ExpectCleanRun(r);
    std::vector<std::pair<int, std::string>> sounds;
    // Only works on bare identifiers, so the filter is repeated here to keep each sound's start
    // time.
    for (const auto& t : TimedSounds())
        if (t.second.compare(0, 4, "SFX_") == 0)
            sounds.push_back(t);
    // Exactly two sounds also means that the key which belongs to the other platform type stayed
    // silent. Stopping here protects the indexing below.
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].second, "SFX_GALLERY_SWIPE");
    // Frame 80 becomes 80 * 1000 / 60 = 1333 ms and frame 40 becomes 666 ms. The 20 ms allowed is
    // a little more than one frame of 16.7 ms, far less than the gap between the two keys.
    EXPECT_NEAR(sounds[0].first, c.swipeFrame * 1000 / 60, 20);
    EXPECT_EQ(sounds[1].second, "SFX_BACK");
}

INSTANTIATE_TEST_SUITE_P(Types, PlatformKeys,
                         ::testing::Values(KeyCase{"type5", 5, 80}, KeyCase{"type4", 4, 40}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(PagingScenario, BinTouchedTwiceUnmarksAndLeavingAThumbnailDrags)
{
    DevsimResult r = Run("unmark", params, "unmark.txt");
    ExpectCleanRun(r);
    EXPECT_EQ(Only(Sounds(), "SFX_"),
              std::vector<std::string>({"SFX_SELECT", "SFX_SELECT", "SFX_GALLERY_SWIPE", "SFX_BACK"}));
    // A touch that starts on a thumbnail and leaves it must turn the page without opening the
    // photo.
    EXPECT_EQ(r.output.find("[PhotoViewer] ENTER()"), std::string::npos);
    // The plain grid serves as reference: once unmarked, no sign of the mark may remain.
    EXPECT_TRUE(MatchesReference(lastOut + "unmarked.png", "gallery_grid.png"));
}

TEST_F(PagingScenario, SuspendAndResumeKeepTheGrid)
{
    DevsimResult r = Run("suspend", params, "suspend.txt");
    ExpectCleanRun(r);
    EXPECT_TRUE(MatchesReference(lastOut + "page2.png", "gallery_grid_page2.png"));
    // A single swipe sound shows that resuming neither turns the page again nor replays its sound.
    EXPECT_EQ(Only(Sounds(), "SFX_"), std::vector<std::string>({"SFX_GALLERY_SWIPE", "SFX_BACK"}));
}

// ---- deletion ---------------------------------------------------------------------------------

TEST_F(GalleryScenario, DeletePopUpRefusesThenRemovesTheMarkedItems)
{
    std::string folder = Folder("Data/Test/Nine");
    // The returned paths follow the order of the grid, which is what lets the checks below name
    // the deleted photos by index.
    std::vector<std::string> photos = WriteTestPhotos(folder.substr(0, folder.size() - 1), 9);
    DevsimResult r = Run("delete", "{\"gallerymode\": 0, \"folderpath\": \"" + folder + "\"}", "delete.txt");
    ExpectCleanRun(r);
    // The two selects mark two photos; the first pop-up is rejected and the second confirmed. The
    // marks outlast the rejection, since no further select comes before the second trash.
    EXPECT_EQ(Only(Sounds(), "SFX_"),
              std::vector<std::string>({"SFX_SELECT", "SFX_SELECT", "SFX_TRASH", "SFX_REJECT", "SFX_TRASH",
                                        "SFX_CONFIRM", "SFX_BACK"}));
    std::vector<std::string> all = Sounds();
    // The question has to be spoken at each opening of the pop-up, not just the first.
    EXPECT_EQ(std::count(all.begin(), all.end(), "NA_DELETE_PROMPT"), 2);
    EXPECT_EQ(access(photos[0].c_str(), F_OK), -1);
    EXPECT_EQ(access(photos[1].c_str(), F_OK), -1);
    // Guards against deleting more than was marked, which the log and the count alone would not
    // pin to particular files.
    for (int i = 2; i < 9; ++i)
        EXPECT_EQ(access(photos[i].c_str(), F_OK), 0) << photos[i];
    EXPECT_NE(r.output.find("        [GalleryMain] Deleting \"" + photos[0] + "\"...\n"), std::string::npos);
    // Nine less the two deleted. The line is searched for directly because ItemsListed would
    // return the first count, 9.
    EXPECT_NE(r.output.find("[GalleryMain] Number of Items = 7\n"), std::string::npos);
    EXPECT_TRUE(MatchesReference(lastOut + "marked.png", "gallery_marked.png"));
    EXPECT_TRUE(MatchesReference(lastOut + "popup.png", "gallery_delete_popup.png"));
    EXPECT_TRUE(MatchesReference(lastOut + "after.png", "gallery_after_delete.png"));
}

// After a deletion the prompts follow the new number of pages: with one page left there is
// no swipe hint.
TEST_F(GalleryScenario, PromptsAreRebuiltForTheNumberOfPagesLeft)
{
    // Nine photos need two pages of eight, so removing even one brings the grid down to a single
    // page.
    std::string folder = Folder("Data/Test/Nine");
    WriteTestPhotos(folder.substr(0, folder.size() - 1), 9);
    // A stored count of 3 makes this a later launch, so the first-launch hint does not mix into
    // the sounds.
    WriteText(device + "Data/Player0/GalleryWidget/widget_data.json", "{\"numLaunches\": 3}\n");
    DevsimResult r = Run("delete-help", "{\"gallerymode\": 0, \"folderpath\": \"" + folder + "\"}", "delete_help.txt");
    ExpectCleanRun(r);
    std::vector<std::string> sounds = Sounds();
    auto confirm = std::find(sounds.begin(), sounds.end(), "SFX_CONFIRM");
    // Must stop the test: without the sound, confirm + 1 below would step past the end.
    ASSERT_NE(confirm, sounds.end());
    std::vector<std::string> help(confirm + 1, sounds.end());
    // This is the idle order of hints without NA_HINT_GALLERY_PHOTO_SWIPE. Prompts kept from the
    // time before the deletion would still contain it.
    EXPECT_EQ(help, std::vector<std::string>({"NA_HINT_GALLERY_PHOTO_TAP", "NA_HINT_GALLERY_PHOTO_DELETE",
                                              "NA_HINT_GALLERY_TRASH", "NA_HINT_GALLERY_MEMBAR",
                                              "NA_HINT_GALLERY_BACK", "SFX_BACK"}));
}

// ---- the empty pop-up ---------------------------------------------------------------------------

struct EmptyCase {
    // Also part of the reference picture's name: "art" is compared with gallery_empty_art.png.
    const char* name;
    int mode;
    const char* prompt;
};

class EmptyScenario : public GalleryScenario, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyScenario, SpeaksItsSentenceAndEndsTheWidget)
{
    const EmptyCase& c = GetParam();
    // The folder exists but holds nothing, so the answer has no "does not exist" line, only the
    // two fixed ones.
    std::string empty = Folder("Data/Test/Empty");
    DevsimResult r = Run(c.name, "{\"gallerymode\": " + std::to_string(c.mode) + ", \"folderpath\": \"" + empty + "\"}",
                         "empty.txt", {"--frames", "2000"});
    ExpectCleanRun(r);
    EXPECT_EQ(r.run["closedBy"].asString(), "app");
    // The full list is compared: one sentence and no SFX_BACK, so the widget ended without a key.
    EXPECT_EQ(Sounds(), std::vector<std::string>({c.prompt}));
    EXPECT_EQ(Answer()["error"].asString(), std::string(kNothingLine) + kExitLine);
    EXPECT_TRUE(MatchesReference(lastOut + "empty.png", std::string("gallery_empty_") + c.name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EmptyScenario,
                         ::testing::Values(EmptyCase{"photos", 0, "NA_EMPTY_PROMPT_PHOTOS"},
                                           EmptyCase{"videos", 1, "NA_EMPTY_PROMPT_VIDEOS"},
                                           EmptyCase{"art", 2, "NA_EMPTY_PROMPT_ART"},
                                           EmptyCase{"stories", 3, "NA_EMPTY_PROMPT_STORIES"}),
                         [](const ::testing::TestParamInfo<EmptyCase>& info) { return std::string(info.param.name); });

TEST_F(GalleryScenario, BackKeyEndsTheEmptyPopUpAtOnce)
{
    std::string empty = Folder("Data/Test/Empty");
    DevsimResult r = Run("empty-back", "{\"gallerymode\": 0, \"folderpath\": \"" + empty + "\"}", "empty_back.txt");
    ExpectCleanRun(r);
    EXPECT_EQ(Sounds(), std::vector<std::string>({"NA_EMPTY_PROMPT_PHOTOS", "SFX_BACK"}));
    // Twenty frames are a third of a second, so the key must cut the pop-up short instead of
    // letting it run its course.
    EXPECT_LT(r.run["popFrame"].asInt(), 20);
}

// ---- selection and the answer -------------------------------------------------------------------

TEST_F(GalleryScenario, SelectionWritesTheChosenFileIntoTheAnswer)
{
    std::string folder = Folder("Data/Test/Nine");
    std::vector<std::string> photos = WriteTestPhotos(folder.substr(0, folder.size() - 1), 9);
    // No "selectmode" is given, and the item can still be chosen; tests that only browse have to
    // set it to 0. The "basename" passed in is there to be overwritten.
    DevsimResult r = Run("select", "{\"gallerymode\": 0, \"folderpath\": \"" + folder + "\", \"basename\": \"old\"}",
                         SelectScript(198, 76, "PhotoViewerSelect.xml"));
    ExpectCleanRun(r);
    KRT::Value answer = Answer();
    // The photos are numbered from 00, so index 2, the thumbnail at (198, 76), is photo_02.jpg.
    EXPECT_EQ(answer["filename"].asString(), photos[2]);
    EXPECT_EQ(answer["basename"].asString(), "photo_02.jpg");
    EXPECT_EQ(answer["folderpath"].asString(), folder);
    // A choice leaves out kExitLine, so an empty error marks a selection without any complaint.
    EXPECT_EQ(answer["error"].asString(), "");
    EXPECT_EQ(Only(Sounds(), "SFX_"), std::vector<std::string>({"SFX_GALLERY_SELECT", "SFX_CONFIRM"}));
}

TEST_F(GalleryScenario, SelectionKeepsTheErrorsOfMissingFolders)
{
    std::string folder = Folder("Data/Test/Nine");
    std::vector<std::string> photos = WriteTestPhotos(folder.substr(0, folder.size() - 1), 9);
    // The missing folder stands second in the list, so its error arises although the first folder
    // already supplied the items, and it must survive the later choice.
    std::string missing = device + "Data/Test/Gone";
    DevsimResult r = Run("select-error", "{\"gallerymode\": 0, \"folderpathlist\": [\"" + folder + "\", \"" + missing + "\"]}",
                         SelectScript(198, 76, "PhotoViewerSelect.xml"));
    ExpectCleanRun(r);
    KRT::Value answer = Answer();
    EXPECT_EQ(answer["filename"].asString(), photos[2]);
    EXPECT_EQ(answer["error"].asString(), "Specified folder does not exist: " + missing + "\n");
}

TEST_F(GalleryScenario, BrowsingWithoutSelectModeAnswersNoSelection)
{
    std::string folder = Folder("Data/Test/Nine");
    WriteTestPhotos(folder.substr(0, folder.size() - 1), 9);
    DevsimResult r = Run("browse", "{\"gallerymode\": 0, \"selectmode\": 0, \"folderpath\": \"" + folder + "\", \"basename\": \"kept\"}",
                         "browse.txt");
    ExpectCleanRun(r);
    KRT::Value answer = Answer();
    EXPECT_EQ(answer["filename"].asString(), "");
    EXPECT_EQ(answer["folderpath"].asString(), "");
    // The counterpart of the selection test: without a choice, a "basename" from the parameters
    // comes back untouched.
    EXPECT_EQ(answer["basename"].asString(), "kept");
    EXPECT_EQ(answer["error"].asString(), kExitLine);
    EXPECT_NE(r.output.find("[PhotoViewer] ENTER()"), std::string::npos);
    // One sound for opening the photo, one for leaving the viewer and one for leaving the grid.
    EXPECT_EQ(Only(Sounds(), "SFX_"), std::vector<std::string>({"SFX_GALLERY_SELECT", "SFX_BACK", "SFX_BACK"}));
}

TEST_F(GalleryScenario, PageControlsReactToTouch)
{
    std::string folder = Folder("Data/Test/Nine");
    WriteTestPhotos(folder.substr(0, folder.size() - 1), 9);
    // Keeps the first-launch hint away, because the sounds below are compared unfiltered.
    WriteText(device + "Data/Player0/GalleryWidget/widget_data.json", "{\"numLaunches\": 3}\n");
    // A storage smaller than the media: the bar is drawn full, not beyond.
    KRT::Value json;
    ASSERT_TRUE(KRT::Value::parse(ReadText(device + "device.json"), json));
    // The nine photos take more than 1000 bytes, so the share comes out above 1. MemBarRatio
    // limits such a share to 4096, as it does for 1.3.
    json["storageBytes"] = 1000;
    WriteText(device + "device.json", json.toStyledString());
    DevsimResult r = Run("controls", "{\"gallerymode\": 0, \"folderpath\": \"" + folder + "\"}", "controls.txt");
    ExpectCleanRun(r);
    EXPECT_EQ(Sounds(), std::vector<std::string>({"NA_HINT_GALLERY_MEMBAR", "SFX_BACK"}));
    EXPECT_EQ(r.run["closedBy"].asString(), "app");
    EXPECT_TRUE(MatchesReference(lastOut + "full-bar.png", "gallery_grid_full_bar.png"));
}

// Each gallery mode opens its own viewer and comes back to the grid; in select mode the
// viewer's "select_ok" chooses the item.
struct ViewerCase {
    const char* name;
    int mode;
    // Looked for in the log as "[" + viewer + "] ENTER()". Photos and art share one viewer, so
    // their rows differ only in name and mode.
    const char* viewer;      // its entry line
    const char* selectPage;  // the page of its select scene
};

// Both tests below run for each row, so a new mode added to the table is checked for browsing and
// for selecting.
class ViewerScenario : public GalleryScenario, public ::testing::WithParamInterface<ViewerCase> {};

TEST_P(ViewerScenario, OpensTheItemAndReturns)
{
    const ViewerCase& c = GetParam();
    // No folder is named, so these cases depend on the sample device having media of each kind.
    DevsimResult r = Run(c.name, "{\"gallerymode\": " + std::to_string(c.mode) + ", \"selectmode\": 0}", "viewer.txt");
    ExpectCleanRun(r);
    EXPECT_NE(r.output.find(std::string("[") + c.viewer + "] ENTER()"), std::string::npos) << r.output;
    EXPECT_EQ(Answer()["filename"].asString(), "");
    EXPECT_EQ(Only(Sounds(), "SFX_"), std::vector<std::string>({"SFX_GALLERY_SELECT", "SFX_BACK", "SFX_BACK"}));
}

TEST_P(ViewerScenario, SelectsTheItemInSelectMode)
{
    const ViewerCase& c = GetParam();
    // The suffix gives this run an output folder name different from the browsing one. Leaving out
    // "selectmode" is what turns selecting on.
    DevsimResult r = Run(std::string(c.name) + "-select", "{\"gallerymode\": " + std::to_string(c.mode) + "}",
                         SelectScript(44, 76, c.selectPage));
    ExpectCleanRun(r);
    KRT::Value answer = Answer();
    std::string file = answer["filename"].asString();
    // The sample's file names are not fixed here, so the checks below only relate the answer's
    // parts to each other, and they need a name to start from.
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(access(file.c_str(), F_OK), 0) << file;
    // Plain joining works because "folderpath" carries its final "/", which the next check
    // confirms.
    EXPECT_EQ(answer["folderpath"].asString() + answer["basename"].asString(), file);
    EXPECT_EQ(answer["folderpath"].asString().back(), '/');
    EXPECT_EQ(answer["error"].asString(), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, ViewerScenario,
                         ::testing::Values(ViewerCase{"photos", 0, "PhotoViewer", "PhotoViewerSelect.xml"},
                                           ViewerCase{"videos", 1, "VideoPlayer", "VideoViewerSelect.xml"},
                                           ViewerCase{"art", 2, "PhotoViewer", "PhotoViewerSelect.xml"},
                                           ViewerCase{"stories", 3, "StoryViewer", "StoryViewerSelect.xml"}),
                         [](const ::testing::TestParamInfo<ViewerCase>& info) { return std::string(info.param.name); });

// ---- launch counter and spoken hints ------------------------------------------------------------

TEST_F(GalleryScenario, LaunchCounterMakesTheFirstLaunchSpeakAtOnce)
{
    std::string folder = Folder("Data/Test/Nine");
    WriteTestPhotos(folder.substr(0, folder.size() - 1), 9);
    const std::string params = "{\"gallerymode\": 0, \"folderpath\": \"" + folder + "\"}";
    const std::string counter = device + "Data/Player0/GalleryWidget/widget_data.json";
    // Without the file the widget counts this as its first launch. Later runs use the same device
    // copy, so the count written by one is read by the next.
    unlink(counter.c_str());

    ExpectCleanRun(Run("first", params, "back.txt"));
    KRT::Value stored;
    ASSERT_TRUE(KRT::Value::parse(ReadText(counter), stored));
    // The first launch stores 0, not 1; the second then raises it to 1.
    EXPECT_EQ(stored["numLaunches"].asInt(), 0);
    std::vector<std::string> first = Sounds();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0], "NA_HINT_GALLERY_PHOTO_TAP");

    ExpectCleanRun(Run("second", params, "back.txt"));
    ASSERT_TRUE(KRT::Value::parse(ReadText(counter), stored));
    EXPECT_EQ(stored["numLaunches"].asInt(), 1);
    // The same script as the first run, but no hint: only a launch counted as 0 speaks at once.
    EXPECT_EQ(Sounds(), std::vector<std::string>({"SFX_BACK"}));

    WriteText(counter, "{\"numLaunches\": 100}\n");
    ExpectCleanRun(Run("wrap", params, "back.txt"));
    ASSERT_TRUE(KRT::Value::parse(ReadText(counter), stored));
    // After 100 the count goes on at 1 rather than 0, so a wrap does not bring back the
    // first-launch greeting.
    EXPECT_EQ(stored["numLaunches"].asInt(), 1);
}

TEST_F(GalleryScenario, StoredLaunchCountsOutsideTheCycleStartItAgain)
{
    std::string folder = Folder("Data/Test/Nine");
    WriteTestPhotos(folder.substr(0, folder.size() - 1), 9);
    const std::string params = "{\"gallerymode\": 0, \"folderpath\": \"" + folder + "\"}";
    const std::string counter = device + "Data/Player0/GalleryWidget/widget_data.json";
    struct Case {
        // JSON text pasted in unquoted, which allows values of the wrong type: "\"7\"" is stored
        // as a string and null as null.
        const char* stored;
        // Whole numbers inside the cycle go up by one, as 99 to 100. Negative, fractional,
        // oversized and non-numeric values give 1.
        int next;
    } cases[] = {{"2147483647", 1}, {"1e300", 1}, {"-5", 1}, {"-2147483648", 1}, {"2.5", 1},
                 {"\"7\"", 1}, {"null", 1}, {"99", 100}};
    for (const Case& c : cases) {
        WriteText(counter, std::string("{\"numLaunches\": ") + c.stored + "}\n");
        ExpectCleanRun(Run("count", params, "back.txt"));
        KRT::Value stored;
        ASSERT_TRUE(KRT::Value::parse(ReadText(counter), stored)) << c.stored;
        EXPECT_EQ(stored["numLaunches"].asInt(), c.next) << c.stored;
        // Falling back to 0 instead of 1 would speak the tap hint here, so the sounds confirm that
        // a bad count is not taken for a first launch.
        EXPECT_EQ(Sounds(), std::vector<std::string>({"SFX_BACK"})) << c.stored << ": first-launch hint";
    }
}

TEST_F(GalleryScenario, IdleHintsComeInTheirOrder)
{
    std::string folder = Folder("Data/Test/Nine");
    WriteTestPhotos(folder.substr(0, folder.size() - 1), 9);
    // With no stored count the first hint is due straight away, which gives the sequence a fixed
    // start.
    unlink((device + "Data/Player0/GalleryWidget/widget_data.json").c_str());
    DevsimResult r = Run("hints", "{\"gallerymode\": 0, \"folderpath\": \"" + folder + "\"}", "hints.txt");
    ExpectCleanRun(r);
    // Nine photos fill two pages, so the swipe hint is included here; it drops out when there is
    // only one page.
    EXPECT_EQ(Sounds(), std::vector<std::string>({"NA_HINT_GALLERY_PHOTO_TAP", "NA_HINT_GALLERY_PHOTO_SWIPE",
                                                  "NA_HINT_GALLERY_PHOTO_DELETE", "NA_HINT_GALLERY_TRASH",
                                                  "NA_HINT_GALLERY_MEMBAR", "NA_HINT_GALLERY_BACK", "SFX_BACK"}));
}

TEST_F(GalleryScenario, HelpKeyPlaysEveryPromptBackToBack)
{
    std::string folder = Folder("Data/Test/Few");
    WriteTestPhotos(folder.substr(0, folder.size() - 1), 5);   // one page: no swipe hint
    // As a later launch the widget does not speak first on its own, so the sounds start with what
    // the help key asked for.
    WriteText(device + "Data/Player0/GalleryWidget/widget_data.json", "{\"numLaunches\": 3}\n");
    DevsimResult r = Run("help", "{\"gallerymode\": 0, \"folderpath\": \"" + folder + "\"}", "help.txt");
    ExpectCleanRun(r);
    std::vector<std::string> sounds = Sounds();
    // Whatever follows the fifth sound is not checked. The limit keeps the range inside the list,
    // so too few sounds fail the comparison instead of reading past the end.
    std::vector<std::string> help(sounds.begin(), sounds.begin() + std::min<size_t>(5, sounds.size()));
    EXPECT_EQ(help, std::vector<std::string>({"NA_HINT_GALLERY_PHOTO_TAP", "NA_HINT_GALLERY_PHOTO_DELETE",
                                              "NA_HINT_GALLERY_TRASH", "NA_HINT_GALLERY_MEMBAR",
                                              "NA_HINT_GALLERY_BACK"}));
}

} // namespace
