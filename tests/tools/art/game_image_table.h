// The game's image table as the tests know it: every image it loads, with its cel rows and
// columns and whether it is palettized; the images loaded at start outside the table have index -1.
#pragma once

// Lists the images that two test programs walk row by row, so that the generated files and the
// packed data set are held to the same expectations. One test compares each row with the art table
// and the image written for it; the other loads the same name from KIVRA.DAT. In both, the image's
// width and height must divide evenly by columns and rows, so neither number may be zero. The
// palette flag adds a limit of 256 colours. A row's name carries no file extension and must match
// an art table entry exactly.
struct GameImageRow {
  int index;
  const char* name;
  int rows, columns;
  bool palette;
};

// The index is the game's number for an image, not a position in this array: the numbers have
// gaps, such as 8 to 10. ArtImages expects exactly 102 rows with an index of 0 or more, so adding
// or removing one means changing that count too. Rows with -1 are left out of the count but get
// every other check. Cel counts follow from the drawing: a figures strip holds five colours per
// picture, so the 340 rows of figures5 make 68 pictures. Only the first theme's backgrounds,
// characters and houses are listed; the tests build the other themes' names themselves.
inline const GameImageRow kImageTable[] = {
    {-1, "images/splash_1", 1, 1, false}, {-1, "images/title", 1, 1, false}, {-1, "images/cursor_1", 1, 1, false}, {-1, "images/loading", 4, 1, false},
    {0, "images/figures1", 5, 1, true}, {1, "images/figures2", 10, 1, true}, {2, "images/figures3", 30, 1, true},
    {3, "images/figures4", 115, 1, true}, {4, "images/figures5", 340, 1, true}, {5, "images/levels", 10, 1, true},
    {6, "images/monsters", 24, 1, true}, {7, "images/bonuses", 16, 1, true}, {8, "images/dig_mon", 13, 1, true},
    {10, "images/bgnd/bg_01", 1, 1, false}, {15, "images/bgnd/bg_01_s", 1, 1, false}, {20, "images/bgnd/bg_01_t", 1, 1, false},
    {25, "images/menu", 1, 1, false}, {26, "images/mapquest", 1, 1, false}, {30, "images/chars/ch_01", 98, 1, false},
    {40, "images/houses/h_0_1", 6, 1, false}, {41, "images/houses/h_1_1", 6, 1, false}, {50, "images/icons/bonusi", 8, 1, false},
    {51, "images/icons/iceb", 3, 1, false}, {52, "images/icons/bonglow", 1, 1, false}, {55, "images/help_cu", 1, 1, false},
    {56, "images/dialogs/mapbut", 6, 1, false}, {60, "images/trees/tree_n", 32, 1, false}, {70, "images/expls/blue", 8, 1, false},
    {71, "images/expls/blue1", 8, 1, false}, {72, "images/expls/green", 8, 1, false}, {73, "images/expls/green1", 8, 1, false},
    {74, "images/expls/red", 8, 1, false}, {75, "images/expls/red1", 8, 1, false}, {76, "images/expls/yellow", 8, 1, false},
    {77, "images/expls/yellow1", 8, 1, false}, {78, "images/expls/magenta", 8, 1, false},
    {79, "images/expls/magenta1", 8, 1, false}, {80, "images/expls/expg_s", 8, 1, false}, {81, "images/expls/smoke1", 12, 1, false},
    {82, "images/expls/smoke2", 12, 1, false}, {85, "images/expls/e5", 12, 1, false}, {98, "images/stars/mstars1", 4, 1, false},
    {99, "images/stars/mstars", 12, 1, false}, {100, "images/stars/star1", 8, 1, false}, {101, "images/stars/star2", 8, 1, false},
    {102, "images/stars/star3", 8, 1, false}, {103, "images/stars/star4", 8, 1, false}, {104, "images/stars/star5", 8, 1, false},
    {105, "images/stars/stars", 1, 1, false}, {106, "images/stars/fstar", 10, 1, false}, {107, "images/effects/flame", 8, 1, false},
    {108, "images/effects/m_flash", 4, 1, false}, {110, "images/effects/square", 4, 1, false},
    {111, "images/effects/mist1", 9, 1, false}, {112, "images/effects/mist2", 9, 1, false}, {113, "images/effects/smoke", 8, 1, false},
    {115, "images/effects/line", 1, 3, false}, {116, "images/effects/sf1", 8, 1, false}, {117, "images/effects/sf2", 8, 1, false},
    {118, "images/effects/sf", 8, 1, false}, {120, "images/effects/levelc", 1, 1, false}, {121, "images/effects/gameov", 1, 1, false},
    {130, "images/effects/nlight", 7, 1, false}, {131, "images/effects/nlighta", 7, 1, false},
    {132, "images/effects/plight", 12, 1, false}, {150, "images/anims/volcano", 20, 1, false},
    {151, "images/anims/volcexp", 20, 1, false}, {200, "images/dialogs/dial_00", 1, 1, false}, {201, "images/dialogs/dial_01", 1, 1, false},
    {202, "images/dialogs/dial_02", 1, 1, false}, {203, "images/dialogs/dial_10", 1, 1, false}, {204, "images/dialogs/dial_11", 1, 1, false},
    {205, "images/dialogs/dial_12", 1, 1, false}, {206, "images/dialogs/dial_20", 1, 1, false}, {207, "images/dialogs/dial_21", 1, 1, false},
    {208, "images/dialogs/dial_22", 1, 1, false}, {210, "images/dialogs/b_l", 3, 1, false}, {211, "images/dialogs/b_m", 3, 1, false},
    {212, "images/dialogs/b_r", 3, 1, false}, {213, "images/dialogs/cbox_0", 1, 1, false}, {214, "images/dialogs/cbox_1", 1, 1, false},
    {215, "images/dialogs/control", 1, 1, false}, {216, "images/dialogs/b_cont1", 1, 1, false},
    {217, "images/dialogs/b_cont0", 1, 1, false}, {220, "images/dialogs/dial_h_0", 1, 1, false},
    {221, "images/dialogs/dial_h_1", 1, 1, false}, {222, "images/dialogs/dial_h_2", 1, 1, false},
    {223, "images/dialogs/dial_v_0", 1, 1, false}, {224, "images/dialogs/dial_v_1", 1, 1, false},
    {225, "images/dialogs/dial_v_2", 1, 1, false}, {226, "images/dialogs/dial_hv", 1, 1, false}, {230, "images/dialogs/bin_l", 3, 1, false},
    {231, "images/dialogs/bin_m", 3, 1, false}, {232, "images/dialogs/bin_r", 3, 1, false}, {235, "images/icons/pb_001", 1, 1, false},
    {236, "images/icons/pb_000", 1, 1, false}, {237, "images/icons/pb_mark", 1, 1, false}, {240, "images/dialogs/mb_04", 1, 1, false},
    {241, "images/dialogs/mb_01", 1, 1, false}, {242, "images/dialogs/mb_03", 1, 1, false}, {243, "images/dialogs/mb_06", 1, 1, false},
    {244, "images/dialogs/mb_08", 1, 1, false}, {245, "images/dialogs/mb_07", 1, 1, false}, {246, "images/dialogs/mb_09", 1, 1, false},
    {247, "images/dialogs/mb_02", 1, 1, false}, {248, "images/dialogs/mb_05", 1, 1, false},
};
