// The spoken-hint sequencer of a gallery screen. While the child does nothing the prompts are
// spoken one after another with five seconds of silence between them (the idle sequence) and
// the element each one talks about flashes; the help key plays all prompts back to back (the
// help sequence) and then returns to where the idle sequence was.
#pragma once
#include <AudioMPI.h>
#include <glibmm/ustring.h>
#include <vector>

class YGUIControl;

// One prompt: a narration file and the control it talks about (or the thumbnail icons).
struct HelpStruct {
    bool iconList;          // flashes every thumbnail icon instead of one control
    bool special;           // the next prompt follows without the pause
    Glib::ustring audio;    // the narration file, already resolved through the audio map
    YGUIControl* control;   // not owned; null for icon-list prompts
};

// One thumbnail icon as the grid hands it over every frame.
struct promptIconState {
    bool inList;               // the icon shows an item (only these flash)
    bool inDelete;             // the item is marked for deletion
    YGUIControl* normalFrame;  // the icon's normal look
    YGUIControl* deleteFrame;  // the icon's marked-for-deletion look
};

class HowToPlay {
public:
    HowToPlay();
    ~HowToPlay();

    void addPrompt(Glib::ustring audio, YGUIControl* control, bool special);
    void addPrompt(Glib::ustring audio, bool iconList, bool special);
    void ChangePromptElement(Glib::ustring audio, YGUIControl* control);
    void ClearPromptList();

    void start();
    void stop();
    void startAll();
    void startFirst(int n, bool keepIndex);
    void update(float seconds, std::vector<promptIconState>* iconStates);
    void stopCurPrompt();
    void pause();
    void resume();

    void playNextPrompt();
    void markCurPrompt(bool on);
    void flashCurPrompt(float seconds);
    void startMulti(int end);
    void stopMulti();
    bool specialCheck(int index);
    void reset();

    // State for the owning scenes and tests.
    bool isRunning() const { return mRunning; }
    bool isHelpSequence() const { return mHelpSequence; }
    bool isStopped() const { return mStopped; }
    int promptIndex() const { return mPromptIdx; }
    int savedIndex() const { return mSavedIdx; }
    int currentAudio() const { return (int)mCurAudio; }
    const std::vector<HelpStruct>& prompts() const { return mPrompts; }

private:
    Tovrel::Ondra::CAudioMPI mAudioMPI;
    std::vector<HelpStruct> mPrompts;
    HelpStruct* mCurPrompt;
    Tovrel::Ondra::tAudioID mCurAudio;
    std::vector<promptIconState>* mIconStates;
    bool mRunning;
    bool mHelpSequence;
    bool mStopped;
    bool mInitial;
    bool mFlashState;
    bool mMarked;
    float mIdleTimer;
    float mFlashTimer;
    int mPromptIdx;
    int mSavedIdx;
    int mHelpEnd;
};
