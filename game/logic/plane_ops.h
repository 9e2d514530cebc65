// Placement, lookup and removal of pieces on a plane, the shape census, and the mapping between
// plane cells and screen positions.
#pragma once

#include "game/data/plane.h"

// A key's parts; valid only when DecodePieceKey returned true.
struct DecodedKey {
  int plane;
  int column;
  int row;
};

PieceKey MakePieceKey(int plane, int column, int row);
// True for a cell that holds no piece.
inline bool CellEmpty(const PlaneCell& cell) { return cell.kind == kCellEmpty; }
// False for -1 and every key whose plane index is not 0..3.
bool DecodePieceKey(PieceKey key, DecodedKey* out);
// True when the plane's width is below 16 and its height below 512 (and neither is negative).
bool PlaneDimensionsValid(const Plane& plane);
// The cell of a key's anchor on this plane, or null when the key is invalid or lies outside it.
PlaneCell* PieceAnchorCell(Plane& plane, PieceKey key);
// True for the bonus kinds 0..15; anything else means no kind.
bool IsValidBonusKind(int kind);

bool CanPlacePiece(const Plane& plane, int kind, int shape, int colour, int column, int row, bool supportRequired);
bool PlacePiece(Plane& plane, int kind, int shape, int colour, int column, int row, bool supportRequired, int bonus,
                int bonusKind);
int PickPlaneColour(const Plane& plane);

int FindPieceShape(const Plane& plane, PieceKey key);
int FindPieceColour(const Plane& plane, PieceKey key);
bool RemovePiece(Plane& plane, PieceKey key);
bool RemovePieceAt(Plane& plane, int column, int row);
bool StartPieceDestroy(Plane& plane, PieceKey key);
int CountRegionCells(const Plane& plane, int label);

bool PlaneIsInside(const Plane& plane, int column, int row);
float PlaneCellX(const Plane& plane, int column);
float PlaneCellY(const Plane& plane, int column, int row);
// Always writes both outputs; true when they name a cell inside the plane.
bool PlaneCellAtPoint(const Plane& plane, float x, float y, int* column, int* row);
int PlaneFrontRow(const Plane& plane);
int PlaneFrontRowOrZero(const Plane& plane);
float PlaneFrontY(const Plane& plane);
void UpdateShapeCensus(Plane& plane);
