// Base class of every scene object: its lifecycle state, list links and world pointer.
#pragma once

#include "ObjMatrix.h"

struct txWorld;

// Lifecycle states read by the engine's two sweeps.
enum txObjectState : int {
    Active = 0,
    ActiveTwoPass = 1,
    PostPassDue = 2,
    Idle = 4,
    FinalPostPass = 5,
    ListHead = 6,
};

class txObject {
public:
    virtual ~txObject() = default;
    // Once, after the OpenGL state and the extension loader are ready.
    virtual void Init();
    // Per-frame work of the forward sweep.
    virtual void Frame();
    // Per-frame work of the backward sweep, for objects in states 2 and 5.
    virtual void PostFrame();
    // Never called by the engine.
    virtual void Spare();

    int state = Active;
    txObject* prev = nullptr;
    txObject* next = nullptr;
    txWorld* world = nullptr;
    ObjMatrix matrix;
};
