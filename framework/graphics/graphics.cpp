/*
 * Turns drawing calls in local coordinates into DrawOps in destination coordinates, then either
 * performs them at once or appends them to a recording list. Each image or fill call checks its
 * input, applies translation and clip, and hands EmitOp a function that fills in the operation, so
 * both routes build it with the same code. Cel calls first resolve to a source rectangle and then
 * take the plain, stretched or float route. Play and PlayInside later feed recorded operations to
 * Perform, which makes the calls on the destination image. RecordInto has to come before the
 * drawing that is to be recorded.
 */
#include "framework/graphics/graphics.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Shared by all contexts: rotated draws store it in their operation, and Perform puts the stored
// value back here around the blit.
float ImageDrawScale = 1.0f;

namespace Frost {

namespace {

// Whether cel drawing takes ImageDrawScale: nothing in the game switches it on.
bool ImageDrawScaleEnabled = false;

// The destination of contexts made without one: 0 by 0, never written.
Image* SharedEmptyImage() {
  // Built on first use, so a context constructed during static initialisation elsewhere still
  // finds it.
  static Image empty;
  return &empty;
}

// Truncated toward zero like a plain conversion, but a value past the int32 range (a position near
// its ends rounds to 2^31 as a float) gives the nearest end instead of undefined behaviour.
int32_t ToInt32Saturated(float value) {
  // Written as a negated comparison so that NaN, which fails every ordering test, lands here too
  // and becomes 0.
  if (!(value > -2147483648.0f)) return value != value ? 0 : INT32_MIN;
  // INT32_MAX has no exact float, so the bound is 2^31 itself, the first value that does not fit.
  if (value >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(value);
}

// The source rectangle cut to the image; empty when nothing of it lies inside.
Rect WithinImage(const Image* image, const Rect& sourceRect) {
  return sourceRect.Intersection(Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

}  // namespace

// clip_ is computed from destination_, so destination_ must stay declared before it in the class:
// members are initialised in declaration order.
Graphics::Graphics(Image* destination)
    : destination_(destination != nullptr ? destination : SharedEmptyImage()),
      clip_(0, 0, destination_->GetWidth(), destination_->GetHeight()) {}

// Rebuilds the state that DrawString stored in a text operation: translation in x and y, the image
// colourising flag in fast. A null destination is not replaced here, so the caller must pass a
// real one.
Graphics::Graphics(Image* destination, const DrawOp& text)
    : destination_(destination),
      translateX_(text.x),
      translateY_(text.y),
      clip_(text.clip),
      color_(text.color),
      font_(text.font),
      drawMode_(text.drawMode),
      colorizeImages_(text.fast),
      colorCodes_(text.colorCodes) {}

// The sum is made in float and cut toward zero: with a translation of 0.5, both -1 and 0 give 0.
// Beyond 2^24 odd integers are already rounded.
int32_t Graphics::TranslatedX(int32_t x) const { return ToInt32Saturated(static_cast<float>(x) + translateX_); }

int32_t Graphics::TranslatedY(int32_t y) const { return ToInt32Saturated(static_cast<float>(y) + translateY_); }

// Adds to the current translation. The clip is kept in destination coordinates and does not move
// with it.
void Graphics::Translate(int32_t dx, int32_t dy) {
  translateX_ += static_cast<float>(dx);
  translateY_ += static_cast<float>(dy);
}

// Can only shrink the clip. With a translation of (10, 10) and a clip of (0, 0, 40, 40), asking
// for (0, 0, 50, 50) leaves (10, 10, 30, 30).
void Graphics::ClipToRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  clip_ = Rect(TranslatedX(x), TranslatedY(y), width, height).Intersection(clip_);
}

void Graphics::FillRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (color_.alpha == 0) {
    return;
  }
  // The fill uses the context's own colour, replacing the ImageColor() that StartOp puts in for
  // images.
  EmitOp(DrawOp::kFill, nullptr, [&](DrawOp& op) {
    op.rect = Rect(TranslatedX(x), TranslatedY(y), width, height).Intersection(clip_);
    op.color = color_;
  });
}

void Graphics::DrawString(const std::string& text, int32_t x, int32_t y) {
  if (font_ == nullptr) {
    return;
  }
  // x and y are passed on untranslated, because glyphs drawn through this context get the
  // translation in DrawImage; adding it here would apply it twice.
  if (recording_ == nullptr || font_->DrawsThroughContext()) {
    // Its glyphs come back through this context (and are recorded like any image).
    font_->DrawString(this, x, y, text, color_, clip_);
    // A font may write into the destination without passing through Perform, so the change is
    // noted here. While recording, nothing has been written yet.
    if (recording_ == nullptr) destination_->NoteChanged();
    return;
  }
  DrawOp op;
  StartOp(&op, DrawOp::kText, nullptr);
  op.font = font_;
  // The untranslated position; the translation travels separately in x and y, so that the context
  // rebuilt at playback adds it once.
  op.rect = Rect(x, y, 0, 0);
  op.color = color_;
  op.clip = clip_;
  op.x = translateX_;
  op.y = translateY_;
  op.fast = colorizeImages_;
  op.colorCodes = colorCodes_;
  recording_->AddText(op, text);
  recording_->MarkUnrepeatable();
}

// A null list returns the context to drawing at once. The target is registered before any
// operation is added, since DrawList::Appended compares each source with the targets set so far.
// An index outside the list's range is not registered.
void Graphics::RecordInto(DrawList* list, int target) {
  recording_ = list;
  target_ = static_cast<uint8_t>(target);
  if (list != nullptr) list->SetTarget(target, destination_);
}

// Sets what the operations share; fields that neither this nor the caller's function sets keep
// their DrawOp defaults.
void Graphics::StartOp(DrawOp* op, DrawOp::Kind kind, Image* image) const {
  op->kind = kind;
  op->target = target_;
  op->drawMode = drawMode_;
  op->image = image;
  op->color = ImageColor();
}

// The function runs before this returns, so it may capture the caller's locals by reference.
template <typename Fill>
void Graphics::EmitOp(DrawOp::Kind kind, Image* image, const Fill& fill) {
  if (recording_ != nullptr) {
    // Filled in where it is kept.
    DrawOp& op = recording_->Append();
    // op refers into the list's vector: nothing may be appended to that list until it is filled
    // in, or the reference could dangle.
    StartOp(&op, kind, image);
    fill(op);
    // Comes last because it reads the operation's kind, target and image, and takes the image's
    // serial and change count as they are now.
    recording_->Appended();
  } else {
    DrawOp op;
    StartOp(&op, kind, image);
    fill(op);
    Perform(destination_, op, nullptr);
  }
}

// The list is needed only for the characters of a text operation; other kinds accept null.
void Graphics::Perform(Image* destination, const DrawOp& op, const DrawList* list) {
  switch (op.kind) {
    case DrawOp::kFill:
      destination->FillRect(op.rect, op.color, op.drawMode);
      break;
    case DrawOp::kBlt:
      destination->Blt(op.image, op.rect.x, op.rect.y, op.source, op.color, op.drawMode);
      break;
    case DrawOp::kBltTiled:
      // Tile by tile, each as the blit it stands for.
      for (int32_t row = 0; row < op.down; ++row) {
        for (int32_t column = 0; column < op.across; ++column) {
          // Recurses one level only, since Tile returns a plain blit.
          Perform(destination, DrawList::Tile(op, column, row), list);
        }
      }
      // Returns instead of breaking because each tile's own Perform has already noted the change.
      return;
    case DrawOp::kBltAtFloat:
      destination->BltAtFloat(op.image, op.x, op.y, op.source, op.clip, op.color, op.drawMode);
      break;
    case DrawOp::kBltRotated: {
      // A recorded frame is played after its drawing code has set the scale back: the scale in
      // force is the one it was drawn with.
      const float scale = ImageDrawScale;
      ImageDrawScale = op.scale;
      destination->BltRotated(op.image, op.x, op.y, op.source, op.clip, op.color, op.drawMode, op.angle,
                              op.centerX, op.centerY);
      // Leaves the global as it was found, so playing a recorded frame does not alter the scale
      // that later drawing uses.
      ImageDrawScale = scale;
      break;
    }
    case DrawOp::kStretch:
      destination->StretchBlt(op.image, op.rect, op.source, op.clip, op.color, op.drawMode, op.fast);
      break;
    case DrawOp::kText: {
      if (list == nullptr || op.font == nullptr) break;
      Graphics g(destination, op);
      op.font->DrawString(&g, op.rect.x, op.rect.y, list->TextOf(op), op.color, op.clip);
      break;
    }
  }
  destination->NoteChanged();
}

// Redraws only part of the first target. The area should come from DrawList::Grown over this list:
// an operation that cannot be cut is drawn only if it lies wholly inside, and one crossing the
// edge is skipped.
void Graphics::PlayInside(const DrawList& list, const Rect& area) {
  Image* destination = list.Target(0);
  if (destination == nullptr) return;
  Rect bounds;
  for (const DrawOp& op : list.Ops()) {
    // Bounds is false for text, whose extent is unknown, so text is not played here.
    if (op.target != 0 || !DrawList::Bounds(op, &bounds)) continue;
    const Rect inside = bounds.Intersection(area);
    if (inside.IsEmpty()) continue;
    if (inside == bounds) {
      Perform(destination, op, &list);
    } else if (op.kind == DrawOp::kFill) {
      DrawOp cut = op;
      cut.rect = inside;
      Perform(destination, cut, &list);
    } else if (op.kind == DrawOp::kBlt) {
      PerformInside(destination, op, inside, list);
    } else if (op.kind == DrawOp::kBltTiled) {
      // Each tile as a blit of its own, cut to the area; the tiles left and above it are skipped.
      const int32_t firstColumn =
          op.rect.width > 0 ? std::max(0, (inside.x - op.rect.x - op.source.width) / op.rect.width) : 0;
      // Finds the last row that ends at or before the area, or 0. With rows 10 high, a step of 10
      // from y = 0 and an area starting at 35, (35 - 10) / 10 = 2: row 2 covers 20 to 30 and is
      // dropped below, row 3 is the first drawn. Subtracting the height keeps rows that overlap
      // because the step is smaller. A step of 0 starts at row 0.
      const int32_t firstRow =
          op.rect.height > 0 ? std::max(0, (inside.y - op.rect.y - op.source.height) / op.rect.height) : 0;
      for (int32_t row = firstRow; row < op.down; ++row) {
        for (int32_t column = firstColumn; column < op.across; ++column) {
          const DrawOp tile = DrawList::Tile(op, column, row);
          DrawList::Bounds(tile, &bounds);
          const Rect cut = bounds.Intersection(area);
          // Also drops the tiles right of and below the area, as the loops run to the full counts.
          if (!cut.IsEmpty()) PerformInside(destination, tile, cut, list);
        }
      }
    }
  }
}

// Moves the source corner by as much as the destination corner: a blit at x = 100 from source x =
// 5, cut to start at 103, reads from 8. The cut must lie within the blit's bounds, or the source
// would leave its rectangle.
void Graphics::PerformInside(Image* destination, const DrawOp& blt, const Rect& inside, const DrawList& list) {
  DrawOp cut = blt;
  cut.rect = Rect(inside.x, inside.y, 0, 0);
  cut.source = Rect(blt.source.x + inside.x - blt.rect.x, blt.source.y + inside.y - blt.rect.y, inside.width,
                    inside.height);
  Perform(destination, cut, &list);
}

// Keeps the recorded order, which matters where a later operation reads an image that an earlier
// one drew into. Operations whose target has no image are skipped.
void Graphics::Play(const DrawList& list) {
  for (const DrawOp& op : list.Ops()) {
    Image* destination = list.Target(op.target);
    if (destination != nullptr) Perform(destination, op, &list);
  }
}

void Graphics::DrawImage(Image* image, int32_t x, int32_t y) {
  if (image == nullptr) {
    return;
  }
  DrawImage(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

// A source not wholly inside the image is refused, not cut as in the stretched, float and rotated
// forms.
void Graphics::DrawImage(Image* image, int32_t x, int32_t y, const Rect& sourceRect) {
  // The far edges summed in 64 bits: a rectangle near the int32 end (a glyph of a refused
  // rescale) lies outside, never wraps inside.
  if (image == nullptr || sourceRect.x < 0 || sourceRect.y < 0 ||
      int64_t{sourceRect.x} + sourceRect.width > image->GetWidth() ||
      int64_t{sourceRect.y} + sourceRect.height > image->GetHeight()) {
    return;
  }
  int32_t dx = TranslatedX(x);
  int32_t dy = TranslatedY(y);
  Rect drawn = Rect(dx, dy, sourceRect.width, sourceRect.height).Intersection(clip_);
  // A blit wholly outside the clip leaves no operation and notes no change.
  if (drawn.width < 1 || drawn.height < 1) {
    return;
  }
  EmitOp(DrawOp::kBlt, image, [&](DrawOp& op) {
    op.rect = Rect(drawn.x, drawn.y, 0, 0);
    // What the clip removes on the left or top is skipped in the source too: at dx = -3 with a
    // clip from 0, a source at x = 8 and 10 wide becomes x = 11 and 7 wide.
    op.source = Rect(sourceRect.x + drawn.x - dx, sourceRect.y + drawn.y - dy, drawn.width, drawn.height);
  });
}

void Graphics::DrawImageTiled(Image* image, int32_t x, int32_t y, const Rect& sourceRect, int32_t across,
                              int32_t down, int32_t stepX, int32_t stepY) {
  if (image == nullptr || across < 1 || down < 1) return;
  // Past float's exact integers a translated position is rounded: the tiles are drawn one by one.
  constexpr int64_t kExact = int64_t{1} << 24;
  // The last tile's position, in 64 bits so that large counts or steps cannot wrap.
  const int64_t lastX = x + int64_t{across - 1} * stepX;
  const int64_t lastY = y + int64_t{down - 1} * stepY;
  // Fractional translations are refused because truncation could make the steps uneven: with 0.5,
  // tiles at -1 and 0 would both land on 0.
  const auto exact = [&](int64_t v, float translate) {
    return v > -kExact && v < kExact && std::fabs(translate) < static_cast<float>(kExact) &&
           std::floor(translate) == translate;
  };
  // Only recording gains from a single operation, since Perform blits tile by tile anyway. Steps
  // must not be negative, so that the first and last tiles hold the outer corners.
  const bool oneOp = recording_ != nullptr && stepX >= 0 && stepY >= 0 && sourceRect.x >= 0 && sourceRect.y >= 0 &&
                     int64_t{sourceRect.x} + sourceRect.width <= image->GetWidth() &&
                     int64_t{sourceRect.y} + sourceRect.height <= image->GetHeight() && sourceRect.width >= 1 &&
                     sourceRect.height >= 1 && exact(x, translateX_) && exact(lastX, translateX_) &&
                     exact(y, translateY_) && exact(lastY, translateY_);
  if (oneOp) {
    // One operation when every tile lies whole inside the clip: each is then the blit DrawImage
    // records for it.
    const int64_t left = TranslatedX(x);
    const int64_t top = TranslatedY(y);
    // The far edge of the last tile: four tiles 20 wide with a step of 20 from x = 10 give lastX =
    // 70 and right = 90, before translation.
    const int64_t right = lastX + static_cast<int64_t>(translateX_) + sourceRect.width;
    const int64_t bottom = lastY + static_cast<int64_t>(translateY_) + sourceRect.height;
    if (left >= clip_.x && top >= clip_.y && right <= int64_t{clip_.x} + clip_.width &&
        bottom <= int64_t{clip_.y} + clip_.height && right < kExact && bottom < kExact) {
      EmitOp(DrawOp::kBltTiled, image, [&](DrawOp& op) {
        op.rect = Rect(static_cast<int32_t>(left), static_cast<int32_t>(top), stepX, stepY);
        op.source = sourceRect;
        op.across = across;
        op.down = down;
      });
      return;
    }
  }
  // Otherwise DrawImage checks and clips each tile by itself, cutting those partly visible and
  // dropping the hidden ones.
  for (int32_t row = 0; row < down; ++row) {
    for (int32_t column = 0; column < across; ++column) {
      DrawImage(image, static_cast<int32_t>(x + int64_t{column} * stepX),
                static_cast<int32_t>(y + int64_t{row} * stepY), sourceRect);
    }
  }
}

void Graphics::DrawImageCelTiled(Image* image, int32_t x, int32_t y, int32_t cel, int32_t across, int32_t down,
                                 int32_t stepX, int32_t stepY) {
  const Cel c = CelOfIndex(image, cel);
  Rect source;
  if (!CelRect(image, c.column, c.row, &source)) return;
  if (ImageDrawScaleEnabled && std::fabs(ImageDrawScale - 1.0f) > 0.01f) {
    // A scaled cel is a stretched draw, which a tiled blit cannot express. The steps between tiles
    // are not scaled.
    for (int32_t row = 0; row < down; ++row) {
      for (int32_t column = 0; column < across; ++column) {
        DrawImageCel(image, static_cast<int32_t>(x + int64_t{column} * stepX),
                     static_cast<int32_t>(y + int64_t{row} * stepY), c.column, c.row);
      }
    }
    return;
  }
  DrawImageTiled(image, x, y, source, across, down, stepX, stepY);
}

void Graphics::DrawImageStretched(Image* image, const Rect& destRect, const Rect& sourceRect) {
  if (image == nullptr) {
    return;
  }
  Rect source = WithinImage(image, sourceRect);
  if (source.IsEmpty()) {
    return;
  }
  EmitOp(DrawOp::kStretch, image, [&](DrawOp& op) {
    // The destination is not cut here: shrinking it would change the stretch ratio, so the clip
    // goes along separately.
    op.rect = Rect(TranslatedX(destRect.x), TranslatedY(destRect.y), destRect.width, destRect.height);
    op.source = source;
    op.clip = clip_;
    op.fast = fastStretch_;
  });
}

void Graphics::DrawImageAtFloat(Image* image, float x, float y, const Rect& sourceRect) {
  if (image == nullptr) {
    return;
  }
  Rect source = WithinImage(image, sourceRect);
  if (source.IsEmpty()) {
    return;
  }
  EmitOp(DrawOp::kBltAtFloat, image, [&](DrawOp& op) {
    // The fraction is kept, unlike in DrawImage, so the image can be placed between pixels.
    op.x = x + translateX_;
    op.y = y + translateY_;
    op.source = source;
    op.clip = clip_;
  });
}

void Graphics::DrawImageRotated(Image* image, float x, float y, double angle,
                                const Rect* sourceRect) {
  if (image == nullptr) {
    return;
  }
  // The default centre is half the requested size, before any cut to the image, and rounds down: a
  // width of 15 turns about 7.
  int32_t width = sourceRect != nullptr ? sourceRect->width : image->GetWidth();
  int32_t height = sourceRect != nullptr ? sourceRect->height : image->GetHeight();
  DrawImageRotated(image, x, y, angle, width / 2, height / 2, sourceRect);
}

void Graphics::DrawImageRotated(Image* image, float x, float y, double angle, int32_t centerX,
                                int32_t centerY, const Rect* sourceRect) {
  if (image == nullptr) {
    return;
  }
  Rect whole(0, 0, image->GetWidth(), image->GetHeight());
  Rect source = WithinImage(image, sourceRect != nullptr ? *sourceRect : whole);
  if (source.IsEmpty()) {
    return;
  }
  EmitOp(DrawOp::kBltRotated, image, [&](DrawOp& op) {
    op.x = x + translateX_;
    op.y = y + translateY_;
    op.source = source;
    op.clip = clip_;
    op.angle = angle;
    // The centre is an offset from the drawn position, not a destination coordinate;
    // DrawList::Bounds adds the two in the same way.
    op.centerX = centerX;
    op.centerY = centerY;
    op.scale = ImageDrawScale;
  });
}

// An image with fewer than two cel rows is indexed along its row, any other down its first column:
// index 3 is column 3 of an 8 by 1 strip, but row 3 of a 4 by 4 grid. The range is left to
// CelRect, which also refuses the -1 given for a null image.
Graphics::Cel Graphics::CelOfIndex(const Image* image, int32_t cel) const {
  if (image == nullptr) {
    return Cel{-1, -1};
  }
  return image->GetCelRows() < 2 ? Cel{cel, 0} : Cel{0, cel};
}

// Leaves *rect untouched when it returns false. For cels of 32 by 24, column 2 and row 1 give (64,
// 24, 32, 24).
bool Graphics::CelRect(const Image* image, int32_t column, int32_t row, Rect* rect) const {
  if (image == nullptr || column < 0 || row < 0 || row >= image->GetCelRows() ||
      column >= image->GetCelColumns()) {
    return false;
  }
  int32_t celWidth = image->GetCelWidth();
  int32_t celHeight = image->GetCelHeight();
  *rect = Rect(column * celWidth, row * celHeight, celWidth, celHeight);
  return true;
}

void Graphics::DrawImageCel(Image* image, int32_t x, int32_t y, int32_t cel) {
  Cel c = CelOfIndex(image, cel);
  DrawImageCel(image, x, y, c.column, c.row);
}

void Graphics::DrawImageCel(Image* image, int32_t x, int32_t y, int32_t column, int32_t row) {
  Rect cel;
  if (!CelRect(image, column, row, &cel)) {
    return;
  }
  if (ImageDrawScaleEnabled && std::fabs(ImageDrawScale - 1.0f) > 0.01f) {
    // Adding 0.5 rounds the size to the nearest pixel: 15 at a scale of 1.5 is 22.5 and becomes
    // 23. The position is not scaled.
    Rect dest(x, y, static_cast<int32_t>(static_cast<float>(cel.width) * ImageDrawScale + 0.5f),
              static_cast<int32_t>(static_cast<float>(cel.height) * ImageDrawScale + 0.5f));
    DrawImageStretched(image, dest, cel);
    return;
  }
  DrawImage(image, x, y, cel);
}

void Graphics::DrawImageCelMaxHeight(Image* image, int32_t x, int32_t y, int32_t cel,
                                     int32_t maxHeight) {
  Cel c = CelOfIndex(image, cel);
  DrawImageCelMaxHeight(image, x, y, c.column, c.row, maxHeight);
}

void Graphics::DrawImageCelMaxHeight(Image* image, int32_t x, int32_t y, int32_t column,
                                     int32_t row, int32_t maxHeight) {
  // INT32_MAX leaves the width uncut.
  DrawCelCut(image, x, y, column, row, INT32_MAX, maxHeight);
}

void Graphics::DrawImageCelMaxWidth(Image* image, int32_t x, int32_t y, int32_t cel,
                                    int32_t maxWidth) {
  Cel c = CelOfIndex(image, cel);
  DrawCelCut(image, x, y, c.column, c.row, maxWidth, INT32_MAX);
}

void Graphics::DrawImageCelMaxWidth(Image* image, int32_t x, int32_t y, int32_t column,
                                    int32_t row, int32_t maxWidth) {
  DrawCelCut(image, x, y, column, row, maxWidth, INT32_MAX);
}

// Keeps the top left part of the cel: a 32 by 24 cel with maxHeight 10 draws its upper 10 rows. A
// limit of 0 or less draws nothing, and ImageDrawScale is not applied on this route.
void Graphics::DrawCelCut(Image* image, int32_t x, int32_t y, int32_t column, int32_t row,
                          int32_t maxWidth, int32_t maxHeight) {
  Rect cel;
  if (maxWidth <= 0 || maxHeight <= 0 || !CelRect(image, column, row, &cel)) {
    return;
  }
  cel.width = std::min(cel.width, maxWidth);
  cel.height = std::min(cel.height, maxHeight);
  DrawImage(image, x, y, cel);
}

void Graphics::DrawImageCelAtFloat(Image* image, float x, float y, int32_t cel) {
  Cel c = CelOfIndex(image, cel);
  DrawImageCelAtFloat(image, x, y, c.column, c.row);
}

// An invalid cel draws nothing. ImageDrawScale is not applied here either.
void Graphics::DrawImageCelAtFloat(Image* image, float x, float y, int32_t column, int32_t row) {
  Rect cel;
  if (CelRect(image, column, row, &cel)) {
    DrawImageAtFloat(image, x, y, cel);
  }
}

}  // namespace Frost
