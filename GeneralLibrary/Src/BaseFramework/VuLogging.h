// The activity log over the platform's log files. Title, game, game-area and activity records
// go to the platform's activity log (CLogFile::Instance()), the others to the application
// manager's log. Every record is echoed as an indented line on the standard output; a record
// that could not be appended is echoed with " (not recorded)" so the console never claims it.
// Scopes nest title > game > game area > activity > create-your-own: a start closes an open
// scope of its level first, an exit closes the open scopes inside it, and a start is ignored
// unless its enclosing scopes are open. Null texts are taken as "". The destructor closes
// nothing: scopes still open are simply forgotten.
#pragma once
#include "BaseFramework/Logging.h"

#include <string>

class CLogData;
class CLogFile;

class VuLogging : public Logging {
public:
    VuLogging();
    ~VuLogging() override;

    void logTitleStart() override;
    void logTitleExit(TitleExitReason reason) override;
    void logGameStart(const char* id) override;
    void logGameExit() override;
    void logGameAreaStart(const char* id) override;
    void logGameAreaExit() override;
    void logActivityStart(const char* activity, const char* mode, const char* level) override;
    void logActivityExit(int score, ActivityExitReason reason) override;
    void logCyoStart(const char* id, const char* sublevel) override;
    void logCyoExit(const char* id, const char* sublevel) override;
    void logLevelUp(const char* newLevel) override;
    void logLevelDown(const char* newLevel) override;
    void logTutorialStart(const char* id) override;
    void logTutorialExit() override;
    void logAchievementEarned(unsigned short id) override;
    void logHintRequest(int questionId, const char* params) override;
    void logQuestion(AnswerType type, int questionId, const char* params, const char* answer,
                     int time) override;

private:
    // Appends the record and echoes the line, marked when the append failed.
    void record(CLogFile* log, const CLogData& data, const std::string& echo);
};
