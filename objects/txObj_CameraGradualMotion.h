// Eases the drawn camera a third of the way toward the steered one every frame and draws the
// rest of the frame from it.
#pragma once

#include "txObject.h"

class txObj_CameraGradualMotion : public txObject {
public:
    // Must run with the modelview matrix current, before the objects that draw.
    void Frame() override;
};
