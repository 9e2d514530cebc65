// Which painter makes which image.
#include "tools/kivra-art/painters.h"

#include <string>

namespace art {

namespace {

// Chooses a painter from an image's name. PaintImage tries exact names and numbered prefixes in
// turn, then offers the entry to the effect and interface painters, and returns false if nobody
// takes it. Matches reads just one digit after the prefix, ignores what follows it, and leaves
// number untouched when it fails.
bool Matches(const std::string& name, const std::string& prefix, int* number) {
  if (name.rfind(prefix, 0) != 0 || name.size() <= prefix.size()) return false;
  const char c = name[prefix.size()];
  if (c < '0' || c > '9') return false;
  *number = c - '0';
  return true;
}

}  // namespace

bool PaintImage(const ImageEntry& e, PaintContext& context, Canvas& canvas) {
  const std::string& n = e.name;
  int number = 0;
  if (Matches(n, "images/figures", &number)) {
    PaintFigures(e, context, canvas, number);
    return true;
  }
  if (n == "images/levels" || n == "images/monsters") {
    PaintSpecials(e, context, canvas, n == "images/monsters");
    return true;
  }
  if (n == "images/bonuses") {
    PaintBonuses(e, context, canvas);
    return true;
  }
  if (n == "images/dig_mon") {
    PaintDigits(e, context, canvas);
    return true;
  }
  if (Matches(n, "images/bgnd/bg_0", &number)) {
    // Cuts off the prefix and its digit: "images/bgnd/bg_03_s" leaves "_s", whose second character
    // is the variant. An empty rest gives variant 0.
    const std::string rest = n.substr(std::string("images/bgnd/bg_0").size() + 1);
    if (rest.empty() || rest == "_s" || rest == "_t") {
      PaintBackground(canvas, number, rest.empty() ? 0 : rest[1]);
      return true;
    }
    return false;
  }
  if (n == "images/menu") {
    PaintMenuBackground(canvas, context);
    return true;
  }
  if (n == "images/mapquest") {
    PaintMap(canvas, context);
    return true;
  }
  if (Matches(n, "images/splash_", &number)) {
    PaintSplash(canvas, context, number);
    return true;
  }
  if (n == "images/title") {
    PaintSplash(canvas, context, 0);
    return true;
  }
  if (Matches(n, "images/chars/ch_0", &number)) {
    PaintCharacters(e, canvas, number);
    return true;
  }
  // The second prefix is tried only if the first fails, so number comes from the one that matched.
  // The character after "h_" then tells the two sets apart.
  if (Matches(n, "images/houses/h_0_", &number) || Matches(n, "images/houses/h_1_", &number)) {
    PaintHouses(e, canvas, number, n[std::string("images/houses/h_").size()] == '1');
    return true;
  }
  if (n == "images/trees/tree_n") {
    PaintTrees(e, canvas);
    return true;
  }
  if (n == "images/anims/volcano" || n == "images/anims/volcexp") {
    PaintVolcano(e, canvas, n == "images/anims/volcexp");
    return true;
  }
  if (Matches(n, "images/dialogs/mb_0", &number)) {
    // The files' numbers are not the locations': "mb_04" is location 1, "mb_01" location 2, ...
    static const int locationOfFile[10] = {0, 2, 8, 3, 1, 9, 4, 6, 5, 7};
    // Matches yields 0 to 9, which stays inside the ten-entry table; "mb_07" becomes location 6.
    PaintLocation(e, context, canvas, locationOfFile[number]);
    return true;
  }
  return PaintEffect(e, context, canvas) || PaintInterface(e, context, canvas);
}

}  // namespace art
