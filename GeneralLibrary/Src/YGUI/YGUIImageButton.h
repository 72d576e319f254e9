// A button with four looks (normal, pressed, focused, disabled), drawn scaled to the
// control's render rectangle.
#pragma once
#include "YGUI/YGUIControl.h"
#include "YGUI/YGUITypes.h"

class YGUIImageButton : public YGUIControl {
public:
    explicit YGUIImageButton(YGUIGrid& grid);
    ~YGUIImageButton() override;

    void Initialize() override;
    // Releases the four pictures, then the frame's resources.
    void Destroy() override;
    void Update(float seconds) override;
    void Render(CanvasLayer& layer, EOrientationStatus orientation) override;
    int DealMessage(const YGUIMessage& message) override;
    int GetControlType() const override { return 1; }
    // Only a disabled button is enabled, only an enabled one disabled.
    void Disable() override;
    void Enable() override;

    void SetNormalImage(const std::string& name, const std::string& dir);
    void SetPressedImage(const std::string& name, const std::string& dir);
    void SetFocusImage(const std::string& name, const std::string& dir);
    void SetDisableImage(const std::string& name, const std::string& dir);
    void SetScaleType(ESCALETYPE type) { mScaleType = type; }

    // The picture of the current look: disabled, pressed, focused or normal; a missing
    // disable or focus picture falls back to the pressed one.
    const YGUIRawImage& GetCurrentLook() const;
    const YGUIRawImage& GetNormalImage() const { return mNormalImage; }
    const YGUIRawImage& GetPressedImage() const { return mPressedImage; }
    const YGUIRawImage& GetFocusImage() const { return mFocusImage; }
    const YGUIRawImage& GetDisableImage() const { return mDisableImage; }

private:
    YGUIRawImage mNormalImage;
    YGUIRawImage mPressedImage;
    YGUIRawImage mFocusImage;
    YGUIRawImage mDisableImage;
    unsigned char* mRenderBuffer;   // the look last drawn, owned by its image
    ESCALETYPE mScaleType;
};
