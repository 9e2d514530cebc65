// Isolation and melting of pieces that touch no other piece, the burst of destroyed pieces, and the
// auto-help that points out a matchable piece.
#pragma once

#include "game/data/plane.h"

// Fixed lifetimes of a melting or dying piece, in ms of its anchor's timer.
constexpr int kMeltPayTime = 1100;
constexpr int kMeltRemoveTime = 1200;
constexpr int kDestroyBurstTime = 10;
// The colour of each of the five piece colours, for the bursts and cracks over a piece.
struct Rgb {
  int red, green, blue;
};
inline constexpr Rgb kPieceColours[5] = {{43, 123, 255}, {39, 215, 94}, {255, 56, 70}, {251, 245, 80}, {246, 83, 254}};
// Rows drawn above this screen y are not searched by the auto-help.
constexpr float kSearchScreenTop = 50.0f;

// 1 when the piece anchored at (column, row) touches no other piece where the pieces are drawn.
int IsPieceIsolated(const Plane& plane, int column, int row);
// Starts melting every isolated piece of the plane.
void MeltIsolatedPieces(Plane& plane);
// Advances melt timers, pays once at 1,100 ms and removes after 1,200 ms; returns the result of
// CheckPlaneCleared when something was removed, else 0.
int UpdateMelting(Plane& plane);
// Advances destroy timers, bursts and removes; likewise.
int UpdateDestroying(Plane& plane);
// Key of a piece that matches the key's piece, -1 none.
PieceKey FindPartnerKey(PieceKey key);
// 1 with both keys when a matchable pair exists, else 0 with both -1.
int FindAnyPair(PieceKey* keyA, PieceKey* keyB);
// Per-frame auto-help step.
void UpdateAutoHelp();
