#pragma once

// The card structure of an input deck, by MCNP's rules: the title line, then
// the cell, surface and data blocks, each ended by a blank line; "c" in
// columns 1-5 and a blank begin a comment line, "$" an inline comment; a
// line ending in "&", or one beginning with five blanks, continues the card
// above. On a tally comment card (fcN) "$" and "&" are text of the comment.
// Every card is its words with the line each word stands on.

#include <string>
#include <string_view>
#include <vector>

namespace geometry {

struct Word {
  std::string text;
  int line;
};

struct Card {
  std::vector<Word> words;
  std::string comment;  // the first "$" comment, trimmed
  int line = 0;         // the card's first line
  bool literal = false; // a tally comment card: no "$" comment, no "&" mark

  // The words joined by single blanks, from the word at `from` on.
  std::string text(std::size_t from = 0) const;
};

struct DeckCards {
  std::string title;
  std::vector<Card> blocks[3]; // cells, surfaces, data
  std::vector<int> longLines;  // card text past column 80
  int lineCount = 0;
};

// Splits the text into cards; throws workdir::FileError for a card continued past
// the end of its block or a continuation line with no card to continue.
DeckCards splitDeck(std::string_view text, const std::string& name);

} // namespace geometry
