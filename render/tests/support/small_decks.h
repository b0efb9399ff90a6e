#pragma once

// Hand-written decks for the renderer's tests.

#include <string>

namespace small_decks {

// A ball of radius 5 at the origin in a box of air (-20..20 cm on every
// axis), with two beads of radius 2 on the x axis: at x = 10 a hole that no
// cell holds (a gap), at x = -10 a bone bead that the air does not leave out
// (an overlap).
inline const char* const kBallInAir = R"(ball in air
1 3 -1.04 -1 imp:p=1 $ball
2 2 -0.00129 1 2 4 -5 6 -7 8 -9 imp:p=1 $air
3 5 -1.4 -3 imp:p=1 $bead
4 0 -4:5:-6:7:-8:9 imp:p=0

1 so 5
2 s 10 0 0 2
3 s -10 0 0 2
4 px -20
5 px 20
6 py -20
7 py 20
8 pz -20
9 pz 20

nps 1
)";

// A deck of one source sphere of radius 1 at (x, y, z) in a box of air
// (-60..60 cm on every axis).
inline std::string sourceDeck(double x, double y, double z) {
  return "source at " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) +
         "\n"
         "1 1 -1.87 -1 imp:p=1 $source\n"
         "2 2 -0.00129 1 4 -5 6 -7 8 -9 imp:p=1 $air\n"
         "3 0 -4:5:-6:7:-8:9 imp:p=0\n"
         "\n"
         "1 s " +
         std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) +
         " 1\n"
         "4 px -60\n5 px 60\n6 py -60\n7 py 60\n8 pz -60\n9 pz 60\n"
         "\n"
         "sdef cel=1 pos=" +
         std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) +
         "\n"
         "nps 1\n";
}

} // namespace small_decks
