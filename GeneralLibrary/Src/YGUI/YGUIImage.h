// A picture on the page, drawn scaled to the control's render rectangle; optionally only a
// part of it is drawn (a bar filled to a ratio, from the left or from the bottom).
#pragma once
#include "YGUI/YGUIControl.h"
#include "YGUI/YGUITypes.h"

class YGUIImage : public YGUIControl {
public:
    explicit YGUIImage(YGUIGrid& grid);
    ~YGUIImage() override;

    void Initialize() override;
    // Releases the picture, then the frame's resources.
    void Destroy() override;
    void Render(CanvasLayer& layer, EOrientationStatus orientation) override;
    // Images never take input.
    int DealMessage(const YGUIMessage& message) override;
    int GetControlType() const override { return 0; }

    // Loads the named picture from "res/UI/UITexture/".
    void SetImage(const std::string& name);
    // Adopts a pool buffer of w x h RGB888 pixels.
    void SetImage(unsigned char* pixels, int width, int height);
    // Loads a picture by path: the name is cut at its last '.', the folder is the part up to
    // the last '/' or '\\' ("res/UI/UITexture/" without one). 0 for a null path.
    int SetImageByPath(const char* path);
    void SetSize(int width, int height);
    void SetType(EYGUIIAMGETYPE type) { mImage.SetType(type); }
    void SetScaleType(ESCALETYPE type) { mScaleType = type; }
    // Releases the picture: nothing is drawn until the next one.
    void SetImageEmpty();
    int IsImageEmpty() const { return mRenderBuffer == nullptr; }
    // Draws only the part of the picture given by ratio (20.12): the left part, or with
    // vertical the bottom part.
    void SetPartRenderParm(bool on, bool vertical, const int& ratio);

    int GetRole() const { return mRole; }
    void SetRole(int role) { mRole = role; }
    const YGUIRawImage& GetImage() const { return mImage; }
    YGUIRawImage& GetImage() { return mImage; }

private:
    void RebuildRenderBuffer();

    YGUIRawImage mImage;
    unsigned char* mRenderBuffer;   // owned by the image
    ESCALETYPE mScaleType;
    bool mPartRender;
    bool mPartVertical;
    int mRatio;
    int mRole;
};
