#include "dosetable/icrp_tables.h"

#include "deck/cards.h"
#include "deck/reference_organs.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace dosetable {

namespace {

// Adult active marrow in each bone, percent (ICRP 70, reference adult at
// 40 years; the values ICRP 89 keeps). The phantom's cells carry whole
// bones or groups of them: the rib cage holds the sternum too, the spine
// the sacrum (the spine's lower part stands where the sacrum is).
struct MarrowShare {
  const char* bone; // the comment of the skeleton's cell (deck/reference_organs.h)
  double percent;
};
constexpr MarrowShare kActiveMarrow[] = {
    {"skull-cranium", 7.6},             // cranium
    {"facial-skeleton", 0.8},           // mandible
    {"scapulae", 2.8},                  //
    {"clavicles", 0.8},                 //
    {"rib cage", 16.1 + 3.1},           // ribs and sternum
    {"spine", 3.9 + 16.1 + 12.3 + 9.9}, // cervical, thoracic, lumbar vertebrae and sacrum
    {"pelvis", 17.5},                   // os coxae
    {"leg bones", 6.7},                 // upper half of the femora
    {"arm bones", 2.3},                 // upper half of the humeri
};

} // namespace

namespace {

// The cells of the phantom's organs, as its own tables name them
// (deck/reference_organs.h), in cell order. The colon has no reference
// organ (its two cells do not match ICRP 89's division of the large
// intestine), so its wall is the organ cell of that name of the deck's
// tally table (deck/cards.h).
std::vector<int> phantomCells(std::initializer_list<std::string_view> organs) {
  std::vector<int> cells;
  for (std::string_view organ : organs) {
    bool found = false;
    for (const deck::ReferenceOrgan& reference : deck::referenceOrgans()) {
      if (reference.organ != organ)
        continue;
      for (const deck::PhantomCell& cell : reference.cells)
        cells.push_back(cell.number);
      found = true;
    }
    for (const deck::OrganCell& cell : deck::untalliedOrganCells()) {
      if (!found && cell.name == organ) {
        cells.push_back(cell.cell);
        found = true;
      }
    }
    if (!found)
      throw std::logic_error("the phantom has no organ '" + std::string(organ) + "'");
  }
  std::sort(cells.begin(), cells.end());
  return cells;
}

} // namespace

const std::vector<TissueDefinition>& tissueDefinitions() {
  using R = TissueRule;
  static const std::vector<TissueDefinition> tissues = {
      {"red bone marrow", 0.12, false, R::marrow, skeletonCells()},
      {"colon", 0.12, false, R::massMean, phantomCells({"colon"})},
      {"lungs", 0.12, false, R::massMean, phantomCells({"lungs"})},
      {"stomach", 0.12, false, R::massMean, phantomCells({"stomach wall"})},
      {"breast", 0.12, false, R::absent, {}},
      {"gonads", 0.08, false, R::massMean, phantomCells({"testes"})},
      {"urinary bladder", 0.04, false, R::massMean, phantomCells({"urinary bladder wall"})},
      {"oesophagus", 0.04, false, R::massMean, phantomCells({"oesophagus"})},
      {"liver", 0.04, false, R::massMean, phantomCells({"liver"})},
      {"thyroid", 0.04, false, R::massMean, phantomCells({"thyroid"})},
      // The bone surfaces line the whole skeleton, the shafts without red
      // marrow too: the skeleton's mean dose.
      {"bone surface", 0.01, false, R::massMean, skeletonCells()},
      {"brain", 0.01, false, R::massMean, phantomCells({"brain"})},
      {"salivary glands", 0.01, false, R::absent, {}},
      {"skin", 0.01, false, R::massMean, phantomCells({"skin"})},
      {"adrenals", 0, true, R::massMean, phantomCells({"adrenals"})},
      {"gall bladder", 0, true, R::massMean, phantomCells({"gall bladder wall"})},
      {"heart", 0, true, R::massMean, phantomCells({"heart wall", "blood in the heart"})},
      {"kidneys", 0, true, R::massMean, phantomCells({"kidneys"})},
      {"pancreas", 0, true, R::massMean, phantomCells({"pancreas"})},
      {"small intestine", 0, true, R::massMean,
       phantomCells({"small intestine, wall and contents"})},
      {"spleen", 0, true, R::massMean, phantomCells({"spleen"})},
      {"thymus", 0, true, R::massMean, phantomCells({"thymus"})},
  };
  return tissues;
}

const std::vector<std::string>& absentRemainderTissues() {
  static const std::vector<std::string> names = {"extrathoracic region", "lymphatic nodes",
                                                 "muscle", "oral mucosa", "prostate"};
  return names;
}

const std::vector<int>& skeletonCells() {
  static const std::vector<int> cells = phantomCells({"skeleton"});
  return cells;
}

double activeMarrowFraction(int cell) {
  std::string_view comment;
  for (const deck::ReferenceOrgan& organ : deck::referenceOrgans())
    for (const deck::PhantomCell& bone : organ.cells)
      if (std::string_view(organ.organ) == "skeleton" && bone.number == cell)
        comment = bone.comment;
  double total = 0, share = 0;
  for (const MarrowShare& bone : kActiveMarrow) {
    total += bone.percent;
    if (!comment.empty() && comment == bone.bone)
      share = bone.percent;
  }
  return share / total;
}

double neutronRadiationWeight(double mev) {
  auto bump = [](double x) { return std::exp(-x * x / 6); };
  if (mev < 1)
    return 2.5 + 18.2 * bump(std::log(mev));
  if (mev <= 50)
    return 5.0 + 17.0 * bump(std::log(2 * mev));
  return 2.5 + 3.25 * bump(std::log(0.04 * mev));
}

} // namespace dosetable
