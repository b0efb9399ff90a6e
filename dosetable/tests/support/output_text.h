/*
 * Builds the text of an MCNP output from a list of tallies, so that a test can choose the values
 * and how the run ended. outputText joins the parts in order: header, filler, one tallyPrint per
 * tally, the checks blocks, the status table and the termination lines. The chosen Ending decides
 * where that sequence stops. organTallies supplies ready-made input, with a distinct value for
 * each tally of organTallyBins.
 */
#pragma once

// MCNP standard outputs written for the tests and benchmarks from the layout
// the reader knows: tally prints, the statistical checks of each tally, the
// status table and the end of the run.

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace test_outputs {

struct EnergyLine {
  double upper, mean, error;
};

// One cell bin of a tally. With `energies` empty, a single line of mean and error is printed;
// otherwise an energy table closed by a total line.
struct Bin {
  std::string label; // after "cell": "8", "(42 43)", "total"
  double mean = 0, error = 0;
  std::vector<EnergyLine> energies; // with these, mean and error are the total line
};

// The last digit of `number` picks the tally type. `passed` feeds both the checks block and the
// status table, so the two agree.
struct WrittenTally {
  int number = 0;
  std::vector<Bin> bins;
  std::array<bool, 10> passed = {true, true, true, true, true, true, true, true, true, true};
};

// finished gives the whole text; cutInTally stops inside the last tally; noTermination leaves out
// the closing summary; fatal stops after an error message, before any tally.
enum class Ending { finished, cutInTally, noTermination, fatal };

// The arguments are doubles, so whole numbers are passed through "%9.0f" and the like, which pads
// them to the fixed column width. Arguments the pattern does not use are ignored, and text beyond
// 199 characters is cut.
inline std::string format(const char* pattern, double a, double b = 0, double c = 0) {
  char text[200];
  std::snprintf(text, sizeof text, pattern, a, b, c);
  return text;
}

inline std::string tallyPrint(const WrittenTally& tally, long long histories) {
  // 4, 14 and 134 print as flux, 6, 16 and 136 as heating; any number not ending in 4 takes the
  // heating wording.
  const bool flux = tally.number % 10 == 4;
  std::string text = "1tally" + format("%9.0f", tally.number) +
                     "        nps =" + format("%12.0f", static_cast<double>(histories)) + "\n";
  text += flux ? "           tally type 4    track length estimate of particle flux.\n"
               : "           tally type 6    track length estimate of heating.\n";
  text += "           tally for  photons\n";
  text += flux ? "           units   1/cm**2\n" : "           units   mev/gram\n";
  text += "           particle(s): photons\n\n";
  text += flux ? "           volumes\n" : "           masses\n";
  std::string cells = "                   cell:", values = "                      ";
  for (const Bin& bin : tally.bins) {
    // The total is no cell and has no mass of its own, so it is left out of this list but still
    // gets its value block below. Tally 46 lists cells 11 and 12 here and then prints three
    // blocks.
    if (bin.label == "total")
      continue;
    cells += "  " + bin.label;
    values += " 1.00000E+02";
  }
  text += cells + "\n" + values + "\n\n";
  for (const Bin& bin : tally.bins) {
    text += " cell  " + bin.label + "\n";
    if (bin.energies.empty()) {
      text += format("                 %.5E %.4f\n", bin.mean, bin.error);
      continue;
    }
    text += "      energy\n";
    for (const EnergyLine& line : bin.energies)
      text += format("    %.4E   %.5E %.4f\n", line.upper, line.mean, line.error);
    text += format("      total      %.5E %.4f\n", bin.mean, bin.error);
  }
  text += " " + std::string(131, '=') + "\n\n";
  return text;
}

inline std::string checksBlock(const WrittenTally& tally) {
  std::string text = "           results of 10 statistical checks for the estimated answer for "
                     "the tally fluctuation chart (tfc) bin of tally" +
                     format("%9.0f", tally.number) + "\n\n";
  text += " desired      random       <0.10      yes      1/sqrt(nps)       <0.10      yes        "
          "1/nps           constant    random      >3.00\n";
  text += " passed?";
  // Both words are padded to 11 characters, which keeps the ten columns aligned.
  for (bool passed : tally.passed)
    text += passed ? "        yes" : "         no";
  return text + "\n\n";
}

// `filler` lines (an input echo, progress lines) go before the tallies.
inline std::string outputText(const std::vector<WrittenTally>& tallies,
                              Ending ending = Ending::finished, long long histories = 1000000,
                              const std::string& filler = "") {
  std::string text = "          Code Name & Version = MCNP test output\n"
                     "1mcnp     version 5     ld=test                 12/22/26 06:00:00\n\n";
  text += filler;
  // The filler is already in the text here, so an input echo also precedes a fatal error.
  if (ending == Ending::fatal) {
    text += " fatal error.  tally 4 cell 8 does not exist.\n\n"
            " run terminated because of fatal errors\n";
    return text;
  }
  for (std::size_t i = 0; i < tallies.size(); ++i) {
    if (ending == Ending::cutInTally && i + 1 == tallies.size()) {
      const std::string print = tallyPrint(tallies[i], histories);
      // " cell  " first matches at the first bin, since the list above it has "cell:". Ten
      // characters are kept from there: the 7 matched and 3 more, so "(42 43)" ends as "(42" and
      // no value is written.
      return text + print.substr(0, print.find(" cell  ") + 10);
    }
    text += tallyPrint(tallies[i], histories);
    // This line comes between the tally prints, so a reader has to get past text that belongs to
    // neither.
    text += " master set rendezvous nps =  500000,  work chunks =     4\n\n";
  }
  text += "1tally fluctuation charts\n\n";
  for (const WrittenTally& tally : tallies)
    text += checksBlock(tally);
  text += "1status of the statistical checks used to form confidence intervals for the mean for "
          "each tally bin\n\n";
  for (const WrittenTally& tally : tallies) {
    // A single failed check is enough to turn the tally's status line to "missed".
    bool all = true;
    for (bool passed : tally.passed)
      all = all && passed;
    text +=
        format("%9.0f", tally.number) +
        (all ? "   passed the 10 statistical checks for the tally fluctuation chart bin result\n"
             : "   missed  1 of 10 tfc bin checks: the mean behaviour is not random\n");
  }
  if (ending == Ending::noTermination)
    return text;
  text += "\n1problem summary\n\n      run terminated when" +
          format("%12.0f", static_cast<double>(histories)) +
          "  particle histories were done.\n\n computer time =    1.50 minutes\n";
  return text;
}

// The bins of the 28 organ tallies of the generated decks, in card order.
struct OrganTally {
  int number;
  std::vector<std::string> bins;
};

// The list is built on the first call and shared afterwards, so the reference stays valid. A label
// in parentheses is one bin over several cells; 46 is the only tally with more than one bin.
inline const std::vector<OrganTally>& organTallyBins() {
  static const std::vector<OrganTally> tallies = {
      {4, {"8"}},
      {6, {"8"}},
      {14, {"9"}},
      {16, {"9"}},
      {24, {"7"}},
      {26, {"7"}},
      {34, {"10"}},
      {36, {"10"}},
      {44, {"11"}},
      {46, {"11", "12", "total"}},
      {54, {"15"}},
      {56, {"15"}},
      {64, {"17"}},
      {66, {"17"}},
      {74, {"41"}},
      {76, {"41"}},
      {84, {"(42 43)"}},
      {86, {"(42 43)"}},
      {94, {"44"}},
      {96, {"44"}},
      {104, {"45"}},
      {106, {"45"}},
      {114, {"47"}},
      {116, {"47"}},
      {124, {"48"}},
      {126, {"48"}},
      {134, {"(54 55 56 57 58 59 60 61)"}},
      {136, {"(54 55 56 57 58 59 60 61)"}},
  };
  return tallies;
}

// The 28 tallies with bin j of tally i (0-based, card order) holding
// scale * (i + 1) * 1e-6 * (j + 1) with relative error 0.01.
inline std::vector<WrittenTally> organTallies(double scale) {
  std::vector<WrittenTally> tallies;
  const auto& organs = organTallyBins();
  for (std::size_t i = 0; i < organs.size(); ++i) {
    WrittenTally tally;
    tally.number = organs[i].number;
    // Scale 4 gives tally 6 (i = 1) 4 * 2 * 1e-6 = 8e-6. In tally 46 (i = 9) the bins hold 10, 20
    // and 30 times scale * 1e-6, so its total is the sum of its two cells.
    for (std::size_t j = 0; j < organs[i].bins.size(); ++j)
      tally.bins.push_back({organs[i].bins[j],
                            scale * static_cast<double>(i + 1) * 1e-6 * static_cast<double>(j + 1),
                            0.01,
                            {}});
    tallies.push_back(tally);
  }
  return tallies;
}

} // namespace test_outputs
