// What the window hands GLUT: each callback reaches the running window through
// currentWindow. Kept out of the installed headers, since only GLUT (and the tests) call them.
#pragma once

void OnReshape(int width, int height);
void OnDisplay();
void OnKeyboard(unsigned char key, int x, int y);
void OnSpecialKey(int key, int x, int y);
void OnMouse(int button, int state, int x, int y);
void OnMotion(int x, int y);
