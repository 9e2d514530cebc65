// Readers of the art tables: one entry per line, "#" starts a comment line.
#include "tools/kivra-art/manifest.h"

#include <fstream>
#include <sstream>

namespace art {

namespace {

// Reads line-based tables into entry vectors. Each public reader clears its output and hands
// ReadLines a lambda that parses one line; a false result becomes an error with path and line
// number and ends the reading. Entries before the bad line stay in the output, so callers must
// check the result. Blank and comment lines are skipped but still counted.
template <typename Parse>
bool ReadLines(const std::string& path, std::string& error, Parse parse) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Counting the carriage return as blank lets empty lines with Windows endings be skipped.
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream fields(line);
    if (!parse(fields)) {
      error = path + ":" + std::to_string(number) + ": malformed entry";
      return false;
    }
  }
  return true;
}

}  // namespace

bool ReadImageTable(const std::string& path, std::vector<ImageEntry>& out, std::string& error) {
  out.clear();
  return ReadLines(path, error, [&](std::istringstream& in) {
    ImageEntry e;
    std::string flag;
    if (!(in >> e.name >> e.rows >> e.columns >> e.celWidth >> e.celHeight >> flag)) return false;
    if (e.rows < 1 || e.columns < 1 || e.celWidth < 1 || e.celHeight < 1) return false;
    if (flag != "pal" && flag != "-") return false;
    e.palette = flag == "pal";
    out.push_back(e);
    return true;
  });
}

bool ReadFontTable(const std::string& path, std::vector<FontEntry>& out, std::string& error) {
  out.clear();
  return ReadLines(path, error, [&](std::istringstream& in) {
    FontEntry e;
    if (!(in >> e.name >> e.face >> e.pixels >> e.look)) return false;
    if (e.face != "rounded" && e.face != "sans") return false;
    if (e.pixels < 6 || e.pixels > 96) return false;
    // An optional last field: the tracking.
    if (!(in >> e.tracking)) {
      // Reaching the end of the line means the field is absent and tracking is 0. Failing earlier
      // means there was text such as "wide", which is an error.
      if (!in.eof()) return false;
      e.tracking = 0;
    }
    if (e.tracking < 0 || e.tracking > 32) return false;
    out.push_back(e);
    return true;
  });
}

bool ReadSoundTable(const std::string& path, std::vector<SoundEntry>& out, std::string& error) {
  out.clear();
  return ReadLines(path, error, [&](std::istringstream& in) {
    SoundEntry e;
    if (!(in >> e.id >> e.recipe)) return false;
    std::string rest;
    std::getline(in, rest);
    // The name runs from the first quote to the last, so it may hold blanks or inner quotes. With
    // a single quote both searches give the same position, and the length test below rejects that
    // as well as an empty name.
    const size_t open = rest.find('"'), close = rest.rfind('"');
    if (open == std::string::npos || close <= open + 1) return false;
    e.name = rest.substr(open + 1, close - open - 1);
    out.push_back(e);
    return true;
  });
}

}  // namespace art
