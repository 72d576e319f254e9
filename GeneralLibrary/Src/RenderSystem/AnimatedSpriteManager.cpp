/*
 * Reads animation sets and sprites from bounds-checked files into pool memory, plays key frames
 * over time and hands out loaded sprites by handle. A name goes from
 * AnimatedSpriteDataManager::add to AnimatedSpriteData::Load, which reads the animation set first
 * because its first layer name is part of the sprite file's path, then the sprites, then the page
 * textures their cells use. An AnimationController works on a set it does not own, so the set must
 * outlive it: SetTrackDesc starts the track, and AdvanceTime moves it, finds the key frame and
 * reports events.
 */
#include "RenderSystem/AnimatedSpriteManager.h"

#include "FileSystem/File.h"
#include "RenderSystem/ByteOrder.h"
#include "RenderSystem/TextureManager.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const kPath = "GeneralLibrary/Src/RenderSystem/AnimatedSpriteManager";
const char* const kRoot = "res/AnimatedSprites/";
const uint32_t kAnimMagic = 0x414E494D;
const uint32_t kTalMagic = 0x5354414C;
const uint32_t kMaxAnimations = 100;
const uint32_t kMaxKeyFrames = 255;      // the last key-frame index is 8 bits, 255 meaning none
const uint32_t kMaxBoxes = 0xFFFF;       // box indices are 16 bits
const uint32_t kMaxSprites = 0x7FFF;     // sprite indices are signed 16 bits
const uint32_t kMaxCells = 32 * 32;      // a frame is at most 32 x 32 cells

// A whole file in a pool buffer, read with bounds: every read past the end fails.
class Reader {
public:
    // A file that does not open leaves the length at 0, so a read of one byte or more fails;
    // opened() tells that case from an empty file.
    explicit Reader(const char* path)
    {
        mBuffer.data = nullptr;
        mBuffer.len = 0;
        File file;
        if (path && file.open(path, "rb")) {
            mOpened = true;
            file.readFile2Buf(&mBuffer);
            file.close();
        }
    }
    ~Reader() { File::releaseFileBuf(&mBuffer); }
    bool opened() const { return mOpened; }
    // bytes() moves mAt only after checking against this value, so mAt does not pass the length
    // and the unsigned subtraction cannot wrap.
    size_t left() const { return static_cast<size_t>(mBuffer.len) - mAt; }
    // A read that does not fit copies nothing and leaves the position alone, so with 3 bytes left
    // u32() yields 0 from its zeroed buffer. mFailed is not cleared again, which lets a caller
    // read a run of fields and test failed() once before using them.
    bool bytes(void* out, size_t n)
    {
        if (n > left()) {
            mFailed = true;
            return false;
        }
        memcpy(out, mBuffer.data + mAt, n);
        mAt += n;
        return true;
    }
    uint32_t u32()
    {
        unsigned char b[4] = {0, 0, 0, 0};
        bytes(b, 4);
        return ByteOrder::U32At(b);
    }
    uint16_t u16()
    {
        unsigned char b[2] = {0, 0};
        bytes(b, 2);
        return ByteOrder::U16At(b);
    }
    uint8_t u8()
    {
        uint8_t b = 0;
        bytes(&b, 1);
        return b;
    }
    float f32()
    {
        const uint32_t bits = u32();
        float v;
        // The bits are copied, not cast, because reading a uint32_t through a float pointer is
        // undefined behaviour.
        memcpy(&v, &bits, 4);
        return v;
    }
    // A fixed-width name, terminated at its width whatever the file holds.
    void name(char* out, size_t width)
    {
        // The caller's array needs width + 1 bytes, as setName[33] does for a width of 32. A name
        // cut off by the end of the file comes out empty.
        memset(out, 0, width + 1);
        bytes(out, width);
        out[width] = 0;
    }
    bool failed() const { return mFailed; }

private:
    File::FBuffer mBuffer;
    size_t mAt = 0;
    bool mOpened = false;
    bool mFailed = false;
};

// Null means either no elements or no memory, so callers test the count together with the pointer.
// Elements are constructed in place, which gives the pointers inside them the null defaults that
// cleanup after a half-finished load relies on. Callers must bound n first, as the size is not
// checked here.
template <class T>
T* PoolArray(size_t n, int line)
{
    if (n == 0)
        return nullptr;
    void* block = MemPoolMalloc(static_cast<unsigned long>(sizeof(T) * n), kPath, line);
    if (!block)
        return nullptr;
    T* items = static_cast<T*>(block);
    for (size_t i = 0; i < n; ++i)
        new (items + i) T();
    return items;
}

// Gives back the raw block without running destructors, so whatever a record points to has to be
// freed before it.
void PoolFree(void* p, int line)
{
    if (p)
        MemPoolFree(p, kPath, line);
}

// Formats into a 256-byte buffer; false when the text does not fit.
template <class... Args>
bool Format(char (&out)[256], const char* form, Args... args)
{
    // snprintf returns the length the whole text needs, so 255 characters pass and 256, which
    // leave no room for the terminator, are refused.
    const int n = snprintf(out, sizeof(out), form, args...);
    return n >= 0 && n < static_cast<int>(sizeof(out));
}

} // namespace

// ---- sprites and animations ------------------------------------------------------------------

void SpriteInfo::computeCellRect()
{
    // Without cells the rectangle equals that of a single cell at column 0, row 0; cellCount tells
    // the two apart.
    if (cellCount == 0 || !cells) {
        minColumn = minRow = maxColumn = maxRow = 0;
        return;
    }
    // The minimum starts one past index 31, the last of a 32-cell side, so a cell within the grid
    // lowers it. Both ends are inclusive: cells at (3, 1) and (5, 2) give columns 3 to 5 and rows
    // 1 to 2.
    minColumn = minRow = 32;
    maxColumn = maxRow = 0;
    for (unsigned i = 0; i < cellCount; ++i) {
        const SpriteCell& c = cells[i];
        if (c.column < minColumn) minColumn = c.column;
        if (c.row < minRow) minRow = c.row;
        if (c.column > maxColumn) maxColumn = c.column;
        if (c.row > maxRow) maxRow = c.row;
    }
}

AnimationKeyFrame* AnimationData::FindKeyFrame(float time, int* index)
{
    if (keyFrameCount == 0 || !keyFrames) {
        if (index)
            *index = -1;
        return nullptr;
    }
    // The times must ascend. mid rounds down, so with times 0, 0.1, 0.2 and 0.3 a time of 0.25
    // moves mid from 1 to 2 and stops there, and 0.35 ends at 2 as well. The comparison is strict:
    // at exactly 0.1 the result is still key frame 0.
    unsigned lo = 0, hi = keyFrameCount - 1, mid = hi / 2;
    while (lo != mid) {
        if (time > keyFrames[mid].time)
            lo = mid;
        else
            hi = mid;
        mid = (lo + hi) / 2;
    }
    if (index)
        *index = static_cast<int>(mid);
    return &keyFrames[mid];
}

AnimationSet::AnimationSet() : animationCount(0), animations(nullptr), boxes(nullptr), boxCount(0)
{
    memset(setName, 0, sizeof(setName));
    memset(layerNames, 0, sizeof(layerNames));
}

AnimationSet::~AnimationSet()
{
    Clear();
}

void AnimationSet::Clear()
{
    // The key-frame blocks hang off the records, so they go before the block holding the records.
    // Records not yet filled have a null pointer and are passed over, which lets Import0 call this
    // halfway through.
    for (uint32_t i = 0; animations && i < animationCount; ++i)
        PoolFree(animations[i].keyFrames, __LINE__);
    PoolFree(animations, __LINE__);
    animations = nullptr;
    animationCount = 0;
    PoolFree(boxes, __LINE__);
    boxes = nullptr;
    boxCount = 0;
}

// Returns 1, or 0 with no animations and no boxes in the set. Counts are compared with the bytes
// left before memory is taken, multiplied in 64 bits so that a huge count cannot wrap to a small
// one.
int AnimationSet::Import0(const char* path)
{
    Clear();
    Reader in(path);
    if (!in.opened() || in.u32() != kAnimMagic)
        return 0;
    in.u8();
    const uint32_t count = in.u32();
    // Each animation takes at least 32 bytes.
    if (in.failed() || count > kMaxAnimations || count * 32ull > in.left())
        return 0;
    in.name(setName, 32);
    animations = PoolArray<AnimationData>(count, __LINE__);
    if (count && !animations)
        return 0;
    // Set before the records are filled, since Clear walks this many of them to free key frames if
    // a later read fails.
    animationCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        AnimationData& a = animations[i];
        a.keyFrameCount = 0;
        const uint32_t keys = in.u32();
        a.playMode = in.u32();
        a.duration = in.f32();
        a.unused = in.f32();
        in.name(a.name, 16);
        // A key frame takes 32 bytes in the file: four 4-byte fields, four 2-byte box indices and
        // two more 4-byte fields.
        if (in.failed() || keys > kMaxKeyFrames || keys * 32ull > in.left()) {
            Clear();
            return 0;
        }
        // Zero and NaN become 1. With a NaN the comparisons with the duration in AdvanceTime would
        // be false, so forward play would neither wrap nor end.
        if (!(a.duration != 0.0f) || a.duration != a.duration)
            a.duration = 1.0f;
        a.keyFrames = PoolArray<AnimationKeyFrame>(keys, __LINE__);
        if (keys && !a.keyFrames) {
            Clear();
            return 0;
        }
        a.keyFrameCount = keys;
        for (uint32_t k = 0; k < keys; ++k) {
            AnimationKeyFrame& f = a.keyFrames[k];
            f.sprite = static_cast<int16_t>(in.u32());
            f.xOffset = static_cast<int16_t>(in.u32());
            f.yOffset = static_cast<int16_t>(in.u32());
            f.time = in.f32();
            for (int b = 0; b < 4; ++b)
                f.boxes[b] = static_cast<int16_t>(in.u16());
            f.eventId = static_cast<uint8_t>(in.u32());
            f.eventValue = in.u32();
        }
    }
    for (int l = 0; l < eImageLayer_Count; ++l)
        in.name(layerNames[l], 16);
    const uint32_t m = in.u32();
    if (in.failed() || m > kMaxBoxes || m * 16ull > in.left()) {
        Clear();
        return 0;
    }
    if (m) {
        // An edge takes 4 bytes in the file but 2 in memory, so 16 bytes read become 8 stored.
        void* block = MemPoolMalloc(m * 8, kPath, __LINE__);
        if (!block) {
            Clear();
            return 0;
        }
        boxes = static_cast<int16_t(*)[4]>(block);
        boxCount = m;
        for (uint32_t i = 0; i < m; ++i)
            for (int e = 0; e < 4; ++e)
                boxes[i][e] = static_cast<int16_t>(in.u32());
    }
    if (in.failed()) {
        Clear();
        return 0;
    }
    return 1;
}

AnimationData* AnimationSet::FindAnimationDataByName(const char* name)
{
    const unsigned i = GetAnimIndexByName(name);
    return i == static_cast<unsigned>(-1) ? nullptr : &animations[i];
}

// The first of several animations with one name wins. The unsigned -1 for an unknown or null name
// lies above any valid index, so GetKeyframe answers it with null.
unsigned AnimationSet::GetAnimIndexByName(const char* name) const
{
    for (uint32_t i = 0; name && i < animationCount; ++i)
        if (strcmp(animations[i].name, name) == 0)
            return i;
    return static_cast<unsigned>(-1);
}

AnimationKeyFrame* AnimationSet::GetKeyframe(unsigned animation, float time)
{
    if (animation >= animationCount)
        return nullptr;
    return animations[animation].FindKeyFrame(time, nullptr);
}

// ---- sprite data -----------------------------------------------------------------------------

AnimatedSpriteData::AnimatedSpriteData(const std::string& name) : ManagedItem(name), mSet(nullptr) {}

AnimatedSpriteData::~AnimatedSpriteData()
{
    releaseSprites();
    POOL_DELETE_AT(mSet, kPath, __LINE__);
}

void AnimatedSpriteData::releaseSprites()
{
    for (int l = 0; l < eImageLayer_Count; ++l) {
        // The test covers sprites that are destroyed after the texture manager.
        for (GLTexture* page : mPages[l])
            if (page && GLTextureManager::sExists())
                gxGetTextureManager().ReleaseTexture(page);
        // A Load that failed halfway leaves null entries for the sprites it had not reached.
        for (SpriteInfo* s : mSprites[l]) {
            if (s) {
                PoolFree(s->cells, __LINE__);
                POOL_DELETE_AT(s, kPath, __LINE__);
            }
        }
        mPages[l].clear();
        mSprites[l].clear();
    }
}

int AnimatedSpriteData::loadAnimationSet(const char* name)
{
    // The old set goes first, so after a failure mSet is null and not the previous set.
    // Controllers made on the old set keep a plain pointer to it and must not be advanced
    // afterwards.
    POOL_DELETE_AT(mSet, kPath, __LINE__);
    mSet = nullptr;
    char path[256];
    if (!name || !Format(path, "%s%s/%s.anim", kRoot, name, name))
        return 0;
    mSet = POOL_NEW_AT(kPath, __LINE__, AnimationSet);
    const int ok = mSet->Import0(path);
    if (!ok) {
        POOL_DELETE_AT(mSet, kPath, __LINE__);
        mSet = nullptr;
    }
    return ok;
}

// Fills layer 0 only, so the getters give null for other layers. A failure can leave some sprites
// in place; the next Load or the destructor frees them, which works because a sprite is stored in
// mSprites before its cells are read.
int AnimatedSpriteData::Load(const char* name)
{
    releaseSprites();
    if (!loadAnimationSet(name))
        return 0;
    char path[256];
    if (!Format(path, "%s%s/%s_%s.tal", kRoot, name, name, mSet->layerNames[0]))
        return 0;
    Reader in(path);
    if (!in.opened())
        return 0;
    talMagic = in.u32();
    if (talMagic != kTalMagic)
        return 0;
    spriteCount = in.u32();
    recordForm = in.u32();
    spare = in.u32();
    // A sprite record takes at least 6 bytes.
    if (in.failed() || spriteCount > kMaxSprites || spriteCount * 6ull > in.left())
        return 0;
    mSprites[0].assign(spriteCount, nullptr);
    int pages = 0;
    for (uint32_t i = 0; i < spriteCount; ++i) {
        SpriteInfo* s = POOL_NEW_AT(kPath, __LINE__, SpriteInfo);
        mSprites[0][i] = s;
        uint32_t cells;
        // Form 0 has 4-byte fields and no cell positions; any other form has 2-byte fields and
        // 5-byte cells that carry their column and row.
        if (recordForm == 0) {
            s->width = static_cast<uint16_t>(in.u32());
            s->height = static_cast<uint16_t>(in.u32());
            in.u32();
            cells = in.u32();
            // A narrower sprite would have 0 columns, and the cell positions below would divide by
            // zero.
            if (s->width < 16)
                return 0;
        } else {
            s->width = in.u16();
            s->height = in.u16();
            cells = in.u16();
        }
        const unsigned cellBytes = recordForm == 0 ? 12 : 5;
        if (in.failed() || cells > kMaxCells || cells * 1ull * cellBytes > in.left())
            return 0;
        s->cells = PoolArray<SpriteCell>(cells, __LINE__);
        if (cells && !s->cells)
            return 0;
        s->cellCount = static_cast<uint16_t>(cells);
        const unsigned columns = s->width / 16u;
        for (uint32_t c = 0; c < cells; ++c) {
            SpriteCell& cell = s->cells[c];
            if (recordForm == 0) {
                cell.page = static_cast<uint8_t>(in.u32());
                cell.u = static_cast<uint8_t>(in.u32());
                cell.v = static_cast<uint8_t>(in.u32());
                // Form 0 cells run row by row: a width of 64 gives 4 columns, so cell 6 lands in
                // column 2, row 1.
                cell.column = static_cast<uint8_t>(c % columns);
                cell.row = static_cast<uint8_t>(c / columns);
            } else {
                // Works because SpriteCell is five single bytes in the order of the file; adding
                // or moving a field breaks it.
                in.bytes(&cell, 5);
            }
            // Ends as the highest page index plus one: indices 0 and 2 give 3 pages, so that a
            // cell's page indexes mPages directly.
            if (cell.page + 1 > pages)
                pages = cell.page + 1;
        }
        if (in.failed())
            return 0;
        s->computeCellRect();
    }
    mPages[0].assign(static_cast<size_t>(pages), nullptr);
    for (int p = 0; p < pages; ++p) {
        if (!Format(path, "%s%s/%s_%s_page%d", kRoot, name, name, mSet->layerNames[0], p))
            return 0;
        mPages[0][p] = gxGetTextureManager().LoadTextureNoExpand(path, nullptr);
    }
    return 1;
}

GLTexture* AnimatedSpriteData::GetLayerTexture(eImageLayerDefine layer, int page) const
{
    if (layer < 0 || layer >= 9 || page < 0 || page >= static_cast<int>(mPages[layer].size()))
        return nullptr;
    return mPages[layer][page];
}

// The sprite belongs to this object, and the next Load frees it.
SpriteInfo* AnimatedSpriteData::GetSpriteInfo(eImageLayerDefine layer, int sprite) const
{
    if (layer < 0 || layer >= 9 || sprite < 0 || sprite >= static_cast<int>(mSprites[layer].size()))
        return nullptr;
    return mSprites[layer][sprite];
}

// ---- playback --------------------------------------------------------------------------------

AnimationController* AnimationController::CreateAnimationController(AnimationSet* set)
{
    return POOL_NEW_AT(kPath, __LINE__, AnimationController, set);
}

AnimationController::AnimationController(AnimationSet* set)
    : mHandler(nullptr), mSet(set), mFound(0), mChanged(0), mLastKeyFrame(kNoKeyFrame),
      mCurrentSet(nullptr), mState(kPlaying)
{
}

void AnimationController::Report(int code)
{
    // The handler gets the live track, not a copy.
    if (mHandler)
        mHandler->onPlaybackEvent(code, &mTrack);
}

// Moves the time by the play mode, then looks up the key frame and reports the events passed on
// the way. mFound says whether this step has a key frame, mChanged whether it differs from the
// last one; steps that return early leave mChanged as it was.
void AnimationController::AdvanceTime(float seconds, bool)
{
    mFound = 0;
    if (!mTrack.enabled) {
        mState = kStopped;
        return;
    }
    if (!mSet || mTrack.animation >= mSet->animationCount) {
        mState = mTrack.enabled ? kPlaying : kStopped;
        return;
    }
    if (mState == kPaused)
        seconds = 0;
    AnimationData& a = mSet->animations[mTrack.animation];
    const float duration = a.duration;
    switch (mTrack.playMode) {
    case 0:
        mTrack.time += seconds * mTrack.speed;
        if (mTrack.time >= duration || mTrack.time < 0) {
            // With a duration of 1, 0.95 plus 0.1 is clamped to 1 and the track disabled. Code 2
            // goes out before the key-frame events of this step, which are still looked up below.
            mTrack.time = mTrack.time >= duration ? duration : 0;
            mTrack.enabled = 0;
            Report(2);
        }
        break;
    case 1:
        mTrack.time += seconds * mTrack.speed;
        if (mTrack.time >= duration) {
            // The overshoot is kept: 0.95 plus 0.1 with a duration of 1 goes on at 0.05.
            // Forgetting the last key frame lets the new round report its events again.
            mTrack.time -= duration;
            mLastKeyFrame = kNoKeyFrame;
        } else if (mTrack.time < 0) {
            mTrack.time += duration;
            mLastKeyFrame = kNoKeyFrame;
        }
        break;
    case 2:
        if (mTrack.reverse)
            mTrack.time -= seconds * mTrack.speed;
        else
            mTrack.time += seconds * mTrack.speed;
        if (mTrack.time >= duration) {
            mTrack.reverse = 1;
            mTrack.time = duration;
        } else if (mTrack.time <= 0) {
            mTrack.reverse = 0;
            mTrack.time = 0;
        }
        break;
    default:
        break;
    }
    int f = -1;
    if (a.FindKeyFrame(mTrack.time, &f)) {
        mFound = 1;
        mTrack.eventId = 0;
        mTrack.eventValue = 0;
        mCurrentSet = mSet;
        if (f == mLastKeyFrame) {
            mChanged = 0;
        } else {
            mCurrent = a.keyFrames[f];
            mChanged = 1;
            // After a wrap, a start or a stop there is no last key frame: forward play reports
            // from the first key frame, backward play from the last.
            const int count = static_cast<int>(a.keyFrameCount);
            // The second test covers a switch to an animation with fewer key frames: index 6 kept
            // from the old one means nothing among 4.
            const int last = mLastKeyFrame == kNoKeyFrame || mLastKeyFrame >= count ? -1 : mLastKeyFrame;
            auto report = [&](int k) {
                const AnimationKeyFrame& key = a.keyFrames[k];
                if (key.eventId != 0) {
                    // Passed key frames with events replace mCurrent: if a step goes from 1 to 4
                    // and only 3 carries an event, mCurrent ends as key frame 3.
                    mCurrent = key;
                    mTrack.eventId = key.eventId;
                    mTrack.eventValue = key.eventValue;
                    Report(3);
                }
                if (key.eventValue != 0 && key.eventValue != 2439591u) {
                    if (key.eventId == 0)
                        mCurrent = key;
                    Report(4);
                }
            };
            // A long step can pass several key frames, so the gap is walked: from 1 to 4 it visits
            // 2, 3 and 4. Backward with no last key frame, 5 key frames and f at 3, it visits 4
            // and 3.
            if (mTrack.speed < 0 && (last == -1 || f < last)) {
                for (int k = (last == -1 ? count - 1 : last - 1); k >= f; --k)
                    report(k);
            } else if (mTrack.speed >= 0 && f > last) {
                for (int k = last + 1; k <= f; ++k)
                    report(k);
            }
            // The index fits, since Import0 allows at most 255 key frames and so no index above
            // 254.
            mLastKeyFrame = static_cast<uint8_t>(f);
        }
    }
    mState = mTrack.enabled ? kPlaying : kStopped;
}

int AnimationController::GetTrackDesc(AnimationTrack* track) const
{
    if (track)
        *track = mTrack;
    return 1;
}

int AnimationController::SetTrackDesc(const AnimationTrack* track)
{
    if (!track)
        return 1;
    // The report goes out before the copy below, so the handler still sees the old track, and what
    // it writes there is overwritten.
    if (track->enabled != mTrack.enabled) {
        if (track->enabled == 1) {
            // A start has no last key frame: its first step reports from the beginning.
            mState = kPlaying;
            mLastKeyFrame = kNoKeyFrame;
            Report(1);
        } else {
            Report(2);
        }
    }
    mTrack = *track;
    return 1;
}

const AnimationKeyFrame* AnimationController::GetKeyFrame(unsigned animation, unsigned keyFrame) const
{
    if (!mSet || animation >= mSet->animationCount)
        return nullptr;
    const AnimationData& a = mSet->animations[animation];
    return keyFrame < a.keyFrameCount ? &a.keyFrames[keyFrame] : nullptr;
}

void AnimationController::ResetTime()
{
    if (mTrack.enabled)
        mTrack.time = 0;
}

// Sends no code 2, unlike a stop through SetTrackDesc. A track that already ran out keeps its end
// time, because the time is reset only while enabled.
void AnimationController::Stop()
{
    if (mTrack.enabled) {
        mTrack.enabled = 0;
        mTrack.time = 0;
    }
    mState = kStopped;
    mFound = 0;
    mLastKeyFrame = kNoKeyFrame;
}

// ---- the store -------------------------------------------------------------------------------

AnimatedSpriteDataManager::AnimatedSpriteDataManager()
{
    LoadSpriteName2ID("res/AnimatedSprites/AnimatedSpritesList.txt");
}

AnimatedSpriteDataManager::~AnimatedSpriteDataManager() {}

int AnimatedSpriteDataManager::LoadSpriteName2ID(const char* path)
{
    mIdToName.clear();
    File file;
    if (!path || !file.open(path, "r"))
        return 0;
    char line[1024];
    int next = 0;
    while (file.gets(line, sizeof(line))) {
        size_t n = strlen(line);
        auto strip = [&] {
            if (n > 0 && (line[n - 1] == '\t' || line[n - 1] == '\n' || line[n - 1] == '\r')) {
                line[--n] = 0;
                return true;
            }
            return false;
        };
        // Called twice because a line may end in \r\n: the first call takes the \n, the second the
        // \r.
        if (strip())
            strip();
        // Lines of two letters or fewer (line ends not counted) take no id.
        if (n <= 2)
            continue;
        // Ids count the accepted lines from 0, so inserting or removing a name shifts the ids
        // after it.
        const int id = next++;
        mIdToName[id] = line;
        // emplace keeps the first id of a name listed twice, while both ids lead back to the name.
        mNameToId.emplace(line, id);
    }
    file.close();
    return 1;
}

// A name already loaded gives its old handle; otherwise the sprite gets a new handle, but only
// after it loaded. Either way the caller gains one reference. A failure returns 0 and is not
// remembered, so the next add tries the files again.
unsigned int AnimatedSpriteDataManager::add(const std::string& name)
{
    if (const unsigned handle = getHandle(name)) {
        mItems[handle]->addRef();
        return handle;
    }
    AnimatedSpriteData* data = POOL_NEW_AT(kPath, __LINE__, AnimatedSpriteData, name);
    if (!data->Load(name.c_str())) {
        POOL_DELETE_AT(data, kPath, __LINE__);
        return 0;
    }
    const unsigned handle = ++mLastHandle;
    mNames[name] = handle;
    mItems[handle] = data;
    data->addRef();
    return handle;
}

int AnimatedSpriteDataManager::getSpriteIDByName(const std::string& name) const
{
    auto it = mNameToId.find(name);
    return it == mNameToId.end() ? -1 : it->second;
}

const char* AnimatedSpriteDataManager::getSpriteNameByID(int id) const
{
    // The pointer leads into the map's string and is invalid after the next LoadSpriteName2ID.
    auto it = mIdToName.find(id);
    return it == mIdToName.end() ? nullptr : it->second.c_str();
}

AnimatedSpriteData* AnimatedSpriteDataManager::getSpriteData(unsigned handle) const
{
    // The cast holds because add stores nothing but AnimatedSpriteData in mItems.
    return static_cast<AnimatedSpriteData*>(getItem(handle));
}
