// Per-object scale values that every scene object carries.
#pragma once

class ObjMatrix {
public:
    virtual void Grow();
    virtual void Shrink();

    // The first three are the scale along x, y and z.
    float values[9] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };

private:
    void SetScale(double scale);
};
