// Statements, tokens and the token rules of the descriptor language.
#include "framework/fonts/descriptor_syntax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Frost::DataElementText;

// The tests read the statements after the string passed in here is gone, so each statement has to
// hold its own copy of its text.
std::vector<Frost::DescriptorStatement> Split(const std::string& text) {
  return Frost::SplitDescriptorStatements(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// The tokens as text, e.g. "(Define, A, (1, 2))", and the reported errors.
std::string Tokens(const std::string& statement, std::vector<std::string>* errors = nullptr) {
  // The callback only collects the errors. The token list comes back whether or not one was
  // reported, so a test can check both what went wrong and what was read before it.
  auto list = Frost::TokenizeStatement(statement, [&](const char* error) {
    if (errors != nullptr) errors->push_back(error);
  });
  return DataElementText(*list);
}

TEST(DescriptorSplitTest, StatementsCommentsAndLineNumbers) {
  const auto statements = Split(
      "# a comment; not a statement\r\n"
      "  CreateLayer Main;\n"
      "\n"
      "LayerSetAscent\n"
      "\tMain 5;   # after a statement a # is text\n"
      "'a;b' \"c;d\";x");
  // The "x" after the last ";" has no ";" of its own and is not returned.
  ASSERT_EQ(statements.size(), 3u);
  EXPECT_EQ(statements[0].text, "CreateLayer Main");
  EXPECT_EQ(statements[0].line, 2);
  // Split over two lines: the line of its ";"; the second line's leading tab is skipped, the
  // newline that ended the line of the previous ";" is kept.
  EXPECT_EQ(statements[1].text, "\nLayerSetAscent\nMain 5");
  EXPECT_EQ(statements[1].line, 5);
  // The text starts right after the ";" that follows the 5, so the three spaces are part of it.
  // The semicolons inside both kinds of quotes do not split it.
  EXPECT_EQ(statements[2].text, "   # after a statement a # is text\n'a;b' \"c;d\"");
  EXPECT_EQ(statements[2].line, 6);
}

TEST(DescriptorSplitTest, BackslashesInQuotesAndTheBufferEnd) {
  // The backslash keeps the quote open past the next quote mark, so the first ";" belongs to the
  // string. The splitter leaves the backslashes in the text for the tokeniser.
  auto statements = Split("Define A 'x\\'; y';Define B \"q\\\"\";");
  ASSERT_EQ(statements.size(), 2u);
  EXPECT_EQ(statements[0].text, "Define A 'x\\'; y'");
  EXPECT_EQ(statements[1].text, "Define B \"q\\\"\"");
  // A backslash as the last byte inside quotes reads nothing past the buffer.
  const std::string text = "Define A 'x\\";
  EXPECT_TRUE(Frost::SplitDescriptorStatements(reinterpret_cast<const unsigned char*>(text.data()), text.size()).empty());
  // Single quotes inside double quotes (and the other way round) do not toggle.
  statements = Split("a \"it's\" ; b 'say \"x' ;");
  ASSERT_EQ(statements.size(), 2u);
  // The space before the ";" is kept; nothing is trimmed from the end.
  EXPECT_EQ(statements[0].text, "a \"it's\" ");
}

TEST(DescriptorTokenTest, SeparatorsListsQuotesAndBackslashes) {
  EXPECT_EQ(Tokens("Define A (1, 2)"), "(Define, A, (1, 2))");
  EXPECT_EQ(Tokens("X\t(a,(b c)),,d\n"), "(X, (a, (b, c)), d)");
  EXPECT_EQ(Tokens("X 'a,b' \"(c) 'd'\""), "(X, 'a,b', \"(c) 'd'\")");
  // A backslash goes away and the character after it loses its meaning. The result is three
  // tokens: X, then "a,b" as one, then a lone "(".
  EXPECT_EQ(Tokens("X a\\,b \\("), "(X, a,b, ()");
  EXPECT_EQ(Tokens("X (1)(2)"), "(X, (1), (2))");
  EXPECT_EQ(Tokens(""), "()");
}

TEST(DescriptorTokenTest, ErrorsStopTokenisingAndKeepWhatWasRead) {
  struct Case {
    const char* statement;
    const char* error;
    const char* tokens;
  };
  // A list may follow a closed list directly, as in "(1)(2)", but not a token still being read, as
  // in "a(1)". Two lists left open give one error, and both are kept. A backslash at the very end
  // is dropped without an error.
  const Case cases[] = {
      {"X a(1) b", "Unexpected List Start", "(X, a)"},
      {"X a) b", "Unexpected List End", "(X, a)"},
      {"X 'abc", "Unterminated Single Quotes", "(X, 'abc)"},
      {"X \"abc", "Unterminated Double Quotes", "(X, \"abc)"},
      {"X (1 (2", "Unterminated List", "(X, (1, (2)))"},
      {"X \\", nullptr, "(X)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    std::vector<std::string> errors;
    EXPECT_EQ(Tokens(c.statement, &errors), c.tokens);
    if (c.error == nullptr) {
      EXPECT_TRUE(errors.empty());
    } else {
      EXPECT_EQ(errors, std::vector<std::string>{c.error});
    }
  }
}

TEST(DescriptorTokenTest, NestingDeeperThanTheCapIsAnUnterminatedList) {
  std::vector<std::string> errors;
  // A depth of exactly the cap still passes.
  Tokens("X " + std::string(Frost::kMaxListDepth, '(') + std::string(Frost::kMaxListDepth, ')'), &errors);
  EXPECT_TRUE(errors.empty());
  // Far past the cap there is still a single error, not one for each open list.
  Tokens("X " + std::string(100000, '('), &errors);
  EXPECT_EQ(errors, std::vector<std::string>{"Unterminated List"});
}

TEST(DescriptorTokenTest, LiteralsAndUnquoting) {
  // The first character decides: a digit, a sign or a quote makes a literal, even where no number
  // follows, as in "1x" and "-a".
  for (const char* literal : {"1x", "-a", "+", "'q'", "\"q\""}) EXPECT_TRUE(Frost::IsLiteralToken(literal)) << literal;
  for (const char* name : {"abc", "_1", "", "x'"}) EXPECT_FALSE(Frost::IsLiteralToken(name)) << name;
  EXPECT_EQ(Frost::UnquoteToken("'a,b'"), "a,b");
  // A doubled single quote inside single quotes stands for one. A token that merely ends in a
  // quote, as in the last case, is left as it is.
  EXPECT_EQ(Frost::UnquoteToken("'it''s'"), "it's");
  EXPECT_EQ(Frost::UnquoteToken("\"say 'x'\""), "say 'x'");
  EXPECT_EQ(Frost::UnquoteToken("abc'"), "abc'");
}

}  // namespace
