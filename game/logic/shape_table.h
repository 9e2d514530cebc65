// The table of piece shapes: 12 pentominoes in 8 orientations, 9 small shapes in 8 slots each, and
// the special objects (digits and figures). A shape index divided by 8 is its base shape.
#pragma once

#include <cstdint>

constexpr int kShapeCount = 202;
constexpr int kPentominoShapes = 96;     // entries 0..95
constexpr int kFirstSpecialShape = 168;  // digits 168..177, figures 178..201
constexpr int kFirstFigureShape = 178;

// Edge flag bits of the 7 by 7 frame around a shape's mask.
constexpr unsigned char kEdgeLeftOf = 1;   // the cell lies left of a shape cell
constexpr unsigned char kEdgeAbove = 2;
constexpr unsigned char kEdgeRightOf = 4;
constexpr unsigned char kEdgeBelow = 8;
constexpr unsigned char kEdgeNeighbour = 16;  // one of the eight neighbours of a shape cell

struct ShapeRecord {
  char name[16];
  unsigned char mask[5][5];   // nonzero = occupied
  int32_t cellCount;
  int32_t picture;
  unsigned char edges[7][7];  // flag (r, c) lies over mask cell (r - 1, c - 1)
};

extern ShapeRecord ShapeTable[kShapeCount];

// Start-up: builds the shape table and seeds the shift-register generator.
void InitGameTables();
void BuildPentominoShapes();
void BuildSmallShapes();
void PrepareEndLevelShapes();

// rotation 0..3: none, 90 degrees clockwise, 180 degrees, 90 degrees counter-clockwise.
void RotateShapeMask(const ShapeRecord& source, ShapeRecord& destination, int rotation);
void MirrorShapeMask(const ShapeRecord& source, ShapeRecord& destination);
void ComputeShapeEdges(ShapeRecord& record);
