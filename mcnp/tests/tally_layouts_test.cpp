// Each kind of tally print and bin, as MCNP lays it out, in a small output
// of its own: read to the exact values.

#include "mcnp/output.h"
#include "results_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mcnp {
namespace {

// Wraps tally prints in the least that a finished run needs: code lines, a short input echo, and
// after the prints the termination line and computer time. Each print must end its own last line,
// as the problem summary is joined on directly. The echo holds a title and one cell card but no
// source card, which a later test relies on when it expects no echoed source.
std::string finishedOutput(const std::string& prints) {
  return "          Code Name & Version = MCNP6, 6.2\n"
         "1mcnp     version 6     ld=05/08/13                     12/26/26 02:00:00\n\n"
         "    1-       layouts of the tally prints\n"
         "    2-       1 0 -1 imp:p=1\n\n" +
         prints +
         "1problem summary\n\n"
         "      run terminated when        1000  particle histories were done.\n\n"
         " computer time =    0.01 minutes\n";
}

// One tally print with the values it must be read to. Particles are not among them, so a print
// without a "particle(s)" line can be listed as well.
struct Layout {
  // Put on every failure message, since all layouts run through the same loop.
  const char* name;
  std::string print;
  // The number is the one in the heading, and the type is the digit in the type line without its
  // sign: "+6" is 6, and "*8" is 8.
  int number, type;
  // Units are empty where the type line names none; that is no reason for a warning.
  std::string placeKind, units;
  // Written as mcnp_test::binLine prints them: the place, "uncollided" if it applies, then the
  // user, segment, multiplier, cosine, energy and time labels that are not empty, then mean and
  // relative error. An energy and time bin of surface 1 thus reads "1 e=2.0000E-01 t=4.0000E+00
  // 3.37684E-06 1.0000". Their order is part of what is checked.
  std::vector<std::string> bins;
};

// The line that closes a tally print, with the blank line after it. It is a plain pointer, so one
// side of each + must already be a std::string, as two pointers cannot be added.
const char* const kRule = " ==========================================================\n\n";

// Comparing whole lines of text checks label, axes, values and order in one step. The values are
// printed back with the same number of digits as in the prints, so 4.12000E-01 returns as the same
// text, while a lost digit or a shifted column shows up in the failure message.
TEST(TallyLayouts, EveryTallyTypeAndBinKindIsReadToTheExactValues) {
  // Labels nest in the order user, segment, multiplier, cosine, and a new outer label clears the
  // inner ones: after "segment:  3" the old angle is gone, and "user bin:  total" leaves no
  // segment. Detectors are numbered by position, so the same coordinates give the same number, and
  // an uncollided part is placed right after its total even when printed later. Time columns may
  // be split over several tables; the bins are then joined so that time runs fastest, energy next
  // and place slowest.
  const Layout layouts[] = {
      {"surface current",
       std::string("1tally        1        nps =        1000\n"
                   "           tally type 1    number of particles crossing "
                   "a surface.      units   particles\n"
                   "           particle(s): neutrons\n\n"
                   " surface  1\n"
                   "                 4.12000E-01 0.0123\n"
                   " surface  2\n"
                   "                 1.00000E-03 0.5000\n") +
           kRule,
       1,
       1,
       "surface",
       "particles",
       {"1 4.12000E-01 0.0123", "2 1.00000E-03 0.5000"}},
      {"surface flux with areas and total",
       std::string("1tally       12        nps =        1000\n"
                   "           tally type 2    particle flux averaged over a surface.      "
                   "units   1/cm**2\n"
                   "           particle(s): photons\n\n"
                   "           areas\n"
                   "                   surface:       1           2\n"
                   "                         3.14159E+00 1.25664E+01\n\n"
                   " surface  1\n"
                   "                 2.50000E-02 0.0200\n"
                   " surface  2\n"
                   "                 6.25000E-03 0.0400\n"
                   " surface  total\n"
                   "                 3.12500E-02 0.0180\n") +
           kRule,
       12,
       2,
       "surface",
       "1/cm**2",
       {"1 2.50000E-02 0.0200", "2 6.25000E-03 0.0400", "total 3.12500E-02 0.0180"}},
      {"cell flux: single, union and total bins",
       std::string("1tally        4        nps =        1000\n"
                   "           tally type 4    track length estimate of particle flux.      "
                   "units   1/cm**2\n"
                   "           particle(s): photons\n\n"
                   "           volumes\n"
                   "                   cell:       2          42          43\n"
                   "                         1.00000E+00 2.00000E+00 3.00000E+00\n\n"
                   " cell  2\n"
                   "                 2.36018E-03 0.5992\n"
                   " cell ( 42 43)\n"
                   "                 1.00000E-04 0.1000\n"
                   " cell  total\n"
                   "                 2.46018E-03 0.5800\n") +
           kRule,
       4,
       4,
       "cell",
       "1/cm**2",
       {"2 2.36018E-03 0.5992", "( 42 43) 1.00000E-04 0.1000", "total 2.46018E-03 0.5800"}},
      {"point detector with its uncollided part and tables that are no bins",
       std::string(
           "1tally        5        nps =        1000\n"
           "           tally type 5    particle flux at a point detector.      units   "
           "1/cm**2\n"
           "           particle(s): photons\n\n"
           " detector located at x,y,z = 6.36859E+01 0.00000E+00 0.00000E+00\n"
           "                 2.27603E-04 0.1674\n\n"
           " detector located at x,y,z = 6.36859E+01 0.00000E+00 0.00000E+00\n"
           " uncollided photon flux\n"
           "                 6.49624E-05 0.3717\n\n"
           " detector score diagnostics                  cumulative          tally         "
           "cumulative\n"
           "   times average score     transmissions     transmissions       history       "
           "total tally\n"
           "        8.67117E-01            8503235         0.68026        2.87412E-05        "
           "0.02772\n"
           " before dd roulette              55812         1.00000        1.64728E-07        "
           "1.00000\n\n"
           " average tally per history = 1.48528E-04            largest score = 6.94148E+00\n\n"
           " score contributions by cell\n"
           "        cell      misses        hits    tally per history    weight per hit\n"
           "     1     1           0     7117575       9.35388E-05         7.63933E-05\n"
           "       total     2351205     4698744       1.43875E-04         6.14743E-04\n\n"
           " score misses\n"
           "   russian roulette on pd                        0\n"
           " detector located at x,y,z = 0.00000E+00 1.00000E+02 0.00000E+00\n"
           "                 1.00000E-05 0.2000\n"
           " detector located at x,y,z = 0.00000E+00 1.00000E+02 0.00000E+00\n"
           " uncollided photon flux\n"
           "                 5.00000E-06 0.3000\n") +
           kRule,
       5,
       5,
       "detector",
       "1/cm**2",
       {"1 2.27603E-04 0.1674", "1 uncollided 6.49624E-05 0.3717", "2 1.00000E-05 0.2000",
        "2 uncollided 5.00000E-06 0.3000"}},
      {"point detectors with every total before the uncollided parts",
       std::string("1tally       15        nps =        1000\n"
                   "           tally type 5    particle flux at a point detector.\n\n"
                   " detector located at x,y,z = 1.00000E+01 0.00000E+00 0.00000E+00\n"
                   "                 3.00000E-04 0.1000\n"
                   " detector located at x,y,z = 2.00000E+01 0.00000E+00 0.00000E+00\n"
                   "                 1.00000E-04 0.2000\n"
                   " detector located at x,y,z = 1.00000E+01 0.00000E+00 0.00000E+00\n"
                   " uncollided photon  flux\n"
                   "                 2.00000E-04 0.1500\n"
                   " detector located at x,y,z = 2.00000E+01 0.00000E+00 0.00000E+00\n"
                   " uncollided photon  flux\n"
                   "                 5.00000E-05 0.2500\n") +
           kRule,
       15,
       5,
       "detector",
       "",
       {"1 3.00000E-04 0.1000", "1 uncollided 2.00000E-04 0.1500", "2 1.00000E-04 0.2000",
        "2 uncollided 5.00000E-05 0.2500"}},
      {"energy deposition with masses, and the + form",
       std::string("1tally        6        nps =        1000\n"
                   "           tally type +6   collision heating.      units   mev/gram\n\n"
                   "           masses\n"
                   "                   cell:      11\n"
                   "                         1.50000E+02\n\n"
                   " cell  11\n"
                   "                 2.00000E-06 0.0310\n") +
           kRule,
       6,
       6,
       "cell",
       "mev/gram",
       {"11 2.00000E-06 0.0310"}},
      {"fission heating",
       std::string("1tally        7        nps =        1000\n"
                   "           tally type 7    track length estimate of fission heating.      "
                   "units   mev/gram\n"
                   "           particle(s): neutrons\n\n"
                   " cell  3\n"
                   "                 7.50000E-08 0.0700\n") +
           kRule,
       7,
       7,
       "cell",
       "mev/gram",
       {"3 7.50000E-08 0.0700"}},
      {"pulse height with energy bins and the * form",
       std::string("1tally       18        nps =        1000\n"
                   "           tally type *8   energy deposition.      units   mev\n"
                   "           particle(s): photons electrons\n\n"
                   " cell  5\n"
                   "      energy\n"
                   "    1.0000E-05   1.00000E-01 0.0300\n"
                   "    1.0000E+00   2.00000E-01 0.0200\n"
                   "      total      3.00000E-01 0.0150\n") +
           kRule,
       18,
       8,
       "cell",
       "mev",
       {"5 e=1.0000E-05 1.00000E-01 0.0300", "5 e=1.0000E+00 2.00000E-01 0.0200",
        "5 e=total 3.00000E-01 0.0150"}},
      {"star flux: energy times the flux",
       std::string("1tally       24        nps =        1000\n"
                   "           tally type *4   track length estimate of particle flux.      "
                   "units   mev/cm**2\n\n"
                   " cell  2\n"
                   "                 5.50000E-04 0.0450\n") +
           kRule,
       24,
       4,
       "cell",
       "mev/cm**2",
       {"2 5.50000E-04 0.0450"}},
      {"segment, multiplier, user and cosine bins",
       std::string("1tally       31        nps =        1000\n"
                   "           tally type 1    number of particles crossing a surface.\n\n"
                   " surface  1\n"
                   " user bin:  1\n"
                   " segment:  -3\n"
                   " multiplier bin:  1\n"
                   " angle  bin:  -1.         to  0.           mu\n"
                   "                 1.00000E-02 0.1000\n"
                   " angle  bin:   0.         to  1.           mu\n"
                   "                 2.00000E-02 0.0500\n"
                   " multiplier bin:  2\n"
                   " angle  bin:  -1.         to  0.           mu\n"
                   "                 3.00000E-02 0.0400\n"
                   " angle  bin:   0.         to  1.           mu\n"
                   "                 4.00000E-02 0.0300\n"
                   " segment:  3\n"
                   " multiplier bin:  1\n"
                   "                 5.00000E-02 0.0200\n"
                   " user bin:  total\n"
                   "                 6.00000E-02 0.0100\n") +
           kRule,
       31,
       1,
       "surface",
       "",
       {"1 u=1 s=-3 m=1 c=-1. to 0. mu 1.00000E-02 0.1000",
        "1 u=1 s=-3 m=1 c=0. to 1. mu 2.00000E-02 0.0500",
        "1 u=1 s=-3 m=2 c=-1. to 0. mu 3.00000E-02 0.0400",
        "1 u=1 s=-3 m=2 c=0. to 1. mu 4.00000E-02 0.0300", "1 u=1 s=3 m=1 5.00000E-02 0.0200",
        "1 u=total 6.00000E-02 0.0100"}},
      {"time bins in rows of five, the last ending in total",
       std::string("1tally        2        nps =        1000\n"
                   "           tally type 2    particle flux averaged over a surface.      "
                   "units   1/cm**2\n"
                   "           particle(s): neutrons\n\n"
                   " surface  2\n"
                   "         time:       0.0000E+00           2.0000E+00           4.0000E+00  "
                   "         1.0000E+01           1.5000E+01\n"
                   "                 0.00000E+00 0.0000   4.89754E-01 0.4423   0.00000E+00 0.0000"
                   "   1.00000E-02 0.9000   2.00000E-02 0.8000\n\n"
                   "         time:       2.0000E+01           6.0000E+01             total\n"
                   "                 0.00000E+00 0.0000   0.00000E+00 0.0000   2.69797E-01 "
                   "0.5073\n") +
           kRule,
       2,
       2,
       "surface",
       "1/cm**2",
       {"2 t=0.0000E+00 0.00000E+00 0.0000", "2 t=2.0000E+00 4.89754E-01 0.4423",
        "2 t=4.0000E+00 0.00000E+00 0.0000", "2 t=1.0000E+01 1.00000E-02 0.9000",
        "2 t=1.5000E+01 2.00000E-02 0.8000", "2 t=2.0000E+01 0.00000E+00 0.0000",
        "2 t=6.0000E+01 0.00000E+00 0.0000", "2 t=total 2.69797E-01 0.5073"}},
      {"energy by time tables, one per group of time columns",
       std::string("1tally       11        nps =        1000\n"
                   "           tally type 1    number of particles crossing a surface.\n"
                   "           particle(s): neutrons\n\n"
                   " surface  1\n"
                   "         time:       2.0000E+00           4.0000E+00\n"
                   "      energy\n"
                   "    2.0000E-01   0.00000E+00 0.0000   3.37684E-06 1.0000\n"
                   "    2.0000E+00   1.00000E-06 0.5000   2.00000E-06 0.4000\n"
                   "      total      1.00000E-06 0.5000   5.37684E-06 0.3500\n\n"
                   "         time:             total\n"
                   "      energy\n"
                   "    2.0000E-01   3.37684E-06 1.0000\n"
                   "    2.0000E+00   3.00000E-06 0.3000\n"
                   "      total      6.37684E-06 0.3000\n") +
           kRule,
       11,
       1,
       "surface",
       "",
       {"1 e=2.0000E-01 t=2.0000E+00 0.00000E+00 0.0000",
        "1 e=2.0000E-01 t=4.0000E+00 3.37684E-06 1.0000",
        "1 e=2.0000E-01 t=total 3.37684E-06 1.0000",
        "1 e=2.0000E+00 t=2.0000E+00 1.00000E-06 0.5000",
        "1 e=2.0000E+00 t=4.0000E+00 2.00000E-06 0.4000",
        "1 e=2.0000E+00 t=total 3.00000E-06 0.3000", "1 e=total t=2.0000E+00 1.00000E-06 0.5000",
        "1 e=total t=4.0000E+00 5.37684E-06 0.3500", "1 e=total t=total 6.37684E-06 0.3000"}},
      {"energy tables of unequal length: every line keeps its own energy",
       std::string("1tally       34        nps =        1000\n"
                   "           tally type 4    track length estimate of particle flux.\n\n"
                   " cell  5\n"
                   "      energy\n"
                   "    1.0000E+00   1.00000E-01 0.1000\n"
                   "    2.0000E+00   2.00000E-01 0.2000\n"
                   "      total      3.00000E-01 0.3000\n"
                   " cell  6\n"
                   "      energy\n"
                   "    1.0000E+00   4.00000E-01 0.4000\n"
                   "      total      5.00000E-01 0.5000\n") +
           kRule,
       34,
       4,
       "cell",
       "",
       {"5 e=1.0000E+00 1.00000E-01 0.1000", "5 e=2.0000E+00 2.00000E-01 0.2000",
        "5 e=total 3.00000E-01 0.3000", "6 e=1.0000E+00 4.00000E-01 0.4000",
        "6 e=total 5.00000E-01 0.5000"}},
      {"energy by time tables of two surfaces: the labels come again, the place stays slowest",
       std::string("1tally       21        nps =        1000\n"
                   "           tally type 1    number of particles crossing a surface.\n\n"
                   " surface  1\n"
                   "         time:       1.0000E+00\n"
                   "      energy\n"
                   "    1.0000E+00   1.00000E-01 0.1000\n"
                   "      total      2.00000E-01 0.2000\n\n"
                   "         time:             total\n"
                   "      energy\n"
                   "    1.0000E+00   3.00000E-01 0.3000\n"
                   "      total      4.00000E-01 0.4000\n"
                   " surface  3\n"
                   "         time:       1.0000E+00\n"
                   "      energy\n"
                   "    1.0000E+00   5.00000E-01 0.5000\n"
                   "      total      6.00000E-01 0.6000\n\n"
                   "         time:             total\n"
                   "      energy\n"
                   "    1.0000E+00   7.00000E-01 0.7000\n"
                   "      total      8.00000E-01 0.8000\n") +
           kRule,
       21,
       1,
       "surface",
       "",
       {"1 e=1.0000E+00 t=1.0000E+00 1.00000E-01 0.1000",
        "1 e=1.0000E+00 t=total 3.00000E-01 0.3000", "1 e=total t=1.0000E+00 2.00000E-01 0.2000",
        "1 e=total t=total 4.00000E-01 0.4000", "3 e=1.0000E+00 t=1.0000E+00 5.00000E-01 0.5000",
        "3 e=1.0000E+00 t=total 7.00000E-01 0.7000", "3 e=total t=1.0000E+00 6.00000E-01 0.6000",
        "3 e=total t=total 8.00000E-01 0.8000"}},
  };
  // The checks within are mostly EXPECT, so a wrong field in one layout does not hide the others.
  // The ASSERT on the number of tallies ends the whole test, as nothing can be compared without a
  // tally.
  for (const Layout& layout : layouts) {
    // Each layout is parsed in an output of its own, so no label or detector number can carry over
    // from the one before.
    const McnpOutput output = parseMcnpOutput(finishedOutput(layout.print), "layout.o");
    // A print that is read wrongly can also swallow the ending of the run, which this shows
    // together with the reason.
    EXPECT_TRUE(output.finished()) << layout.name << ": " << output.unfinishedReason();
    // Every warning is a failure, and its full text is reported rather than just a count. A tally
    // that was stepped over is thereby explained before the size check below stops the test.
    for (const Warning& warning : output.warnings)
      ADD_FAILURE() << layout.name << ": " << warningText(output, warning);
    // One print must give one tally. The detector layout puts this to the test with its
    // diagnostics and score tables, whose rows of numbers look much like values.
    ASSERT_EQ(output.tallies.size(), 1u) << layout.name;
    const Tally& tally = output.tallies.front();
    EXPECT_EQ(tally.number, layout.number) << layout.name;
    EXPECT_EQ(tally.type, layout.type) << layout.name;
    // Taken from the word that heads the bins: surface, cell or detector.
    EXPECT_EQ(tally.placeKind, layout.placeKind) << layout.name;
    EXPECT_EQ(tally.units, layout.units) << layout.name;
    // All the prints carry nps = 1000 in their headings, so the number is fixed here instead of
    // being a field of Layout.
    EXPECT_EQ(tally.histories, 1000) << layout.name;
    std::vector<std::string> bins;
    for (const TallyBin& bin : tally.bins)
      bins.push_back(mcnp_test::binLine(bin));
    // Compares the full lists, so a missing, extra or misplaced bin fails as well as a wrong
    // value. In the layout with five time columns, a blank line and three more, all eight bins
    // must be there in the order of the columns.
    EXPECT_EQ(bins, layout.bins) << layout.name;
  }
}

// The bin label of a detector is just its number, so its coordinates have to be kept apart from
// the bins. This print has neither units nor particles, and one detector without an uncollided
// part.
TEST(TallyLayouts, PointDetectorKeepsItsPlaces) {
  const McnpOutput output = parseMcnpOutput(
      finishedOutput("1tally        5        nps =        1000\n"
                     "           tally type 5    particle flux at a point detector.\n\n"
                     " detector located at x,y,z = 6.36859E+01 0.00000E+00 -1.50000E+01\n"
                     "                 2.27603E-04 0.1674\n" +
                     std::string(kRule)),
      "f5.o");
  ASSERT_EQ(output.tallies.size(), 1u);
  // One place for one detector, checked with ASSERT because the lines below index into the list.
  ASSERT_EQ(output.tallies[0].detectors.size(), 1u);
  // 6.36859E+01 is 63.6859. The three coordinates differ from each other, so a swap of x and z
  // would be seen.
  EXPECT_DOUBLE_EQ(output.tallies[0].detectors[0].x, 63.6859);
  // The minus sign belongs to the number: -1.50000E+01 is -15.
  EXPECT_DOUBLE_EQ(output.tallies[0].detectors[0].z, -15.0);
}

// A PRINT card puts a description of each tally near the top ("print table
// 30"): no values, never taken for a result; the results come later.
TEST(TallyLayouts, PrintCardDescriptionsAreNoResults) {
  // The headings begin like those of real tally prints but carry "print table 30" where a result
  // has "nps =", and that difference must decide. The last line looks like an echoed input line
  // with a source card, placed inside a later table, to show that the echo is not picked up from
  // there.
  const std::string descriptions =
      "1tally        4                                                                    print "
      "table 30\n"
      "           tally type 4    track length estimate of particle flux.\n"
      "           particle(s): photons\n"
      " cells     2\n\n"
      "1tally        1                                                                    print "
      "table 30\n"
      "           tally type 1    number of particles crossing a surface.\n"
      "           particle(s): photons\n"
      " surfaces  1\n\n"
      "1cells                                                                              print "
      "table 60\n\n"
      "              cell   mat  atom density   gram density   volume       mass\n"
      "        1      1     1   1.00000E-01   1.00000E+00   1.00000E+00  1.00000E+00\n"
      "    2-       sdef pos 99 99 99\n\n";
  // The same two tallies in the same order, this time with histories and values. Tally 1 names
  // neither units nor particles.
  const std::string results = "1tally        4        nps =        1000\n"
                              "           tally type 4    track length estimate of particle "
                              "flux.      units   1/cm**2\n"
                              "           particle(s): photons\n\n"
                              " cell  2\n"
                              "                 2.36018E-03 0.5992\n" +
                              std::string(kRule) +
                              "1tally        1        nps =        1000\n"
                              "           tally type 1    number of particles crossing a "
                              "surface.\n\n"
                              " surface  1\n"
                              "                 4.12000E-01 0.0123\n" +
                              kRule;
  // The descriptions come first, so anything wrongly kept from them would be in the result before
  // the real prints are reached.
  const McnpOutput output = parseMcnpOutput(finishedOutput(descriptions + results), "print.o");
  EXPECT_TRUE(output.finished()) << output.unfinishedReason();
  // A description is stepped over silently. Treating it as a tally print without its history count
  // would leave a warning here.
  EXPECT_TRUE(output.warnings.empty());
  // Two and not four: the descriptions add no tallies of their own, and the sizes are asserted
  // before the entries are used.
  ASSERT_EQ(output.tallies.size(), 2u);
  EXPECT_EQ(output.tallies[0].number, 4);
  // A single bin, so the line " cells     2" of the description was not taken as a further place.
  ASSERT_EQ(output.tallies[0].bins.size(), 1u);
  EXPECT_DOUBLE_EQ(output.tallies[0].bins[0].mean, 2.36018e-3);
  // 4.12000E-01 of surface 1, which shows that the second print was read to its values too.
  EXPECT_DOUBLE_EQ(output.tallies[1].bins[0].mean, 0.412);
  // Nothing of the skipped tables was taken for the input echo.
  EXPECT_TRUE(output.echoedSourceCards.empty());
  // The title is the first line of the input echo, and the numbered line further down must not
  // replace it.
  EXPECT_EQ(output.title, "layouts of the tally prints");
}

// The fluctuation chart stands apart from the tally print and comes after it. Its lines have to be
// attached to the tally already read, by the number in the chart's own heading.
TEST(TallyLayouts, FluctuationChartLinesAreKept) {
  const std::string print = "1tally        4        nps =        1000\n"
                            "           tally type 4    track length estimate of particle flux.\n\n"
                            " cell  2\n"
                            "                 2.36018E-03 0.5992\n" +
                            std::string(kRule);
  // The heading starts with "1tally" like a tally print, but words follow where a number would be.
  // Each line below holds histories, mean, error, variance of the variance, slope and figure of
  // merit, and the two lines differ in every column, so a mix-up of rows shows.
  const std::string chart = "1tally fluctuation charts\n\n"
                            "                            tally        4\n"
                            "          nps      mean     error   vov  slope    fom\n"
                            "          500   2.3000E-03  0.8000 0.5000  0.0  1.2E+02\n"
                            "         1000   2.3602E-03  0.5992 0.4000  2.5  1.5E+02\n\n";
  const McnpOutput output = parseMcnpOutput(finishedOutput(print + chart), "tfc.o");
  // The chart must not be counted as a second tally.
  ASSERT_EQ(output.tallies.size(), 1u);
  // Both lines are kept, not just the last, and in the order printed: 500 histories first, then
  // 1000.
  ASSERT_EQ(output.tallies[0].chart.size(), 2u);
  EXPECT_EQ(output.tallies[0].chart[1].histories, 1000);
  // The third column. It agrees with the relative error of the tally's bin, as the last chart line
  // is at the full 1000 histories.
  EXPECT_DOUBLE_EQ(output.tallies[0].chart[1].relativeError, 0.5992);
  // 1.5E+02 is 150, the last of the six columns, so a column skipped or read twice would give
  // another number here.
  EXPECT_DOUBLE_EQ(output.tallies[0].chart[1].figureOfMerit, 150.0);
}

} // namespace
} // namespace mcnp
