// The renderer that has no device.
#include "framework/display/d3d_renderer.h"

namespace Frost {

bool NullD3DRenderer::Init(DDInterface*) {
  errorText_ = "No 3D device";
  return false;
}

}  // namespace Frost
