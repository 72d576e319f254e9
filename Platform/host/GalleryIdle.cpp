// The gallery service's work made ahead, as a device's media indexer does it: between frames,
// on a host thread of its own while the plug-in's thread waits, the thumbnails and then the
// previews (covers for videos) of the items the plug-in listed last, nearest to the items it
// last asked thumbnails for first, then outward. One picture per kGalleryIdleStepMs of the
// clock, the unspent time carried to the next frame, so what is made when depends on the clock
// alone, never on the machine's speed.
#include "GalleryIdle.h"
#include "GalleryIO.h"
#include "HostControl.h"
#include "MediaSpace.h"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace host {
namespace {

// True on the idle work's thread: its own requests to the service are not the plug-in's.
thread_local bool tIdleThread = false;

bool IsVideo(const std::string& path)
{
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || path.size() - dot != 4) return false;
    std::string e = path.substr(dot + 1);
    for (char& c : e)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return e == "avi";
}

class IdleWork {
public:
    void NoteListing(int type, const std::string& folder)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mType = type;
        mFolder = folder;
        ++mGeneration;
        mRequests.clear();
    }
    void NoteRequest(const std::string& item)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mRequests.size() < kMaxRequests) mRequests.push_back(item);
    }
    void NoteRemoved(const std::string& item)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mRemoved.size() < kMaxRequests) mRemoved.push_back(item);
        else mRelist = true;
    }
    void Reset()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mType = 0;
        mFolder.clear();
        mGeneration = mListed = 0;
        mRequests.clear();
        mRemoved.clear();
        mRelist = false;
        mItems.clear();
        mPosition.clear();
        mCenter = 0;
        Restart();
        mHaveClock = false;
        mLastMs = mBudgetMs = 0;
    }

    // Runs on the idle thread.
    void Work(uint32_t nowMs)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        Catch(nowMs);
        while (mBudgetMs >= kGalleryIdleStepMs) {
            std::string item;
            char kind = 0;
            if (!Next(item, kind)) {
                mBudgetMs = 0;   // nothing left to do: no time is saved up for later
                break;
            }
            lock.unlock();
            const bool toMake = GalleryPictureToMake(item, kind);
            if (toMake) {
                CGalleryIO gallery;
                if (kind == 't') gallery.GetThumbnail(item);
                else if (kind == 'p') gallery.GetPreviewImage(item);
                else gallery.GetCover(item);
            }
            lock.lock();
            if (toMake) mBudgetMs -= kGalleryIdleStepMs;   // made (or tried): one step spent
        }
        lock.unlock();
        CatchUpMediaBytes();
    }

private:
    static const size_t kMaxRequests = 1024;

    // Takes in what the plug-in did since the last run, and the clock.
    void Catch(uint32_t nowMs)
    {
        if (!mHaveClock || nowMs < mLastMs) {
            mHaveClock = true;
            mLastMs = nowMs;
        }
        mBudgetMs += nowMs - mLastMs;
        mLastMs = nowMs;

        if (mGeneration != mListed || mRelist) {
            mListed = mGeneration;
            mRelist = false;
            mRemoved.clear();
            mItems.clear();
            if (mGeneration > 0) {
                const int type = mType;
                const std::string folder = mFolder;
                mMutex.unlock();
                CGalleryIO gallery;
                std::vector<Glib::ustring> list =
                    gallery.GetAll(static_cast<tContentType>(type), folder, true);
                mMutex.lock();
                for (const Glib::ustring& p : list) mItems.push_back(p.raw());
            }
            mPosition.clear();
            for (size_t i = 0; i < mItems.size(); ++i) mPosition[mItems[i]] = i;
            mCenter = 0;
            Restart();
        }
        if (!mRemoved.empty()) {
            for (const std::string& gone : mRemoved) {
                auto it = mPosition.find(gone);
                if (it == mPosition.end()) continue;
                const size_t at = it->second;
                mItems.erase(mItems.begin() + ptrdiff_t(at));
                if (mCenter > at) --mCenter;
                mPosition.clear();
                for (size_t i = 0; i < mItems.size(); ++i) mPosition[mItems[i]] = i;
            }
            mRemoved.clear();
            Restart();
        }
        if (!mRequests.empty()) {
            size_t low = SIZE_MAX, high = 0;
            for (const std::string& r : mRequests) {
                auto it = mPosition.find(r);
                if (it == mPosition.end()) continue;
                low = std::min(low, it->second);
                high = std::max(high, it->second);
            }
            mRequests.clear();
            if (low != SIZE_MAX) {
                mCenter = low + (high - low) / 2;
                Restart();
            }
        }
        if (mCenter >= mItems.size()) mCenter = mItems.empty() ? 0 : mItems.size() - 1;
    }

    void Restart()
    {
        mStage = 0;
        mStep = 0;
    }

    // The next picture in the order: every thumbnail, then every preview or cover, each from
    // the centre outward (centre, one after, one before, two after, ...).
    bool Next(std::string& item, char& kind)
    {
        const size_t n = mItems.size();
        while (mStage < 2 && n > 0) {
            while (mStep <= 2 * n) {
                const size_t s = mStep++;
                const size_t offset = (s + 1) / 2;
                size_t at;
                if (s % 2 == 1) {
                    if (mCenter + offset >= n) continue;
                    at = mCenter + offset;
                } else {
                    if (offset > mCenter) continue;
                    at = mCenter - offset;
                }
                item = mItems[at];
                kind = mStage == 0 ? 't' : IsVideo(item) ? 'c' : 'p';
                return true;
            }
            ++mStage;
            mStep = 0;
        }
        return false;
    }

    std::mutex mMutex;
    // What the plug-in did.
    int mType = 0;
    std::string mFolder;
    unsigned mGeneration = 0;
    std::vector<std::string> mRequests;
    std::vector<std::string> mRemoved;
    bool mRelist = false;
    // The work.
    unsigned mListed = 0;
    std::vector<std::string> mItems;
    std::unordered_map<std::string, size_t> mPosition;
    size_t mCenter = 0;
    int mStage = 0;
    size_t mStep = 0;
    bool mHaveClock = false;
    uint32_t mLastMs = 0;
    uint32_t mBudgetMs = 0;

};

IdleWork& TheWork()
{
    // Never destroyed: its thread may still be waiting at exit.
    static IdleWork* work = new IdleWork;
    return *work;
}

// The idle work's thread: started at the first run, then woken for each run while the caller
// waits for it to finish.
class IdleThread {
public:
    void Run(uint32_t nowMs)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (!mStarted) {
            mStarted = true;
            std::thread([this] { Loop(); }).detach();
        }
        mNowMs = nowMs;
        mPending = true;
        mWake.notify_all();
        mDone.wait(lock, [this] { return !mPending; });
    }

private:
    void Loop()
    {
        tIdleThread = true;
        std::unique_lock<std::mutex> lock(mMutex);
        for (;;) {
            mWake.wait(lock, [this] { return mPending; });
            const uint32_t now = mNowMs;
            lock.unlock();
            TheWork().Work(now);
            lock.lock();
            mPending = false;
            mDone.notify_all();
        }
    }

    std::mutex mMutex;
    std::condition_variable mWake, mDone;
    bool mStarted = false;
    bool mPending = false;
    uint32_t mNowMs = 0;
};

} // namespace

namespace gallery_idle {

void NoteListing(int type, const std::string& folder)
{
    if (!tIdleThread) TheWork().NoteListing(type, folder);
}

void NoteThumbnailRequest(const std::string& item)
{
    if (!tIdleThread) TheWork().NoteRequest(item);
}

void NoteRemoved(const std::string& item)
{
    TheWork().NoteRemoved(item);
}

} // namespace gallery_idle

void RunIdleWork(uint32_t nowMs)
{
    static IdleThread* thread = new IdleThread;
    thread->Run(nowMs);
}

void ResetIdleWork()
{
    TheWork().Reset();
}

} // namespace host
