// The engine: owns the world and the log, keeps the ordered list of scene objects, sets up
// the fixed OpenGL state and runs two sweeps over the list for every drawn frame.
#pragma once

class txErrorFile;
class txObject;
struct txWorld;

class txEngine {
public:
    // Creates the list sentinel, the log (truncating it) and the world, and logs that.
    txEngine();

    // Appends object at the newest end and gives it the world. Returns object.
    virtual txObject* AddObject(txObject* object);
    // One-time OpenGL set-up, extension loader, then every object's Init, oldest first.
    virtual void Init();
    // Forward sweep (Frame), then backward sweep (PostFrame), by object state.
    virtual void Frame();
    virtual void Reshape(int width, int height);

    // Logs every pending OpenGL error, then releases the log, the world and the sentinel.
    // Declared after the operations so their virtual slots come first.
    virtual ~txEngine();

    txEngine(const txEngine&) = delete;
    txEngine& operator=(const txEngine&) = delete;

    txObject* first;
    txObject* last;
    txObject* current;
    txWorld* world;
    txErrorFile* log;

private:
    void Log(int step, const char* head, const char* text);
};
