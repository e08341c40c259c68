#include "txObj_CollisionActor.h"

#include "VectorMath.h"
#include "txWorld.h"
#include "txcSimple.h"

void txObj_CollisionActor::Frame()
{
    txCamera& target = world->targetCamera;
    const txVector probe = Sum(target.direction, target.position);

    for (currentShape = world->collisionHead; currentShape != nullptr; currentShape = currentShape->next) {
        if (!currentShape->Test(probe)) {
            // Undoes every input the view has not caught up with yet, turns included.
            target = world->viewCamera;
            return;
        }
    }
}
