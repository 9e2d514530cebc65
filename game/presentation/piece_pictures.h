// The pictures of the pieces: which image and cel shows a piece of a given kind, shape and colour,
// and the two largest piece strips cut into single frames at load time, so that a piece is drawn
// without searching a 340-cel strip.
#pragma once

#include <cstdint>
#include <vector>

#include "game/data/plane.h"

namespace Frost {
class GameApp;
class Graphics;
class MemoryImage;
}  // namespace Frost

// Single-cel images cut from a strip, with one draw offset for all of them.
template <int N>
struct PieceFrameTable {
  static constexpr int kFrames = N;
  Frost::MemoryImage* frames[N] = {};  // owned
  int offsetX = 0;                     // the strip's centre offset plus its draw offset
  int offsetY = 0;
};

// The icon cel of a bomb: after the two unnamed kinds' cels.
constexpr int kBombIconCel = 15;
constexpr int kPentominoFrames = 340;
constexpr int kTetrominoFrames = 115;
extern PieceFrameTable<kPentominoFrames> PentominoFrameTable;
// Deletes the cut frames of both tables.
void ReleasePieceFrames();
// The frames that cutting `strip`, just read for ImageTable row `index`, will give (any thread, on
// an image no other thread uses yet); empty for a row that is not cut or a strip of another layout.
std::vector<Frost::MemoryImage*> CutPieceFramesAhead(Frost::GameApp* app, unsigned index, Frost::MemoryImage* strip);

// Where a piece's picture comes from.
enum PieceSource : int32_t {
  kPieceNoPicture = 0,
  kPieceImageCel = 1,    // cel `cel` of ImageTable image `image`
  kPieceTetromino = 2,   // frame `cel` of the tetromino table
  kPiecePentomino = 3,   // frame `cel` of the pentomino table
};

struct PiecePicture {
  int32_t source = kPieceNoPicture;
  unsigned image = 0;
  int32_t cel = 0;
  int32_t iconCel = -1;  // bonus icon of image 7 drawn over the ice block; -1 none
};

// The picture of the piece whose anchor is `cell`. Rainbow pieces (colour above 4) show the colour
// (clockMs / 100) mod 5; a bonus piece without a kind shows no icon; a shape outside the table has
// no picture.
PiecePicture PiecePictureOf(const PlaneCell& cell, int32_t clockMs);
// Draws the piece (without its bonus icon) at (x, y); 1 when something was drawn.
int DrawPieceBase(Frost::Graphics* g, const PiecePicture& picture, int x, int y);
// Draws the bonus icon of the piece, if it has one.
void DrawPieceIcon(Frost::Graphics* g, const PiecePicture& picture, int x, int y);
