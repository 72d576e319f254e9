// Controls: render rectangles, hit tests, pen and key messages, button looks, image drawing.
#include "UiTestUtil.h"

#include "Devsim.h"
#include "YGUI/YGUIAnimation.h"
#include "YGUI/YGUIGrid.h"
#include "YGUI/YGUIImage.h"
#include "YGUI/YGUIImageButton.h"
#include "YGUI/YGUILabel.h"

#include <new>

namespace {

// Builds a control in pool memory and hands it to the grid, which releases it in TearDown. The
// qualified calls run YGUIControl's own SetPosition and SetSize even if T has versions of its own.
template <class T>
T* Add(YGUIGrid& grid, int x, int y, int w, int h, int id = -1)
{
    T* control = new (MemPoolMalloc(sizeof(T), __FILE__, __LINE__)) T(grid);
    control->Initialize();
    control->SetId(id);
    control->YGUIControl::SetPosition(x, y);
    control->YGUIControl::SetSize(w, h);
    grid.AddFrame(control);
    return control;
}

// Builds a pen message with no key (-1). The coordinates are narrowed to 16 bits, so tests must
// stay within that range. The reserved word is left at its default, since a message with it set is
// ignored by controls.
YGUIMessage Pen(int type, int x, int y)
{
    YGUIMessage m;
    m.type = static_cast<uint32_t>(type);
    m.key = -1;
    m.x = static_cast<int16_t>(x);
    m.y = static_cast<int16_t>(y);
    return m;
}

YGUIMessage Key(int key)
{
    YGUIMessage m;
    m.type = eYGUIMsg_Key;
    m.key = key;
    return m;
}

} // namespace

class UiControlTest : public PoolTest {
protected:
    void TearDown() override
    {
        // The controls live in pool memory, so the grid gives them up before the base fixture
        // finishes. The grid member itself is destroyed only after TearDown.
        grid.Destroy();
        PoolTest::TearDown();
    }
    // Declared before the grid because the grid is given its address: members are built in this
    // order and destroyed in reverse, so the observer outlives the grid.
    RecordingObserver observer;
    YGUIGrid grid{&observer};
};

TEST_F(UiControlTest, HalfScaleKeepsTheQuarterPointInPlace)
{
    YGUIImage* image = Add<YGUIImage>(grid, 0, 0, 100, 40);
    AnimeKey half;
    // 2048 is half of 4096, so the key frame halves both sides. The scaling keeps the point a
    // quarter of the way in where it was: x 25 is also 13 + 12 in the drawn rectangle.
    half.scaleX = half.scaleY = 2048;
    image->SetAnimation(MakeAnimation({"shrink"}, 0.0f, half));
    EXPECT_EQ(image->PlayAnime("shrink"), 1);
    // This update applies the key frame and ends the animation, so the rectangle changes and a
    // redraw is asked for. The next one finds the same rectangle and clears the request.
    image->Update(0.01f);
    EXPECT_EQ(image->GetRenderWidth(), 50);
    EXPECT_EQ(image->GetRenderHeight(), 20);
    EXPECT_EQ(image->GetRenderLeft(), 13);   // 0 + 25 - 12
    EXPECT_EQ(image->GetRenderTop(), 5);     // 0 + 10 - 5
    EXPECT_TRUE(image->IsRefresh());
    image->Update(0.01f);
    EXPECT_FALSE(image->IsRefresh());        // nothing moved
    // Once the animation has ended there is no current name, though its last frame still shapes
    // the drawn rectangle.
    EXPECT_EQ(image->GetCurrentAnimeName(), "");
}

TEST_F(UiControlTest, PageScaleMovesControlsAboutThePivot)
{
    grid.SetSize(320, 240);
    YGUIImage* image = Add<YGUIImage>(grid, 100, 100, 40, 20);
    // The pivot is the middle of the page, (160, 120). At half scale x becomes 160 + (100 - 160) /
    // 2 = 130 and y becomes 120 + (100 - 120) / 2 = 110. The control's rectangle follows without
    // an Update of its own.
    grid.SetScale(2048, 2048);
    EXPECT_EQ(image->GetRenderLeft(), 130);
    EXPECT_EQ(image->GetRenderTop(), 110);
    EXPECT_EQ(image->GetRenderWidth(), 20);
    EXPECT_EQ(image->GetRenderHeight(), 10);
    Math3D::vec2 p = grid.GetAfterScalePoint(Math3D::vec2(100, 100));
    EXPECT_EQ(p.x, 130.0f);
    EXPECT_EQ(p.y, 110.0f);
    // A page of size 0 x 0 pivots about its own position.
    grid.Set(10, 10, 2048, 2048, 2048, 2048);
    // With the pivot at (10, 10) the point (30, 50) becomes 10 + 20 / 2 = 20 and 10 + 40 / 2 = 30.
    grid.SetSize(0, 0);
    p = grid.GetAfterScalePoint(Math3D::vec2(30, 50));
    EXPECT_EQ(p.x, 20.0f);
    EXPECT_EQ(p.y, 30.0f);
}

TEST_F(UiControlTest, PenMessagesHitTheDrawnRectangleEdgesIncluded)
{
    // The rectangle runs from (10, 20) to (40, 60) with both ends included, so a 30 wide button
    // answers at 31 x positions: x 40 hits, x 41 misses.
    YGUIImageButton* button = Add<YGUIImageButton>(grid, 10, 20, 30, 40);
    struct Case {
        int x, y;
        int taken;
    } downs[] = {{10, 20, 1}, {40, 60, 1}, {41, 60, 0}, {40, 61, 0}, {9, 20, 0}, {25, 40, 1}};
    for (const Case& c : downs) {
        // A hit leaves the button pressed and focused, so both are cleared first; otherwise a miss
        // would still find it pressed from the case before.
        button->MarkPressed(0);
        grid.RequestFocus(nullptr);
        EXPECT_EQ(button->DealMessage(Pen(eYGUIMsg_PenDown, c.x, c.y)), c.taken)
            << c.x << "," << c.y;
        EXPECT_EQ(button->IsPressed(), c.taken);
        EXPECT_EQ(button->ContainPoint(c.x, c.y), c.taken == 1);
    }
    // The last case is a hit, and a pen down that is taken also moves the focus to the button.
    EXPECT_EQ(grid.GetFocusedControl(), button);

    // A message whose reserved word is set concerns no control.
    YGUIMessage reserved = Pen(eYGUIMsg_PenDown, 20, 30);
    reserved.reserved = 1;
    EXPECT_EQ(button->DealMessage(reserved), 0);
    // An invisible button neither takes the pen nor contains the point, although its rectangle is
    // unchanged.
    button->SetVisible(0);
    EXPECT_EQ(button->DealMessage(Pen(eYGUIMsg_PenDown, 20, 30)), 0);
    EXPECT_FALSE(button->ContainPoint(20, 30));
}

TEST_F(UiControlTest, PenDownOnANonFocusableImageGoesToTheNextControl)
{
    YGUIImage* image = Add<YGUIImage>(grid, 0, 0, 100, 100);
    YGUIImageButton* button = Add<YGUIImageButton>(grid, 0, 0, 100, 100);
    // The image was added first and covers the same area, but refuses the pen with 0. The grid
    // therefore offers the message to the next control and records the button as the one that
    // handled it.
    EXPECT_EQ(image->DealMessage(Pen(eYGUIMsg_PenDown, 50, 50)), 0);
    EXPECT_EQ(grid.DealMessage(Pen(eYGUIMsg_PenDown, 50, 50)), 1);
    EXPECT_EQ(grid.GetHandledControl(), button);
    EXPECT_TRUE(button->IsFocused());
    EXPECT_TRUE(button->IsPressed());
}

TEST_F(UiControlTest, PenUpAndHeldFollowTheDrawnRectangleOfAMovedControl)
{
    // The animation moves the button 100 pixels to the right of its page rectangle.
    YGUIImageButton* button = Add<YGUIImageButton>(grid, 0, 0, 50, 50);
    AnimeKey moved;
    moved.x = 100;
    button->SetAnimation(MakeAnimation({"slide"}, 0.0f, moved));
    button->PlayAnime("slide");
    // The key frame's offset takes effect only with an update; until then the drawn rectangle is
    // still the page one. Afterwards it spans x 100 to 150.
    button->Update(0.01f);
    ASSERT_EQ(button->GetRenderLeft(), 100);

    EXPECT_EQ(button->DealMessage(Pen(eYGUIMsg_PenDown, 120, 10)), 1);
    // Held inside the drawn rectangle (outside the page one) keeps the press.
    EXPECT_EQ(button->DealMessage(Pen(eYGUIMsg_PenHeld, 130, 20)), 0);
    EXPECT_TRUE(button->IsPressed());
    // Up on the page rectangle no longer concerns the moved button.
    EXPECT_EQ(button->DealMessage(Pen(eYGUIMsg_PenUp, 10, 10)), 0);
    EXPECT_TRUE(button->IsPressed());
    // Up inside the drawn rectangle ends the press and also gives up the focus.
    EXPECT_EQ(button->DealMessage(Pen(eYGUIMsg_PenUp, 140, 40)), 1);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->IsFocused());

    // Held outside the drawn rectangle releases a pressed, focused button.
    button->DealMessage(Pen(eYGUIMsg_PenDown, 120, 10));
    EXPECT_EQ(button->DealMessage(Pen(eYGUIMsg_PenHeld, 10, 10)), 0);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->IsFocused());
}

TEST_F(UiControlTest, AFullyTransparentAnimationFrameIgnoresEveryMessage)
{
    YGUIImageButton* button = Add<YGUIImageButton>(grid, 0, 0, 50, 50, 1);
    // The right neighbour is set so that the Right key would otherwise be taken; without it a
    // result of 0 would prove nothing.
    button->SetNavigation(NavigateIdDesc{-1, -1, -1, 2});
    AnimeKey hidden;
    hidden.opacity = 0;
    button->SetAnimation(MakeAnimation({"hide"}, 0.0f, hidden));
    button->PlayAnime("hide");
    button->Update(0.01f);
    // Keys concern only the focused control, so the button gets the focus first. The zeros then
    // come from the opacity of 0 alone.
    grid.RequestFocus(button);
    for (const YGUIMessage& m : {Pen(eYGUIMsg_PenDown, 10, 10), Pen(eYGUIMsg_PenUp, 10, 10),
                                 Key(eYGUIKey_OK), Key(eYGUIKey_Right)})
        EXPECT_EQ(button->DealMessage(m), 0) << m.type;
    EXPECT_FALSE(button->ContainPoint(10, 10));
}

TEST_F(UiControlTest, KeysMoveTheFocusToTheNeighbourId)
{
    YGUIImageButton* a = Add<YGUIImageButton>(grid, 0, 0, 10, 10, 1);
    YGUIImageButton* b = Add<YGUIImageButton>(grid, 20, 0, 10, 10, 7);
    // The fields used here are up (first), left (third) and right (fourth); -1 means no neighbour.
    // So a leads right to id 7, and b leads up to id 3 and left to id 1.
    a->SetNavigation(NavigateIdDesc{-1, -1, -1, 7});
    b->SetNavigation(NavigateIdDesc{3, -1, 1, -1});
    grid.RequestFocus(a);

    EXPECT_EQ(b->DealMessage(Key(eYGUIKey_Left)), 0);   // b does not have the focus
    // A direction without a neighbour leaves the key untaken, unlike a neighbour id that no
    // control has, which takes the key.
    EXPECT_EQ(a->DealMessage(Key(eYGUIKey_Left)), 0);   // no left neighbour
    EXPECT_EQ(a->DealMessage(Key(eYGUIKey_Right)), 1);
    EXPECT_EQ(grid.GetFocusedControl(), b);
    EXPECT_TRUE(b->IsFocused());
    EXPECT_FALSE(a->IsFocused());
    // The handled control is the one that took the message, not the one that received the focus
    // through it.
    EXPECT_EQ(grid.GetHandledControl(), a);
    // Up names id 3, which no control has: the key is taken, the focus stays.
    EXPECT_EQ(b->DealMessage(Key(eYGUIKey_Up)), 1);
    EXPECT_EQ(grid.GetFocusedControl(), b);
    // OK is taken by the focused control only, and a lost the focus to b above. Help is not taken
    // even with the focus.
    EXPECT_EQ(b->DealMessage(Key(eYGUIKey_OK)), 1);
    EXPECT_EQ(a->DealMessage(Key(eYGUIKey_OK)), 0);
    EXPECT_EQ(b->DealMessage(Key(eYGUIKey_Help)), 0);
}

TEST_F(UiControlTest, EnablingAndDisablingButtons)
{
    YGUIImageButton* button = Add<YGUIImageButton>(grid, 0, 0, 10, 10);
    EXPECT_TRUE(button->IsFocusable());
    button->MarkPressed(1);
    // Disabling also drops a press in progress and makes the button unfocusable, so no later call
    // can press or focus it until Enable.
    button->Disable();
    EXPECT_TRUE(button->IsDisabled());
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->IsFocusable());
    button->MarkPressed(1);        // refused while disabled
    EXPECT_FALSE(button->IsPressed());
    button->MarkFocus(1);          // refused while not focusable
    EXPECT_FALSE(button->IsFocused());
    button->Enable();
    EXPECT_FALSE(button->IsDisabled());
    EXPECT_TRUE(button->IsFocusable());
    EXPECT_TRUE(button->IsRefresh());
}

TEST_F(UiControlTest, ButtonLooksFallBackToThePressedPicture)
{
    TempDir dir;
    const std::string d = dir.path() + "/";
    // Each picture is a single pixel whose red value is its number, so the red of the drawn pixel
    // tells which picture was chosen.
    WriteTga32(d + "n.tga", 1, 1, {1, 0, 0, 255});
    WriteTga32(d + "p.tga", 1, 1, {2, 0, 0, 255});
    WriteTga32(d + "f.tga", 1, 1, {3, 0, 0, 255});
    WriteTga32(d + "d.tga", 1, 1, {4, 0, 0, 255});

    // Disabled comes before pressed, and pressed before focused. A missing focus or disable
    // picture is replaced by the pressed one (2), not the normal one (1).
    struct Case {
        bool focusPicture, disablePicture;
        bool disabled, pressed, focused;
        int red;
    } cases[] = {
        {true, true, false, false, false, 1},  {true, true, false, true, false, 2},
        {true, true, false, false, true, 3},   {false, true, false, false, true, 2},
        {true, true, true, false, false, 4},   {true, false, true, false, false, 2},
        {true, true, false, true, true, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        YGUIImageButton* button = Add<YGUIImageButton>(grid, 0, 0, 4, 4);
        button->SetNormalImage("n", d);
        button->SetPressedImage("p", d);
        if (c.focusPicture)
            button->SetFocusImage("f", d);
        if (c.disablePicture)
            button->SetDisableImage("d", d);
        button->MarkFocus(c.focused);
        button->MarkPressed(c.pressed);
        if (c.disabled)
            button->Disable();
        button->Update(0.0f);
        // A new layer for each case keeps the blit count at one. Earlier buttons remain in the
        // grid, but only this one is rendered.
        RecordingLayer layer;
        button->Render(layer, eOS_Landscape);
        ASSERT_EQ(layer.blits.size(), 1u) << n;
        EXPECT_EQ(layer.blits[0].pixels[0], c.red) << n;
        // The 1 x 1 picture is stretched to the control's 4 x 4, so the far corner has its colour
        // too.
        EXPECT_EQ(layer.blits[0].width, 4);
        EXPECT_EQ(layer.Pixel(3, 3)[0], c.red) << n;
        ++n;
    }

    // A look without a picture draws nothing; an invisible button draws nothing.
    YGUIImageButton* bare = Add<YGUIImageButton>(grid, 0, 0, 4, 4);
    bare->SetNormalImage("n", d);
    bare->Update(0.0f);
    bare->MarkPressed(1);
    RecordingLayer layer;
    bare->Render(layer, eOS_Landscape);
    bare->MarkPressed(0);
    bare->SetVisible(0);
    bare->Render(layer, eOS_Landscape);
    EXPECT_TRUE(layer.blits.empty());
}

TEST_F(UiControlTest, SetImageByPathWorksOnACopyOfThePath)
{
    TempDir dir;
    // The file on disk is a .tga while the path below says .jpg: the extension of the path does
    // not decide which file is loaded.
    WriteTga32(dir.file("Photos/pic.tga"), 2, 2, Solid(2, 2, 9, 8, 7));
    WorkingDir cd(dir.path());
    YGUIImage* image = Add<YGUIImage>(grid, 0, 0, 2, 2);
    image->Update(0.0f);
    // A writable array, so that any cutting at the separator or the dot done in place would show
    // in the comparison below.
    char path[] = "Photos/pic.jpg";
    EXPECT_EQ(image->SetImageByPath(path), 1);
    EXPECT_STREQ(path, "Photos/pic.jpg");
    EXPECT_TRUE(image->GetImage().HasPixels());
    EXPECT_FALSE(image->IsImageEmpty());
    EXPECT_EQ(image->SetImageByPath(nullptr), 0);

    // Backslashes separate folders as well; the last separator of either kind counts.
    char windows[] = "Photos\\pic.x.jpg";
    image->SetImageByPath(windows);
    // Looked for "pic" (the name up to its first '.') in the folder "Photos\", absent here.
    EXPECT_FALSE(image->GetImage().HasPixels());
    image->SetImageEmpty();
    EXPECT_TRUE(image->IsImageEmpty());
}

class UiImageDrawTest : public UiControlTest {
protected:
    // A w x h image whose row r has red r and whose column c has green c.
    YGUIImage* Gradient(int w, int h)
    {
        // Three bytes per pixel, row after row. The vector ends with this function, so the image
        // is given a pool copy of it.
        std::vector<uint8_t> rgb;
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c)
                rgb.insert(rgb.end(), {uint8_t(r), uint8_t(c), 0});
        }
        YGUIImage* image = Add<YGUIImage>(grid, 10, 10, w, h);
        image->Update(0.0f);
        image->SetImage(PoolCopy(rgb), w, h);
        return image;
    }
    // The same picture as RGBA (the type a file picture has).
    YGUIImage* GradientRgba(int w, int h)
    {
        std::vector<uint8_t> rgba;
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c)
                rgba.insert(rgba.end(), {uint8_t(r), uint8_t(c), 0, 255});
        }
        YGUIImage* image = Add<YGUIImage>(grid, 10, 10, w, h);
        image->Update(0.0f);
        // Goes to the inner image object because the pixel type has to be named here; the
        // control's own SetImage in Gradient leads to an "rgb" blit.
        image->GetImage().SetImage(PoolCopy(rgba), w, h, eYGUIImage_RGBA8888);
        return image;
    }
};

TEST_F(UiImageDrawTest, RgbAndRgbaPicturesAreDrawnAtTheRenderRectangle)
{
    YGUIImage* rgb = Gradient(4, 3);
    RecordingLayer layer;
    rgb->Render(layer, eOS_Landscape);
    ASSERT_EQ(layer.blits.size(), 1u);
    EXPECT_EQ(layer.blits[0].kind, "rgb");
    EXPECT_EQ(layer.blits[0].x, 10);
    // The image starts at (10, 10), so layer pixel (13, 12) is column 3 of row 2: green 3, red 2.
    EXPECT_EQ(layer.Pixel(13, 12), (std::vector<uint8_t>{2, 3, 0, 255}));

    YGUIImage* rgba = GradientRgba(4, 3);
    // The layer keeps adding blits, so the first one is removed to count only the RGBA drawing.
    layer.blits.clear();
    rgba->Render(layer, eOS_Portrait);
    ASSERT_EQ(layer.blits.size(), 1u);
    EXPECT_EQ(layer.blits[0].kind, "rgba");
    EXPECT_EQ(layer.blits[0].orientation, 1);
    EXPECT_FLOAT_EQ(layer.blits[0].alpha, 1.0f);
}

TEST_F(UiImageDrawTest, PartialDrawingHorizontalAndVertical)
{
    YGUIImage* image = GradientRgba(8, 6);
    RecordingLayer layer;
    // Partial drawing on, not vertical, ratio 2048 for one half: the left 4 of 8 columns are kept.
    // Columns at x 10 to 13 are drawn and x 14 stays empty.
    image->SetPartRenderParm(true, false, 2048);
    image->Render(layer, eOS_Landscape);
    ASSERT_EQ(layer.blits.size(), 1u);
    EXPECT_EQ(layer.blits[0].kind, "rgba-part");
    EXPECT_EQ(layer.blits[0].width, 4);
    EXPECT_EQ(layer.blits[0].height, 6);
    EXPECT_EQ(layer.Pixel(13, 10)[3], 255);
    EXPECT_EQ(layer.Pixel(14, 10)[3], 0);

    // Pixels and the list of blits are cleared separately; leaving either would mix the first
    // drawing into the second.
    layer.Clear();
    layer.blits.clear();
    image->SetPartRenderParm(true, true, 1024);   // the bottom quarter of 6 rows
    image->Render(layer, eOS_Landscape);
    ASSERT_EQ(layer.blits.size(), 1u);
    EXPECT_EQ(layer.blits[0].sourceY, 5);   // (6 x 3072 + 2048) >> 12 = 5
    EXPECT_EQ(layer.blits[0].height, 1);    // (6 x 1024 + 2048) >> 12 = 2, cut to 1
    // The source row is rounded but the position is truncated, so source row 5 lands at offset 4.
    // Changing one of the two roundings alone moves the picture by a row.
    EXPECT_EQ(layer.blits[0].y, 10 + 4);    // 6 x 0.75 = 4.5, truncated
}

TEST_F(UiImageDrawTest, VerticalPartsNeverReadOutsideThePicture)
{
    // Odd heights with the ratio on a half: the two rounded parts add up to one row more than
    // the picture. The blit reads the real buffer, so a row past it would be caught.
    for (int h : {1, 3, 5, 7}) {
        // 2048 is the half that rounds badly: for 3 rows both parts become (3 x 2048 + 2048) >> 12
        // = 2, four rows in all. 6000 and -5 lie outside the range 0 to 4096.
        for (int ratio : {2048, 4096, 0, 6000, -5}) {
            YGUIImage* image = GradientRgba(3, h);
            image->SetPartRenderParm(true, true, ratio);
            RecordingLayer layer;
            image->Render(layer, eOS_Landscape);
            // Only the bounds are checked, so a ratio that draws nothing passes as well.
            for (const RecordingLayer::Blit& b : layer.blits) {
                EXPECT_GE(b.sourceY, 0) << h << " " << ratio;
                EXPECT_LE(b.sourceY + b.height, h) << h << " " << ratio;
            }
        }
    }
    // Above the layer's top edge the part is cut there, not read further down the picture.
    YGUIImage* high = GradientRgba(3, 8);
    // Six of the eight rows lie above the layer. Source rows 6 and 7 remain, drawn from y 0, and
    // the red of the top pixel is the row number 6.
    high->SetPosition(0, -6);
    high->Update(0.0f);
    high->SetPartRenderParm(true, true, 4096);
    RecordingLayer layer;
    high->Render(layer, eOS_Landscape);
    ASSERT_EQ(layer.blits.size(), 1u);
    EXPECT_EQ(layer.blits[0].y, 0);
    EXPECT_EQ(layer.blits[0].sourceY, 6);
    EXPECT_EQ(layer.blits[0].height, 2);
    EXPECT_EQ(layer.Pixel(1, 0)[0], 6);
}

TEST_F(UiImageDrawTest, AnEmptyDrawnSizeDrawsNothing)
{
    YGUIImage* image = GradientRgba(4, 4);
    RecordingLayer layer;
    // The new size has to count at once: there is no Update between SetSize and Render.
    image->SetSize(0, 4);
    image->Render(layer, eOS_Landscape);
    image->SetSize(4, 0);
    image->Render(layer, eOS_Landscape);
    EXPECT_TRUE(layer.blits.empty());

    // A scale key frame of 0 as well.
    image->SetSize(4, 4);
    AnimeKey flat;
    flat.scaleY = 0;
    image->SetAnimation(MakeAnimation({"flat"}, 0.0f, flat));
    image->PlayAnime("flat");
    image->Update(0.01f);
    EXPECT_EQ(image->GetRenderHeight(), 0);
    image->Render(layer, eOS_Landscape);
    EXPECT_TRUE(layer.blits.empty());
}

TEST_F(UiImageDrawTest, OpacityAndScaleComeFromTheAnimation)
{
    YGUIImage* image = GradientRgba(4, 4);
    AnimeKey big;
    // 8192 is twice the size. The quarter point stays in place, so x is 10 + 4 / 4 - 8 / 4 = 9,
    // and opacity 1024 of 4096 becomes an alpha of 0.25.
    big.scaleX = big.scaleY = 8192;
    big.opacity = 1024;
    image->SetAnimation(MakeAnimation({"grow"}, 0.0f, big));
    image->PlayAnime("grow");
    image->Update(0.01f);
    RecordingLayer layer;
    image->Render(layer, eOS_Landscape);
    ASSERT_EQ(layer.blits.size(), 1u);
    EXPECT_EQ(layer.blits[0].width, 8);
    EXPECT_EQ(layer.blits[0].x, 10 + 1 - 2);
    EXPECT_FLOAT_EQ(layer.blits[0].alpha, 0.25f);
    // Byte 1 of a pixel is green, which holds the source column. Column 3 of 8 maps to 3 x 4 / 8 =
    // 1.5, and the sample comes from column 2, not 1.
    EXPECT_EQ(layer.blits[0].pixels[(1 * 8 + 3) * 4 + 1], 2);   // column 3 samples column 2
}

TEST_F(UiControlTest, LabelsDrawTheirTextBesideTheirPagePosition)
{
    grid.SetPosition(5, 6);
    YGUILabel* label = Add<YGUILabel>(grid, 20, 30, 100, 20);
    label->SetText("0:42");
    RecordingLayer layer;
    grid.Render(layer, eOS_Landscape);   // grids never draw labels
    EXPECT_TRUE(layer.blits.empty());
    label->Render(layer, 3);
    ASSERT_EQ(layer.blits.size(), 1u);
    // The page at (5, 6) and the label at (20, 30) add up to (25, 36); the text starts 10 to the
    // right of that and 15 below.
    EXPECT_EQ(layer.blits[0].x, 35);
    EXPECT_EQ(layer.blits[0].y, 51);
    EXPECT_EQ(layer.blits[0].text, "0:42");
    EXPECT_EQ(layer.blits[0].orientation, 3);   // the last argument is passed on

    AnimeKey moved;
    moved.x = 4;
    moved.y = -2;
    label->SetAnimation(MakeAnimation({"nudge"}, 0.0f, moved));
    label->PlayAnime("nudge");
    label->Update(0.01f);
    label->Render(layer, 0);
    // The first text is still in the list, so the last blit is the one to check. The key frame's
    // offset is simply added: 35 + 4 and 51 - 2.
    EXPECT_EQ(layer.blits.back().x, 39);
    EXPECT_EQ(layer.blits.back().y, 49);
    // The point lies inside the label's rectangle, so the 0 shows that labels do not take the pen.
    EXPECT_EQ(label->DealMessage(Pen(eYGUIMsg_PenDown, 30, 40)), 0);
}
