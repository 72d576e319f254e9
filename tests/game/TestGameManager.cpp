// The test game's manager: brings up what a game on the library has (archive, resource-archive
// manager, media store, audio device) and launches the game state.
#include "TestGame.h"

#include "Base/MemPool.h"
#include "Base/StringID.h"
#include "Base/singleton.h"
#include "BaseFramework/Logging.h"
#include "ConfigSystem/CameraConfig.h"
#include "Corvel/InputManager.h"
#include "External/waf/WafArchiveManager.h"
#include "FileSystem/Archive.h"
#include "MediaCenter/MediaCenter.h"
#include "MediaCenter/QZ/VuArchive.h"
#include "Sound/AudioDevice.h"

#include <KRT/Value.h>

#include <cstdio>
#include <string>

// Brings the test game's services up and down and lets launch parameters drive it. Initialize runs
// the base set-up, prints the configuration and replays the scripted log calls before it builds
// the archive, media and audio services; the result of launching the state is its return value.
// Destroy leaves and frees the state first, then shuts audio down, runs the base Destroy and frees
// the media centre and archives after that. Each Update refreshes input ahead of the base manager
// and audio behind it.
int TestGameManager::Initialize()
{
    GameManager::Initialize();
    ReportConfig();
    RunLogCalls();

    mArchiver = POOL_NEW(VuArchive);
    mArchiver->Initialize(0);
    mWafArchiveManager = WafArchiveManager::sCreate();
    mWafArchiveManager->Initialize(mArchiver->GetFolder(0));
    mMediaCenter = POOL_NEW(MediaCenter, this);
    mMediaCenter->Initialize();

    CorvelAudioDevice::sCreate();
    AudioDevice::sInstance()->Initialize("res/Sound/TestGame.soundproject");
    AudioDevice::sInstance()->setMusicVolume(100);
    AudioDevice::sInstance()->setVoiceVolume(100);

    // The scenario test compares the reported place with this file's name followed by digits, so
    // the allocation may move within the file but not into another one.
    if (mLeak)
        MemPoolMalloc(48, __FILE__, __LINE__);   // never freed: the pool reports it by place

    mState = POOL_NEW(TestGameState);
    return LaunchState(mState);
}

void TestGameManager::Destroy()
{
    // The state is left while its object still exists; deleting it first would leave the manager
    // holding a dangling state.
    ExitState();
    POOL_DELETE(mState);
    mState = nullptr;

    AudioDevice::sInstance()->stopAll();
    AudioDevice::sInstance()->Destroy();
    AudioDevice::sDestroy();
    StringID::Destroy();

    GameManager::Destroy();
    POOL_DELETE(mMediaCenter);
    mMediaCenter = nullptr;
    POOL_DELETE(mArchiver);
    mArchiver = nullptr;
    WafArchiveManager::sDestroy();
    mWafArchiveManager = nullptr;
}

void TestGameManager::Update(float dt)
{
    // Input is refreshed ahead of the base update, so whatever reads key and touch states during
    // that update sees this frame's values.
    Singleton<InputManager>::sInstance().Update(dt);
    GameManager::Update(dt);
    AudioDevice::sInstance()->update(dt);
}

// Prints what the camera configuration (res/CamCfg.xml) holds for the game.
void TestGameManager::ReportConfig()
{
    ConfigFile& config = Singleton<CameraConfig>::sInstance().GetConfig();
    std::string greeting, dataFile;
    float speed = 0;
    int lives = 0;
    bool sound = false;
    if (config.getProperty_String("TestGame.Greeting", greeting))
        printf("[TestGame] config greeting: %s\n", greeting.c_str());
    if (config.getProperty_Float("TestGame.Player.Speed", speed))
        printf("[TestGame] config speed: %g\n", speed);
    // Names are relative to this path from here on: "Lives" stands for TestGame.Player.Lives.
    config.setCurrentPath("TestGame.Player");
    if (config.getProperty_Int("Lives", lives)) printf("[TestGame] config lives: %d\n", lives);
    if (config.getProperty_Bool("Sound", sound))
        printf("[TestGame] config sound: %s\n", sound ? "on" : "off");
    // Held as a std::string, so the text does not depend on the config's own path once that
    // changes; restoring it undoes the visit to "Archive".
    std::string saved = config.getCurrentPath();
    config.setCurrentPath("Archive");
    if (config.getProperty_String("ArchiveDataFileName", dataFile))
        printf("[TestGame] config archive data file: %s\n", dataFile.c_str());
    config.setCurrentPath(saved.c_str());
    if (!config.getFirstNode()) printf("[TestGame] config: none\n");
}

// The launch record's "log": an array of calls, each an array of the call's name and its
// arguments, e.g. ["GameStart", "maths"], ["ActivityExit", 10, 1], ["Question", 3, 7, "p", "a",
// 70000]. Names without their "log" prefix; an unknown name is reported and skipped.
void TestGameManager::RunLogCalls()
{
    if (!mParams || !(*mParams)["log"].isArray()) return;
    Logging* log = GetLogging();
    const KRT::Value& calls = (*mParams)["log"];
    for (unsigned i = 0; i < calls.size(); ++i) {
        const KRT::Value& call = calls[(int)i];
        const std::string name = call[0].asString();
        std::string text[5];
        int number[5] = {0, 0, 0, 0, 0};
        // Each argument is read both as text and as number, because the type is known only once
        // the name is matched. Calls may be shorter: ["TitleStart"] leaves all five arguments
        // absent, and "maths" is asked for as a number too.
        for (int a = 0; a < 5; ++a) {
            text[a] = call[a + 1].asString();
            number[a] = call[a + 1].asInt();
        }
        const char* t0 = text[0].c_str();
        const char* t1 = text[1].c_str();
        // An index is the argument's place in the call, whatever its type: ["Question", 3, 7, "p",
        // "a", 70000] uses number[0] = 3, number[1] = 7, text[2] = "p", text[3] = "a" and
        // number[4] = 70000.
        if (name == "TitleStart") log->logTitleStart();
        else if (name == "TitleExit") log->logTitleExit((TitleExitReason)number[0]);
        else if (name == "GameStart") log->logGameStart(t0);
        else if (name == "GameExit") log->logGameExit();
        else if (name == "GameAreaStart") log->logGameAreaStart(t0);
        else if (name == "GameAreaExit") log->logGameAreaExit();
        else if (name == "ActivityStart") log->logActivityStart(t0, t1, text[2].c_str());
        else if (name == "ActivityExit") log->logActivityExit(number[0], (ActivityExitReason)number[1]);
        else if (name == "CyoStart") log->logCyoStart(t0, t1);
        else if (name == "CyoExit") log->logCyoExit(t0, t1);
        else if (name == "LevelUp") log->logLevelUp(t0);
        else if (name == "LevelDown") log->logLevelDown(t0);
        else if (name == "TutorialStart") log->logTutorialStart(t0);
        else if (name == "TutorialExit") log->logTutorialExit();
        else if (name == "AchievementEarned") log->logAchievementEarned((unsigned short)number[0]);
        else if (name == "HintRequest") log->logHintRequest(number[0], t1);
        else if (name == "Question")
            log->logQuestion((AnswerType)number[0], number[1], text[2].c_str(), text[3].c_str(),
                             number[4]);
        else printf("[TestGame] unknown log call \"%s\"\n", name.c_str());
    }
}
