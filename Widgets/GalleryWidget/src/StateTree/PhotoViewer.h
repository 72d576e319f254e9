// The photo viewer (scenes of the gallery state): opened by the grid with the tapped item.
#pragma once
#include "StateTree/PlainViewer.h"

class PhotoViewer : public PlainViewer {
public:
    PhotoViewer(GameState* owner, const std::string& horizontalPage, const std::string& verticalPage)
        : PlainViewer(owner, horizontalPage, verticalPage, "PhotoViewer")
    {
    }

    // The item of the content list to show.
    void SetCurPhoto(int index) { SetCurIndex(index); }
};
