// One frame's drawing as a list of operations, recorded by a drawing context instead of drawn: what
// is drawn (from which image, at which of its changes), where, with which colour, draw mode, clip
// and, for a font that draws by itself, which text. Two lists compare by value, so a frame whose
// list equals the last one's need not be composed again. The list keeps its memory when cleared:
// a steady run of frames allocates nothing.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/graphics/color.h"
#include "framework/graphics/rect.h"

namespace Frost {

class Font;
class Image;

struct DrawOp {
  enum Kind : uint8_t { kFill, kBlt, kBltTiled, kBltAtFloat, kBltRotated, kStretch, kText };

  Kind kind = kFill;
  // Index of the destination among the frame's targets.
  uint8_t target = 0;
  // Stretch: nearest-pixel sampling. Text: the context's colourise-images flag.
  bool fast = false;
  // Text: the context's colour-codes flag.
  bool colorCodes = false;
  int32_t drawMode = 0;
  Image* image = nullptr;
  // The source's serial and change count when it was recorded (imageChanges below); 0 for a
  // source that is itself a target of the frame (its pixels come from the operations before).
  uint64_t imageSerial = 0;
  Font* font = nullptr;
  // Fill, stretch: the destination rectangle; blt: its position in x and y; tiled blt: the first
  // tile's position in x and y, and in width and height the step (0 or more) from one tile to the
  // next across and down.
  Rect rect;
  Rect source;
  Rect clip;
  Color color;
  // Float and rotated positions; text: the context's translation.
  float x = 0.0f;
  float y = 0.0f;
  double angle = 0.0;
  int32_t centerX = 0;
  int32_t centerY = 0;
  // Rotated: the image draw scale when it was drawn, which the 3D device's rotated blit takes.
  float scale = 1.0f;
  uint32_t imageChanges = 0;
  // Text: its characters in the list's text store.
  uint32_t textOffset = 0;
  uint32_t textLength = 0;
  // Tiled blt: the source blitted `across` times `down` times, row by row, each tile whole.
  int32_t across = 0;
  int32_t down = 0;

  // Field by field as bytes: every byte of an operation belongs to a field (no padding, checked
  // below), so two operations with the same bytes do the same. Floats compare by their bits: 0 and
  // -0 count as different, which at worst composes a frame where it need not be.
  bool operator==(const DrawOp& other) const { return std::memcmp(this, &other, sizeof(DrawOp)) == 0; }
};

static_assert(sizeof(DrawOp) == 4 * sizeof(uint8_t) + sizeof(int32_t) + sizeof(Image*) + sizeof(uint64_t) +
                                    sizeof(Font*) + 3 * sizeof(Rect) + sizeof(Color) + 2 * sizeof(float) +
                                    sizeof(double) + 2 * sizeof(int32_t) + sizeof(float) + 3 * sizeof(uint32_t) +
                                    2 * sizeof(int32_t),
              "DrawOp has padding, which operator== would compare");

class DrawList {
 public:
  static constexpr int kMaxTargets = 4;

  // Empties the list and its targets, keeping its memory.
  void Clear();
  // The images that operations draw into, by index; a source among them is recorded without its
  // change count (see DrawOp::imageSerial).
  void SetTarget(int index, Image* image);
  Image* Target(int index) const { return index >= 0 && index < kMaxTargets ? targets_[index] : nullptr; }

  // Appends an operation; an image source gets its serial and change count here.
  void Add(const DrawOp& op) {
    ops_.push_back(op);
    Appended();
  }
  // Appends a blank operation to be filled in, then completed by Appended.
  DrawOp& Append() { return ops_.emplace_back(); }
  // Completes the last operation appended, as Add does.
  void Appended();
  // Appends a text operation, its characters copied into the text store.
  void AddText(DrawOp op, const std::string& text);
  // Something was drawn that the list cannot describe (a font drawing by itself): the list never
  // equals another, so the frame is always composed.
  void MarkUnrepeatable() { unrepeatable_ = true; }

  const std::vector<DrawOp>& Ops() const { return ops_; }
  std::string TextOf(const DrawOp& op) const { return text_.substr(op.textOffset, op.textLength); }
  bool Empty() const { return ops_.empty(); }

  // Whether drawing the list twice gives what drawing it once gives: its first operation covers
  // the whole first target with opaque pixels that the target takes as they are (an opaque fill,
  // or a blit that the target copies), so nothing drawn after it depends on what the target held
  // before. Only such a frame may be left undrawn, or drawn only where it changed. It asks the
  // target as it stands, before the list is played.
  bool StartsOpaque() const;
  // Whether the list alone tells what it does to each pixel of its first target: no text drawn by
  // its font, no operation on another target, no source that is a target.
  bool DescribesFirstTarget() const { return !unrepeatable_ && firstTargetOnly_; }
  // Where this list, drawn over the picture that `last` drew, may leave other pixels than `last`
  // left: the bounds of the operations that the two lists do not have in common, lined up in
  // order, grown as Grown does. Every pixel outside meets the same operations in the same order.
  // False unless both lists describe their first target.
  bool ChangedArea(const DrawList& last, Rect* area) const;
  // The area grown until no operation that cannot be cut exactly (anything but fills and plain
  // blits) crosses its edge, so that drawing the list inside it gives the pixels of drawing it whole.
  Rect Grown(Rect area) const;
  // The pixels an operation may touch on its target; false when unbounded (a text).
  static bool Bounds(const DrawOp& op, Rect* bounds);
  // Whether the operation gives the same pixels when cut to any rectangle as drawn whole.
  static bool CutsExactly(const DrawOp& op) {
    return op.kind == DrawOp::kFill || op.kind == DrawOp::kBlt || op.kind == DrawOp::kBltTiled;
  }
  // Tile (column, row) of a tiled blt as a plain blt.
  static DrawOp Tile(const DrawOp& tiled, int32_t column, int32_t row);

 private:
  std::vector<DrawOp> ops_;
  std::string text_;
  Image* targets_[kMaxTargets] = {};
  bool unrepeatable_ = false;
  // No operation on another target, no text, no source that is a target.
  bool firstTargetOnly_ = true;
};

}  // namespace Frost
