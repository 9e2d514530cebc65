// The image, font and sound tables.
#include "game/interface/resource_tables.h"

namespace {

// One used image row: index, file, cel rows, cel columns, palettize, draw offset.
struct ImageRow {
  // The row's place in ImageRecords, not in this list. It must be below kImageTableSize: the table
  // is built at compile time, where an index outside it does not compile. If two rows share an
  // index, the later one wins without a message.
  unsigned index;
  const char* file;
  int32_t rows;
  int32_t columns;
  int32_t palettize;
  // Nonzero offsets appear only in rows 240..248, which use them as positions.
  int32_t offsetX;
  int32_t offsetY;
};

// A sparse list: indexes that do not appear, such as 9 or 11..14, keep an empty name and are
// skipped at load. The numbers must agree with ImageIndex, because game code finds images through
// that enum. Strips are stacked vertically with one column, except 115, which has one row of
// three. Rows 0..8 are the ones converted to palette form.
constexpr ImageRow kImageRows[] = {
    {0, "images/figures1", 5, 1, 1, 0, 0},
    {1, "images/figures2", 10, 1, 1, 0, 0},
    {2, "images/figures3", 30, 1, 1, 0, 0},
    {3, "images/figures4", 115, 1, 1, 0, 0},
    {4, "images/figures5", 340, 1, 1, 0, 0},
    {5, "images/levels", 10, 1, 1, 0, 0},
    {6, "images/monsters", 24, 1, 1, 0, 0},
    {7, "images/bonuses", 16, 1, 1, 0, 0},
    {8, "images/dig_mon", 13, 1, 1, 0, 0},
    {10, "images/bgnd/bg_01", 1, 1, 0, 0, 0},
    {15, "images/bgnd/bg_01_s", 1, 1, 0, 0, 0},
    {20, "images/bgnd/bg_01_t", 1, 1, 0, 0, 0},
    {25, "images/menu", 1, 1, 0, 0, 0},
    {26, "images/mapquest", 1, 1, 0, 0, 0},
    {30, "images/chars/ch_01", 98, 1, 0, 0, 0},
    {40, "images/houses/h_0_1", 6, 1, 0, 0, 0},
    {41, "images/houses/h_1_1", 6, 1, 0, 0, 0},
    {50, "images/icons/bonusi", 8, 1, 0, 0, 0},
    {51, "images/icons/iceb", 3, 1, 0, 0, 0},
    {52, "images/icons/bonglow", 1, 1, 0, 0, 0},
    {55, "images/help_cu", 1, 1, 0, 0, 0},
    {56, "images/dialogs/mapbut", 6, 1, 0, 0, 0},
    {60, "images/trees/tree_n", 32, 1, 0, 0, 0},
    {70, "images/expls/blue", 8, 1, 0, 0, 0},
    {71, "images/expls/blue1", 8, 1, 0, 0, 0},
    {72, "images/expls/green", 8, 1, 0, 0, 0},
    {73, "images/expls/green1", 8, 1, 0, 0, 0},
    {74, "images/expls/red", 8, 1, 0, 0, 0},
    {75, "images/expls/red1", 8, 1, 0, 0, 0},
    {76, "images/expls/yellow", 8, 1, 0, 0, 0},
    {77, "images/expls/yellow1", 8, 1, 0, 0, 0},
    {78, "images/expls/magenta", 8, 1, 0, 0, 0},
    {79, "images/expls/magenta1", 8, 1, 0, 0, 0},
    {80, "images/expls/expg_s", 8, 1, 0, 0, 0},
    {81, "images/expls/smoke1", 12, 1, 0, 0, 0},
    {82, "images/expls/smoke2", 12, 1, 0, 0, 0},
    {85, "images/expls/e5", 12, 1, 0, 0, 0},
    {98, "images/stars/mstars1", 4, 1, 0, 0, 0},
    {99, "images/stars/mstars", 12, 1, 0, 0, 0},
    {100, "images/stars/star1", 8, 1, 0, 0, 0},
    {101, "images/stars/star2", 8, 1, 0, 0, 0},
    {102, "images/stars/star3", 8, 1, 0, 0, 0},
    {103, "images/stars/star4", 8, 1, 0, 0, 0},
    {104, "images/stars/star5", 8, 1, 0, 0, 0},
    {105, "images/stars/stars", 1, 1, 0, 0, 0},
    {106, "images/stars/fstar", 10, 1, 0, 0, 0},
    {107, "images/effects/flame", 8, 1, 0, 0, 0},
    {108, "images/effects/m_flash", 4, 1, 0, 0, 0},
    {110, "images/effects/square", 4, 1, 0, 0, 0},
    {111, "images/effects/mist1", 9, 1, 0, 0, 0},
    {112, "images/effects/mist2", 9, 1, 0, 0, 0},
    {113, "images/effects/smoke", 8, 1, 0, 0, 0},
    {115, "images/effects/line", 1, 3, 0, 0, 0},
    {116, "images/effects/sf1", 8, 1, 0, 0, 0},
    {117, "images/effects/sf2", 8, 1, 0, 0, 0},
    {118, "images/effects/sf", 8, 1, 0, 0, 0},
    {120, "images/effects/levelc", 1, 1, 0, 0, 0},
    {121, "images/effects/gameov", 1, 1, 0, 0, 0},
    {130, "images/effects/nlight", 7, 1, 0, 0, 0},
    {131, "images/effects/nlighta", 7, 1, 0, 0, 0},
    {132, "images/effects/plight", 12, 1, 0, 0, 0},
    {150, "images/anims/volcano", 20, 1, 0, 0, 0},
    {151, "images/anims/volcexp", 20, 1, 0, 0, 0},
    {200, "images/dialogs/dial_00", 1, 1, 0, 0, 0},
    {201, "images/dialogs/dial_01", 1, 1, 0, 0, 0},
    {202, "images/dialogs/dial_02", 1, 1, 0, 0, 0},
    {203, "images/dialogs/dial_10", 1, 1, 0, 0, 0},
    {204, "images/dialogs/dial_11", 1, 1, 0, 0, 0},
    {205, "images/dialogs/dial_12", 1, 1, 0, 0, 0},
    {206, "images/dialogs/dial_20", 1, 1, 0, 0, 0},
    {207, "images/dialogs/dial_21", 1, 1, 0, 0, 0},
    {208, "images/dialogs/dial_22", 1, 1, 0, 0, 0},
    {210, "images/dialogs/b_l", 3, 1, 0, 0, 0},
    {211, "images/dialogs/b_m", 3, 1, 0, 0, 0},
    {212, "images/dialogs/b_r", 3, 1, 0, 0, 0},
    {213, "images/dialogs/cbox_0", 1, 1, 0, 0, 0},
    {214, "images/dialogs/cbox_1", 1, 1, 0, 0, 0},
    {215, "images/dialogs/control", 1, 1, 0, 0, 0},
    {216, "images/dialogs/b_cont1", 1, 1, 0, 0, 0},
    {217, "images/dialogs/b_cont0", 1, 1, 0, 0, 0},
    {220, "images/dialogs/dial_h_0", 1, 1, 0, 0, 0},
    {221, "images/dialogs/dial_h_1", 1, 1, 0, 0, 0},
    {222, "images/dialogs/dial_h_2", 1, 1, 0, 0, 0},
    {223, "images/dialogs/dial_v_0", 1, 1, 0, 0, 0},
    {224, "images/dialogs/dial_v_1", 1, 1, 0, 0, 0},
    {225, "images/dialogs/dial_v_2", 1, 1, 0, 0, 0},
    {226, "images/dialogs/dial_hv", 1, 1, 0, 0, 0},
    {230, "images/dialogs/bin_l", 3, 1, 0, 0, 0},
    {231, "images/dialogs/bin_m", 3, 1, 0, 0, 0},
    {232, "images/dialogs/bin_r", 3, 1, 0, 0, 0},
    {235, "images/icons/pb_001", 1, 1, 0, 0, 0},
    {236, "images/icons/pb_000", 1, 1, 0, 0, 0},
    {237, "images/icons/pb_mark", 1, 1, 0, 0, 0},
    {240, "images/dialogs/mb_04", 1, 1, 0, 62, 478},
    {241, "images/dialogs/mb_01", 1, 1, 0, 124, 398},
    {242, "images/dialogs/mb_03", 1, 1, 0, 236, 286},
    {243, "images/dialogs/mb_06", 1, 1, 0, 412, 318},
    {244, "images/dialogs/mb_08", 1, 1, 0, 694, 254},
    {245, "images/dialogs/mb_07", 1, 1, 0, 564, 172},
    {246, "images/dialogs/mb_09", 1, 1, 0, 380, 124},
    {247, "images/dialogs/mb_02", 1, 1, 0, 182, 82},
    {248, "images/dialogs/mb_05", 1, 1, 0, 324, 0},
};
// Catches a row lost or added by accident, so the number changes together with the list. It does
// not notice duplicate indexes.
static_assert(sizeof(kImageRows) / sizeof(kImageRows[0]) == 102);

// A hand-written copy, because it has to run in constant evaluation. Names longer than N - 1
// characters are cut: a 64-byte field holds at most 63.
template <size_t N>
constexpr void CopyName(char (&out)[N], const char* name) {
  size_t i = 0;
  for (; name[i] != '\0' && i + 1 < N; ++i) out[i] = name[i];
  // The first loop leaves i at N - 1 or less, so this one writes at least one zero and the result
  // is terminated. Clearing the whole tail also leaves no element uninitialised.
  for (; i < N; ++i) out[i] = '\0';
}

// A function cannot return an array, so the rows travel inside a struct.
struct ImageRecordTable {
  ImageRecord rows[kImageTableSize];
};

// Spreads the compact list over all 256 positions. The table starts zeroed, which gives unlisted
// rows their empty names. The frame count is not filled here and stays 0 until loading computes
// it; image 115 then gets 1 x 3 = 3.
constexpr ImageRecordTable BuildImageRecords() {
  ImageRecordTable table{};
  for (const ImageRow& row : kImageRows) {
    ImageRecord& record = table.rows[row.index];
    CopyName(record.fileName, row.file);
    record.rows = row.rows;
    record.columns = row.columns;
    record.palettize = row.palettize;
    record.drawOffsetX = row.offsetX;
    record.drawOffsetY = row.offsetY;
  }
  return table;
}

}  // namespace

// Writable, unlike the font and sound tables, because loading and the level themes change rows.
ImageRecord ImageRecords[kImageTableSize] = {};

void ResetImageRecords() {
  // Being a compile-time constant, the source table is ready even when this runs during static
  // initialisation. The copy covers unlisted rows as well and undoes load-time changes, so frame
  // counts return to 0 and theme offsets are lost.
  static constexpr ImageRecordTable kTable = BuildImageRecords();
  for (unsigned i = 0; i < kImageTableSize; ++i) ImageRecords[i] = kTable.rows[i];
}

namespace {
// Fills the rows before main runs.
struct ImageRecordsInit {
  // Runs during this file's dynamic initialisation. A static initialiser in another file may run
  // earlier and would then see zeroed rows, so such code must not read the table.
  ImageRecordsInit() { ResetImageRecords(); }
} imageRecordsInit;
}  // namespace

// The position is the FontIndex value, so the order must not change. These names include their
// extension, while image and sound names leave it out.
const char FontNames[kFontTableSize][kFontNameLength] = {
    "fonts/BabyC28.txt",  "fonts/BabyM16.txt", "fonts/BabyM28.txt", "fonts/Baby36MR.txt",
    "fonts/Baby36MP.txt", "fonts/Baby48MO.txt", "fonts/Baby36ya.txt", "fonts/Baby19b.txt",
    "fonts/Baby19y.txt",  "fonts/VAGRBT14.txt", "fonts/BabyC17.txt",  "", "", "", "", "",
};

// The position is not the sound id: music, id 250, stands at position 0 and id 0 at position 1.
// Look sounds up by the id field. The 235 rows after the 21 listed ones are zero-initialised and
// therefore also carry id 0; the empty name, not the id, marks them as unused.
const SoundRecord SoundRecords[kSoundTableSize] = {
    {250, "waves/Radoverur"},       {0, "waves/Bonus"},           {1, "waves/Bonus1"},
    {2, "waves/Bonus2"},            {3, "waves/Error"},           {4, "waves/EventUp"},
    {5, "waves/MenuItem"},          {6, "waves/MenuLo"},          {7, "waves/MenuSmoothOpen"},
    {8, "waves/MessageBad"},        {9, "waves/Metal_Glass_hit"}, {10, "waves/Piece_Click"},
    {11, "waves/Piece_Click1"},     {12, "waves/Piece_Click2"},   {13, "waves/WarningTamsel"},
    {14, "waves/Woo"},              {15, "waves/Amb17 oldtime3"}, {16, "waves/Amb18 oldtime4"},
    {17, "waves/fire"},             {18, "waves/explosion"},      {19, "waves/wind"},
};
