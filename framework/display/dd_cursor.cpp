// The display's software cursor: a 64 by 64 patch saves the background under the drawn cursor,
// a second one composes the background and the cursor at its next place, so that the cursor
// thread moves the cursor on the primary between frames without trails or flicker.
#include "framework/display/dd_image.h"
#include "framework/display/dd_interface.h"
#include "framework/display/win_rect.h"
#include "framework/graphics/graphics.h"

namespace Frost {

DDInterface::CursorPlace DDInterface::PlaceCursor(int32_t x, int32_t y) const {
  CursorPlace place;
  place.area = Rect(x - cursorAreaWidth / 2, y - cursorAreaHeight / 2, cursorAreaWidth,
                    cursorAreaHeight);
  place.clipped = place.area.Intersection(Rect(0, 0, width_, height_));
  return place;
}

bool DDInterface::SaveUnder(dd::IDirectDrawSurface* surface, bool toScreen, int32_t x, int32_t y,
                            dd::IDirectDrawSurface* patch, Rect* saved) {
  const CursorPlace place = PlaceCursor(x, y);
  int32_t ox = 0;
  int32_t oy = 0;
  ClientOrigin(toScreen, &ox, &oy);
  Rect part(place.clipped.x - place.area.x, place.clipped.y - place.area.y, place.clipped.width,
            place.clipped.height);
  Rect on(place.clipped.x + ox, place.clipped.y + oy, place.clipped.width, place.clipped.height);
  dd::RECT from = ToWinRect(on);
  dd::RECT to = ToWinRect(part);
  if (dd::Failed(patch->Blt(&to, surface, &from, dd::DDBLT_WAIT, nullptr))) {
    // The surface ends before the patch (a window partly off the screen): save what is on it.
    const Rect screen(0, 0, primary_->Width(), primary_->Height());
    const Rect inside = on.Intersection(screen);
    part = Rect(part.x + inside.x - on.x, part.y + inside.y - on.y, inside.width, inside.height);
    on = inside;
    from = ToWinRect(on);
    to = ToWinRect(part);
    if (dd::Failed(patch->Blt(&to, surface, &from, dd::DDBLT_WAIT, nullptr))) {
      *saved = Rect();
      return false;
    }
  }
  *saved = part;
  return true;
}

void DDInterface::CopyPatch(dd::IDirectDrawSurface* patch, const Rect& part,
                            dd::IDirectDrawSurface* surface, bool toScreen, int32_t x, int32_t y) {
  if (part.IsEmpty()) return;
  const CursorPlace place = PlaceCursor(x, y);
  int32_t ox = 0;
  int32_t oy = 0;
  ClientOrigin(toScreen, &ox, &oy);
  dd::RECT from = ToWinRect(part);
  dd::RECT to = ToWinRect(
      Rect(place.area.x + ox + part.x, place.area.y + oy + part.y, part.width, part.height));
  surface->Blt(&to, patch, &from, dd::DDBLT_WAIT, nullptr);
}

void DDInterface::DrawCursorInto(DDImage* patch, int32_t x, int32_t y) {
  Graphics g(patch);
  g.DrawImage(cursorImage_, x, y);
}

bool DDInterface::SetCursorImage(Image* image) {
  CriticalSectionGuard guard(lock_);
  if (image == cursorImage_) return false;
  cursorImage_ = image;
  return true;
}

void DDInterface::DrawCursor(dd::IDirectDrawSurface* surface, bool toScreen) {
  if (cursorImage_ == nullptr || primary_ == nullptr || oldArea_ == nullptr || surface == nullptr) {
    cursorDrawn_ = false;
    return;
  }
  cursorDrawn_ = SaveUnder(surface, toScreen, drawnCursorX, drawnCursorY, oldArea_, &cursorSaved_);
  const int32_t insideX = (cursorAreaWidth - cursorImage_->GetWidth()) / 2;
  const int32_t insideY = (cursorAreaHeight - cursorImage_->GetHeight()) / 2;
  if (surface == drawSurface_ && !is3D && screenImage_ != nullptr &&
      screenImage_->PeekSurface() == drawSurface_) {
    Graphics g(screenImage_.get());
    g.DrawImage(cursorImage_, drawnCursorX - cursorAreaWidth / 2 + insideX,
                drawnCursorY - cursorAreaHeight / 2 + insideY);
    return;
  }
  if (!cursorDrawn_) return;
  dd::RECT part = ToWinRect(cursorSaved_);
  newArea_->Blt(&part, oldArea_, &part, dd::DDBLT_WAIT, nullptr);
  DrawCursorInto(newAreaImage_.get(), insideX, insideY);
  CopyPatch(newArea_, cursorSaved_, surface, toScreen, drawnCursorX, drawnCursorY);
}

void DDInterface::RestoreCursorArea(dd::IDirectDrawSurface* surface, bool toScreen) {
  if (!cursorDrawn_ || primary_ == nullptr || surface == nullptr) return;
  CopyPatch(oldArea_, cursorSaved_, surface, toScreen, drawnCursorX, drawnCursorY);
  cursorDrawn_ = false;
}

void DDInterface::MoveCursor(dd::IDirectDrawSurface* surface, bool toScreen, int32_t x, int32_t y) {
  if (cursorImage_ == nullptr || primary_ == nullptr || oldArea_ == nullptr || surface == nullptr) {
    cursorDrawn_ = false;
    return;
  }
  Rect newSaved;
  SaveUnder(surface, toScreen, x, y, newArea_, &newSaved);
  const int32_t insideX = (cursorAreaWidth - cursorImage_->GetWidth()) / 2;
  const int32_t insideY = (cursorAreaHeight - cursorImage_->GetHeight()) / 2;
  const int32_t dx = x - drawnCursorX;
  const int32_t dy = y - drawnCursorY;
  // Where the patches overlap, the new save caught the old cursor: take the true background from
  // the old patch, and draw the cursor at its new place into the old patch, so that restoring the
  // old patch already shows it there.
  const Rect overlap =
      Rect(dx, dy, cursorAreaWidth, cursorAreaHeight).Intersection(Rect(0, 0, cursorAreaWidth, cursorAreaHeight));
  if (!overlap.IsEmpty()) {
    dd::RECT from = ToWinRect(overlap);
    dd::RECT to = ToWinRect(Rect(overlap.x - dx, overlap.y - dy, overlap.width, overlap.height));
    newArea_->Blt(&to, oldArea_, &from, dd::DDBLT_WAIT, nullptr);
    DrawCursorInto(oldAreaImage_.get(), insideX + dx, insideY + dy);
  }
  CopyPatch(oldArea_, cursorSaved_, surface, toScreen, drawnCursorX, drawnCursorY);
  oldArea_->Blt(nullptr, newArea_, nullptr, dd::DDBLT_WAIT, nullptr);
  DrawCursorInto(newAreaImage_.get(), insideX, insideY);
  CopyPatch(newArea_, newSaved, surface, toScreen, x, y);
  cursorSaved_ = newSaved;
  cursorDrawn_ = !newSaved.IsEmpty();
  drawnCursorX = x;
  drawnCursorY = y;
}

void DDInterface::SetCursorPos(int32_t x, int32_t y) {
  cursorX.store(x);
  cursorY.store(y);
  // A present in progress draws the cursor at the new place itself.
  if (presenting_.load()) return;
  CriticalSectionGuard guard(lock_);
  if (cursorDrawn_) {
    MoveCursor(primary_, true, x, y);
  } else {
    drawnCursorX = x;
    drawnCursorY = y;
    DrawCursor(primary_, true);
  }
}

}  // namespace Frost
