// An image's Direct3D texture tiles. The renderer defines the type; a memory image only holds a
// pointer to its set, which the renderer owns and frees.
#pragma once

class TextureTileSet;
