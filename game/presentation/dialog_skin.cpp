// Cel sizes of the dialog skin.
#include "game/presentation/dialog_skin.h"

namespace {

// Answers size queries for skin images from an installed source, or from a fixed table while none
// is set; installing null returns to the table.
ImageCelSizeSource& Source() {
  static ImageCelSizeSource source = nullptr;
  return source;
}

}  // namespace

void SetImageCelSizeSource(ImageCelSizeSource source) { Source() = source; }

CelSize SkinCelSize(int image) { return Source() != nullptr ? Source()(image) : DefaultSkinCelSize(image); }

CelSize DefaultSkinCelSize(int image) {
  if (image >= 200 && image <= 208) return {9, 9};     // frame tiles
  switch (image) {
    case kSkinBigButtonLeft:
    case kSkinBigButtonRight:
      return {41, 52};
    case kSkinBigButtonMiddle:
      return {8, 52};
    case kSkinCheckOff:
    case kSkinCheckOn:
      return {24, 24};
    case kSkinSliderTrack:
      // The track has the same margin at both ends, so the knob's centre stays inside it from
      // value 0 to 100.
      return {kSliderRangeStart * 2 + kSliderRangeLength, 24};
    case kSkinSliderKnob0:
    case kSkinSliderKnob1:
      return {20, 30};
    case kSkinJunction:
      return {9, 9};
    case kSkinSmallButtonLeft:
    case kSkinSmallButtonRight:
      return {27, 34};
    case kSkinSmallButtonMiddle:
      return {8, 34};
    default:
      break;
  }
  if (image >= 220 && image <= 225) return {9, 9};     // rules
  // An image outside the table has no size, so layouts that add up widths and heights give it no
  // room.
  return {0, 0};
}
