// Host narration sequencer. It advances on the platform clock's hooks (frames and sleeps), plays
// its clips through CAudioMPI so that they are mixed and recorded like every other sound, and
// logs every event for the simulator's sequencer.log.
#include "Sequencer.h"
#include "AudioMPI.h"
#include "HostControl.h"
#include "TutorialHost.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

using namespace Tovrel::Ondra;

namespace {

// Guards gLog, gMarkers and gFinisherAdded, which all sequencers of the process share.
std::mutex gLogMutex;
std::vector<std::string> gLog;
int gMarkers = 0;
bool gFinisherAdded = false;
std::atomic<bool> gMarkerThread(false);

void WriteLog(const std::string& outputDir)
{
    if (outputDir.empty()) return;
    // SequencerLog returns a copy taken under gLogMutex, so the slow file writing below does not
    // hold up Log.
    std::vector<std::string> lines = host::SequencerLog();
    std::string path = outputDir;
    if (path.back() != '/') path += '/';
    path += "sequencer.log";
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "[CSequencer] cannot write %s\n", path.c_str());
        return;
    }
    for (const std::string& line : lines) std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
}

void Log(uint32_t ms, const std::string& event)
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    // Registering with the first logged event means a run in which no sequencer logged anything
    // gets no sequencer.log. FinishOutputs calls WriteLog with its own lock released, so the two
    // locks are not taken in opposite orders.
    if (!gFinisherAdded) {
        gFinisherAdded = true;
        host::AddFinisher(WriteLog);
    }
    gLog.push_back(std::to_string(ms) + " " + event);
}

// Paths inside the device folder are logged relative to it, so that logs compare across machines.
std::string ShownPath(const std::string& path)
{
    const std::string& device = host::Device().deviceDir;
    // The device folder ends with a slash, so with "/d/" the path "/d/Tutorials/a" is shown as
    // "Tutorials/a".
    if (!device.empty() && path.compare(0, device.size(), device) == 0)
        return path.substr(device.size());
    return path;
}

} // namespace

// The queue's front is the entry being played. Start and the clock hook both drive Advance, which
// finishes entries and pops them; Stop abandons whatever is left.
struct CSequencer::Impl {
    enum Kind { kClip, kPause, kMarker };
    // A clip uses path, a pause uses ms, and a marker uses callback and arg; the other fields are
    // filler.
    struct Entry {
        Kind kind;
        std::string path;
        int ms;
        tSequencerCallback callback;
        const void* arg;
    };

    std::deque<Entry> queue;
    bool playing = false;
    bool begun = false;          // the front entry has begun
    tAudioID clip = kNoAudioID;  // the clip of the front entry while it plays
    uint32_t pauseEnd = 0;
    uint32_t cursor = 0;         // when the entry before the front one finished
    unsigned generation = 0;     // changed by every Stop, so a callback's Stop ends the loop
    bool advancing = false;
    int hook = 0;
    CAudioMPI audio;

    // Markers delivered from a thread of their own (host::SetSequencerMarkerThread).
    struct Delivery {
        tSequencerCallback callback;
        const void* arg;
        unsigned generation;
    };
    // Read once at construction, so a later SetSequencerMarkerThread does not change how this
    // sequencer delivers.
    bool threaded = gMarkerThread.load();
    std::thread deliverer;
    std::mutex deliveryMutex;
    std::condition_variable deliveryWake;
    std::deque<Delivery> deliveries;
    // A copy of generation that the delivering thread can read without a lock.
    std::atomic<unsigned> liveGeneration{0};
    bool quit = false;

    // Body of the delivering thread. It runs callbacks one at a time in the order they were handed
    // over, until EndDeliveries sets quit.
    void Deliver()
    {
        std::unique_lock<std::mutex> lock(deliveryMutex);
        for (;;) {
            deliveryWake.wait(lock, [this] { return quit || !deliveries.empty(); });
            // The wait ends with an empty queue only when quit is set.
            if (deliveries.empty()) return;
            Delivery d = deliveries.front();
            deliveries.pop_front();
            // The lock is released around the callback, so that the clock's thread can hand over
            // more markers, or Stop can clear them, while it runs.
            lock.unlock();
            // A Stop may come after this delivery was taken from the queue, where clearing no
            // longer reaches it; the generation test drops it then.
            if (d.callback && d.generation == liveGeneration.load()) d.callback(d.arg);
            lock.lock();
        }
    }

    void Hand(tSequencerCallback callback, const void* arg)
    {
        std::lock_guard<std::mutex> lock(deliveryMutex);
        // The thread starts with the first marker handed over, so a sequencer that reaches no
        // marker never has one.
        if (!deliverer.joinable()) deliverer = std::thread(&Impl::Deliver, this);
        deliveries.push_back({callback, arg, generation});
        deliveryWake.notify_one();
    }

    void EndDeliveries()
    {
        {
            std::lock_guard<std::mutex> lock(deliveryMutex);
            deliveries.clear();
            quit = true;
            deliveryWake.notify_one();
        }
        // Waits for a callback still running. The thread uses this object's members, and
        // destroying a joinable std::thread would terminate the process.
        if (deliverer.joinable()) deliverer.join();
    }

    static void ClockHook(uint32_t now, void* context) { static_cast<Impl*>(context)->Advance(now); }

    void Advance(uint32_t now)
    {
        // A callback can come back here, for example through Start. The nested call returns at
        // once, the outer loop notices a changed generation and breaks, and a queue restarted by
        // the callback begins at the next clock hook.
        if (advancing) return;
        advancing = true;
        // One call handles every entry that is already due, so several short entries can finish
        // within a single frame.
        while (playing) {
            if (queue.empty()) {
                playing = false;
                Log(cursor, "end");
                break;
            }
            Entry& e = queue.front();
            if (e.kind == kMarker) {
                // Copied out first, because e refers to the entry that pop_front destroys.
                tSequencerCallback callback = e.callback;
                const void* arg = e.arg;
                queue.pop_front();
                Log(cursor, "marker");
                {
                    std::lock_guard<std::mutex> lock(gLogMutex);
                    ++gMarkers;
                }
                if (threaded) {
                    Hand(callback, arg);
                    continue;
                }
                unsigned before = generation;
                if (callback) callback(arg);
                if (generation != before) break;
                continue;
            }
            if (e.kind == kPause) {
                if (!begun) {
                    begun = true;
                    // Measured from cursor, not now, so late hooks do not stretch a row of pauses.
                    // With a start at 1000, pauses of 100 and 50 and the next hook at 1200, they
                    // end at 1100 and 1150 in one call, and "end" is logged at 1150. A negative
                    // length counts as zero.
                    pauseEnd = cursor + (e.ms > 0 ? uint32_t(e.ms) : 0u);
                    Log(cursor, "pause " + std::to_string(e.ms));
                }
                // The signed difference stays right when the 32-bit clock wraps: now 0xFFFFFFF0
                // against an end of 0x10 gives -32, still waiting.
                if (int32_t(now - pauseEnd) < 0) break;
                cursor = pauseEnd;
                begun = false;
                queue.pop_front();
                continue;
            }
            // A clip.
            if (!begun) {
                // Sound cannot start in the past, so a clip begins at the hook's time even when
                // the entry before it ended earlier.
                cursor = now;
                clip = audio.StartAudio(e.path, 100, 1, 0);
                // A clip that cannot start is logged and skipped, taking no time, so the markers
                // behind it are still reached.
                if (clip == kNoAudioID) {
                    Log(now, "missing " + ShownPath(e.path));
                    queue.pop_front();
                    continue;
                }
                Log(now, "clip " + ShownPath(e.path));
                begun = true;
            }
            // The end of a clip is noticed at a hook, and that hook's time becomes the start of
            // the next entry.
            if (audio.IsAudioPlaying(clip)) break;
            clip = kNoAudioID;
            begun = false;
            cursor = now;
            queue.pop_front();
        }
        advancing = false;
    }

    // Stops playing and drops the queue; logged when asked for, or when it dropped something.
    void Stop(bool logAlways)
    {
        size_t dropped = queue.size();
        bool wasPlaying = playing;
        // begun is true only while the entry it describes is at the front, so front() is not
        // called on an empty queue.
        if (begun && queue.front().kind == kClip && clip != kNoAudioID)
            audio.StopAudio(clip, true);
        clip = kNoAudioID;
        begun = false;
        queue.clear();
        playing = false;
        // Raised after the queue is emptied, whichever way markers are delivered: Advance compares
        // generation around a direct callback, Deliver compares liveGeneration.
        ++generation;
        liveGeneration.store(generation);
        if (threaded) {
            std::lock_guard<std::mutex> lock(deliveryMutex);
            deliveries.clear();
        }
        if (logAlways || wasPlaying || dropped) Log(host::Now(), "stop " + std::to_string(dropped));
    }
};

CSequencer::CSequencer() : mImpl(new Impl)
{
    mImpl->hook = host::AddClockHook(&Impl::ClockHook, mImpl);
}

CSequencer::~CSequencer()
{
    // Stop(false) logs nothing for an idle, empty sequencer. The delivering thread and the clock
    // hook both hold the raw Impl pointer, so both must be gone before the delete.
    mImpl->Stop(false);
    mImpl->EndDeliveries();
    host::RemoveClockHook(mImpl->hook);
    delete mImpl;
}

void CSequencer::Append(const Glib::ustring& path)
{
    mImpl->queue.push_back({Impl::kClip, path.raw(), 0, nullptr, nullptr});
}

void CSequencer::Append(int ms)
{
    mImpl->queue.push_back({Impl::kPause, std::string(), ms, nullptr, nullptr});
}

void CSequencer::Append(tSequencerCallback callback, const void* arg)
{
    mImpl->queue.push_back({Impl::kMarker, std::string(), 0, callback, arg});
}

// Does nothing while already playing; entries appended meanwhile are picked up by the running
// loop. Once the queue has run out, playing is false and appended entries wait for another Start.
// With an empty queue, "start" and "end" are logged at once.
void CSequencer::Start()
{
    if (mImpl->playing) return;
    mImpl->playing = true;
    mImpl->cursor = host::Now();
    Log(mImpl->cursor, "start");
    mImpl->Advance(host::Now());
}

void CSequencer::Stop()
{
    mImpl->Stop(true);
}

void CSequencer::StopAppendStart(const Glib::ustring& path)
{
    Stop();
    Append(path);
    Start();
}

// Stays true after the last entry has finished until the next Advance finds the queue empty.
bool CSequencer::IsPlaying() const
{
    return mImpl->playing;
}

namespace host {

std::vector<std::string> SequencerLog()
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    return gLog;
}

// The finisher stays registered, so later events still reach sequencer.log.
void ClearSequencerLog()
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLog.clear();
    gMarkers = 0;
}

void SetSequencerMarkerThread(bool on)
{
    gMarkerThread.store(on);
}

int SequencerMarkers()
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    return gMarkers;
}

} // namespace host
