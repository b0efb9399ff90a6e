#pragma once

// The phantom's organs beside the reference adult male of ICRP Publication
// 89 (Table 2.8): the cells that make each organ, known by their numbers and
// the comments of their cards, the organ's reference mass, and why the
// model's mass differs where it differs by more than 10 %.

#include <vector>

namespace deck {

struct PhantomCell {
  int number;
  const char* comment;
};

struct ReferenceOrgan {
  const char* organ;
  std::vector<PhantomCell> cells;
  double grams;    // ICRP 89, adult male
  const char* why; // empty where the model is within 10 %
};

const std::vector<ReferenceOrgan>& referenceOrgans();

// ICRP 89's whole adult male.
constexpr double kReferenceBodyGrams = 73000;

} // namespace deck
