// The X pointer as the test's window sees it (Xlib stays out of the tests' headers).
#pragma once

struct PointerPosition {
    int x;
    int y;
};

// Waits for the X server to process every request sent so far, then asks where the pointer is.
PointerPosition pointerInCurrentWindow();
