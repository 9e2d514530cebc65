// Arithmetic of the playfield drawing shared by its files and tested on its own.
#pragma once

#include <cstdint>

// Offset of the selected pieces at clock `clockMs`: a small diagonal wobble.
void SelectionWobble(int32_t clockMs, float* dx, float* dy);
// Alpha 0..255 of a melting piece's ice after `meltTimer` ms of its 1000 ms melt.
int MeltAlpha(int32_t meltTimer);
// Cel of the glint image at band coordinate d: 3, 2, 1 across (-1, 2), -1 (nothing) elsewhere.
int GlintCel(float d);
