// Item managers, animated-sprite files, the sprite store and the playback controller.
#include "SpriteSupport.h"

#include "Base/manager.h"
#include "RenderSystem/AnimatedSpriteManager.h"
#include "RenderSystem/TextureManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

using namespace gltest;

// Drives reference-counted item managers, the animation and sprite file readers, the playback
// controller and the sprite store, mostly through files written or copied for each test. The
// sprite fixture makes its own directory the working directory, because sprites are looked up
// under the relative path "res/AnimatedSprites/", and creates the texture manager before a test
// can load a sprite page. Refused input must give 0 or null and leave nothing half read. Playback
// is checked by recording each event and comparing the whole sequence after every time step.
const std::string kFixtures = std::string(PROJECT_ROOT) + "/tests/fixtures/gl/";

// ---- item managers ---------------------------------------------------------------------------

struct CountedItem : ManagedItem {
    explicit CountedItem(const std::string& n) : ManagedItem(n) {}
};

// A small manager over the inherited name and item tables. It records the handles passed to
// doDelete, so a test can see which items went and how often.
class NamedManager : public SimpleManager {
public:
    unsigned add(const std::string& name) override
    {
        // Handle 0 means that the name is unknown. A known name only gains a reference and returns
        // its old handle.
        if (unsigned h = getHandle(name)) {
            mItems[h]->addRef();
            return h;
        }
        ManagedItem* item = POOL_NEW(CountedItem, name);
        // A new item starts without references, so this one makes the count 1; a second add of the
        // same name makes it 2.
        item->addRef();
        // Incremented before use, so the first item gets handle 1 and 0 stays free to mean "none".
        mNames[name] = ++mLastHandle;
        mItems[mLastHandle] = item;
        return mLastHandle;
    }
    // Only notes the handle; freeing the item is left to the base class.
    void doDelete(unsigned handle) override { deleted.push_back(handle); }
    std::vector<unsigned> deleted;
};

using ItemManagerTest = GLTest;

TEST_F(ItemManagerTest, ReferencesDecideWhenAnItemGoes)
{
    NamedManager m;
    const unsigned a = m.add("a");
    EXPECT_EQ(1u, a);
    EXPECT_EQ(a, m.add("a"));
    EXPECT_EQ(2, m.getItem(a)->getRefCount());
    // Takes the count from 2 to 1, so the item has to survive.
    m.del(a);
    ASSERT_NE(nullptr, m.getItem(a));
    EXPECT_EQ(1, m.getItem(a)->getRefCount());
    // Takes the count from 1 to 0: the item and its name go, and doDelete is called exactly once.
    m.del(a);
    EXPECT_EQ(nullptr, m.getItem(a));
    EXPECT_EQ(0u, m.getHandle("a"));
    EXPECT_EQ(std::vector<unsigned>{a}, m.deleted);

    const unsigned b = m.add("b");
    m.add("b");
    m.add("b");
    // Three references are dropped in one call, where del would need three.
    m.delAllRef(b);
    EXPECT_EQ(nullptr, m.getItem(b));
    EXPECT_EQ(0u, m.getHandle("b"));
    // Handle 0 is never given out and 99 has not been reached, so these calls must leave the
    // tables alone.
    m.del(0);
    m.del(99);
    m.delAllRef(99);
    EXPECT_EQ(0u, m.itemCount());
    m.add("c");   // the destructor frees what is left (the pool's leak check shows it)
}

// ---- sprite files ----------------------------------------------------------------------------

class SpriteTest : public GLTest {
protected:
    // The old working directory is saved before the change, since TearDown has to return to it.
    // The base SetUp comes first because it prepares what the later steps use.
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_NE(nullptr, getcwd(saved, sizeof(saved)));
        ASSERT_EQ(0, chdir(dir.path().c_str()));
        GLTextureManager::sCreate();
    }
    // Undoes SetUp in reverse. Only some tests create the sprite store, hence the check; it goes
    // before the texture manager because its sprites hold textures there.
    void TearDown() override
    {
        if (AnimatedSpriteDataManager::sExists())
            AnimatedSpriteDataManager::sDestroy();
        GLTextureManager::sDestroy();
        EXPECT_EQ(0, chdir(saved));
        GLTest::TearDown();
    }
    // A sprite folder with the given files copied from the fixtures.
    void SpriteFromFixtures(const std::string& name, const std::string& anim, const std::string& tal)
    {
        // The results are ignored on purpose: a test that calls this in a loop finds both folders
        // already made.
        mkdir("res", 0755);
        mkdir("res/AnimatedSprites", 0755);
        const std::string d = "res/AnimatedSprites/" + name + "/";
        mkdir(d.c_str(), 0755);
        // An empty file name leaves that file out, which is how a sprite without its ".tal" is
        // made.
        if (!anim.empty()) {
            ASSERT_TRUE(CopyTree(kFixtures + anim, d + name + ".anim"));
        }
        if (!tal.empty()) {
            ASSERT_TRUE(CopyTree(kFixtures + tal, d + name + "_main.tal"));
        }
    }
    char saved[4096];
};

TEST_F(SpriteTest, AnimationFilesAreReadOrRefused)
{
    const struct { const char* file; int result; } cases[] = {
        {"sprite_good.anim", 1}, {"sprite_truncated.anim", 0},
        {"sprite_oversized_animation_count.anim", 0}, {"sprite_oversized_keyframe_count.anim", 0},
        {"sprite_oversized_box_count.anim", 0}, {"sprite_bad_magic.anim", 0}, {"missing.anim", 0}};
    for (const auto& c : cases) {
        AnimationSet set;
        EXPECT_EQ(c.result, set.Import0((kFixtures + c.file).c_str())) << c.file;
        // A refused file must not leave animations behind that were read before the error was met.
        if (!c.result) {
            EXPECT_EQ(0u, set.animationCount) << c.file;
        }
    }
    // 100 animations load; 101 do not. A duration of 0 is one second.
    std::vector<AnimSpec> many(100, AnimSpec{1, 0, "a", {KeySpec{}}});
    ASSERT_TRUE(WriteBytes("hundred.anim", AnimFile(many, {{0, 0, 16, 16}})));
    AnimationSet set;
    EXPECT_EQ(1, set.Import0("hundred.anim"));
    EXPECT_EQ(100u, set.animationCount);
    // Index 99 is the last of the 100, written with duration 0 and read back as 1.
    EXPECT_EQ(1.0f, set.animations[99].duration);
    EXPECT_EQ(1u, set.boxCount);
    many.push_back(many[0]);
    ASSERT_TRUE(WriteBytes("more.anim", AnimFile(many, {})));
    EXPECT_EQ(0, set.Import0("more.anim"));
}

TEST_F(SpriteTest, NamesFromTheFileAreTerminated)
{
    // Both names are exactly 16 characters long. They must come back whole and end there, without
    // bytes of the data that follows.
    std::vector<AnimSpec> one = {AnimSpec{0, 1, "sixteen_letters!", {KeySpec{}}}};
    ASSERT_TRUE(WriteBytes("names.anim", AnimFile(one, {}, "layer_name_full!")));
    AnimationSet set;
    ASSERT_EQ(1, set.Import0("names.anim"));
    EXPECT_STREQ("sixteen_letters!", set.animations[0].name);
    EXPECT_STREQ("layer_name_full!", set.layerNames[0]);
    EXPECT_EQ(0u, set.GetAnimIndexByName("sixteen_letters!"));
    // An unknown name gives the largest unsigned value, because 0 is a valid index.
    EXPECT_EQ(static_cast<unsigned>(-1), set.GetAnimIndexByName("other"));
    // The set has one animation with one key frame, so 5 is past the end and gives null.
    EXPECT_EQ(nullptr, set.GetKeyframe(5, 0));
}

TEST_F(SpriteTest, SpriteFilesAreReadOrRefused)
{
    const struct { const char* tal; int result; } cases[] = {
        {"sprite_good.tal", 1}, {"sprite_truncated.tal", 0}, {"sprite_oversized_sprite_count.tal", 0},
        {"sprite_oversized_cell_count.tal", 0}, {"sprite_width_below_16.tal", 0},
        {"sprite_bad_magic.tal", 0}, {"", 0}};
    for (const auto& c : cases) {
        // The position in the table makes the names "s0", "s1" and so on, so no case finds the
        // files of an earlier one.
        const std::string name = std::string("s") + std::to_string(&c - cases);
        SpriteFromFixtures(name, "sprite_good.anim", c.tal);
        AnimatedSpriteData data(name);
        // The ".anim" is good in every case, so the result depends on the ".tal" alone.
        EXPECT_EQ(c.result, data.Load(name.c_str())) << c.tal;
    }
    // A name whose paths do not fit 256 bytes is refused.
    const std::string longName(120, 'n');
    // The name occurs twice in a path: 20 characters of folders, 120, a slash and 120 again make
    // 261 before any extension.
    AnimatedSpriteData data(longName);
    EXPECT_EQ(0, data.Load(longName.c_str()));
}

TEST_F(SpriteTest, SpritesKeepTheirCellsAndPages)
{
    // The first sprite has cells in columns 0 and 1 of row 0; the second has no cells at all.
    WriteSprite(dir.path(), "hero", {AnimSpec{1, 1, "idle", {KeySpec{}}}}, {{-8, -8, 8, 8}},
                {SpriteSpec{32, 16, {{0, 0, 0, 0, 0}, {0, 1, 0, 1, 0}}}, SpriteSpec{16, 16, {}}}, 32, 16,
                {0xFF0000FF});
    AnimatedSpriteData data("hero");
    ASSERT_EQ(1, data.Load("hero"));
    SpriteInfo* s = data.GetSpriteInfo(eImageLayer_Main, 0);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(2, s->cellCount);
    EXPECT_EQ(0, s->minColumn);
    EXPECT_EQ(1, s->maxColumn);
    // A sprite without cells still needs a defined bound, which is 0.
    EXPECT_EQ(0, data.GetSpriteInfo(eImageLayer_Main, 1)->maxRow);
    EXPECT_EQ(nullptr, data.GetSpriteInfo(eImageLayer_Main, 2));
    EXPECT_EQ(nullptr, data.GetSpriteInfo(static_cast<eImageLayerDefine>(9), 0));
    ASSERT_NE(nullptr, data.GetLayerTexture(eImageLayer_Main, 0));
    EXPECT_EQ(32u, data.GetLayerTexture(eImageLayer_Main, 0)->GetWidth());
    EXPECT_EQ(nullptr, data.GetLayerTexture(eImageLayer_Main, 1));
}

TEST_F(SpriteTest, KeyFrameSearch)
{
    AnimationData a;
    AnimationKeyFrame keys[4];
    for (int i = 0; i < 4; ++i)
        keys[i].time = static_cast<float>(i);
    a.keyFrames = keys;
    // The index found is that of the last key frame not after the time, but with two or more
    // frames it goes no higher than count - 2. With three frames at 0, 1 and 2, time 1.5 gives 1
    // and so does time 9.
    const struct { unsigned count; float time; int index; } cases[] = {
        {1, 5, 0}, {2, 0.5f, 0}, {2, 5, 0}, {3, 0.5f, 0}, {3, 1.5f, 1}, {3, 9, 1}, {4, 2.5f, 2}};
    for (const auto& c : cases) {
        a.keyFrameCount = c.count;
        // The search never yields -2, so an index left unwritten would show.
        int index = -2;
        EXPECT_EQ(&keys[c.index], a.FindKeyFrame(c.time, &index)) << c.count << " @ " << c.time;
        EXPECT_EQ(c.index, index);
    }
    a.keyFrameCount = 0;
    int index = 0;
    EXPECT_EQ(nullptr, a.FindKeyFrame(0, &index));
    EXPECT_EQ(-1, index);
}

// Keeps code and event id in order of arrival. The id is copied during the call, since the track
// moves on afterwards. The tests see code 1 when a track is enabled, 2 when it runs out and 3 for
// a key frame.
struct Recorder : AnimationPlaybackEventHandler {
    void onPlaybackEvent(int code, AnimationTrack* track) override
    {
        events.emplace_back(code, track->eventId);
    }
    std::vector<std::pair<int, int>> events;
};

TEST_F(SpriteTest, PlaybackReportsKeyFrameEventsAgainAfterALoopWrap)
{
    // Key frames at 0, 0.25, 0.5 (event ids 1 to 3); the search reaches index 1 at most.
    std::vector<KeySpec> keys(3);
    for (int i = 0; i < 3; ++i) {
        keys[i].time = 0.25f * i;
        keys[i].eventId = i + 1;
    }
    ASSERT_TRUE(WriteBytes("loop.anim", AnimFile({AnimSpec{1, 1, "loop", keys}, AnimSpec{0, 0.5f, "once", keys}}, {})));
    AnimationSet set;
    ASSERT_EQ(1, set.Import0("loop.anim"));
    AnimationController* c = AnimationController::CreateAnimationController(&set);
    Recorder rec;
    c->SetEventHandler(&rec);
    AnimationTrack track;
    // Starts from the controller's own values, so only the fields set below differ.
    c->GetTrackDesc(&track);
    track.enabled = 1;
    track.playMode = 1;
    c->SetTrackDesc(&track);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}}), rec.events);

    rec.events.clear();
    c->AdvanceTime(0.1f, false);               // key frame 0 after a start: reported
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 1}}), rec.events);
    rec.events.clear();
    // Time is now 0.4, past the key frame at 0.25, so index 1 with event id 2 is reported.
    c->AdvanceTime(0.3f, false);               // key frame 1
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 2}}), rec.events);
    EXPECT_EQ(1, c->mChanged);
    // Time reaches 0.5, but the search stays at index 1, so nothing changes.
    c->AdvanceTime(0.1f, false);
    EXPECT_EQ(0, c->mChanged);
    rec.events.clear();
    c->AdvanceTime(0.6f, false);               // wraps to 0.1: from the start again
    // 0.5 + 0.6 is 1.1, and taking off the duration of 1 leaves 0.1. Float sums are not exact,
    // hence the tolerance.
    EXPECT_NEAR(0.1f, c->mTrack.time, 1e-5);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 1}}), rec.events);

    // Play once runs out: stopped, reported.
    track.animation = 1;
    track.playMode = 0;
    track.time = 0;
    c->SetTrackDesc(&track);
    rec.events.clear();
    // A step of 2 overshoots the duration of 0.5: the time stays at the end instead of wrapping.
    c->AdvanceTime(2, false);
    EXPECT_EQ(0, c->mTrack.enabled);
    EXPECT_EQ(0.5f, c->mTrack.time);
    EXPECT_EQ(2, rec.events.front().first);
    c->AdvanceTime(1, false);
    EXPECT_EQ(AnimationController::kStopped, c->mState);
    POOL_DELETE(c);
}

TEST_F(SpriteTest, TheStoreSharesSpritesByNameAndReadsItsNameList)
{
    mkdir("res", 0755);
    mkdir("res/AnimatedSprites", 0755);
    // Mixes line endings on purpose. "ab" is too short and takes no id, so "abc" is 1 and the
    // second "hero" is 2. No later call loads this list, so it must exist before the store is
    // created.
    ASSERT_TRUE(WriteText("res/AnimatedSprites/AnimatedSpritesList.txt", "hero\r\nab\nabc\r\nhero\n"));
    WriteSprite(dir.path(), "hero", {AnimSpec{1, 1, "idle", {KeySpec{}}}}, {}, {SpriteSpec{16, 16, {{0, 0, 0, 0, 0}}}}, 16, 16, {});
    AnimatedSpriteDataManager::sCreate();
    AnimatedSpriteDataManager& store = AnimatedSpriteDataManager::sInstance();
    EXPECT_EQ(0, store.getSpriteIDByName("hero"));
    EXPECT_EQ(-1, store.getSpriteIDByName("ab"));
    EXPECT_EQ(1, store.getSpriteIDByName("abc"));
    EXPECT_STREQ("hero", store.getSpriteNameByID(2));   // a repeated name keeps its first id
    EXPECT_EQ(nullptr, store.getSpriteNameByID(3));

    // Handles count from 1 and are separate from the list's ids, which count from 0: "hero" has id
    // 0 and handle 1.
    const unsigned h = store.add("hero");
    EXPECT_EQ(1u, h);
    EXPECT_EQ(h, store.add("hero"));
    EXPECT_EQ(2, store.getSpriteData(h)->getRefCount());
    // No files exist for this name, so the load fails and the handle is 0.
    EXPECT_EQ(0u, store.add("nobody"));
    store.del(h);
    store.del(h);
    EXPECT_EQ(nullptr, store.getSpriteData(h));
    EXPECT_EQ(0u, gxGetTextureManager().GetTextureCount());   // its page went with it
    EXPECT_EQ(0, store.LoadSpriteName2ID("missing.txt"));
}

} // namespace
