// The syntax of font descriptor files: statements, tokens and the token rules (literal or name,
// unquoting).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/fonts/data_element.h"

namespace Frost {

// Deepest nesting of lists in a statement or a defined value.
inline constexpr int kMaxListDepth = 64;

struct DescriptorStatement {
  std::string text;
  int line;  // 1-based line that holds the closing ";"
};

// Splits the file into statements ended by ";" outside quotes. Carriage returns are dropped; at the
// start of a line blanks and newlines are skipped and "#" makes the line a comment; inside quotes
// a backslash keeps itself and the next character. Text after the last ";" is no statement. Every
// look-ahead stays within `size` (the buffer has no terminator).
std::vector<DescriptorStatement> SplitDescriptorStatements(const unsigned char* text, size_t size);

// Tokens of one statement: separated by tab, newline, space or comma, "(" and ")" making nested
// lists, a backslash making the next character literal, quotes kept in the token and protecting
// separators, parentheses and the other quote kind. A syntax error is passed to `report` (one of
// the words below) and ends tokenising; the tokens read before it stay in the result.
std::unique_ptr<ListDataElement> TokenizeStatement(const std::string& statement,
                                                   const std::function<void(const char*)>& report);

// A token starting with a digit, "-", "+" or a quote.
bool IsLiteralToken(const std::string& token);
// A token starting with a quote loses every quote of that kind, two in a row standing for one;
// any other token is returned as it is.
std::string UnquoteToken(const std::string& token);

// The error words of the language, spelled as the program has always shown them.
inline constexpr const char* kErrUnexpectedListStart = "Unexpected List Start";
inline constexpr const char* kErrUnexpectedListEnd = "Unexpected List End";
inline constexpr const char* kErrUnterminatedSingleQuotes = "Unterminated Single Quotes";
inline constexpr const char* kErrUnterminatedDoubleQuotes = "Unterminated Double Quotes";
inline constexpr const char* kErrUnterminatedList = "Unterminated List";
inline constexpr const char* kErrMissingCommand = "Missing Command";
inline constexpr const char* kErrUnknownCommand = "Unknown Command";
inline constexpr const char* kErrParameterCount = "Invalid Number of Parameters";
inline constexpr const char* kErrParameterType = "Invalid Paramater Type";
inline constexpr const char* kErrListSizeMismatch = "List Size Mismatch";
inline constexpr const char* kErrUndefinedLayer = "Undefined Layer";
inline constexpr const char* kErrLayerExists = "Layer Already Exists";
inline constexpr const char* kErrLoadImage = "Failed to Load Image";
inline constexpr const char* kErrNoLayerImage = "Layer image not set";
inline constexpr const char* kErrRectOutOfBounds = "Image rectangle out of bounds";
inline constexpr const char* kErrDereference = "Unable to Dereference ";
inline constexpr const char* kErrTooManyLayers = "Too Many Layers";

// Most layers a font may have.
inline constexpr size_t kMaxLayers = 256;

}  // namespace Frost
