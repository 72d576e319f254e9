// The video viewer (scenes of the gallery state): opened by the grid with the tapped item.
#pragma once
#include "StateTree/PlainViewer.h"

class VideoViewer : public PlainViewer {
public:
    VideoViewer(GameState* owner, const std::string& horizontalPage, const std::string& verticalPage)
        : PlainViewer(owner, horizontalPage, verticalPage, "VideoViewer")
    {
    }

    // The item of the content list to show.
    void SetCurVideo(int index) { SetCurIndex(index); }
};
