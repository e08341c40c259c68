#include "txObj_CameraGradualMotion.h"

#include "VectorMath.h"
#include "txWorld.h"

namespace {

// A third of the way, divided by the double 3.0 rather than multiplied by a rounded third.
void easeToward(txVector& value, const txVector& target)
{
    value = Componentwise(value, target, [](double v, double t) { return v + (t - v) / 3.0; });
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
