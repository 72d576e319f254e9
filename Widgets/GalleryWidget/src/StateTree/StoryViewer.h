// The story viewer (scenes of the gallery state): opened by the grid with the tapped item.
#pragma once
#include "StateTree/PlainViewer.h"

class StoryViewer : public PlainViewer {
public:
    StoryViewer(GameState* owner, const std::string& horizontalPage, const std::string& verticalPage)
        : PlainViewer(owner, horizontalPage, verticalPage, "StoryViewer")
    {
    }

    // The item of the content list to show.
    void SetCurStory(int index) { SetCurIndex(index); }
};
