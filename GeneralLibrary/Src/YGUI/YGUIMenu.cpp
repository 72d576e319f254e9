// Menu scenes: page loading by orientation, the in/loop/out transitions and the frame's input
// messages.
#include "YGUI/YGUIMenu.h"
#include "YGUI/YGUIControl.h"

#include "Base/MemPool.h"
#include "Base/VuAssert.h"
#include "Base/singleton.h"
#include "Corvel/InputManager.h"

namespace {
// Runs a menu scene around one page. EnterScene picks the page by orientation, loads it and starts
// the \"in\" transition; Update then handles input, advances the page and moves the state from
// in-playing through just-finished to idle, and PrepareOut starts the way out, ending in
// Out(target). The grid is replaced when a scene with two pages turns, so BindControls follows
// each load. Input handling may also drop the page, which is why mGrid is tested again after it.
const char* const kPoolPath = "GeneralLibrary/Src/YGUI/YGUIMenu";
const char* const kPageDir = "res/UI/Page/";

// The page's frame time is limited so a long frame does not skip an animation.
const float kMaxGridStep = 0.0333f;

// Key slots in the order in which the first just-pressed one becomes the frame's key message.
const int kKeyOrder[] = {4, 5, 0, 1, 3, 2, 6, 7, 13, 12};

// The input manager must already have been created, as this singleton is managed by hand.
InputManager& Input()
{
    return Singleton<InputManager, Tag_Singleton_Manual>::sInstance();
}
} // namespace

// These names must match the Name of an AnimationSet in the page file; InBegin and OutBegin report
// 0 when the page has none, and the transition is skipped.
const std::string YGUIMenu::IN_ANIME = "in";
const std::string YGUIMenu::OUT_ANIME = "out";
const std::string YGUIMenu::LOOP_ANIME = "loop";

YGUIMenu::YGUIMenu(GameState* owner, const std::string& horizontalPage,
                   const std::string& verticalPage)
    : mOwner(owner), mPageBits(0), mGrid(nullptr), mVerticalPage(verticalPage),
      mHorizontalPage(horizontalPage), mState(YGUI::eMS_InPlaying), mHorizontal(1),
      mTransitions(3), mOrientation(eOS_Landscape)
{
}

YGUIMenu::~YGUIMenu() {}

// Bit 1 stands for a horizontal page and bit 2 for a vertical one, so 3 means the scene can turn.
void YGUIMenu::Initialize()
{
    if (!mHorizontalPage.empty())
        mPageBits |= 1;
    if (!mVerticalPage.empty())
        mPageBits |= 2;
}

void YGUIMenu::DestroyGrid()
{
    if (mGrid) {
        mGrid->Destroy();
        mGrid->~YGUIGrid();
        MemPoolFree(mGrid, kPoolPath, __LINE__);
        // Cleared so that a second call, such as ExitScene after a failed reload, does nothing.
        mGrid = nullptr;
    }
}

void YGUIMenu::EnterScene()
{
    Initialize();
    const int o = Input().GetOrientation();
    if (mPageBits == 3) {
        SwitchDirection(static_cast<EOrientationStatus>(o));
    } else if (mPageBits == 1) {
        // With a single page only its flipped form is taken from the device: a horizontal page on
        // a device held in portrait starts as eOS_Landscape.
        mOrientation = o == eOS_LandscapeFlipped ? eOS_LandscapeFlipped : eOS_Landscape;
        mHorizontal = 1;
        SetGridOrientation();
        BindControls();
    } else if (mPageBits == 2) {
        mOrientation = o == eOS_PortraitFlipped ? eOS_PortraitFlipped : eOS_Portrait;
        mHorizontal = 0;
        SetGridOrientation();
        BindControls();
    } else {
        // Without any page there is no grid, and the methods that use one return early.
        return;
    }
    PrepareIn();
}

void YGUIMenu::SetGridOrientation()
{
    DestroyGrid();
    // The grid is held before loading so that a page that fails to load is still freed by
    // the scene's exit.
    mGrid = new (MemPoolMalloc(sizeof(YGUIGrid), kPoolPath, __LINE__)) YGUIGrid(this);
    mGrid->SetSize(320, 240);
    mGrid->LoadFromXml(kPageDir + (mHorizontal == 1 ? mHorizontalPage : mVerticalPage));
    mGrid->SetButtonUsable(1);
    mGrid->SetStylusUsable(1);
}

// The result tells whether the orientation changed, not whether a page was loaded. With two pages
// the grid is rebuilt even for the same orientation, which the first call from EnterScene relies
// on.
bool YGUIMenu::SwitchDirection(EOrientationStatus orientation)
{
    bool changed = false;
    // Set before loading, because SetGridOrientation chooses the page file by it.
    mHorizontal = (orientation == eOS_Landscape || orientation == eOS_LandscapeFlipped) ? 1 : 0;
    if (mPageBits == 3) {
        SetGridOrientation();
        if (orientation != mOrientation) {
            mOrientation = orientation;
            changed = true;
        }
    }
    // The new grid has new controls, so pointers a scene kept from the old one must be looked up
    // again.
    BindControls();
    return changed;
}

void YGUIMenu::RefreshPageType()
{
    if (mPageBits == 3) {
        const int o = Input().GetOrientation();
        // Turning waits for the idle state, since replacing the grid would cut off a running
        // transition.
        if (o != mOrientation && mState == YGUI::eMS_Idle)
            SwitchDirection(static_cast<EOrientationStatus>(o));
    } else if (mPageBits == 1) {
        mHorizontal = 1;
        mOrientation = eOS_Landscape;
    } else if (mPageBits == 2) {
        mHorizontal = 0;
        mOrientation = eOS_Portrait;
    }
}

void YGUIMenu::PrepareIn()
{
    if (!mGrid)
        return;
    // Bit 1 of mTransitions allows the \"in\" animation and bit 2 the \"out\" one; the initial 3
    // allows both. Input stays off while \"in\" plays, and Update turns it on again at the end.
    if ((mTransitions & 1) && InBegin()) {
        mGrid->SetButtonUsable(0);
        mGrid->SetStylusUsable(0);
        mState = YGUI::eMS_InPlaying;
        return;
    }
    mGrid->SetButtonUsable(1);
    mGrid->SetStylusUsable(1);
    if (mGrid->IsAnimationExist(LOOP_ANIME))
        mGrid->PlayAnime(LOOP_ANIME);
    mState = YGUI::eMS_Idle;
}

void YGUIMenu::PrepareOut(std::string target)
{
    if ((mTransitions & 2) && OutBegin()) {
        mState = YGUI::eMS_OutPlaying;
        mOutTarget = target;
        return;
    }
    // State and target are stored before Out is called, so code run from there already sees them.
    mState = YGUI::eMS_OutDone;
    mOutTarget = target;
    Out(target);
}

void YGUIMenu::Update(float seconds)
{
    if (!mGrid)
        return;
    DealInput();
    if (!mGrid)
        return;
    // A frame of 0.05 seconds advances the page by 0.0333, while the transition hooks below still
    // receive the full 0.05.
    mGrid->Update(seconds < kMaxGridStep ? seconds : kMaxGridStep);
    switch (mState) {
    case YGUI::eMS_InPlaying:
        UpdateInAnimation(seconds);
        if (IsInEnd()) {
            mGrid->SetButtonUsable(1);
            mGrid->SetStylusUsable(1);
            mGrid->PlayAnime(LOOP_ANIME);
            // This state lasts until the next Update, which turns it into idle.
            mState = YGUI::eMS_InJustFinished;
        }
        break;
    case YGUI::eMS_InJustFinished:
        mState = YGUI::eMS_Idle;
        break;
    case YGUI::eMS_OutPlaying:
        UpdateOutAnimation(seconds);
        if (IsOutEnd()) {
            std::string target = mOutTarget;
            Out(target);
        }
        break;
    default:
        break;
    }
}

void YGUIMenu::SetState(YGUI::EMENUSTATE state)
{
    if (state == mState)
        return;
    // Stored before PrepareIn, which may replace it: asking for eMS_InPlaying on a page without an
    // \"in\" animation ends in eMS_Idle.
    mState = state;
    if (state == YGUI::eMS_InPlaying) {
        PrepareIn();
    } else if (state == YGUI::eMS_Idle) {
        if (mGrid) {
            mGrid->SetButtonUsable(1);
            mGrid->SetStylusUsable(1);
            if (mGrid->IsAnimationExist(LOOP_ANIME))
                mGrid->PlayAnime(LOOP_ANIME);
        }
    } else {
        // Only in-playing and idle may be requested here; leaving goes through PrepareOut, which
        // also needs a target.
        VU_ASSERT((0));
    }
}

void YGUIMenu::RenderYGUI(CanvasLayer& layer)
{
    if (!mGrid)
        return;
    RefreshPageType();
    // Tested again because RefreshPageType may have replaced the page; it also updates
    // mOrientation, so it has to run before drawing.
    if (mGrid)
        mGrid->Render(layer, mOrientation);
}

Math3D::vec2 YGUIMenu::ConvertPoint(int x, int y) const
{
    // A flipped screen is turned by half a circle first, so (100, 50) becomes (220, 190).
    if (mOrientation == eOS_LandscapeFlipped || mOrientation == eOS_PortraitFlipped) {
        x = 320 - x;
        y = 240 - y;
    }
    if (mHorizontal)
        return Math3D::vec2(static_cast<float>(x), static_cast<float>(y));
    // Portrait swaps the axes: (100, 50) becomes (50, 220), and on a flipped portrait screen,
    // after the step above, (190, 100).
    return Math3D::vec2(static_cast<float>(y), static_cast<float>(320 - x));
}

void YGUIMenu::DealInput()
{
    if (!mGrid)
        return;
    InputManager& input = Input();

    YGUIMessage message;
    message.reserved = 0;
    // -1 marks that no pen event was found; it is tested below before anything is sent.
    message.type = static_cast<uint32_t>(-1);
    message.key = -1;
    const TouchRecord& touch = input.GetTouch();
    Math3D::vec2 point = ConvertPoint(touch.x, touch.y);
    message.x = static_cast<int16_t>(static_cast<int>(point.x));
    message.y = static_cast<int16_t>(static_cast<int>(point.y));

    bool penTaken = false;
    if (mGrid->IsStylusUsable()) {
        switch (input.GetTouchState()) {
        case eTS_JustPressed: message.type = eYGUIMsg_PenDown; break;
        case eTS_JustReleased: message.type = eYGUIMsg_PenUp; break;
        case eTS_Held: message.type = eYGUIMsg_PenHeld; break;
        default: break;
        }
        if (message.type != static_cast<uint32_t>(-1)) {
            penTaken = mGrid->DealMessage(message) != 0;
            // Sent after the page has dealt with the message, so that the handled control is
            // known.
            NotifyEventYGUI(eNET_InputMessage, &message, mGrid->GetHandledControl());
        }
    }

    // The scene may have replaced or freed the page while handling the pen.
    if (penTaken || !mGrid || !mGrid->IsButtonUsable() || !input.IsInputHappened())
        return;
    // At most one key is sent per frame. If slots 0 and 4 are both just pressed, 4 wins because it
    // stands earlier in the list.
    for (int slot : kKeyOrder) {
        if (input.GetKeyState(slot) != eKS_JustPressed)
            continue;
        message.type = eYGUIMsg_Key;
        message.key = slot;
        mGrid->DealMessage(message);
        NotifyEventYGUI(eNET_InputMessage, &message, mGrid->GetHandledControl());
        return;
    }
}

void YGUIMenu::ResumeScene()
{
    if (mGrid && mGrid->GetFocusedControl())
        mGrid->GetFocusedControl()->MarkFocus(0);
}

void YGUIMenu::SuspendScene()
{
    mOutTarget.clear();
}

void YGUIMenu::ExitScene()
{
    DestroyGrid();
}

// Empty steps for scenes to fill in: BindControls follows a page load, the two updates run during
// their transitions, and Out carries out the leaving.
void YGUIMenu::BindControls() {}
void YGUIMenu::UpdateOutAnimation(float) {}
void YGUIMenu::UpdateInAnimation(float) {}
void YGUIMenu::Out(std::string) {}

int YGUIMenu::InBegin()
{
    if (mGrid && mGrid->IsAnimationExist(IN_ANIME)) {
        mGrid->PlayAnime(IN_ANIME);
        return 1;
    }
    return 0;
}

int YGUIMenu::OutBegin()
{
    if (mGrid && mGrid->IsAnimationExist(OUT_ANIME)) {
        mGrid->PlayAnime(OUT_ANIME);
        return 1;
    }
    return 0;
}

int YGUIMenu::IsInEnd()
{
    // Without a page the transition counts as finished, so nothing waits for it.
    return mGrid ? mGrid->IsAnimeFinished() : 1;
}

int YGUIMenu::IsOutEnd()
{
    return mGrid ? mGrid->IsAnimeFinished() : 1;
}

// Null when there is no page. A result should not be kept across a page reload.
YGUIControl* YGUIMenu::GetControl(std::string name)
{
    return mGrid ? mGrid->GetControlByName(name) : nullptr;
}

void YGUIMenu::PlayAnime(const std::string& name)
{
    if (mGrid)
        mGrid->PlayAnime(name);
}

void YGUIMenu::PlayDelayAnime(const std::string& name)
{
    if (mGrid)
        mGrid->PlayDelayAnime(name);
}

void YGUIMenu::StopCurAnime()
{
    if (mGrid)
        mGrid->StopCurAnimation();
}

void YGUIMenu::EnableFuntion(EFunctionType type)
{
    if (mGrid)
        mGrid->EnableFuntion(type);
}

void YGUIMenu::DisableFuntion(EFunctionType type)
{
    if (mGrid)
        mGrid->DisableFuntion(type);
}

void YGUIMenu::EnableFuncDelegate(EFunctionType type)
{
    EnableFuntion(type);
}

void YGUIMenu::DisableFuncDelegate(EFunctionType type)
{
    DisableFuntion(type);
}

void YGUIMenu::AcceptButtonInput(int accept)
{
    if (mGrid)
        mGrid->SetButtonUsable(accept);
}

void YGUIMenu::AcceptStylusInput(int accept)
{
    if (mGrid)
        mGrid->SetStylusUsable(accept);
}

// Returns 1 when the control was found, even if its visibility was already as asked, and 0 for a
// missing control or page.
int YGUIMenu::SetVisibleByControlName(const std::string& name, int visible)
{
    YGUIControl* control = GetControl(name);
    if (!control)
        return 0;
    control->SetVisible(visible);
    return 1;
}
