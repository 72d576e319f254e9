/*
 * Writes activity records to two logs and echoes them to the console. Title, game, game area,
 * activity and create-your-own scopes nest in that order: a start is ignored unless its enclosing
 * scopes are open, and an exit first closes whatever is open inside it, innermost first. The open
 * flags inherited from Logging carry this state between calls. Badges go to the player's profile
 * instead of a log.
 */
#include "BaseFramework/VuLogging.h"

#include <AppManager.h>
#include <KRT/MetaInfo.h>
#include <KRT/PlayerProfile.h>
#include <LogFile.h>
#include <SystemData.h>

#include <iostream>

using namespace LogData::Sorvane;
using Tovrel::Ondra::U16;
using Tovrel::Ondra::U8;

namespace {

// Null texts must reach neither the console stream nor the record strings.
const char* Text(const char* s) { return s ? s : ""; }

// Receives the title, game, game area and activity records.
CLogFile* TitleLog() { return CLogFile::Instance(); }
// Receives the create-your-own, level, tutorial, hint and answer records.
CLogFile* AppLog() { return CAppManager::Instance()->GetLogFile(); }

void Echo(const std::string& line) { std::cout << line << std::endl; }

} // namespace

VuLogging::VuLogging() {}

VuLogging::~VuLogging() {}

// A failed append changes the echo but is not reported to the caller, so the scope flags follow
// the calls made and not what reached the log.
void VuLogging::record(CLogFile* log, const CLogData& data, const std::string& echo)
{
    if (log->Append(data) == Tovrel::Ondra::kNoErr)
        Echo(echo);
    else
        Echo(echo + " (not recorded: the log could not be written)");
}

void VuLogging::logTitleStart()
{
    // Closes the previous title with reason 3, along with any scopes still open inside it.
    if (mTitleOpen) logTitleExit(kTitleExitNewTitle);
    KRT::CMetaInfo meta(CSystemData::Instance()->GetCurrentTitlePath());
    // Returning with mTitleOpen still false makes the later game, area, activity, create-your-own
    // and badge calls return early too.
    if (!meta.IsValid()) {
        Echo("TitleStart not recorded: the title's meta information (" +
             meta.GetFilePath().raw() + ") is not valid; its records are dropped");
        return;
    }
    CTitleStart data(meta.GetProductId(), meta.GetPartNumber(), meta.GetPackageVersion(), 1);
    record(TitleLog(), data, "TitleStart");
    mTitleOpen = true;
}

void VuLogging::logTitleExit(TitleExitReason reason)
{
    if (!mTitleOpen) return;
    // The id and sublevel given at the start are not kept, so a forced close has to record
    // "Unknown" for both.
    if (mCyoOpen) logCyoExit("Unknown", "Unknown");
    // The inner scopes must close before the title record is written, so the log stays properly
    // nested. With everything open the order is CyoExit, ActivityExit (score 0, reason 5),
    // GameAreaExit, GameExit, TitleExit.
    if (mActivityOpen) logActivityExit(0, kActivityExitScopeClosed);
    if (mGameAreaOpen) logGameAreaExit();
    if (mGameOpen) logGameExit();
    CTitleExit data((U8)reason);
    record(TitleLog(), data, "TitleExit reason: " + std::to_string((int)(U8)reason));
    mTitleOpen = false;
}

void VuLogging::logGameStart(const char* id)
{
    if (!mTitleOpen) return;
    // Starting a game while one is open ends the old one first, so two games never overlap in the
    // log.
    if (mGameOpen) logGameExit();
    CGameStart data(Text(id));
    record(TitleLog(), data, std::string("\tGameStart id: ") + Text(id));
    mGameOpen = true;
}

void VuLogging::logGameExit()
{
    if (!mGameOpen) return;
    // Repeats the closing order of logTitleExit because a game can also end by itself while the
    // title stays open.
    if (mCyoOpen) logCyoExit("Unknown", "Unknown");
    if (mActivityOpen) logActivityExit(0, kActivityExitScopeClosed);
    if (mGameAreaOpen) logGameAreaExit();
    CGameExit data;
    record(TitleLog(), data, "\tGameExit");
    mGameOpen = false;
}

void VuLogging::logGameAreaStart(const char* id)
{
    if (!mTitleOpen || !mGameOpen) return;
    if (mGameAreaOpen) logGameAreaExit();
    CGameAreaStart data(Text(id));
    record(TitleLog(), data, std::string("\t\tGameAreaStart id: ") + Text(id));
    mGameAreaOpen = true;
}

void VuLogging::logGameAreaExit()
{
    // An exit without a matching start writes nothing, so calling it twice is harmless.
    if (!mGameAreaOpen) return;
    if (mCyoOpen) logCyoExit("Unknown", "Unknown");
    if (mActivityOpen) logActivityExit(0, kActivityExitScopeClosed);
    CGameAreaExit data;
    record(TitleLog(), data, "\t\tGameAreaExit");
    mGameAreaOpen = false;
}

void VuLogging::logActivityStart(const char* activity, const char* mode, const char* level)
{
    if (!mTitleOpen || !mGameOpen || !mGameAreaOpen) return;
    // An activity replaced by a new one is recorded with score 0, since its real score is not
    // known here.
    if (mActivityOpen) logActivityExit(0, kActivityExitScopeClosed);
    CActivityStart data(Text(activity), Text(mode), Text(level));
    record(TitleLog(), data,
           std::string("\t\t\tActivityStart activity: ") + Text(activity) + " mode: " +
               Text(mode) + " level: " + Text(level));
    mActivityOpen = true;
}

void VuLogging::logActivityExit(int score, ActivityExitReason reason)
{
    if (!mActivityOpen) return;
    if (mCyoOpen) logCyoExit("Unknown", "Unknown");
    // The reason is cut to its low 8 bits, and the echo below applies the same cast so both show
    // one value.
    CActivityExit data(score, (U8)reason);
    record(TitleLog(), data,
           "\t\t\tActivityExit score: " + std::to_string(score) +
               " reason: " + std::to_string((int)(U8)reason));
    mActivityOpen = false;
}

void VuLogging::logCyoStart(const char* id, const char* sublevel)
{
    // Needs all four enclosing scopes, the deepest requirement of the start methods.
    if (!mTitleOpen || !mGameOpen || !mGameAreaOpen || !mActivityOpen) return;
    if (mCyoOpen) logCyoExit("Unknown", "Unknown");
    CCyoStart data(Text(id), Text(sublevel));
    record(AppLog(), data,
           std::string("\t\t\t\tCyoStart id: ") + Text(id) + " sublevel: " + Text(sublevel));
    mCyoOpen = true;
}

void VuLogging::logCyoExit(const char* id, const char* sublevel)
{
    // Checks just the flag; the id and sublevel are written as passed and not compared with those
    // of the start.
    if (!mCyoOpen) return;
    CCyoExit data(Text(id), Text(sublevel));
    record(AppLog(), data,
           std::string("\t\t\t\tCyoExit id: ") + Text(id) + " sublevel: " + Text(sublevel));
    mCyoOpen = false;
}

void VuLogging::logLevelUp(const char* newLevel)
{
    // Unlike the scope starts, level, tutorial, hint and answer records check no open flag and are
    // written even without a title.
    CLevelUp data(Text(newLevel));
    record(AppLog(), data, std::string("\t\t\t\tLevelUp newLevel: ") + Text(newLevel));
}

void VuLogging::logLevelDown(const char* newLevel)
{
    CLevelDown data(Text(newLevel));
    record(AppLog(), data, std::string("\t\t\t\tLevelDown newLevel: ") + Text(newLevel));
}

void VuLogging::logTutorialStart(const char* id)
{
    CTutorialStart data(Text(id));
    record(AppLog(), data, std::string("\t\t\t\tTutorialStart id: ") + Text(id));
}

void VuLogging::logTutorialExit()
{
    CTutorialExit data;
    record(AppLog(), data, "\t\t\t\tTutorialExit");
}

void VuLogging::logAchievementEarned(unsigned short id)
{
    if (!mTitleOpen) return;
    // The badge is added to a profile object made for the current player, and it is the Save below
    // that decides which message is echoed.
    KRT::CPlayerProfile profile(CSystemData::Instance()->GetCurrentPlayerID());
    profile.AddBadge(id);
    std::string echo = "\tAchievementEarned id: " + std::to_string(id);
    if (profile.Save())
        Echo(echo);
    else
        Echo(echo + " (not saved: the player's profile could not be written)");
}

void VuLogging::logHintRequest(int questionId, const char* params)
{
    // A null params is recorded as an empty text.
    CHintRequest data(questionId, Text(params));
    record(AppLog(), data,
           "\t\t\t\tHintRequest questionID: " + std::to_string(questionId) +
               " params: " + Text(params));
}

void VuLogging::logQuestion(AnswerType type, int questionId, const char* params,
                            const char* answer, int time)
{
    const char* p = Text(params);
    const char* a = Text(answer);
    // The wrong and semi-correct timed records hold the time in 16 bits; the echo prints what
    // was recorded.
    const U16 shortTime = (U16)time;
    // Common tail of the echo for the six answer types; the timed ones append their time to it.
    std::string line = std::string(" questionID: ") + std::to_string(questionId) + " params: " +
                       p + " answer: " + a;
    switch (type) {
    case kAnswerCorrect: {
        CCorrectAnswer data(questionId, p, a);
        record(AppLog(), data, "\t\t\t\tCorrectAnswer" + line);
        break;
    }
    case kAnswerCorrectTimed: {
        // Takes the full int, unlike the other two timed records. A time of 70000 stays 70000 here
        // but becomes 70000 - 65536 = 4464 in shortTime.
        CCorrectAnswerTimed data(questionId, p, a, time);
        record(AppLog(), data, "\t\t\t\tCorrectAnswerTimed" + line + " time: " + std::to_string(time));
        break;
    }
    case kAnswerWrong: {
        CWrongAnswer data(questionId, p, a);
        record(AppLog(), data, "\t\t\t\tWrongAnswer" + line);
        break;
    }
    case kAnswerWrongTimed: {
        CWrongAnswerTimed data(questionId, p, a, shortTime);
        record(AppLog(), data,
               "\t\t\t\tWrongAnswerTimed" + line + " time: " + std::to_string(shortTime));
        break;
    }
    case kAnswerSemiCorrect: {
        CSemiCorrectAnswer data(questionId, p, a);
        record(AppLog(), data, "\t\t\t\tSemiCorrectAnswer" + line);
        break;
    }
    case kAnswerSemiCorrectTimed: {
        CSemiCorrectAnswerTimed data(questionId, p, a, shortTime);
        record(AppLog(), data,
               "\t\t\t\tSemiCorrectAnswerTimed" + line + " time: " + std::to_string(shortTime));
        break;
    }
    // A type outside the enumeration writes neither a record nor an echo.
    default:
        break;
    }
}
