#include "txObj_CameraGradualMotion.h"

#include "txWorld.h"

namespace {

// One rounding to float per step, however the compiler would hold the intermediates.
void easeToward(float& value, float target)
{
    value = static_cast<float>(double(value) + (double(target) - double(value)) / 3.0);
}

void easeToward(txVector& value, const txVector& target)
{
    easeToward(value.x, target.x);
    easeToward(value.y, target.y);
    easeToward(value.z, target.z);
}

} // namespace

void txObj_CameraGradualMotion::Frame()
{
    txCamera& view = world->viewCamera;
    const txCamera& target = world->targetCamera;

    // Each component on its own and unnormalised: a turning view is briefly shorter than unit.
    easeToward(view.direction, target.direction);
    easeToward(view.position, target.position);
    easeToward(view.up, target.up);

    view.ApplyViewTransform();
}
