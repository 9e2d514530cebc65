// The fonts of the data set: the eleven descriptors the game loads, each with a layer image and a
// glyph for every printable character, read back from the files the build wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "art_files.h"

namespace {

// Each descriptor is split into statements, and their first words tell what they define, create or
// load. The character list and the glyph rectangles are parallel, so a character's position in one
// finds it in the other, counting from the space. The first test checks each font's lists against
// each other and against the pixels of its image. The second measures two glyphs of one font with
// the same lookup.
const char* const kFontTable[11] = {"fonts/BabyC28", "fonts/BabyM16", "fonts/BabyM28", "fonts/Baby36MR",
                                    "fonts/Baby36MP", "fonts/Baby48MO", "fonts/Baby36ya", "fonts/Baby19b",
                                    "fonts/Baby19y", "fonts/VAGRBT14", "fonts/BabyC17"};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The statements of a descriptor: ";" outside quotes ends one, a line starting with "#" is a
// comment, and a backslash inside quotes keeps the next character.
std::vector<std::string> Statements(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  bool single = false, dbl = false, lineStart = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') continue;
    if (lineStart && (c == ' ' || c == '\t' || c == '\n')) continue;
    // The loop stops on the newline and the continue steps over it with lineStart still true, so
    // several comment lines in a row are skipped.
    if (lineStart && c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    lineStart = c == '\n';
    if ((single || dbl) && c == '\\' && i + 1 < text.size()) {
      // The backslash stays in the statement, because CharList needs it to tell an escaped quote
      // from a closing one.
      current += c;
      current += text[++i];
      continue;
    }
    // A quote of the other kind inside a string is plain text, so "'" does not open a new string.
    if (c == '\'' && !dbl) single = !single;
    if (c == '"' && !single) dbl = !dbl;
    if (c == ';' && !single && !dbl) {
      out.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  // Text after the last ";" is not a finished statement and is dropped.
  return out;
}

// The one-character strings of a "Define Chars (...)" statement, unquoted.
std::vector<std::string> CharList(const std::string& statement) {
  std::vector<std::string> out;
  const size_t open = statement.find('(');
  std::string token;
  char quote = 0;
  for (size_t i = open + 1; i < statement.size(); ++i) {
    const char c = statement[i];
    // Escapes come before the quote checks, so '\'' yields a single quote character instead of
    // ending the string early.
    if (c == '\\' && i + 1 < statement.size()) {
      token += statement[++i];
      continue;
    }
    if (quote == 0 && (c == '\'' || c == '"')) {
      quote = c;
      continue;
    }
    if (c == quote) {
      quote = 0;
      continue;
    }
    // Separators count only outside quotes. In (' ', 'A') the quoted blank becomes a token, the
    // comma stores it, and the blank after the comma finds an empty token and adds nothing. A
    // quoted ")" likewise does not end the list.
    if (quote == 0 && (c == ',' || c == ')' || c == ' ' || c == '\n' || c == '\t')) {
      if (!token.empty()) out.push_back(token);
      token.clear();
      if (c == ')') break;
      continue;
    }
    token += c;
  }
  return out;
}

TEST(ArtFonts, EveryFontHasLayersAndAGlyphForEachPrintableCharacter) {
  for (const char* name : kFontTable) {
    SCOPED_TRACE(name);
    const std::string text = ReadText(StagePath(std::string(name) + ".txt"));
    ASSERT_FALSE(text.empty()) << "missing descriptor";
    const std::vector<std::string> statements = Statements(text);
    std::map<std::string, std::string> defines;
    std::set<std::string> layers;
    std::string image;
    for (const std::string& s : statements) {
      std::istringstream words(s);
      std::string command, first;
      // Reading by words also skips the newline that a statement carries over from the end of the
      // line before it.
      words >> command >> first;
      if (command == "Define") defines[first] = s;
      if (command == "CreateLayer") layers.insert(first);
      if (command == "LayerSetImage") {
        // Statements are taken in file order, so a layer has to be created before it gets its
        // image.
        EXPECT_TRUE(layers.count(first)) << "image for an unknown layer";
        std::string file;
        words >> file;
        // Cuts the quotes off the file name. With several layers the last one's image is the one
        // checked below.
        image = file.substr(1, file.size() - 2);
      }
    }
    EXPECT_GE(layers.size(), 2u) << "a first layer (shadow, outline or glow) and the letters";
    ASSERT_TRUE(defines.count("Chars"));
    const std::vector<std::string> chars = CharList(defines["Chars"]);
    // Space is 32 and "~" is 126, which makes 95 characters. This must hold before the loop below
    // indexes the list, where "A" (65) is entry 33.
    ASSERT_EQ(chars.size(), 95u);
    for (int c = ' '; c <= '~'; ++c) EXPECT_EQ(chars[c - ' '], std::string(1, static_cast<char>(c)));
    int paletteSize = 0;
    art::ArgbImage glyphs;
    ASSERT_TRUE(art::ReadPng(StagePath("fonts/" + image), glyphs, &paletteSize)) << image;
    EXPECT_GT(paletteSize, 0);
    // Colours are compared with their alpha, so two shades that differ only in opacity count as
    // two.
    EXPECT_LE(std::set<uint32_t>(glyphs.pixels.begin(), glyphs.pixels.end()).size(), 256u);
    // Every rectangle lies in the image, and every visible character has ink in its rectangle.
    const std::regex rect(R"(\((\d+), (\d+), (\d+), (\d+)\))");
    for (const std::string row : {"Rects0", "Rects1"}) {
      if (!defines.count(row)) continue;
      const std::string& list = defines[row];
      int index = 0;
      for (auto it = std::sregex_iterator(list.begin(), list.end(), rect); it != std::sregex_iterator(); ++it, ++index) {
        const int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]), w = std::stoi((*it)[3]), h = std::stoi((*it)[4]);
        EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= glyphs.width && y + h <= glyphs.height) << row << " " << index;
        // Rects1 is checked for its bounds only; ink is looked for in Rects0.
        if (row != "Rects0" || index == 0) continue;  // the blank has no ink
        bool ink = false;
        for (int yy = y; yy < y + h && !ink; ++yy) {
          // Alpha is the top byte of a pixel, and only a more than half opaque one counts as ink,
          // so a faint edge or glow is not enough.
          for (int xx = x; xx < x + w && !ink; ++xx) ink = (glyphs.pixels[static_cast<size_t>(yy) * glyphs.width + xx] >> 24) > 128;
        }
        EXPECT_TRUE(ink) << "no glyph for '" << static_cast<char>(' ' + index) << "'";
      }
      EXPECT_EQ(index, 95) << row;
    }
  }
}

TEST(ArtFonts, TheTitleFontsTildeIsAnOrnamentAsTallAsTheCapitals) {
  // The dialogs' titles are written "~OPTIONS~": in the title font the tilde is a snowflake that
  // flanks the word, not a wave at mid height. Its ink is about as tall as that of a capital.
  const std::string text = ReadText(StagePath("fonts/Baby19y.txt"));
  ASSERT_FALSE(text.empty());
  std::map<std::string, std::string> defines;
  for (const std::string& s : Statements(text)) {
    std::istringstream words(s);
    std::string command, first;
    words >> command >> first;
    if (command == "Define") defines[first] = s;
  }
  art::ArgbImage glyphs;
  ASSERT_TRUE(art::ReadPng(StagePath("fonts/Baby19y.png"), glyphs));
  const auto inkHeight = [&](char c) {
    const std::regex rect(R"(\((\d+), (\d+), (\d+), (\d+)\))");
    const std::string& list = defines["Rects0"];
    auto it = std::sregex_iterator(list.begin(), list.end(), rect);
    // Steps to the character's rectangle by its distance from the space: "O" (79) is 47 rectangles
    // on.
    for (int i = ' '; i < c && it != std::sregex_iterator(); ++i) ++it;
    // A list too short for the character gives height 0, which the checks below reject.
    if (it == std::sregex_iterator()) return 0;
    const int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]), w = std::stoi((*it)[3]), h = std::stoi((*it)[4]);
    // Starting values that any ink pixel replaces. Ink from row 3 to row 17 gives 15, while a
    // rectangle of height 20 without ink gives -20 and fails as well.
    int top = h, bottom = -1;
    for (int yy = 0; yy < h; ++yy) {
      for (int xx = 0; xx < w; ++xx) {
        if ((glyphs.pixels[static_cast<size_t>(y + yy) * glyphs.width + x + xx] >> 24) <= 128) continue;
        top = std::min(top, yy);
        bottom = std::max(bottom, yy);
      }
    }
    return bottom - top + 1;
  };
  const int capital = inkHeight('O');
  // Makes sure the capital was really measured, since a tiny or zero height would make the
  // comparisons below meaningless.
  ASSERT_GT(capital, 8);
  // For a capital 16 pixels tall the tilde may be 12 to 19 pixels tall.
  EXPECT_GE(inkHeight('~'), capital * 3 / 4);
  EXPECT_LE(inkHeight('~'), capital + 3);
}

}  // namespace
