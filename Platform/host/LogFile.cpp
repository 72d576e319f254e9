// Host activity logs (the title's and the application manager's): one readable line per record,
// tagged with the log's name, appended to <device folder>/activity.log and kept in memory for the run, so that the simulator can copy the run's lines to its output folder.
#include "LogFile.h"
#include "HostControl.h"
#include "TutorialHost.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sstream>

namespace {

// Turns record objects into single lines of text and stores each in two places: CLogFile::Append
// writes to the device's log file first, and adds to gRunLines only if that did not fail. The
// record classes hold their values and build the line in Text(), mostly through the Field helpers.
// The first stored line also registers WriteRunLines, which writes the run's lines to the output
// folder. gLogMutex guards the list, the flag and the append to the file, so lines from two
// threads cannot mix.
std::mutex gLogMutex;
std::vector<std::string> gRunLines;
bool gFinisherAdded = false;

// Finisher registered by Append. An empty outputDir means there is nowhere to write, so nothing
// happens.
void WriteRunLines(const std::string& outputDir)
{
    if (outputDir.empty()) return;
    // Copied under the lock and written after it is released, so slow disk work here does not hold
    // up a thread in Append.
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        lines = gRunLines;
    }
    std::string path = outputDir;
    // Both "out" and "out/" give "out/activity.log".
    if (path.back() != '/') path += '/';
    path += "activity.log";
    // Mode "w" replaces an earlier copy, since gRunLines already holds the whole run; the device's
    // log is opened with "a" and grows across runs.
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "[CLogFile] cannot write %s\n", path.c_str());
        return;
    }
    for (const std::string& line : lines) std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
}

// The leading space is the separator, so fields can be chained straight after the record's name:
// Field("id", "A") gives " id: A".
std::string Field(const char* name, const Glib::ustring& value)
{
    return std::string(" ") + name + ": " + value.raw();
}

std::string Field(const char* name, long value)
{
    return std::string(" ") + name + ": " + std::to_string(value);
}

} // namespace

// Must stay paired with the operator delete below: malloc here, free there.
void* CLogData::operator new(std::size_t size)
{
    // malloc(0) may return null, which the next line would take for lack of memory, so a zero size
    // asks for one byte.
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    return block;
}

void CLogData::operator delete(void* block)
{
    std::free(block);
}

CLogFile* CLogFile::Instance()
{
    // Built on the first call; the language makes that initialisation happen once even with
    // several threads.
    static CLogFile instance("title");
    return &instance;
}

Tovrel::Ondra::tErrType CLogFile::Append(const CLogData& record)
{
    // A CGameStart with id "A" logged at 1500 ms through Instance() gives "1500:title GameStart
    // id: A". The time is read before the lock is taken, so two threads may store their lines
    // slightly out of time order.
    std::string line = std::to_string(host::Now()) + ":" + mName + " " + record.Text();
    std::lock_guard<std::mutex> lock(gLogMutex);
    const std::string& device = host::Device().deviceDir;
    // Without a device folder the file step is skipped and the line is kept in memory only.
    if (!device.empty()) {
        std::string path = device;
        if (path.back() != '/') path += '/';
        path += "activity.log";
        FILE* f = std::fopen(path.c_str(), "a");
        bool written = f && std::fprintf(f, "%s\n", line.c_str()) > 0;
        // fprintf may only fill the buffer, so a full disk can show up first at fclose; its result
        // therefore counts as part of the write. The file is closed even when fprintf failed.
        if (f && std::fclose(f) != 0) written = false;
        if (!written) {
            std::fprintf(stderr, "[CLogFile] cannot append to %s\n", path.c_str());
            return 1;
        }
    }
    // The run's copy holds only what the device's log holds.
    gRunLines.push_back(line);
    // Registered once per process, and only after a line was stored, so a run that logs nothing
    // adds no finisher.
    if (!gFinisherAdded) {
        gFinisherAdded = true;
        host::AddFinisher(WriteRunLines);
    }
    return Tovrel::Ondra::kNoErr;
}

namespace host {

std::vector<std::string> ActivityRecords()
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    return gRunLines;
}

// Empties the memory copy only. The device's log keeps its lines and the finisher stays
// registered, so WriteRunLines then writes just what was logged after this call.
void ClearActivityRecords()
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    gRunLines.clear();
}

} // namespace host

namespace LogData { namespace Sorvane {

using namespace Tovrel::Ondra;

CTitleStart::CTitleStart(U32 productId, const Glib::ustring& partNumber,
                         const Glib::ustring& packageVersion, U8 kind)
    : mProductId(productId), mPartNumber(partNumber), mPackageVersion(packageVersion), mKind(kind) {}
std::string CTitleStart::Text() const
{
    return "TitleStart" + Field("productID", (long)mProductId) + Field("partNumber", mPartNumber) +
           Field("version", mPackageVersion) + Field("kind", (long)mKind);
}

CTitleExit::CTitleExit(U8 reason) : mReason(reason) {}
std::string CTitleExit::Text() const { return "TitleExit" + Field("reason", (long)mReason); }

CGameStart::CGameStart(const Glib::ustring& id) : mId(id) {}
std::string CGameStart::Text() const { return "GameStart" + Field("id", mId); }

// Carries no id; the game it ends is known only from the GameStart line before it.
std::string CGameExit::Text() const { return "GameExit"; }

CGameAreaStart::CGameAreaStart(const Glib::ustring& id) : mId(id) {}
std::string CGameAreaStart::Text() const { return "GameAreaStart" + Field("id", mId); }

std::string CGameAreaExit::Text() const { return "GameAreaExit"; }

CActivityStart::CActivityStart(const Glib::ustring& activity, const Glib::ustring& mode,
                               const Glib::ustring& level)
    : mActivity(activity), mMode(mode), mLevel(level) {}
std::string CActivityStart::Text() const
{
    return "ActivityStart" + Field("activity", mActivity) + Field("mode", mMode) +
           Field("level", mLevel);
}

CActivityExit::CActivityExit(S32 score, U8 reason) : mScore(score), mReason(reason) {}
std::string CActivityExit::Text() const
{
    return "ActivityExit" + Field("score", (long)mScore) + Field("reason", (long)mReason);
}

CCyoStart::CCyoStart(const Glib::ustring& id, const Glib::ustring& sublevel)
    : mId(id), mSublevel(sublevel) {}
std::string CCyoStart::Text() const
{
    return "CyoStart" + Field("id", mId) + Field("sublevel", mSublevel);
}

// Unlike the game, area and tutorial exits, this one repeats the id and sublevel of its start.
CCyoExit::CCyoExit(const Glib::ustring& id, const Glib::ustring& sublevel)
    : mId(id), mSublevel(sublevel) {}
std::string CCyoExit::Text() const
{
    return "CyoExit" + Field("id", mId) + Field("sublevel", mSublevel);
}

// CLevelUp and CLevelDown both log the level reached as newLevel; only the record's name tells the
// direction.
CLevelUp::CLevelUp(const Glib::ustring& level) : mLevel(level) {}
std::string CLevelUp::Text() const { return "LevelUp" + Field("newLevel", mLevel); }

CLevelDown::CLevelDown(const Glib::ustring& level) : mLevel(level) {}
std::string CLevelDown::Text() const { return "LevelDown" + Field("newLevel", mLevel); }

CTutorialStart::CTutorialStart(const Glib::ustring& id) : mId(id) {}
std::string CTutorialStart::Text() const { return "TutorialStart" + Field("id", mId); }

std::string CTutorialExit::Text() const { return "TutorialExit"; }

CHintRequest::CHintRequest(S32 questionId, const Glib::ustring& params)
    : mQuestionId(questionId), mParams(params) {}
std::string CHintRequest::Text() const
{
    return "HintRequest" + Field("questionID", (long)mQuestionId) + Field("params", mParams);
}

// Shared base of the six answer records below, which differ in name and in whether a time is
// logged.
CAnswerRecord::CAnswerRecord(const char* name, S32 questionId, const Glib::ustring& params,
                             const Glib::ustring& answer, bool timed, S32 time)
    : mName(name), mQuestionId(questionId), mParams(params), mAnswer(answer), mTimed(timed),
      mTime(time) {}
std::string CAnswerRecord::Text() const
{
    std::string text = std::string(mName) + Field("questionID", (long)mQuestionId) +
                       Field("params", mParams) + Field("answer", mAnswer);
    // mTimed decides, not the value: a timed answer with time 0 still logs " time: 0", while the 0
    // passed by the untimed records never appears.
    if (mTimed) text += Field("time", (long)mTime);
    return text;
}

CCorrectAnswer::CCorrectAnswer(S32 q, const Glib::ustring& p, const Glib::ustring& a)
    : CAnswerRecord("CorrectAnswer", q, p, a, false, 0) {}
CWrongAnswer::CWrongAnswer(S32 q, const Glib::ustring& p, const Glib::ustring& a)
    : CAnswerRecord("WrongAnswer", q, p, a, false, 0) {}
CSemiCorrectAnswer::CSemiCorrectAnswer(S32 q, const Glib::ustring& p, const Glib::ustring& a)
    : CAnswerRecord("SemiCorrectAnswer", q, p, a, false, 0) {}
CCorrectAnswerTimed::CCorrectAnswerTimed(S32 q, const Glib::ustring& p, const Glib::ustring& a,
                                         S32 time)
    : CAnswerRecord("CorrectAnswerTimed", q, p, a, true, time) {}
// time is a U16 here and in CSemiCorrectAnswerTimed, but an S32 in CCorrectAnswerTimed, so callers
// must keep it within 0 to 65535.
CWrongAnswerTimed::CWrongAnswerTimed(S32 q, const Glib::ustring& p, const Glib::ustring& a,
                                     U16 time)
    : CAnswerRecord("WrongAnswerTimed", q, p, a, true, time) {}
CSemiCorrectAnswerTimed::CSemiCorrectAnswerTimed(S32 q, const Glib::ustring& p,
                                                 const Glib::ustring& a, U16 time)
    : CAnswerRecord("SemiCorrectAnswerTimed", q, p, a, true, time) {}

}} // namespace LogData::Sorvane
