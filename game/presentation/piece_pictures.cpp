// The piece picture table and the cut frame tables of the four- and five-cell pieces.
#include "game/presentation/piece_pictures.h"

#include <algorithm>
#include <vector>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/rect.h"
#include "game/logic/shape_table.h"
#include "game/presentation/game_app.h"
#include "game/presentation/playfield.h"

// Decides which picture shows a piece and draws it, keeping two large strips as tables of single
// images. CutPieceFramesAhead can cut a strip before its row is placed; the later cut takes those
// frames through the app, or cuts the placed strip itself. PiecePictureOf turns a cell and the
// clock into a description without drawing, and DrawPieceBase and DrawPieceIcon then act on it.
// The tables own their frames, so a table can be drawn from between a successful cut and
// ReleasePieceFrames.
PieceFrameTable<kPentominoFrames> PentominoFrameTable;

namespace {

PieceFrameTable<kTetrominoFrames> TetrominoFrameTable;

constexpr int kColourCount = 5;
constexpr int kRainbowCycleMs = 100;
constexpr int kBombKind = 13;

template <int N>
void ClearTable(PieceFrameTable<N>& table) {
  for (Frost::MemoryImage*& frame : table.frames) {
    delete frame;
    frame = nullptr;
  }
  table.offsetX = 0;
  table.offsetY = 0;
}

// Cels 0..count-1 of a one-column strip as single-cel images (a frame that could not be made is
// null).
std::vector<Frost::MemoryImage*> CutStrip(Frost::GameApp* app, Frost::MemoryImage* strip, int celWidth, int celHeight,
                                          int count) {
  std::vector<Frost::MemoryImage*> frames(static_cast<size_t>(count), nullptr);
  for (int i = 0; i < count; ++i) {
    Frost::MemoryImage* frame = app->CopyImageRegion(strip, Rect(0, i * celHeight, celWidth, celHeight));
    if (frame != nullptr) {
      frame->SetCelRows(1);
      frame->SetCelColumns(1);
    }
    frames[static_cast<size_t>(i)] = frame;
  }
  return frames;
}

// The frame count of the strip that is cut at index `index`, 0 for other indexes.
int FramesCutFrom(unsigned index) {
  if (index == kImageFigures5) return kPentominoFrames;
  if (index == kImageFigures4) return kTetrominoFrames;
  return 0;
}

// Cuts ImageTable strip `index` (1 column, exactly N rows) into the table's frames and empties the
// entry; a strip of another layout is left alone and the table stays empty. Frames the loader cut
// from this very image ahead of time are taken instead of cutting it again.
template <int N>
void CutFrames(PieceFrameTable<N>& table, unsigned index) {
  // The old frames go first, so each early return below leaves an empty table, and cutting again
  // without a newly loaded strip empties it too.
  ClearTable(table);
  Frost::GameApp* app = GameAppInstance;
  if (app == nullptr || index >= kImageTableSize) return;
  Frost::ImageTableEntry& entry = app->imageTable[index];
  if (entry.image == nullptr || entry.record == nullptr) return;
  if (entry.record->columns != 1 || entry.record->rows != N) return;
  const int celWidth = entry.image->GetWidth() / entry.record->columns;
  const int celHeight = entry.image->GetHeight() / entry.record->rows;
  std::vector<Frost::MemoryImage*> frames = app->TakeFramesCutAhead(index, entry.image);
  // Frames cut ahead are used when their number is exact. Another count, including none, is
  // discarded, and the images are deleted because they belong to this function by now.
  if (frames.size() != static_cast<size_t>(N)) {
    for (Frost::MemoryImage* frame : frames) delete frame;
    frames = CutStrip(app, entry.image, celWidth, celHeight, N);
  }
  for (int i = 0; i < N; ++i) table.frames[i] = frames[static_cast<size_t>(i)];
  // DrawFrame passes plain coordinates to DrawImage, so the strip's placement is folded into the
  // table once, while its entry is at hand.
  table.offsetX = entry.centreX + entry.record->drawOffsetX;
  table.offsetY = entry.centreY + entry.record->drawOffsetY;
  // The frames are separate images, so the strip can go; the null entry keeps a later cut from
  // using the deleted image.
  delete entry.image;
  entry.image = nullptr;
}

template <int N>
int DrawFrame(const PieceFrameTable<N>& table, Frost::Graphics* g, unsigned n, int x, int y) {
  if (g == nullptr || n >= static_cast<unsigned>(N) || table.frames[n] == nullptr) return 0;
  g->DrawImage(table.frames[n], x + table.offsetX, y + table.offsetY);
  return 1;
}

}  // namespace

std::vector<Frost::MemoryImage*> CutPieceFramesAhead(Frost::GameApp* app, unsigned index, Frost::MemoryImage* strip) {
  const int count = FramesCutFrom(index);
  if (app == nullptr || strip == nullptr || count == 0) return {};
  // The layout the row will have once placed (rows and columns below 1 count as 1).
  const ImageRecord& record = ImageRecords[index];
  // The row is not placed yet, so its record may still hold 0 or less; without the clamp a
  // one-column strip recorded with 0 columns would be refused.
  if (std::max(record.columns, 1) != 1 || std::max(record.rows, 1) != count) return {};
  return CutStrip(app, strip, strip->GetWidth(), strip->GetHeight() / count, count);
}

void CutPentominoFrames() { CutFrames(PentominoFrameTable, kImageFigures5); }
void CutTetrominoFrames() { CutFrames(TetrominoFrameTable, kImageFigures4); }

void ReleasePieceFrames() {
  ClearTable(PentominoFrameTable);
  ClearTable(TetrominoFrameTable);
}

int DrawPentominoFrame(Frost::Graphics* g, unsigned n, int x, int y) {
  return DrawFrame(PentominoFrameTable, g, n, x, y);
}

int DrawTetrominoFrame(Frost::Graphics* g, unsigned n, int x, int y) {
  return DrawFrame(TetrominoFrameTable, g, n, x, y);
}

PiecePicture PiecePictureOf(const PlaneCell& cell, int32_t clockMs) {
  PiecePicture picture;
  if (cell.shape >= kShapeCount) return picture;
  const ShapeRecord& shape = ShapeTable[cell.shape];
  if (cell.kind == kCellSpecial) {
    picture.source = kPieceImageCel;
    // Special cells pick their image by shape number, split at kFirstFigureShape; colour plays no
    // part for them.
    picture.image = cell.shape >= kFirstFigureShape ? kImageMonsters : kImageLevels;
    picture.cel = shape.picture;
    return picture;
  }
  if (cell.kind != kCellIce) return picture;
  if (cell.bonus) {
    picture.source = kPieceImageCel;
    picture.image = kImageBonuses;
    picture.cel = 0;
    // Cel 0 is the bonus piece itself, so icons are shifted by one: kind 4 shows cel 5. A kind
    // outside 0 to 15 leaves iconCel at -1.
    if (cell.bonusKind >= 0 && cell.bonusKind < 16) {
      picture.iconCel = cell.bonusKind == kBombKind ? kBombIconCel : cell.bonusKind + 1;
    }
    return picture;
  }
  int colour = cell.colour;
  if (colour >= kColourCount) {
    // At 730 ms the step is 7 and the colour 7 % 5 = 2. A negative clock gives a remainder of 0 or
    // below, which the next line lifts back into range.
    colour = static_cast<int>((clockMs / kRainbowCycleMs) % kColourCount);
    if (colour < 0) colour += kColourCount;
  }
  // The five colours of one picture lie next to each other: picture 3 in colour 2 is cel 3 * 5 + 2
  // = 17.
  picture.cel = shape.picture * kColourCount + colour;
  switch (shape.cellCount) {
    case 1:
    case 2:
    case 3:
      picture.source = kPieceImageCel;
      // This needs consecutive image indexes for the one-, two- and three-cell strips: three cells
      // give kImageFigures1 + 2.
      picture.image = kImageFigures1 + static_cast<unsigned>(shape.cellCount - 1);
      break;
    case 4:
      picture.source = kPieceTetromino;
      break;
    case 5:
      picture.source = kPiecePentomino;
      break;
    // Another cell count keeps kPieceNoPicture, for which DrawPieceBase draws nothing and returns
    // 0.
    default:
      break;
  }
  return picture;
}

int DrawPieceBase(Frost::Graphics* g, const PiecePicture& picture, int x, int y) {
  switch (picture.source) {
    case kPieceImageCel:
      return GameAppInstance != nullptr ? GameAppInstance->DrawImageCel(g, picture.image, x, y, picture.cel) : 0;
    case kPieceTetromino:
      return picture.cel >= 0 ? DrawTetrominoFrame(g, static_cast<unsigned>(picture.cel), x, y) : 0;
    case kPiecePentomino:
      return picture.cel >= 0 ? DrawPentominoFrame(g, static_cast<unsigned>(picture.cel), x, y) : 0;
    default:
      return 0;
  }
}

void DrawPieceIcon(Frost::Graphics* g, const PiecePicture& picture, int x, int y) {
  if (picture.iconCel >= 0 && GameAppInstance != nullptr) {
    GameAppInstance->DrawImageCel(g, kImageBonuses, x, y, picture.iconCel);
  }
}
