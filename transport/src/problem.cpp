/*
 * Builds a complete Problem from the text of a deck, or throws a FileError naming the file and
 * line. The deck is parsed into a model and data cards, and the cards are then checked so that
 * unsupported requests stop the run before any transport. Cells next receive their kill flags,
 * cross-section tables and mass densities. The source and tallies are built last, because the
 * tallies take the finished densities. readProblem() only adds the reading of the file.
 */
#include "transport/problem.h"

#include "geometry/deck_cards.h"
#include "geometry/deck_reader.h"
#include "transport/material.h"
#include "workdir/file_error.h"
#include "workdir/input_file.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

namespace transport {

namespace {

[[noreturn]] void refuse(const std::string& file, int line, const std::string& problem) {
  throw workdir::FileError(file, line, problem);
}

// The source cards as written (sdef, siN, spN and their continuation
// lines), for the output's echo of the input.
std::vector<std::string> sourceLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Remembers whether the previous line belonged to a source card, which decides if an indented
  // line is part of one.
  bool inSource = false;
  for (std::string line; std::getline(in, line);) {
    // std::getline leaves the carriage return of a CRLF ending in place, and it would show up in
    // the echo.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    // Lower case is used only for the comparison; the line itself is echoed as written. A blank
    // line leaves the word empty.
    std::string word;
    std::istringstream(line) >> word;
    for (char& c : word)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Five leading blanks continue a card only if something follows them, so a line of blanks ends
    // the card.
    const bool continuation = line.compare(0, 5, "     ") == 0 && !word.empty();
    // The third character must be a digit: "si1" and "SP2" match, while "spam" does not.
    const bool source =
        word == "sdef" || ((word.rfind("si", 0) == 0 || word.rfind("sp", 0) == 0) &&
                           word.size() > 2 && std::isdigit(static_cast<unsigned char>(word[2])));
    if (source || (inSource && continuation))
      lines.push_back(line);
    // A continuation keeps the state on, so a card may run over several indented lines; any other
    // line switches it off.
    inSource = source || (inSource && continuation);
  }
  return lines;
}

} // namespace

// The order matters: the model and cards come first, then the checks, then the per-cell arrays
// that the tallies need. The result owns the model, tables, source and tallies.
Problem parseProblem(const std::string& text, const std::string& file) {
  Problem problem;
  problem.file = file;
  problem.deckText = text;
  problem.model = geometry::parseDeck(text, file);
  problem.title = problem.model.title;
  const geometry::DeckCards split = geometry::splitDeck(text, file);
  problem.cards = geometry::readDataCards(split, file);
  const geometry::DataCards& cards = problem.cards;
  const geometry::Model& model = problem.model;

  if (!cards.mode)
    refuse(file, 0, "the deck has no mode card (MCNP then runs neutrons); photonrun runs mode p");
  if (cards.mode->particles != "p")
    refuse(file, cards.mode->line,
           "mode " + cards.mode->particles + ": photonrun transports photons only (mode p)");
  // A missing card and a count of zero or less get the same message, but only the latter has a
  // line to report.
  if (!cards.nps || cards.nps->histories <= 0)
    refuse(file, cards.nps ? cards.nps->line : 0,
           "photonrun needs an nps card with a number of histories above 0");
  problem.histories = cards.nps->histories;
  // Each entry is optional, and one left out keeps the default already in the Problem.
  if (cards.rand) {
    if (cards.rand->generator && *cards.rand->generator != 1)
      refuse(file, cards.rand->line,
             "rand gen=" + std::to_string(*cards.rand->generator) +
                 ": photonrun has one generator (gen=1)");
    // The stride is accepted only when it equals the fixed one, so a deck that spells out the
    // default still runs.
    if (cards.rand->stride && *cards.rand->stride != static_cast<long long>(RandomStream::stride))
      refuse(file, cards.rand->line,
             "rand stride=" + std::to_string(*cards.rand->stride) +
                 ": photonrun's stride is 152917");
    if (cards.rand->seed) {
      if (*cards.rand->seed <= 0)
        refuse(file, cards.rand->line, "rand seed= takes a whole number above 0");
      problem.seed = static_cast<std::uint64_t>(*cards.rand->seed);
    }
    if (cards.rand->history) {
      if (*cards.rand->history <= 0)
        refuse(file, cards.rand->line, "rand hist= takes a history number above 0");
      problem.firstHistory = *cards.rand->history;
    }
  }
  problem.mctal = cards.prdmp && cards.prdmp->mctal();

  // Cards that would change the physics, the run or the estimators are
  // refused rather than passed over; these change nothing the transport does.
  static const char* const harmless[] = {"nonu", "totnu", "lost", "dbcn", "mplot", "fq"};
  for (const geometry::PlainCard& card : cards.plain) {
    // Trailing digits are removed for the lookup, so "fq4" is found as "fq"; the refusal still
    // shows the full name.
    std::string name = card.name;
    while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back())))
      name.pop_back();
    if (std::find(std::begin(harmless), std::end(harmless), name) != std::end(harmless))
      continue;
    refuse(file, card.line,
           card.name + ": not supported; photonrun runs analog photons with its "
                       "own physics and takes mode, m, vol, imp, sdef, si, sp, "
                       "tallies with fc, e and t, nps, rand and prdmp");
  }

  // Importances: 0 ends a track; the run is analog, so every other cell
  // must have one and the same importance.
  const std::size_t cellCount = model.cells.size();
  problem.cellKills.assign(cellCount, 0);
  // Holds the first non-zero importance met. Importances 1, 0, 1 pass, while 1, 0, 2 are refused
  // at the third cell.
  std::optional<double> live;
  for (std::size_t c = 0; c < cellCount; ++c) {
    const geometry::Cell& cell = model.cells[c];
    if (!cell.importance)
      refuse(file, cell.line,
             "cell " + std::to_string(cell.number) + " has no photon importance (imp:p)");
    if (*cell.importance == 0) {
      problem.cellKills[c] = 1;
    } else if (live && *live != *cell.importance) {
      refuse(file, cell.line,
             "cell " + std::to_string(cell.number) +
                 ": photonrun runs analog, with importance 0 or one importance "
                 "for every other cell");
    } else {
      live = *cell.importance;
    }
  }

  // One cross-section table per material and density.
  problem.cellTable.assign(cellCount, -1);
  problem.cellDensity.assign(cellCount, 0);
  // The density is part of the key because the table is built from a material at that density:
  // material 1 at -1.0 and at -2.0 gets two tables, while two cells at -1.0 share one.
  std::map<std::pair<int, double>, int> tables;
  for (std::size_t c = 0; c < cellCount; ++c) {
    const geometry::Cell& cell = model.cells[c];
    if (cell.material == 0)
      continue;
    // Looked up for every filled cell, even when its table exists, so a missing m card is reported
    // at the cell that asks for it.
    const geometry::MaterialCard* card = cards.material(cell.material);
    if (!card)
      refuse(file, cell.line,
             "cell " + std::to_string(cell.number) + ": material " + std::to_string(cell.material) +
                 " has no m card");
    const auto key = std::make_pair(cell.material, cell.density);
    auto found = tables.find(key);
    if (found == tables.end()) {
      std::vector<Constituent> constituents;
      for (const geometry::MaterialComponent& component : card->components)
        constituents.push_back({component.zaid, component.fraction});
      // Errors in the composition or density are reported at the line of the m card, not at the
      // cell.
      const Material material =
          makeMaterial(card->number, constituents, cell.density, file, card->line);
      problem.tables.push_back(std::make_unique<CrossSectionTable>(material));
      // The table has just been appended, so its index is the new size minus one.
      found = tables.emplace(key, static_cast<int>(problem.tables.size()) - 1).first;
    }
    problem.cellTable[c] = found->second;
    // Taken from the material and not from the cell, whose density may be in atoms/(barn cm) or
    // negative; this one is in g/cm3 and positive.
    problem.cellDensity[c] = problem.tables[found->second]->material().massDensity;
  }

  problem.source = std::make_unique<Source>(cards, model, file);
  // Must follow the loop above, which fills in the densities handed over here.
  problem.tallies = std::make_unique<Tallies>(cards, model, problem.cellDensity, file);
  problem.sourceLines = sourceLines(text);
  return problem;
}

// The path is what gets opened, while `file` is the name used in error messages; the two may
// differ.
Problem readProblem(const std::string& path, const std::string& file) {
  return parseProblem(workdir::readInputFile(path, workdir::kDeckLimit), file);
}

} // namespace transport
