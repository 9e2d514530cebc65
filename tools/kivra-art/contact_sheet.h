// The contact sheet: every generated image as a thumbnail of its cels, and a sample line of every
// font, in one PNG for the documentation.
#pragma once

#include <string>
#include <vector>

#include "tools/kivra-art/fonts.h"
#include "tools/kivra-art/manifest.h"
#include "tools/kivra-art/text.h"

namespace art {

bool WriteContactSheet(const std::vector<ImageEntry>& images, const std::vector<FontBuild>& fonts, const std::string& stage,
                       Typesetter& text, const std::string& out);

}  // namespace art
