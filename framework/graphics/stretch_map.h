// The mapping of a stretched blit: the destination rectangle cut to the clip, and the part of the
// source rectangle that lands in it.
#pragma once

#include "framework/graphics/rect.h"

// A source rectangle in fractional pixels.
struct SourceRectF {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// The destination cut to the clip (all zero when empty) and the source part that fills it; true
// when there is something to draw.
bool StretchMapRects(const Rect& sourceRect, const Rect& clip, const Rect& destRect,
                     Rect* clippedDest, SourceRectF* source);
// The same for a mirrored stretch: what is cut off on the destination's right is cut off on the
// source's left.
bool StretchMapRectsMirrored(const Rect& sourceRect, const Rect& clip, const Rect& destRect,
                             Rect* clippedDest, SourceRectF* source);
