#include "txObj_CollisionActor.h"

#include "txWorld.h"
#include "txcSimple.h"

void txObj_CollisionActor::Frame()
{
    txCamera& target = world->targetCamera;
    const txVector probe {
        static_cast<float>(double(target.direction.x) + target.position.x),
        static_cast<float>(double(target.direction.y) + target.position.y),
        static_cast<float>(double(target.direction.z) + target.position.z),
    };

    for (currentShape = world->collisionHead; currentShape != nullptr; currentShape = currentShape->next) {
        if (!currentShape->Test(probe)) {
            // Undoes every input the view has not caught up with yet, turns included.
            target = world->viewCamera;
            return;
        }
    }
}
