// A text on the page. Grids do not draw labels: a scene draws one itself with the label's own
// Render(layer, int).
#pragma once
#include "YGUI/YGUIControl.h"

class YGUILabel : public YGUIControl {
public:
    explicit YGUILabel(YGUIGrid& grid);
    ~YGUILabel() override;

    void Initialize() override;
    // Labels never take input.
    int DealMessage(const YGUIMessage& message) override;
    int GetControlType() const override { return 2; }
    using YGUIControl::Render;
    // Draws the text 10 pixels right of and 15 below the label's page position (plus the
    // animation's offsets); the last argument goes to the layer's DrawString.
    virtual void Render(CanvasLayer& layer, int n);

    const std::string& GetText() const { return mText; }
    void SetText(const std::string& text) { mText = text; }

private:
    std::string mText;
};
