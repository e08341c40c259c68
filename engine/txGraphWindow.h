// The GLUT window: creates the full-screen window, paces frames by the clock, turns keyboard
// and mouse input into moves of the world's target camera, and ends the program on Escape.
#pragma once

#include "SystemClock.h"

struct txCamera;
class txEngine;

class txGraphWindow {
public:
    virtual void SetEngine(txEngine* engine);
    // Makes this the window that the GLUT callbacks reach.
    virtual void MakeCurrent();
    // Creates the window, initialises the engine and enters the GLUT main loop (no return).
    virtual void Run();
    // Destroys the engine and the window and ends the process with status 0.
    virtual void Close();
    virtual void ResetTime(txSystemTime& time);
    // second x 1000 + milliseconds of time.
    virtual int TimeInMs(const txSystemTime& time);

    int x = 0;
    int y = 0;
    int width = 640;
    int height = 480;
    const char* title = nullptr;
    int windowId = 0;
    txCamera* camera = nullptr;
    txSystemTime now {};
    txSystemTime lastFrame {};
    int mouseX = 0;
    int mouseY = 0;
    txEngine* engine = nullptr;
};

// The running window; GLUT callbacks carry no context, so they reach it through this.
extern txGraphWindow* currentWindow;
