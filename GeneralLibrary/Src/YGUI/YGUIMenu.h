// A screen of the UI: a scene that loads its page for the device's orientation (a horizontal
// and a vertical page may be given), plays the page's "in" animation when entered and then
// "loop", plays "out" when the scene asks to leave and calls the scene back when it has
// finished; it turns the frame's touch and key states into at most one pen or key message,
// hands it to the page and reports it to the scene, and draws the page into a canvas layer.
#pragma once
#include "YGUI/YGUIDefine.h"
#include "YGUI/YGUIEventObserver.h"
#include "YGUI/YGUIGrid.h"
#include "YGUI/YGUIMath.h"

#include "BaseFramework/IScene.h"

#include <string>

class CanvasLayer;
class GameState;
class YGUIControl;

namespace YGUI {
enum EMENUSTATE {
    eMS_InPlaying = 0,     // "in" plays, input is ignored
    eMS_InJustFinished = 1,
    eMS_Idle = 2,
    eMS_OutPlaying = 3,
    eMS_OutDone = 4
};
}

class YGUIMenu : public YGUIEventObserver, public IScene {
public:
    static const std::string IN_ANIME;     // "in"
    static const std::string OUT_ANIME;    // "out"
    static const std::string LOOP_ANIME;   // "loop"

    // Either page name may be empty; pages are read from "res/UI/Page/".
    YGUIMenu(GameState* owner, const std::string& horizontalPage,
             const std::string& verticalPage);

    void NotifyEventYGUI(ENotifyEventType type, void* p1, void* p2) override = 0;
    ~YGUIMenu() override;
    void EnterScene() override;
    void SuspendScene() override;
    void ResumeScene() override;
    void ExitScene() override;
    void Update(float seconds) override;
    // Called after each page load so the scene finds its controls again.
    virtual void BindControls();
    virtual void UpdateOutAnimation(float seconds);
    virtual int InBegin();
    virtual int OutBegin();
    virtual int IsInEnd();
    virtual int IsOutEnd();
    virtual void UpdateInAnimation(float seconds);
    // The scene's way out once "out" has finished (or at once without it).
    virtual void Out(std::string target);
    // Loads the page of that orientation; true when the orientation changed.
    virtual bool SwitchDirection(EOrientationStatus orientation);
    virtual void RefreshPageType();
    virtual void DealInput();

    void Initialize();
    void SetGridOrientation();
    void PrepareIn();
    void PrepareOut(std::string target);
    void SetState(YGUI::EMENUSTATE state);
    YGUI::EMENUSTATE GetState() const { return mState; }
    int IsInJustFinish() const { return mState == YGUI::eMS_InJustFinished; }
    // Draws the page; scenes call it from their Render.
    void RenderYGUI(CanvasLayer& layer);
    // A touch point of the screen in page coordinates.
    Math3D::vec2 ConvertPoint(int x, int y) const;

    YGUIControl* GetControl(std::string name);
    void PlayAnime(const std::string& name);
    void PlayDelayAnime(const std::string& name);
    void StopCurAnime();
    void EnableFuntion(EFunctionType type);
    void DisableFuntion(EFunctionType type);
    void EnableFuncDelegate(EFunctionType type);
    void DisableFuncDelegate(EFunctionType type);
    void AcceptButtonInput(int accept);
    void AcceptStylusInput(int accept);
    // 0 when the page has no such control, else 1.
    int SetVisibleByControlName(const std::string& name, int visible);

    YGUIGrid* GetGrid() const { return mGrid; }
    GameState* GetOwner() const { return mOwner; }
    EOrientationStatus GetOrientation() const { return mOrientation; }
    int IsHorizontal() const { return mHorizontal; }
    int GetPageBits() const { return mPageBits; }
    int GetTransitions() const { return mTransitions; }
    void SetTransitions(int transitions) { mTransitions = transitions; }
    const std::string& GetOutTarget() const { return mOutTarget; }

protected:
    void DestroyGrid();

    GameState* mOwner;
    int mPageBits;
    YGUIGrid* mGrid;
    std::string mVerticalPage;
    std::string mHorizontalPage;
    YGUI::EMENUSTATE mState;
    std::string mOutTarget;
    int mHorizontal;
    int mTransitions;
    EOrientationStatus mOrientation;
};
