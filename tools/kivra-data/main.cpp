// kivra-data: builds and inspects the game's data files (archives, containers, level blocks).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "framework/pack/pack_file.h"
#include "framework/util/game_alloc.h"
#include "framework/util/game_random.h"
#include "game/data/cdata.h"
#include "game/data/crc32.h"
#include "game/data/game_state.h"
#include "game/data/level_list.h"
#include "game/data/plane.h"
#include "game/logic/level_blocks.h"
#include "game/logic/plane_generator.h"
#include "game/logic/shape_table.h"
#include "game/logic/tuning.h"
#include "game/logic/tuning_file.h"
#include "tools/kivra-data/show_files.h"

namespace {

// Turns a command line into one job on the game's data files: packing or unpacking archives,
// writing containers, printing level blocks, saves and scores, or generating blocks. main
// dispatches on command name and argument count; a mismatch prints this help to stderr and exits
// with 2, while a failed job exits with 1. Generating takes the longest path: options are parsed,
// tuning is applied, the process moves into the output folder, and the plane files are worked
// through one by one. The working folder is shared state there, since block files are removed and
// looked up by relative name.
int Usage() {
  std::fprintf(stderr,
               "usage:\n"
               "  kivra-data pack ARCHIVE LISTFILE        build an archive from the files a list names\n"
               "  kivra-data extract ARCHIVE FOLDER       write every entry of an archive into a folder\n"
               "  kivra-data cdata SOURCE TARGET KEY [extended]\n"
               "                                          write a data container; KEY is tuning, levels,\n"
               "                                          plane or a number\n"
               "  kivra-data dump-block BLOCKFILE         print a level block as text\n"
               "  kivra-data generate [--seed N] [--tuning FILE] [--blocks N] PLANEFILE... FOLDER\n"
               "                                          generate the level blocks of plane files into a\n"
               "                                          folder: one special block and N plain ones each\n"
               "  kivra-data show-save SAVEFILE           print a saved game's mode, level and score\n"
               "  kivra-data show-scores SCOREFILE        print a score file's players and high scores\n");
  return 2;
}

// Tries the three key names first and then a number; on failure it returns false and leaves *key
// untouched.
bool ParseKey(const char* text, int32_t* key) {
  if (std::strcmp(text, "tuning") == 0) return *key = kCdataKeyTuningFile, true;
  if (std::strcmp(text, "levels") == 0) return *key = kCdataKeyLevelList, true;
  if (std::strcmp(text, "plane") == 0) return *key = kCdataKeyPlaneFile, true;
  char* end = nullptr;
  // Base 0 accepts decimal, 0x hexadecimal and octal with a leading 0.
  long long v = std::strtoll(text, &end, 0);
  // Rejects empty text, trailing characters and values beyond 32 bits. The range spans signed and
  // unsigned notation, so 0xFFFFFFFF and -1 both end up as key -1.
  if (end == text || *end != 0 || v < INT32_MIN || v > UINT32_MAX) return false;
  *key = static_cast<int32_t>(static_cast<uint32_t>(v));
  return true;
}

int DumpBlock(const char* name) {
  auto plane = std::make_unique<Plane>();
  std::memset(plane.get(), 0, sizeof(Plane));
  // The width is set before the read, and the loops below scan that many columns of each row.
  plane->width = kPlaneColumns - 1;
  if (ReadLevelBlock(name, *plane, false) != 1) {
    std::fprintf(stderr, "Can't read level block '%s'\n", name);
    return 1;
  }
  // Finds one past the rightmost occupied column, so the picture carries no blank right margin: a
  // last piece cell in column 6 gives width 7. A block without pieces gives 0 and prints bare row
  // numbers.
  int width = 0;
  for (int r = 0; r < plane->height; ++r)
    for (int c = 0; c < plane->width; ++c)
      if (plane->cells[r][c].kind != kCellEmpty && c + 1 > width) width = c + 1;
  std::printf("block %s: %d rows, %d pieces, %d columns used\n", name, plane->height, CountPlanePieces(*plane),
              width);
  for (int r = 0; r < plane->height; ++r) {
    std::string line;
    for (int c = 0; c < width; ++c) {
      const PlaneCell& cell = plane->cells[r][c];
      char ch = '.';
      // Special cells show as '*', ice with a bonus as 'B', other ice as the last digit of its
      // colour (colour 12 prints '2'). A cell of another kind stays '.'.
      if (cell.kind == kCellSpecial) ch = '*';
      else if (cell.kind == kCellIce) ch = cell.bonus ? 'B' : static_cast<char>('0' + cell.colour % 10);
      line += ch;
    }
    std::printf("%3d %s\n", r, line.c_str());
  }
  for (int r = 0; r < plane->height; ++r)
    for (int c = 0; c < plane->width; ++c) {
      const PlaneCell& cell = plane->cells[r][c];
      // A piece can cover several cells; listing just the cells with a non-zero anchor keeps the
      // covered ones out of the list.
      if (cell.kind == kCellEmpty || cell.anchor == 0) continue;
      std::printf("piece row %d column %d kind %d shape %d (%s) colour %d bonus %d\n", r, c, cell.kind, cell.shape,
                  ShapeTable[cell.shape].name, cell.colour, cell.bonus);
    }
  return 0;
}

// generate: the tuning file gives the generator's settings (block rows, rows without bonus, shape
// choice factors, default weights); the plane file gives width, special object and weights.
struct GenerateOptions {
  std::vector<std::string> planeFiles;
  std::string folder;
  std::string tuningFile;
  // A fixed default, so runs without --seed repeat the same output.
  uint32_t seed = 1;
  int blocks = 8;
};

// Options and file names may be mixed in any order; the last plain argument is the folder and
// those before it are plane files. Returns false on bad input, possibly with *options partly
// filled.
bool ParseGenerateOptions(int argc, char** argv, GenerateOptions* options) {
  std::vector<std::string> positional;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    char* end = nullptr;
    // An option that comes last has no value, fails this test and is then refused by the "--"
    // branch below.
    if ((arg == "--seed" || arg == "--blocks" || arg == "--tuning") && i + 1 < argc) {
      const char* value = argv[++i];
      if (arg == "--tuning") {
        options->tuningFile = value;
        continue;
      }
      unsigned long long v = std::strtoull(value, &end, 0);
      if (end == value || *end != 0) return false;
      if (arg == "--seed") {
        if (v > UINT32_MAX) return false;
        options->seed = static_cast<uint32_t>(v);
      } else {
        // Block numbers run from 0 to kLevelBlockNumbers - 1, so a larger count could not be
        // named.
        if (v < 1 || v > kLevelBlockNumbers) return false;
        options->blocks = static_cast<int>(v);
      }
    } else if (arg.rfind("--", 0) == 0) {
      return false;
    } else {
      positional.push_back(arg);
    }
  }
  // At least one plane file and the folder are required.
  if (positional.size() < 2) return false;
  options->folder = positional.back();
  positional.pop_back();
  options->planeFiles = positional;
  return true;
}

// Applies a tuning file, as a container or as plain text.
bool ApplyTuningFile(const std::string& path) {
  int32_t size = 0;
  unsigned char* body = ReadCdataFile(path.c_str(), &size);
  // A null body means the file did not read as a container, and it is then tried as plain text.
  // Once a container has been read, its result is final and the body is released with GameFree.
  if (body != nullptr) {
    int ok = ApplyTuningText(reinterpret_cast<const char*>(body), size);
    GameFree(body);
    return ok != 0;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ApplyTuningText(text.data(), static_cast<int>(text.size())) != 0;
}

// Reads the plane file (from its own folder) into plane 0 of `record`.
bool ReadPlaneFileAt(const std::filesystem::path& planeFile, LevelRecord* record) {
  const std::string name = planeFile.filename().string();
  // The name must fit the record's field with its terminator, hence >= and the + 1 in the copy
  // below.
  if (name.empty() || name.size() >= sizeof(record->planes[0].fileName)) return false;
  std::error_code ec;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::path folder = planeFile.parent_path();
  // ReadPlaneFile gets a bare file name, so the process steps into the plane file's folder for the
  // read. A path without a folder part skips this and leaves ec clear.
  if (!folder.empty()) std::filesystem::current_path(folder, ec);
  if (ec) return false;
  std::memcpy(record->planes[0].fileName, name.c_str(), name.size() + 1);
  const bool read = ReadPlaneFile(record, 0) == 1;
  // Goes back whether or not the read worked. A failed return counts as failure too, because the
  // blocks would otherwise land in the wrong folder.
  std::filesystem::current_path(previous, ec);
  return read && !ec;
}

// Removes every block of the plane from the working folder, so numbering starts at 00.
void RemoveBlocks(const char* baseName) {
  char name[96];
  for (int special = 0; special < 2; ++special) {
    for (int n = 0; n < kLevelBlockNumbers; ++n) {
      LevelBlockName(baseName, n, special != 0, name, sizeof(name));
      // The error is ignored on purpose: most numbers may have no file, and that is fine here.
      std::error_code ec;
      std::filesystem::remove(name, ec);
    }
  }
}

// Looks in the working folder, so it must run while that is the output folder.
bool BlockExists(const char* baseName, int number, bool special) {
  char name[96];
  LevelBlockName(baseName, number, special, name, sizeof(name));
  return DiskFileExists(name);
}

// Generates the blocks of one plane file into the working folder. Its seed is mixed with the plane
// file's name, so its blocks do not depend on which other files share the run.
bool GeneratePlaneFile(const std::filesystem::path& planeFile, const GenerateOptions& options) {
  auto record = std::make_unique<LevelRecord>();
  LevelRecordDefaults(record.get());
  if (!ReadPlaneFileAt(planeFile, record.get())) {
    std::fprintf(stderr, "Can't read plane file '%s'\n", planeFile.c_str());
    return false;
  }
  const PlaneDescription& d = record->planes[0];
  if (d.width < 5) {
    std::fprintf(stderr, "Plane file '%s' sets no WIDTH\n", planeFile.c_str());
    return false;
  }
  // The checksum covers the file name without its folder, so moving a plane file elsewhere does
  // not change its blocks.
  const uint32_t nameSeed = Crc32(reinterpret_cast<const unsigned char*>(d.fileName), std::strlen(d.fileName), true);
  auto plane = std::make_unique<Plane>();
  // A plane that cannot be filled with one seed usually can with another: a few fixed retries keep
  // the output deterministic.
  for (int round = 0; round < 5; ++round) {
    std::memset(plane.get(), 0, sizeof(Plane));
    InitPlane(*plane, d);
    plane->colourCount = 5;
    plane->height = options.blocks * GenerateLevelsH;
    plane->startHeight = plane->height;
    // Blocks left by an earlier run or round would otherwise pass the existence check below.
    RemoveBlocks(d.fileName);
    // Round 0 uses the seed and name alone; round 1 also mixes in 7919, round 2 15838, and so on.
    SetRandomSeed(options.seed ^ nameSeed ^ (static_cast<uint32_t>(round) * 7919u));
    GenerateLevelBlocks(*plane, d.fileName);
    // Success is judged by the files on disk: special block 0 and plain blocks 0 to blocks - 1, so
    // 0 to 7 for the default of 8.
    bool complete = BlockExists(d.fileName, 0, true);
    for (int n = 0; complete && n < options.blocks; ++n) complete = BlockExists(d.fileName, n, false);
    if (complete) {
      std::printf("%s: 1 special and %d plain blocks of %d rows\n", d.fileName, options.blocks, GenerateLevelsH);
      return true;
    }
  }
  // After five failed rounds the partial set is removed, so no incomplete set of blocks stays
  // behind.
  RemoveBlocks(d.fileName);
  std::fprintf(stderr, "Can't fill the blocks of '%s'\n", planeFile.c_str());
  return false;
}

// The order matters: tuning is applied before the size check, which depends on the block rows, and
// both the tuning file and the plane paths are resolved before the working folder changes.
int Generate(int argc, char** argv) {
  GenerateOptions options;
  if (!ParseGenerateOptions(argc, argv, &options)) return Usage();
  RegisterTuningVariables();
  if (!options.tuningFile.empty() && !ApplyTuningFile(options.tuningFile)) {
    std::fprintf(stderr, "Can't read tuning file '%s'\n", options.tuningFile.c_str());
    return 1;
  }
  // A product equal to kPlaneRows is refused as well, so the generated height stays below the
  // plane's row count.
  if (options.blocks * GenerateLevelsH >= kPlaneRows) {
    std::fprintf(stderr, "%d blocks of %d rows do not fit a plane\n", options.blocks, GenerateLevelsH);
    return 1;
  }
  std::vector<std::filesystem::path> planeFiles;
  // Made absolute now, since relative names would point into the output folder after the change
  // below.
  for (const std::string& name : options.planeFiles) planeFiles.push_back(std::filesystem::absolute(name));

  std::error_code ec;
  std::filesystem::create_directories(options.folder, ec);
  std::filesystem::current_path(options.folder, ec);
  if (ec) {
    std::fprintf(stderr, "Can't use folder '%s'\n", options.folder.c_str());
    return 1;
  }
  // A tool run has no window to keep responsive: no pause between steps.
  SetPlaneGeneratorHooks(PlaneGeneratorHooks{nullptr, nullptr});
  bool ok = true;
  // The call stands before && ok, so one failing plane file does not keep the rest from being
  // generated.
  for (const std::filesystem::path& planeFile : planeFiles) ok = GeneratePlaneFile(planeFile, options) && ok;
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  // Runs ahead of every command, so each of them finds the game's tables set up.
  InitGameTables();
  std::string command = argv[1];
  if (command == "pack" && argc == 4) return BuildPackFile(argv[2], argv[3]) ? 0 : 1;
  if (command == "extract" && argc == 4) return ExtractPackFile(argv[2], argv[3]) ? 0 : 1;
  if (command == "show-save" && argc == 3) return ShowSavedGame(argv[2]);
  if (command == "show-scores" && argc == 3) return ShowScoreFile(argv[2]);
  if (command == "cdata" && (argc == 5 || argc == 6)) {
    int32_t key = 0;
    if (!ParseKey(argv[4], &key)) return Usage();
    // The optional last word must be exactly "extended"; anything else gets the usage text instead
    // of being silently dropped.
    bool extended = argc == 6 && std::strcmp(argv[5], "extended") == 0;
    if (argc == 6 && !extended) return Usage();
    if (!WriteCdataFile(argv[2], argv[3], key, extended)) {
      std::fprintf(stderr, "Can't write container '%s' from '%s'\n", argv[3], argv[2]);
      return 1;
    }
    return 0;
  }
  if (command == "dump-block" && argc == 3) return DumpBlock(argv[2]);
  if (command == "generate") return Generate(argc, argv);
  return Usage();
}
