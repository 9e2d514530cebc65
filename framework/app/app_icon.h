// The main window's icon: an image of the data set, given to the window layer under the icon
// resource name that the main window class names.
#pragma once

namespace Frost {

inline constexpr const char* kMainIconResource = "IDI_MAIN_ICON";
inline constexpr const char* kMainIconImage = "images/main_icon";

// Reads `image` (through the pack file layer, then loose files) and stores its pixels as the icon
// image of `resource`. False when the image cannot be read, which is told on stderr: the windows
// then show the desktop's own icon.
bool LoadIconImage(const char* resource, const char* image);

}  // namespace Frost
