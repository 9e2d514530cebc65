// Symbolic names of DirectDraw, Direct3D and DirectSound result codes, for error texts.
#pragma once

#include <cstdint>
#include <string>

// The result's name ("DDERR_SURFACELOST"), or, for a code without one, the code in lower-case
// hexadecimal without prefix ("887602c6", "0"). Safe on any thread.
std::string DirectXErrorName(int32_t code);
