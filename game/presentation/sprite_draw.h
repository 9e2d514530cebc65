// Drawing of the sprite pool and the flying-text pool.
#pragma once

namespace Frost {
class Graphics;
}

// Draws every active sprite (frames, alpha, scale, additive mode).
void DrawSprites(Frost::Graphics* g);
// Draws every active flying text with its trail.
void DrawFlyingTexts(Frost::Graphics* g);
