// The result of initialising the display device, to which the application reacts.
#pragma once

#include <cstdint>

namespace Frost {

enum DisplayResult : int32_t {
  RESULT_OK = 0,
  RESULT_FAIL = 1,                 // creating the clipper failed
  RESULT_DD_CREATE_FAIL = 2,       // creating the DirectDraw objects failed
  RESULT_SURFACE_FAIL = 3,         // creating a surface failed, or no back buffer was found
  RESULT_EXCLUSIVE_FAIL = 4,       // the full-screen exclusive level was refused
  RESULT_DISPCHANGE_FAIL = 5,      // setting the full-screen display mode failed
  RESULT_INVALID_COLORDEPTH = 6,   // the display is not at 16 or 32 bits per pixel
  RESULT_UNKNOWN = 7,              // initialising Direct3D failed
};

}  // namespace Frost
