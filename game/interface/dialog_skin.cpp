// Cel sizes of the dialog skin.
#include "game/interface/dialog_skin.h"

namespace {

ImageCelSizeSource& Source() {
  static ImageCelSizeSource source = nullptr;
  return source;
}

}  // namespace

void SetImageCelSizeSource(ImageCelSizeSource source) { Source() = source; }

CelSize SkinCelSize(int image) { return Source() != nullptr ? Source()(image) : DefaultSkinCelSize(image); }

CelSize DefaultSkinCelSize(int image) {
  // The frame's columns are 28, 8 and 28 wide, its rows 64, 8 and 64 high: the dialogs are laid out
  // in middle tiles of 8 x 8, with the title in the top row and the buttons, 65 pixels below the last
  // middle row, in the bottom one.
  constexpr int kColumnWidth[3] = {28, 8, 28}, kRowHeight[3] = {64, 8, 64};
  constexpr int kRuleWidth = 40, kRuleHeight = 48;  // vertical rules across, horizontal rules down
  if (image >= kSkinFrameTopLeft && image <= kSkinFrameTopLeft + 8) {
    const int tile = image - kSkinFrameTopLeft;
    return {kColumnWidth[tile % 3], kRowHeight[tile / 3]};
  }
  if (image >= kSkinRuleLeft && image <= kSkinRuleLeft + 2) return {kColumnWidth[image - kSkinRuleLeft], kRuleHeight};
  if (image >= kSkinRuleLeft + 3 && image <= kSkinRuleLeft + 5) return {kRuleWidth, kRowHeight[image - kSkinRuleLeft - 3]};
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
      return {kSliderRangeStart * 2 + kSliderRangeLength, 24};
    case kSkinSliderKnob0:
    case kSkinSliderKnob1:
      return {20, 30};
    case kSkinJunction:
      return {kRuleWidth, kRuleHeight};
    case kSkinSmallButtonLeft:
    case kSkinSmallButtonRight:
      return {27, 34};
    case kSkinSmallButtonMiddle:
      return {8, 34};
    default:
      break;
  }
  return {0, 0};
}
