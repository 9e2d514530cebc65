/*
 * Cuts a destination rectangle to the clip and moves the source edges by the same amounts at the
 * stretch's scale. Both public functions share MapRects and differ only in the side from which the
 * horizontal cut is measured.
 */
#include "framework/graphics/stretch_map.h"

namespace {

bool MapRects(const Rect& s, const Rect& clip, const Rect& r, bool mirrored, Rect* clippedDest,
              SourceRectF* source) {
  Rect d = r.Intersection(clip);
  *clippedDest = d;
  *source = SourceRectF{};
  // Also guards the divisions below: a positive overlap means r has positive extents.
  if (d.width <= 0 || d.height <= 0) {
    return false;
  }
  double scaleX = static_cast<double>(s.width) / r.width;
  double scaleY = static_cast<double>(s.height) / r.height;
  // Mirrored, the columns lost on the right count: 10 source columns on 20, clipped to the first
  // 15, give x = 2.5 and width 7.5.
  double cutLeft = mirrored ? static_cast<double>(r.x) + r.width - d.width - d.x : d.x - r.x;
  source->x = s.x + scaleX * cutLeft;
  source->y = s.y + scaleY * (d.y - r.y);
  source->width = s.width + scaleX * (d.width - r.width);
  source->height = s.height + scaleY * (d.height - r.height);
  return source->width > 0 && source->height > 0;
}

}  // namespace

bool StretchMapRects(const Rect& sourceRect, const Rect& clip, const Rect& destRect,
                     Rect* clippedDest, SourceRectF* source) {
  return MapRects(sourceRect, clip, destRect, false, clippedDest, source);
}

bool StretchMapRectsMirrored(const Rect& sourceRect, const Rect& clip, const Rect& destRect,
                             Rect* clippedDest, SourceRectF* source) {
  return MapRects(sourceRect, clip, destRect, true, clippedDest, source);
}
