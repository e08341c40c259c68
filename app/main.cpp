// Glintvale: a small interactive 3D scene viewer. Arguments are ignored.
#include "txDemoScene.h"

int main()
{
    // Lives until the process ends: the collision chain points into its objects.
    txDemoScene* scene = new txDemoScene;
    scene->Start();
    return 0;
}
