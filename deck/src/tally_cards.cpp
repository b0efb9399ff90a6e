#include "deck/cards.h"

#include "deck/number_format.h"

#include <algorithm>

namespace deck {
namespace {

struct OrganTally {
  const char* card;    // tally number and colon, e.g. "f4:"
  const char* cells;   // cells, bins and comment after the particle
  const char* comment; // the tally's comment card
};

// Flux (numbers ending in 4) and energy-deposition (ending in 6) tallies of
// the 14 organs. Cells in parentheses form one bin; "t" adds a total bin.
constexpr OrganTally kOrganTallies[] = {
    {"f4:", "8   $Rlung", "fc4 tally average flux in Rlung"},
    {"f6:", "8   $Rlung", "fc6 tally energy deposition in Rlung"},
    {"f14:", "9   $Llung", "fc14 tally average flux in Llung"},
    {"f16:", "9   $Llung", "fc16 tally energy deposition in Llung"},
    {"f24:", "7  $skin", "fc24 tally average flux in skin"},
    {"f26:", "7  $skin", "fc26 tally energy deposition in skin"},
    {"f34:", "10 $liver", "fc34 tally average flux in liver"},
    {"f36:", "10 $liver", "fc36 tally energy deposition in liver"},
    {"f44:", "11   $stomach and contens", "fc44 tally average flux in stomach"},
    {"f46:", "11 12 t  $stomach and contens", "fc46 tally energy deposition in stomach contents"},
    {"f54:", "15   $testes", "fc54 tally average flux in testes"},
    {"f56:", "15   $testes", "fc56 tally energy deposition in testes"},
    {"f64:", "17  $brain", "fc64 tally average flux in brain"},
    {"f66:", "17  $brain", "fc66 tally energy deposition in brain"},
    {"f74:", "41  $spine", "fc74 tally average flux in spine"},
    {"f76:", "41  $spine", "fc76 tally energy deposition in spine"},
    {"f84:", "(42 43)  $skull", "fc84 tally average flux in skull"},
    {"f86:", "(42 43)  $skull", "fc86 tally energy deposition in skull"},
    {"f94:", "44 $thyroid", "fc94 tally average flux in thyroid"},
    {"f96:", "44 $thyroid", "fc96 tally energy deposition in thyroid"},
    {"f104:", "45   $kidneys", "fc104 tally average flux in kidneys"},
    {"f106:", "45   $kidneys", "fc106 tally energy deposition in kidneys"},
    {"f114:", "47   $pancreas", "fc114 tally average flux in pancreas"},
    {"f116:", "47   $pancreas", "fc116 tally energy deposition in pancreas"},
    {"f124:", "48 $spleen", "fc124 tally average flux in spleen"},
    {"f126:", "48 $spleen", "fc126 tally energy deposition in spleen"},
    {"f134:", "(54 55 56 57 58 59 60 61) $heart", "fc134 tally average flux in heart"},
    {"f136:", "(54 55 56 57 58 59 60 61) $heart", "fc136 tally energy deposition in heart"},
};

// The organ k of the 14 above has the tallies 10k + 4 and 10k + 6; the
// every-organ tallies go on from k = 14.
constexpr int kFirstExtraOrgan = 14;

} // namespace

const std::vector<OrganCell>& untalliedOrganCells() {
  // Every cell of the body (not the source, the air, the void in the
  // esophagus or the outside) that no tally above names.
  static const std::vector<OrganCell> cells = {
      {4, "legs"},
      {6, "head neck"},
      {13, "urinary bladder"},
      {14, "urinary bladder contents"},
      {18, "esophagus"},
      {19, "colon"},
      {20, "contents-colon"},
      {21, "leg bones"},
      {24, "arm bones"},
      {25, "clavicles"},
      {26, "scapulae"},
      {28, "pelvis"},
      {29, "rib cage"},
      {49, "thymus"},
      {50, "adrenals"},
      {52, "gall-bladder"},
      {53, "gall-bladder-contents"},
      {62, "small intestine"},
      {63, "trunk"},
      {64, "male genitalia"},
  };
  return cells;
}

std::string tallyCards(const std::string& tallyParticle, bool everyOrgan) {
  std::string block = "c Tally Cards\n";
  block.reserve(everyOrgan ? 6144 : 2048);
  for (const OrganTally& tally : kOrganTallies) {
    block.append(tally.comment).append("\n");
    block.append(tally.card).append(tallyParticle).append(" ").append(tally.cells).append("\n");
  }
  if (!everyOrgan) {
    return block;
  }
  int organ = kFirstExtraOrgan;
  for (const OrganCell& cell : untalliedOrganCells()) {
    const std::string cellAndName = std::to_string(cell.cell) + " $" + cell.name;
    for (const char* kind : {"4", "6"}) {
      const std::string number = std::to_string(organ) + kind;
      block.append("fc").append(number).append(kind[0] == '4' ? " tally average flux in "
                                                              : " tally energy deposition in ");
      block.append(cell.name).append("\n");
      block.append("f").append(number).append(":").append(tallyParticle).append(" ");
      block.append(cellAndName).append("\n");
    }
    ++organ;
  }
  return block;
}

std::string npsCard(int histories) {
  // At least 9 characters wide; a 10-digit count is written whole.
  const int digits = static_cast<int>(std::to_string(histories).size());
  return "nps " + integerField(histories, std::max(9, digits)) + "\n";
}

} // namespace deck
