/*
 * Reads the pointer position relative to the GLX drawable that is current, calling XSync first so
 * the X server has handled every request already sent.
 */
#include "XPointer.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

PointerPosition pointerInCurrentWindow()
{
    Display* display = glXGetCurrentDisplay();
    XSync(display, False);
    Window root;
    Window child;
    int rootX = 0;
    int rootY = 0;
    PointerPosition position {};
    unsigned int buttons = 0;
    XQueryPointer(display, glXGetCurrentDrawable(), &root, &child, &rootX, &rootY, &position.x, &position.y, &buttons);
    return position;
}
