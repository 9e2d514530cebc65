// Where the art puts the frames, panels and lettering that the game's texts must lie inside or keep
// clear of. The painters draw from these numbers and the layout test checks the game's texts against
// them, so that a panel moved here stays a panel that fits the screen's texts.
#pragma once

namespace art::layout {

struct Rect {
  int left, top, right, bottom;  // right and bottom exclusive
};

// The dialog frame: its visible panel lies this far inside the outer edges of the frame tiles. The top
// edge sits lower so that a line drawn just above a dialog's corner (the welcome line of the main
// menu above the scores) stays clear of it.
constexpr int kDialogPanelTop = 8;
constexpr int kDialogPanelSide = 1;
constexpr int kDialogPanelBottom = 1;
// The rim of a panel: texts keep this far inside its edge.
constexpr int kPanelRim = 4;

// The main menu's panel behind its items, and the logo above it (image "menu").
constexpr Rect kMainMenuPanel{226, 150, 574, 572};
constexpr Rect kMainMenuLogo{272, 68, 528, 146};
constexpr int kMainMenuLogoPixels = 76, kMainMenuLogoBaseline = 136;

// The level map's name label and its banner (image "mapquest"), clear of the START button below.
constexpr Rect kMapLabel{576, 10, 788, 46};
constexpr int kMapLabelPixels = 22, kMapLabelBaseline = 35;

// The bonus stock panel of the playing screen's overlay (images "bg_NN_t"): it runs off the right
// and bottom edges of the screen, so that the counts right of and below the icons lie inside it.
constexpr Rect kStockPanel{724, 348, 800, 600};

}  // namespace art::layout
