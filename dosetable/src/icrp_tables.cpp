#include "dosetable/icrp_tables.h"

#include <cmath>

namespace dosetable {

namespace {

// Adult active marrow in each bone, percent (ICRP 70, reference adult at
// 40 years; the values ICRP 89 keeps). The phantom's cells carry whole
// bones or groups of them: the rib cage holds the sternum too, the spine
// the sacrum (the spine's lower part stands where the sacrum is).
struct MarrowShare {
  int cell;
  double percent;
};
constexpr MarrowShare kActiveMarrow[] = {
    {42, 7.6},                     // skull-cranium: cranium
    {43, 0.8},                     // facial skeleton: mandible
    {26, 2.8},                     // scapulae
    {25, 0.8},                     // clavicles
    {29, 16.1 + 3.1},              // rib cage: ribs and sternum
    {41, 3.9 + 16.1 + 12.3 + 9.9}, // spine: cervical, thoracic, lumbar vertebrae and sacrum
    {28, 17.5},                    // pelvis: os coxae
    {21, 6.7},                     // leg bones: upper half of the femora
    {24, 2.3},                     // arm bones: upper half of the humeri
};

} // namespace

const std::vector<TissueDefinition>& tissueDefinitions() {
  using R = TissueRule;
  static const std::vector<TissueDefinition> tissues = {
      {"red bone marrow", 0.12, false, R::marrow, skeletonCells()},
      {"colon", 0.12, false, R::massMean, {19}},
      {"lungs", 0.12, false, R::massMean, {8, 9}},
      {"stomach", 0.12, false, R::massMean, {11}},
      {"breast", 0.12, false, R::absent, {}},
      {"gonads", 0.08, false, R::massMean, {15}},
      {"urinary bladder", 0.04, false, R::massMean, {13}},
      {"oesophagus", 0.04, false, R::massMean, {18}},
      {"liver", 0.04, false, R::massMean, {10}},
      {"thyroid", 0.04, false, R::massMean, {44}},
      // The bone surfaces line the whole skeleton, the shafts without red
      // marrow too: the skeleton's mean dose.
      {"bone surface", 0.01, false, R::massMean, skeletonCells()},
      {"brain", 0.01, false, R::massMean, {17}},
      {"salivary glands", 0.01, false, R::absent, {}},
      {"skin", 0.01, false, R::massMean, {7}},
      {"adrenals", 0, true, R::massMean, {50}},
      {"gall bladder", 0, true, R::massMean, {52}},
      {"heart", 0, true, R::massMean, {54, 55, 56, 57, 58, 59, 60, 61}},
      {"kidneys", 0, true, R::massMean, {45}},
      {"pancreas", 0, true, R::massMean, {47}},
      {"small intestine", 0, true, R::massMean, {62}},
      {"spleen", 0, true, R::massMean, {48}},
      {"thymus", 0, true, R::massMean, {49}},
  };
  return tissues;
}

const std::vector<std::string>& absentRemainderTissues() {
  static const std::vector<std::string> names = {"extrathoracic region", "lymphatic nodes",
                                                 "muscle", "oral mucosa", "prostate"};
  return names;
}

const std::vector<int>& skeletonCells() {
  static const std::vector<int> cells = {21, 24, 25, 26, 28, 29, 41, 42, 43};
  return cells;
}

double activeMarrowFraction(int cell) {
  double total = 0, share = 0;
  for (const MarrowShare& bone : kActiveMarrow) {
    total += bone.percent;
    if (bone.cell == cell)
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
