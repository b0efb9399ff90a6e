#pragma once

// The card structure of an input deck: the title line, then the cell, surface
// and data blocks, each ended by a blank line; every card is its words with
// the line each word stands on.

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
  std::string comment; // the first "$" comment, trimmed
  int line = 0;        // the card's first line
};

struct DeckCards {
  std::string title;
  std::vector<Card> blocks[3]; // cells, surfaces, data
  std::vector<int> longLines;  // card text past column 80
  int lineCount = 0;
};

// Splits the text into cards; throws DeckError for a card continued past
// the end of its block or a continuation line with no card to continue.
DeckCards splitDeck(std::string_view text, const std::string& name);

} // namespace geometry
