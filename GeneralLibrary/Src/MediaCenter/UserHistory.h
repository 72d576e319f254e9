// Which of up to 64 first-time experiences (tutorials) the player has already had, per player
// and title, kept in "AppUserHistory.xml" in the player's data folder of the title.
#pragma once
#include "Base/singleton.h"

#include <string>

// The index of an entry, 0 to 63.
typedef int EHistoryType;

class UserHistory {
public:
    enum { HISTORY_NUM = 64 };

    // Sets the defaults and loads the file.
    UserHistory();
    ~UserHistory();

    // 1 when the file was read, 0 otherwise (the flags then keep their values).
    int Load();
    // Writes the file (atomically); nothing for a user type of 3.
    void Save();
    int IsFirstTime(EHistoryType type);
    void SetDone(EHistoryType type);
    const std::string& GetTutorialName(int index);

    // The history file's path; false when the player's folder leaves no room for it.
    static bool HistoryPath(std::string& path);

private:
    int mIsFirstTime[HISTORY_NUM];
    std::string mTutorialName[HISTORY_NUM];
};
