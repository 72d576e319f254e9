// The activity-log interface that games report through: title, game, game area, activity and
// create-your-own scopes, levels, tutorials, badges, hints and answers.
#pragma once

// Passed on as an unsigned byte; the library itself uses 3 (a new title start closes the open
// title).
enum TitleExitReason { kTitleExitNewTitle = 3 };
// Passed on as an unsigned byte; the library itself uses 5 (an enclosing scope closes the open
// activity).
enum ActivityExitReason { kActivityExitScopeClosed = 5 };
enum AnswerType {
    kAnswerCorrect = 0,
    kAnswerCorrectTimed = 1,
    kAnswerWrong = 2,
    kAnswerWrongTimed = 3,
    kAnswerSemiCorrect = 4,
    kAnswerSemiCorrectTimed = 5
};

class Logging {
public:
    Logging()
        : mTitleOpen(false), mGameOpen(false), mGameAreaOpen(false), mActivityOpen(false),
          mCyoOpen(false)
    {
    }
    virtual ~Logging() {}

    virtual void logTitleStart() = 0;
    virtual void logTitleExit(TitleExitReason reason) = 0;
    virtual void logGameStart(const char* id) = 0;
    virtual void logGameExit() = 0;
    virtual void logGameAreaStart(const char* id) = 0;
    virtual void logGameAreaExit() = 0;
    virtual void logActivityStart(const char* activity, const char* mode, const char* level) = 0;
    virtual void logActivityExit(int score, ActivityExitReason reason) = 0;
    virtual void logCyoStart(const char* id, const char* sublevel) = 0;
    virtual void logCyoExit(const char* id, const char* sublevel) = 0;
    virtual void logLevelUp(const char* newLevel) = 0;
    virtual void logLevelDown(const char* newLevel) = 0;
    virtual void logTutorialStart(const char* id) = 0;
    virtual void logTutorialExit() = 0;
    virtual void logAchievementEarned(unsigned short id) = 0;
    virtual void logHintRequest(int questionId, const char* params) = 0;
    virtual void logQuestion(AnswerType type, int questionId, const char* params,
                             const char* answer, int time) = 0;

    bool isTitleOpen() const { return mTitleOpen; }
    bool isGameOpen() const { return mGameOpen; }
    bool isGameAreaOpen() const { return mGameAreaOpen; }
    bool isActivityOpen() const { return mActivityOpen; }
    bool isCyoOpen() const { return mCyoOpen; }

protected:
    bool mTitleOpen;
    bool mGameOpen;
    bool mGameAreaOpen;
    bool mActivityOpen;
    bool mCyoOpen;
};
