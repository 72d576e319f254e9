// The gallery's committed title-folder resources: every control and animation that the grid
// and the pop-ups look up by name, the pictures they name, and an audio map that gives every
// sound identifier a file for each English locale.
#include "ImageIO.h"
#include "KRT/JSonFile.h"

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Ends in a slash, so callers append relative paths directly. PROJECT_ROOT must come from the
// build as something a std::string can be made of.
const std::string kRes = std::string(PROJECT_ROOT) + "/Widgets/GalleryWidget/res/";

// Directories and missing paths both give false, so a folder that happens to carry a picture's
// name does not count as the picture.
bool IsFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The place and size are integer copies of entries that also stay in attributes as text. An
// attribute the page leaves out reads as 0 here.
struct Control {
    std::string kind;
    int x = 0, y = 0, width = 0, height = 0;
    std::map<std::string, std::string> attributes;
    // Animation set name -> key frames (each an attribute map).
    std::map<std::string, std::vector<std::map<std::string, std::string>>> sets;
};

// What LoadPage keeps of a page. For the root's animation sets only the names survive, while each
// control keeps its sets with their key frames, so checks on frames can reach the controls' sets
// only.
struct PageFile {
    int width = 0, height = 0;
    std::set<std::string> rootSets;
    std::map<std::string, Control> controls;   // by name
    // Merges the root's set names with those of the controls. A name used by several owners
    // appears once, so the result tells that an animation exists somewhere on the page, not who
    // carries it.
    std::set<std::string> AllSets() const
    {
        std::set<std::string> all = rootSets;
        for (const auto& c : controls)
            for (const auto& s : c.second.sets) all.insert(s.first);
        return all;
    }
};

// Copies the strings out of the node, because rapidxml's names and values point into the parsed
// buffer. The map can therefore outlive the document, which LoadPage relies on when it returns.
std::map<std::string, std::string> Attributes(rapidxml::xml_node<>* node)
{
    std::map<std::string, std::string> a;
    for (auto* at = node->first_attribute(); at; at = at->next_attribute())
        a.emplace(at->name(), at->value());   // the first of a name counts
    return a;
}

// Collects the animation sets directly under a node, keyed by their Name. Two sets of one name on
// the same node pool their frames: with 2 and then 3 frames the second check compares "5" with "3"
// and fails, so such a duplicate does not pass unnoticed.
std::map<std::string, std::vector<std::map<std::string, std::string>>> Sets(
    rapidxml::xml_node<>* node)
{
    std::map<std::string, std::vector<std::map<std::string, std::string>>> sets;
    for (auto* s = node->first_node("AnimationSet"); s; s = s->next_sibling("AnimationSet")) {
        auto& frames = sets[Attributes(s)["Name"]];
        for (auto* k = s->first_node("KeyFrame"); k; k = k->next_sibling("KeyFrame"))
            frames.push_back(Attributes(k));
        // The comparison is on text, so the attribute must be written as a plain number: "02"
        // fails for two frames, and a missing attribute fails even for a set without frames.
        EXPECT_EQ(std::to_string(frames.size()), Attributes(s)["KeyFrameNum"])
            << "KeyFrameNum of " << Attributes(s)["Name"];
    }
    return sets;
}

// Turns a page file into a PageFile and checks its declared counts on the way. The checks are
// EXPECTs, so loading goes on after a failure; a file that cannot be opened ends as an empty page
// with size 0 and no controls, and the caller's lookups then fail too.
PageFile LoadPage(const std::string& name)
{
    std::ifstream in(kRes + "UI/Page/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream text;
    text << in.rdbuf();
    std::string buffer = text.str();
    std::vector<char> xml(buffer.begin(), buffer.end());
    // rapidxml parses in place and needs a writable, zero-terminated buffer, hence the vector
    // copy. The nodes point into it, so it must stay alive and unchanged while doc is in use.
    xml.push_back(0);
    rapidxml::xml_document<> doc;
    doc.parse<0>(xml.data());
    PageFile page;
    rapidxml::xml_node<>* root = doc.first_node();
    if (!root) return page;
    auto ra = Attributes(root);
    page.width = atoi(ra["Width"].c_str());
    page.height = atoi(ra["Height"].c_str());
    auto rootSets = Sets(root);
    for (const auto& s : rootSets) page.rootSets.insert(s.first);
    // A root without animation sets may leave out AnimSetNum; once it has one, the count must
    // match the number of distinct set names.
    if (!rootSets.empty()) {
        EXPECT_EQ(std::to_string(rootSets.size()), ra["AnimSetNum"]);
    }
    // Only direct children of the root of these three kinds become controls. An element of another
    // kind is skipped, so looking up its name later finds nothing.
    for (auto* n = root->first_node(); n; n = n->next_sibling()) {
        std::string kind = n->name();
        if (kind != "Image" && kind != "ImageButton" && kind != "Label") continue;
        Control c;
        c.kind = kind;
        c.attributes = Attributes(n);
        c.x = atoi(c.attributes["x"].c_str());
        c.y = atoi(c.attributes["y"].c_str());
        c.width = atoi(c.attributes["Width"].c_str());
        c.height = atoi(c.attributes["Height"].c_str());
        c.sets = Sets(n);
        if (!c.sets.empty()) {
            EXPECT_EQ(std::to_string(c.sets.size()), c.attributes["AnimSetNum"])
                << c.attributes["Name"];
        }
        std::string controlName = c.attributes["Name"];
        // emplace keeps the first control of a name and reports the second. Controls without a
        // Name share the empty key, so two of them on a page fail as well.
        EXPECT_TRUE(page.controls.emplace(controlName, c).second)
            << name << ": two controls named " << controlName;
    }
    return page;
}

// Cuts the name at its first dot and accepts any of the three extensions, so "a.bmp" passes when
// only a.udi exists. A name without a dot is used whole, since substr then runs to the end.
bool TextureExists(const std::string& name)
{
    std::string base = kRes + "UI/UITexture/" + name.substr(0, name.find('.'));
    return IsFile(base + ".udi") || IsFile(base + ".tga") || IsFile(base + ".bmp");
}

void ExpectTexturesExist(const std::string& page, const PageFile& p)
{
    for (const auto& c : p.controls)
        for (const char* look : {"NormalBackground", "PressedBackground", "FocusBackground",
                                 "DisableBackground"}) {
            // An absent or empty look is allowed; only a look that names a picture must have one.
            auto it = c.second.attributes.find(look);
            if (it != c.second.attributes.end() && !it->second.empty()) {
                EXPECT_TRUE(TextureExists(it->second))
                    << page << " " << c.first << " " << it->second;
            }
        }
}

struct GridCase {
    const char* page;
    int width, height, iconsPerPage;
};

class GridPage : public ::testing::TestWithParam<GridCase> {};

// Runs once for each GridCase. Later lookups use operator[], which would add an empty control for
// a missing name, so the count checks come first.
TEST_P(GridPage, HasEveryControlTheGridLooksUp)
{
    const GridCase& g = GetParam();
    PageFile p = LoadPage(g.page);
    EXPECT_EQ(p.width, g.width);
    EXPECT_EQ(p.height, g.height);
    for (const char* name : {"title", "space", "space_color", "back", "delete"})
        EXPECT_EQ(p.controls.count(name), 1u) << name;
    EXPECT_EQ(p.controls["back"].kind, "ImageButton");
    EXPECT_EQ(p.controls["delete"].kind, "ImageButton");
    EXPECT_EQ(p.controls["space"].x, p.controls["space_color"].x);
    EXPECT_EQ(p.controls["space"].y, p.controls["space_color"].y);
    auto sets = p.AllSets();
    EXPECT_TRUE(sets.count("in") && sets.count("out"));
    ExpectTexturesExist(g.page, p);

    // Item numbers start at 1. For n = 3 and "prev" the names are icon_prev_3,
    // icon_prev_3_frame_normal and icon_prev_3_frame_delete.
    for (int n = 1; n <= g.iconsPerPage; ++n) {
        std::map<std::string, Control> icon;
        for (const char* set : {"cur", "prev", "next"}) {
            std::string base = "icon_" + std::string(set) + "_" + std::to_string(n);
            for (const char* suffix : {"", "_frame_normal", "_frame_delete"})
                ASSERT_EQ(p.controls.count(base + suffix), 1u) << base + suffix;
            const Control& image = p.controls[base];
            EXPECT_EQ(image.kind, "Image");
            icon[set] = image;
            // The grid moves the frames to the image's own place; an offset animation puts
            // them into the bottom-right corner where a touch marks the item (24 x 25 pixels).
            for (const char* frame : {"_frame_normal", "_frame_delete"}) {
                const Control& f = p.controls[base + frame];
                EXPECT_EQ(f.x, image.x) << base + frame;
                EXPECT_EQ(f.y, image.y) << base + frame;
                // Must stop the test here, because back() on an empty frame list is undefined.
                ASSERT_TRUE(f.sets.count("in") && !f.sets.at("in").empty()) << base + frame;
                for (const auto& s : f.sets) {
                    // The last key frame gives the offset at which the frame comes to rest,
                    // measured from the image's corner; an axis it does not mention counts as 0.
                    const auto& last = s.second.back();
                    int dx = last.count("x") ? atoi(last.at("x").c_str()) : 0;
                    int dy = last.count("y") ? atoi(last.at("y").c_str()) : 0;
                    // For a 68 pixel image dx must be at least 44 and dx plus the frame's width at
                    // most 68, so a frame 24 wide fits only at exactly 44. Downwards the offset
                    // starts at 43, which leaves 25 pixels.
                    EXPECT_GE(dx, image.width - 24) << base + frame << " " << s.first;
                    EXPECT_LE(dx + f.width, image.width) << base + frame << " " << s.first;
                    EXPECT_GE(dy, image.height - 25) << base + frame << " " << s.first;
                    EXPECT_LE(dy + f.height, image.height) << base + frame << " " << s.first;
                }
            }
        }
        // The three sets rest exactly one scroll offset (the page width) apart.
        EXPECT_EQ(icon["next"].x - icon["cur"].x, g.width) << n;
        // On the page 320 wide, an item at x = 20 needs its "next" twin at 340 and its "prev" twin
        // at -300, both outside the visible page.
        EXPECT_EQ(icon["cur"].x - icon["prev"].x, g.width) << n;
        EXPECT_EQ(icon["next"].y, icon["cur"].y);
        EXPECT_EQ(icon["prev"].y, icon["cur"].y);
        EXPECT_EQ(icon["cur"].width, 68);
        EXPECT_EQ(icon["cur"].height, 68);
        EXPECT_GE(icon["cur"].x, 0);
        EXPECT_LE(icon["cur"].x + 68, g.width);
        EXPECT_LE(icon["cur"].y + 68, g.height);
    }
    // The item after the last must be absent: icon_cur_9 on the landscape page, icon_cur_10 on the
    // portrait one.
    EXPECT_EQ(p.controls.count("icon_cur_" + std::to_string(g.iconsPerPage + 1)), 0u);
}

// A change to a page's size or number of items needs the same change in its row here.
INSTANTIATE_TEST_SUITE_P(Pages, GridPage,
                         ::testing::Values(GridCase{"GalleryMain.xml", 320, 240, 8},
                                           GridCase{"GalleryMainVert.xml", 240, 320, 9}));

TEST(GalleryResources, DeletePopUpHasYesNoAndAShortIn)
{
    for (const char* page : {"DeletePopUp.xml", "DeletePopUpVert.xml"}) {
        PageFile p = LoadPage(page);
        EXPECT_EQ(p.controls.count("yes"), 1u) << page;
        EXPECT_EQ(p.controls.count("no"), 1u) << page;
        EXPECT_TRUE(p.AllSets().count("in")) << page;
        ExpectTexturesExist(page, p);
        // The last frame's Time is taken as the length of an animation. The limit holds for every
        // set of every control, not only for "in"; sets on the root are not measured, as their
        // frames are not kept.
        for (const auto& c : p.controls)
            for (const auto& s : c.second.sets)
                EXPECT_LE(atof(s.second.back().at("Time").c_str()), 0.3) << page << " " << c.first;
    }
}

TEST(GalleryResources, EmptyPopUpHasTheAnimationsOfEveryKind)
{
    for (const char* page : {"EmptyPopUp.xml", "EmptyPopUpVert.xml"}) {
        PageFile p = LoadPage(page);
        std::set<std::string> sets = p.AllSets();
        // Expands to names such as no_photos_in and no_photos_out, which may sit on the root or on
        // any control.
        for (const char* kind : {"photos", "videos", "art", "stories"}) {
            EXPECT_TRUE(sets.count(std::string("no_") + kind + "_in")) << page << " " << kind;
            EXPECT_TRUE(sets.count(std::string("no_") + kind + "_out")) << page << " " << kind;
        }
        // An "in" of the page would hold the controls busy and refuse the kind's animation.
        EXPECT_FALSE(sets.count("in")) << page;
        ExpectTexturesExist(page, p);
    }
}

TEST(GalleryResources, EveryPageOfTheSceneTableLoadsWithTheControlsItsSceneLooksUp)
{
    const std::vector<std::string> photo = {"photo_cur", "photo_prev", "photo_next", "back",
                                            "delete"};
    const std::vector<std::string> story = {"story_cur", "story_prev", "story_next", "back",
                                            "delete"};
    const std::vector<std::string> video = {"background", "video_control", "photo_cur",
                                            "photo_prev", "photo_next", "text_time",
                                            "time_blue", "back", "delete"};
    const std::vector<std::string> select = {"select_ok", "select_no"};
    // Pairs each page with the list of names it needs. The lists are held by pointer, so they must
    // outlive the table.
    struct Case {
        const char* page;
        const std::vector<std::string>* names;
        bool select;
    } cases[] = {{"PhotoViewer.xml", &photo, false}, {"PhotoViewerVert.xml", &photo, false},
                 {"PhotoViewerSelect.xml", &photo, true},
                 {"PhotoViewerSelectVert.xml", &photo, true},
                 {"StoryViewer.xml", &story, false}, {"StoryViewerSelect.xml", &story, true},
                 {"VideoViewer.xml", &video, false}, {"VideoViewerSelect.xml", &video, true}};
    for (const Case& c : cases) {
        PageFile p = LoadPage(c.page);
        for (const std::string& name : *c.names)
            EXPECT_EQ(p.controls.count(name), 1u) << c.page << " " << name;
        // The select controls are checked on every page: exactly one of each where select is true,
        // none elsewhere.
        for (const std::string& name : select)
            EXPECT_EQ(p.controls.count(name), c.select ? 1u : 0u) << c.page << " " << name;
        ExpectTexturesExist(c.page, p);
    }
}

TEST(GalleryResources, PicturesTheGalleryNamesExist)
{
    for (const char* title : {"Zuno_gallery_title_photos", "Zuno_gallery_title_videos",
                              "Zuno_gallery_title_art", "Zuno_gallery_title_stories"})
        EXPECT_TRUE(TextureExists(title)) << title;
    struct Case {
        const char* file;
        unsigned width, height;
    } jpegs[] = {{"Zuno_gallery_icon_missing.jpg", 68, 68}, {"coverMissing.jpg", 320, 240}};
    CImageIO io;
    // These two are really decoded, since TextureExists does not try .jpg. A failed load stops the
    // test before the surface is read, and the pixel buffer is released here after each picture.
    for (const Case& c : jpegs) {
        Tovrel::Ondra::tVideoSurf s = {};
        ASSERT_TRUE(io.Load(kRes + "UI/UITexture/" + c.file, s)) << c.file;
        EXPECT_EQ(s.width, c.width) << c.file;
        EXPECT_EQ(s.height, c.height) << c.file;
        std::free(s.buffer);
    }
    EXPECT_TRUE(IsFile(kRes + "Sound/GallaryApp.soundproject"));
}

TEST(GalleryResources, AudioMapGivesEverySoundAFileForEachEnglishLocale)
{
    const char* ids[] = {
        "NA_DELETE_PROMPT", "NA_EMPTY_PROMPT_ART", "NA_EMPTY_PROMPT_PHOTOS",
        "NA_EMPTY_PROMPT_STORIES", "NA_EMPTY_PROMPT_VIDEOS", "NA_HINT_GALLERY_BACK",
        "NA_HINT_GALLERY_DRAWING_DELETE", "NA_HINT_GALLERY_DRAWING_SWIPE",
        "NA_HINT_GALLERY_DRAWING_TAP", "NA_HINT_GALLERY_MEMBAR", "NA_HINT_GALLERY_PHOTO_DELETE",
        "NA_HINT_GALLERY_PHOTO_SWIPE", "NA_HINT_GALLERY_PHOTO_TAP", "NA_HINT_GALLERY_STORY_DELETE",
        "NA_HINT_GALLERY_STORY_SWIPE", "NA_HINT_GALLERY_STORY_TAP", "NA_HINT_GALLERY_TRASH",
        "NA_HINT_GALLERY_VIDEO_DELETE", "NA_HINT_GALLERY_VIDEO_SWIPE", "NA_HINT_GALLERY_VIDEO_TAP",
        "NA_HINT_SELECT_NO_PHOTO", "NA_HINT_SELECT_NO_STORY", "NA_HINT_SELECT_NO_VIDEO",
        "NA_HINT_SELECT_OK_PHOTO", "NA_HINT_SELECT_OK_STORY", "NA_HINT_SELECT_OK_VIDEO",
        "SFX_BACK", "SFX_CONFIRM", "SFX_DELETE", "SFX_GALLERY_SELECT", "SFX_GALLERY_SWIPE",
        "SFX_LIMIT", "SFX_PAUSE", "SFX_PLAY", "SFX_REJECT", "SFX_SELECT", "SFX_STOP", "SFX_TRASH"};
    KRT::CJSonFile file(kRes + "UI/Page/AudioMap.json", 0);
    ASSERT_TRUE(file.IsValid());
    const KRT::Value& audio = file.GetRoot()["AUDIO"];
    // The equal count together with the membership checks below makes the match exact: a sound
    // added to the map but not to ids fails here, a removed one fails below.
    EXPECT_EQ(audio.size(), sizeof ids / sizeof ids[0]);
    for (const char* id : ids) {
        ASSERT_TRUE(audio.isMember(id)) << id;
        for (const char* locale : {"en-us", "en-gb", "en-au", "en-ca"}) {
            std::string name = audio[id][locale].asString();
            // An empty name would turn the path below into the folder itself, so the test stops
            // first.
            ASSERT_FALSE(name.empty()) << id << " " << locale;
            std::ifstream ogg(kRes + "Sound/Ogg/ZunoOgg/" + name, std::ios::binary);
            // Zeroed so that a missing or too short file leaves bytes that cannot equal "OggS",
            // the mark at the start of every Ogg page. The array has no terminator, which is why
            // the string is built with an explicit length.
            char magic[4] = {0};
            ogg.read(magic, 4);
            EXPECT_EQ(std::string(magic, 4), "OggS") << name;
        }
    }
}

} // namespace
