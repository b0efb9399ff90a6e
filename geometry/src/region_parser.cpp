/*
 * Turns the words of a cell's geometry into a tree of region nodes. parseRegion first splits the
 * words into tokens, then Parser descends through union, intersection and factor, all sharing the
 * position pos_ and the group depth level_. Nodes go into one array and name their children by
 * index. Surface and cell numbers are not resolved here: each is listed beside its node, to be
 * turned into an index later. Any error throws and ends the parse.
 */
#include "region_parser.h"

#include "cli/shown_text.h"

#include "workdir/file_error.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace geometry {
namespace {

// The value is signed for a number and 0 for the other kinds.
struct Token {
  char kind; // 'n' number, '#', '(', ')', ':'
  long value;
  int line;
};

class Parser {
public:
  Parser(std::vector<Token> tokens, const std::string& file, int lastLine)
      : tokens_(std::move(tokens)), file_(file), lastLine_(lastLine) {}

  ParsedRegion parse() {
    if (tokens_.empty())
      throw workdir::FileError(file_, lastLine_, "cell card without geometry");
    result_.region.root = parseUnion();
    // parseUnion stops only at the end or at a token that is neither ':' nor the start of a
    // factor, which leaves ')'.
    if (pos_ < tokens_.size())
      fail("unexpected ')' in the cell geometry");
    return std::move(result_);
  }

private:
  [[noreturn]] void fail(const std::string& problem) const {
    throw workdir::FileError(file_, pos_ < tokens_.size() ? tokens_[pos_].line : lastLine_,
                             problem);
  }
  bool at(char kind) const { return pos_ < tokens_.size() && tokens_[pos_].kind == kind; }
  bool atFactor() const { return at('n') || at('#') || at('('); }

  // Children are added before their parent, so a child's index is below its parent's.
  int add(RegionNode node) {
    result_.region.nodes.push_back(std::move(node));
    return static_cast<int>(result_.region.nodes.size()) - 1;
  }

  // A lone child is passed up without a wrapper, so the geometry "-5" has a halfspace as its root;
  // sourceSphereOf relies on that form.
  int combine(RegionNode::Kind kind, std::vector<int> children) {
    if (children.size() == 1)
      return children[0];
    RegionNode node;
    node.kind = kind;
    node.children = std::move(children);
    return add(std::move(node));
  }

  // Union binds more loosely than intersection: "1 -2 : 3" becomes the union of (1 and -2) with 3.
  int parseUnion() {
    std::vector<int> terms{parseIntersection()};
    while (at(':')) {
      ++pos_;
      terms.push_back(parseIntersection());
    }
    return combine(RegionNode::Kind::union_, std::move(terms));
  }

  int parseIntersection() {
    // Guarantees at least one factor, so combine never gets an empty list; "()" and "1 : : 2" fail
    // here.
    if (!atFactor())
      fail(pos_ < tokens_.size() ? "misplaced " + cli::quoted(std::string(1, tokens_[pos_].kind)) +
                                       " in the cell geometry"
                                 : "the cell geometry ends where a surface is expected");
    std::vector<int> factors;
    while (atFactor())
      factors.push_back(parseFactor());
    return combine(RegionNode::Kind::intersection, std::move(factors));
  }

  // Expects pos_ at '('. The depth is checked before descending, which bounds the recursion of the
  // parser too: 999 open groups pass and the 1000th fails. The level is lowered only on success,
  // since a failure abandons the parse.
  int parseGroup() {
    if (++level_ >= kMaxNesting)
      fail("the cell geometry nests " + std::to_string(kMaxNesting) +
           " levels of '(' deep (at most " + std::to_string(kMaxNesting - 1) + ")");
    result_.levels = std::max(result_.levels, level_);
    ++pos_; // '('
    const int inner = parseUnion();
    if (!at(')'))
      fail("missing ')' in the cell geometry");
    ++pos_;
    --level_;
    return inner;
  }

  int parseFactor() {
    const Token token = tokens_[pos_];
    if (token.kind == '(')
      return parseGroup();
    if (token.kind == 'n') {
      ++pos_;
      if (token.value == 0)
        fail("surface number 0 in the cell geometry");
      RegionNode node;
      node.kind = RegionNode::Kind::halfspace;
      // The sign goes into the node and the magnitude into the reference: -7 gives negative = true
      // and number 7.
      node.negative = token.value < 0;
      const int index = add(std::move(node));
      result_.surfaces.push_back(
          {index, static_cast<int>(std::labs(token.value)), token.line, level_});
      return index;
    }
    // '#'
    ++pos_;
    if (at('(')) {
      RegionNode node;
      node.kind = RegionNode::Kind::complement;
      node.children = {parseGroup()};
      return add(std::move(node));
    }
    // A signed number reaches this point as one token, so "#-3" is refused by its value.
    if (!at('n') || tokens_[pos_].value <= 0)
      fail("'#' must be followed by a cell number or '('");
    RegionNode node;
    node.kind = RegionNode::Kind::cellComplement;
    const int index = add(std::move(node));
    result_.cells.push_back(
        {index, static_cast<int>(tokens_[pos_].value), tokens_[pos_].line, level_});
    ++pos_;
    return index;
  }

  std::vector<Token> tokens_;
  const std::string& file_;
  int lastLine_;
  std::size_t pos_ = 0;
  int level_ = 0; // groups open at pos_
  ParsedRegion result_;
};

} // namespace

// Word boundaries are lost in the tokens, so "# 3" reads like "#3", and a sign starts a new number
// even inside a word: "1-2:#3" gives 1, -2, ':', '#', 3.
ParsedRegion parseRegion(const std::vector<Word>& words, std::size_t begin, std::size_t end,
                         const std::string& file) {
  std::vector<Token> tokens;
  int lastLine = words.empty() ? 0 : words.back().line;
  for (std::size_t w = begin; w < end; ++w) {
    const std::string& text = words[w].text;
    const int line = words[w].line;
    for (std::size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (c == '(' || c == ')' || c == ':' || c == '#') {
        tokens.push_back({c, 0, line});
        ++i;
        continue;
      }
      std::size_t j = i;
      if (c == '-' || c == '+')
        ++j;
      const std::size_t digits = j;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
        ++j;
      // No digits were read: either a sign stands alone or the character belongs to no token.
      if (j == digits) {
        throw workdir::FileError(
            file, line, "unexpected " + cli::quoted(text.substr(i)) + " in the cell geometry");
      }
      if (j < text.size() && text[j] == '.')
        throw workdir::FileError(file, line,
                                 "macrobody facet " + cli::quoted(text.substr(i)) +
                                     " in the cell geometry not supported");
      // Eight digits, at most 99999999, fit both the long read here and the int it is cast to in
      // parseFactor. Leading zeros count towards the eight.
      if (j - digits > 8)
        throw workdir::FileError(
            file, line, "surface number " + cli::quoted(text.substr(i, j - i)) + " too large");
      const long value = std::stol(text.substr(digits, j - digits));
      tokens.push_back({'n', c == '-' ? -value : value, line});
      i = j;
    }
  }
  return Parser(std::move(tokens), file, lastLine).parse();
}

} // namespace geometry
