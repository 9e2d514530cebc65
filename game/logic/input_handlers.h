// Mouse and keyboard input of the game: each event goes to the focused dialog and the name field,
// then to the current menu page, and reaches the playfield only when neither takes it. Positions
// are in window coordinates; every handler returns 0.
#pragma once

int HandleLeftPress(int x, int y);
int HandleLeftRelease(int x, int y);
int HandleRightPress(int x, int y);
int HandleRightRelease(int x, int y);
int HandleMouseMotion(int x, int y);
int HandleKeyPress(int key);
int HandleKeyRelease(int key);
int HandleCharInput(int character);
