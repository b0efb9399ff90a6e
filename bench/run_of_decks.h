#pragma once

// The decks of one run for the benchmarks: a deck's text with its source
// sphere ("1 s ..." card) moved along a path beside the body.

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

inline std::vector<std::string> runOfDecks(const std::string& text, int count) {
  const std::size_t line = text.find("\n1 s ") + 1;
  const std::size_t end = text.find('\n', line);
  std::vector<std::string> decks;
  for (int i = 0; i < count; ++i) {
    char sphere[64];
    std::snprintf(sphere, sizeof sphere, "1 s %9.3f %9.3f %9.3f %9.3f", -100.0 - 0.3 * i,
                  0.2 * (i % 50), -80.0 + 0.15 * i, 1.0);
    decks.push_back(text.substr(0, line) + sphere + text.substr(end));
  }
  return decks;
}

} // namespace bench
