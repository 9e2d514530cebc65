// The syntax of font descriptor files.
#include "framework/fonts/descriptor_syntax.h"

namespace Frost {

// Turns the raw bytes of a descriptor into statements, and each statement into a tree of tokens.
// SplitDescriptorStatements comes first and cuts at semicolons outside quotes; it leaves quotes
// and backslashes in the text, because TokenizeStatement reads them again with a quote state of
// its own. TokenizeStatement keeps its open lists on a stack and hands back the bottom one. Tokens
// still carry their quotes, which is how IsLiteralToken tells a quoted text from a name, and
// UnquoteToken strips them afterwards.
std::vector<DescriptorStatement> SplitDescriptorStatements(const unsigned char* text, size_t size) {
  std::vector<DescriptorStatement> statements;
  std::string statement;
  int line = 0;
  bool lineStart = true;
  bool inSingle = false;
  bool inDouble = false;
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(text[i]);
    if (c == '\r') continue;
    if (lineStart) {
      if (c == '\t' || c == ' ' || c == '\n') {
        if (c == '\n') ++line;
        continue;
      }
      if (c == '#') {
        while (i + 1 < size && text[i + 1] != '\n') ++i;
        continue;
      }
      lineStart = false;
    }
    if (c == '\n') {
      ++line;
      lineStart = true;
      statement += c;
      continue;
    }
    if ((inSingle || inDouble) && c == '\\') {
      statement += c;
      if (i + 1 < size) {
        const char next = static_cast<char>(text[++i]);
        // This newline is consumed together with its backslash and does not reach the branch
        // above, so it has to be counted here or later line numbers would be short.
        if (next == '\n') ++line;
        statement += next;
      }
      continue;
    }
    if (c == '\'' && !inDouble) inSingle = !inSingle;
    if (c == '"' && !inSingle) inDouble = !inDouble;
    if (c == ';' && !inSingle && !inDouble) {
      statements.push_back({statement, line + 1});
      statement.clear();
      continue;
    }
    statement += c;
  }
  return statements;
}

std::unique_ptr<ListDataElement> TokenizeStatement(const std::string& statement,
                                                   const std::function<void(const char*)>& report) {
  // lists[0] is the statement; lists.back() the innermost open list.
  std::vector<std::unique_ptr<ListDataElement>> lists;
  lists.push_back(std::make_unique<ListDataElement>());
  std::string token;
  bool inSingle = false;
  bool inDouble = false;
  const char* error = nullptr;
  auto flush = [&] {
    if (!token.empty()) lists.back()->Append(std::make_unique<SingleDataElement>(token));
    token.clear();
  };
  for (size_t i = 0; i < statement.size() && error == nullptr; ++i) {
    const char c = statement[i];
    if (c == '\\') {
      if (i + 1 < statement.size()) token += statement[++i];
    } else if (inSingle || inDouble) {
      token += c;
      if (c == '\'' && inSingle) inSingle = false;
      if (c == '"' && inDouble) inDouble = false;
    } else if (c == '\'' || c == '"') {
      // The quotes stay in the token, so an empty pair still makes a token, and 'a''b' closes and
      // reopens without a separator and remains one token.
      token += c;
      (c == '\'' ? inSingle : inDouble) = true;
    } else if (c == '\t' || c == '\n' || c == ' ' || c == ',') {
      flush();
    } else if (c == '(') {
      // A list has to follow a separator or a parenthesis: in "a(b" the token a is still pending.
      // The stack size includes the statement itself, so the 64th nested list opens at size 64 and
      // a 65th is refused at size 65.
      if (!token.empty()) {
        error = kErrUnexpectedListStart;
      } else if (static_cast<int>(lists.size()) > kMaxListDepth) {
        error = kErrUnterminatedList;
      } else {
        lists.push_back(std::make_unique<ListDataElement>());
      }
    } else if (c == ')') {
      flush();
      // The statement's own list must stay on the stack, since lists.back() is used for every
      // later token.
      if (lists.size() == 1) {
        error = kErrUnexpectedListEnd;
      } else {
        std::unique_ptr<ListDataElement> closed = std::move(lists.back());
        lists.pop_back();
        lists.back()->Append(std::move(closed));
      }
    } else {
      token += c;
    }
  }
  // The last token has no separator after it, and after an error the token read so far is kept as
  // well.
  flush();
  if (error == nullptr) {
    if (inSingle) {
      error = kErrUnterminatedSingleQuotes;
    } else if (inDouble) {
      error = kErrUnterminatedDoubleQuotes;
    } else if (lists.size() > 1) {
      error = kErrUnterminatedList;
    }
  }
  if (error != nullptr) report(error);
  // Lists still open hold tokens read before the end or the error: they join their parents.
  while (lists.size() > 1) {
    std::unique_ptr<ListDataElement> open = std::move(lists.back());
    lists.pop_back();
    lists.back()->Append(std::move(open));
  }
  return std::move(lists.front());
}

bool IsLiteralToken(const std::string& token) {
  if (token.empty()) return false;
  const char c = token[0];
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '\'' || c == '"';
}

std::string UnquoteToken(const std::string& token) {
  if (token.empty() || (token[0] != '\'' && token[0] != '"')) return token;
  // With 'a''b' the outer quotes have no quote after them and are dropped, while the middle pair
  // gives one quote: the result is a'b. The other quote kind is copied like any character.
  const char quote = token[0];
  std::string text;
  for (size_t i = 0; i < token.size(); ++i) {
    if (token[i] != quote) {
      text += token[i];
    } else if (i + 1 < token.size() && token[i + 1] == quote) {
      text += quote;
      ++i;
    }
  }
  return text;
}

}  // namespace Frost
