/*
 * Cuts the text of an input deck into cards, each a list of words that remember their line.
 * splitDeck makes one pass: it takes the first line as the title, counts blank lines to know which
 * of the three blocks it is in, drops comment lines and "$" comments, and joins continuation lines
 * to the last card of the block. Whether the line above ended in "&" is carried from line to line.
 * A deck whose structure is broken ends the pass with a FileError.
 */
#include "geometry/deck_cards.h"

#include "cli/text.h"
#include "workdir/file_error.h"

namespace geometry {
namespace {

// "c" in columns 1 to 5 followed by a blank or the end of the line.
bool isCommentLine(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && i < 5 && line[i] == ' ')
    ++i;
  return i < 5 && i < line.size() && (line[i] == 'c' || line[i] == 'C') &&
         (i + 1 == line.size() || cli::isBlank(line[i + 1]));
}

// Counts blanks only, not tabs, so a line indented by a tab does not become a continuation through
// its indent.
std::size_t leadingBlanks(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] == ' ')
    ++n;
  return n;
}

void appendWords(std::string_view text, int line, std::vector<Word>& words) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && cli::isBlank(text[i]))
      ++i;
    const std::size_t start = i;
    while (i < text.size() && !cli::isBlank(text[i]))
      ++i;
    if (i > start)
      words.push_back({std::string(text.substr(start, i - start)), line});
  }
}

// An fcN card: "fc" in any case followed by digits, as the first word.
bool isTallyCommentCard(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && cli::isBlank(line[i]))
    ++i;
  if (i + 2 >= line.size() || (line[i] != 'f' && line[i] != 'F') ||
      (line[i + 1] != 'c' && line[i + 1] != 'C'))
    return false;
  std::size_t j = i + 2;
  while (j < line.size() && line[j] >= '0' && line[j] <= '9')
    ++j;
  return j > i + 2 && (j == line.size() || cli::isBlank(line[j]));
}

} // namespace

std::string Card::text(std::size_t from) const {
  std::string joined;
  for (std::size_t i = from; i < words.size(); ++i) {
    if (i > from)
      joined += ' ';
    joined += words[i].text;
  }
  return joined;
}

DeckCards splitDeck(std::string_view text, const std::string& name) {
  DeckCards deck;
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    lines.push_back(text.substr(start, end - start));
    // Steps over the newline; a final newline therefore adds no empty last line to the count.
    start = end + 1;
  }
  deck.lineCount = static_cast<int>(lines.size());
  if (lines.empty())
    throw workdir::FileError(name, 0, "empty deck, no title line");
  deck.title = std::string(cli::trimmed(lines[0]));

  int block = 0;
  bool continued = false;
  for (std::size_t i = 1; i < lines.size() && block < 3; ++i) {
    const int lineNumber = static_cast<int>(i) + 1;
    std::string_view line = lines[i];
    if (cli::isBlankLine(line)) {
      if (continued)
        throw workdir::FileError(name, lineNumber, "blank line where the card above continues");
      // The blank line after the data block makes this 3 and ends the loop, so text below it is
      // ignored, though lineCount includes it.
      ++block;
      continue;
    }
    if (isCommentLine(line))
      continue;
    std::vector<Card>& cards = deck.blocks[block];
    // After "&" the next card line continues whatever its indent; otherwise five leading blanks do
    // it. An fcN card is free text, so "$" and "&" stay in it, and its continuation lines inherit
    // that from the card.
    const bool continuation = continued || leadingBlanks(line) >= 5;
    const bool literal = continuation ? !cards.empty() && cards.back().literal
                                      : block == 2 && isTallyCommentCard(line);
    std::string comment;
    if (const std::size_t dollar = line.find('$'); dollar != std::string_view::npos && !literal) {
      comment = std::string(cli::trimmed(line.substr(dollar + 1)));
      line = line.substr(0, dollar);
    }
    std::size_t end = line.size();
    while (end > 0 && cli::isBlank(line[end - 1]))
      --end;
    // Measured after the "$" comment and the trailing blanks are gone, so these do not make a line
    // too long.
    if (end > 80)
      deck.longLines.push_back(lineNumber);
    line = line.substr(0, end);
    // Skipped before continued is updated, so such a line may stand between an "&" and its
    // continuation.
    if (cli::isBlankLine(line)) // nothing but a "$" comment
      continue;
    const bool continues = !literal && !line.empty() && line.back() == '&';
    if (continues)
      line.remove_suffix(1);

    if (continuation && cards.empty())
      throw workdir::FileError(name, lineNumber, "continuation line with no card before it");
    if (!continuation) {
      cards.push_back({{}, {}, lineNumber});
      cards.back().literal = literal;
    }
    Card& card = cards.back();
    if (card.comment.empty())
      card.comment = comment;
    // A line not ending in "&" has at least one word here, and a card may not end on "&", so a
    // finished card has a words[0] for the reader to use.
    appendWords(line, lineNumber, card.words);
    continued = continues;
  }
  if (continued)
    throw workdir::FileError(name, deck.lineCount,
                             "the last card continues past the end of the deck");
  if (block == 0)
    throw workdir::FileError(
        name, deck.lineCount,
        "the deck ends inside its cell block (no blank line, no surface cards)");
  return deck;
}

} // namespace geometry
