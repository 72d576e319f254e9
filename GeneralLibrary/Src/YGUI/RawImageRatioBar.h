// A progress bar drawn for a control of a page: the left part of a progress picture, as wide
// as the current value is of the total, and optionally a slider knob centred on the end of
// that part. Not a control itself: its owner scene creates it and draws it after the page.
#pragma once
#include <string>

class CanvasLayer;
class YGUIControl;
class YGUIRawImage;

class RawImageRatioBar {
public:
    explicit RawImageRatioBar(YGUIControl* owner);
    // Drops the names only: owners call destroy first.
    ~RawImageRatioBar();

    // Picture names under "res/UI/UITextureOutOfPage/progress_bar/"; set before initialize.
    void setProgressBarPath(std::string name);
    // An empty name means no slider.
    void setSliderImagePath(std::string name);
    void initialize();
    void destroy();

    void setTotalVal(float total) { mTotal = total; }
    float getTotalVal() const { return mTotal; }
    // Stored within 0 .. total.
    void setCurVal(float value);
    float getCurVal() const { return mCurrent; }
    void begin() { mCurrent = 0.0f; }
    bool isFull() const { return mCurrent >= mTotal; }
    void setVisible(int visible) { mVisible = visible; }
    int getVisible() const { return mVisible; }
    void update(float) {}
    void render(CanvasLayer& layer, int orientation);
    // The last drawn slider position and the slider's height (a) and width (b); all 0 size
    // for a bar without a slider.
    void getSliderPos(int& x, int& y, int& a, int& b) const;

    const YGUIRawImage* getProgressBarImage() const { return mProgressBarImage; }
    const YGUIRawImage* getSliderImage() const { return mSliderImage; }
    // The width of the progress part that render draws now.
    int getDrawnWidth() const;

private:
    RawImageRatioBar(const RawImageRatioBar&) = delete;
    RawImageRatioBar& operator=(const RawImageRatioBar&) = delete;

    std::string mProgressBarName;
    std::string mSliderName;
    YGUIRawImage* mProgressBarImage;
    YGUIRawImage* mSliderImage;
    YGUIControl* mOwner;
    float mTotal;
    float mCurrent;
    int mVisible;
    int mSliderX;
    int mSliderY;
};
