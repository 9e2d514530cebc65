// The dialog skin: ImageTable indices of the frame, button, check box, slider and rule tiles, and
// their cel sizes, which the dialog layout and hit tests need with or without a screen.
#pragma once

#include <cstdint>

enum DialogSkinImage : int {
  kSkinFrameTopLeft = 200,  // 200..208: frame, three rows of left, middle, right
  kSkinFrameTopMiddle = 201,
  kSkinBigButtonLeft = 210,
  kSkinBigButtonMiddle = 211,
  kSkinBigButtonRight = 212,
  kSkinCheckOff = 213,
  kSkinCheckOn = 214,
  kSkinSliderTrack = 215,
  kSkinSliderKnob0 = 216,
  kSkinSliderKnob1 = 217,
  kSkinRuleLeft = 220,      // 220..222 horizontal rule, 223..225 vertical rule
  kSkinJunction = 226,
  kSkinSmallButtonLeft = 230,
  kSkinSmallButtonMiddle = 231,
  kSkinSmallButtonRight = 232,
};

// Big button hit margins: 17 pixels at the sides, 6 at top and bottom; small buttons 5 and 3.
constexpr int kBigButtonMarginX = 17, kBigButtonMarginY = 6;
constexpr int kSmallButtonMarginX = 5, kSmallButtonMarginY = 3;
// The slider's value range starts 26 pixels right of the track's left edge and is 265 long.
constexpr int kSliderRangeStart = 26, kSliderRangeLength = 265;

struct CelSize {
  int32_t width, height;
};

// Where cel sizes come from: the application installs one that reads its loaded images. Without
// one, the sizes of the shipped skin are used, so layout and hit tests run without a screen.
using ImageCelSizeSource = CelSize (*)(int image);
void SetImageCelSizeSource(ImageCelSizeSource source);
CelSize SkinCelSize(int image);
// The shipped skin's cel size of `image`; 0 x 0 for an image that is not part of the skin.
CelSize DefaultSkinCelSize(int image);
