// deckcheck run as a program on decks in a temporary directory.

#include "program_run.h"
#include "work_dir.h"

#include <gtest/gtest.h>

using testing_support::ProgramRun;
using testing_support::readFile;
using testing_support::runCommand;
using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

// The path is set by the build. The tests append options and deck names to it to form a command
// line.
const std::string kDeckcheck = DECKCHECK_PATH;

std::string defaultDeck() {
  return readFile(DEFAULT_DECK);
}

// Swaps the card of surface 1 for the given line and leaves the line count alone, so line numbers
// in messages still hold. The search includes the line feed before the card, and the + 1 steps
// over it. The deck must have such a card: a failed search would wrap to position 0 and replace
// the title.
std::string withSourceSphere(const std::string& line) {
  std::string text = defaultDeck();
  const std::size_t at = text.find("\n1 s ") + 1;
  text.replace(at, text.find('\n', at) - at, line);
  return text;
}

// Inside a sphere, cell 1 below z = 0 and cell 2 above z = 1: a gap of about
// 78 cm3 between.
std::string gapDeck() {
  // Planes 3 and 4 bound the gap at z = 0 and z = 1. The sphere's centre lies halfway between them
  // at z = 0.5, so the slab holds pi * (25 - 1/12), about 78.3 cm3. Cell 3 is everything outside
  // the sphere.
  return "gap\n1 0 -1 -3 imp:p=1\n2 0 -1 4 imp:p=1\n3 0 1 imp:p=0\n\n"
         "1 s 0.5 0.5 0.5 5\n3 pz 0\n4 pz 1\n\nmode p\n";
}

// The overlap of 1.3e-05 cm3 is below the default tolerance of 0.001, so it is a warning and the
// status stays 0. The expected text breaks off inside the coordinates, which leaves their further
// digits open. Standard error must be empty, so no progress bar may appear when it is not a
// terminal.
TEST(Deckcheck, DefaultDeckPassesWithTheSliverWarning) {
  WorkDir dir;
  writeFile("0001.i", defaultDeck());
  const ProgramRun run = runCommand(kDeckcheck + " 0001.i");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("0001.i:36: warning: overlap of about 1.3e-05 cm3 of cells 18 "
                         "(esophagus:thoracic+abdom), 41 (spine) near (0.3"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.err, "");
}

// The two decks differ only in the source sphere, so they can share a survey, yet each needs its
// own verdict on the sphere. The first must stay without errors while the second alone brings the
// status to 1.
TEST(Deckcheck, SourceSphereInTheBodyIsAnError) {
  WorkDir dir;
  writeFile("0001.i", defaultDeck());
  writeFile("0002.i", withSourceSphere("1 s     0.000     0.000    35.000     1.000"));
  const ProgramRun run = runCommand(kDeckcheck + " --no-volumes 0001.i 0002.i");
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("0002.i:67: error: source sphere at (0, 0, 35) radius 1 reaches into "
                         "cells 47 (pancreas), 63 (trunk)\n0002.i: 1 error, 1 warning\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("0001.i: 0 errors, 1 warning\n"), std::string::npos) << run.out;
}

// The same gap of about 78 cm3 is judged twice: above the default 0.001 it is an error with status
// 1, below 1000 a warning with status 0.
TEST(Deckcheck, GapsAboveTheToleranceAreErrors) {
  WorkDir dir;
  writeFile("gap.i", gapDeck());
  const ProgramRun run = runCommand(kDeckcheck + " --no-volumes gap.i");
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("error: gap of about"), std::string::npos) << run.out;
  const ProgramRun lenient = runCommand(kDeckcheck + " --no-volumes --tolerance 1000 gap.i");
  EXPECT_EQ(lenient.status, 0) << lenient.out;
  EXPECT_NE(lenient.out.find("warning: gap of about"), std::string::npos) << lenient.out;
}

TEST(Deckcheck, JsonReport) {
  WorkDir dir;
  writeFile("gap.i", gapDeck());
  const ProgramRun run = runCommand(kDeckcheck + " --json --no-volumes gap.i");
  EXPECT_EQ(run.status, 1);
  // rfind with position 0 can match only at the very start, so this tests a prefix. The comparison
  // stops after the kind, before the message and its measured numbers.
  EXPECT_EQ(
      run.out.rfind("[\n {\"schema\": 1, \"deck\": \"gap.i\", \"errors\": 1, \"warnings\": 0, "
                    "\"findings\": [{\"severity\": \"error\", \"kind\": \"gap\"",
                    0),
      0u)
      << run.out;
}

// The three ways a deck's particles stop MCNP are errors, an importance
// outside the mode a warning; the four decks share one geometry survey.
TEST(Deckcheck, ParticlesOutsideTheMode) {
  WorkDir dir;
  const std::string deck = defaultDeck();
  // Replaces each occurrence and goes on behind the inserted text, so a replacement that contained
  // the searched text would not be found again without end. If nothing matches, the deck comes
  // back unchanged and the expected message below is missing.
  auto changed = [&](const std::string& from, const std::string& to) {
    std::string text = deck;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
      text.replace(at, from.size(), to), at += to.size();
    return text;
  };
  // Each deck gets one change: a neutron source, a neutron tally, a mode card that adds n without
  // an importance for it, and importances for n that the mode card does not list.
  writeFile("source.i", changed("par 2", "par 1"));
  writeFile("tally.i", changed("\nf4:p ", "\nf4:n "));
  writeFile("mode.i", changed("\nmode p   ", "\nmode n p "));
  writeFile("imp.i", changed("imp:p=", "imp:n,p="));
  // All four go into one run. Three have errors, which sets the status to 1, and the summary line
  // of imp.i shows that its warnings are not counted as errors.
  const ProgramRun run = runCommand(kDeckcheck + " --no-volumes source.i tally.i mode.i imp.i");
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  for (const char* line :
       {"source.i:282: error: the source particle (sdef par) is n (neutron), but the mode card "
        "lists p\n",
        "tally.i:285: error: tally f4 counts n (neutron), but the mode card lists p\n",
        "mode.i:280: error: mode particle n (neutron) has no importance (imp:n) on no cell\n",
        "imp.i:3: warning: importances for n (neutron), which MCNP does not transport: the mode "
        "card lists p\n",
        "imp.i: 0 errors, 2 warnings\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin:\n" << run.out;
}

// A sphere of tissue of radius 2 in air: 33.5 cm3, 33.5 g at 1 g/cm3; the
// air and the void are not tissue, and no cell is one of the phantom's.
TEST(Deckcheck, MassesOfAnyDeck) {
  WorkDir dir;
  // The source sits in cell 2, so the default source cell does not apply and cell 1, the ball,
  // must appear in the table. Cell 1 has a number the phantom uses too, but another comment.
  writeFile("ball.i", "ball\n1 3 -1.0 -1 imp:p=1 $ball\n2 2 -0.00129 1 -2 imp:p=1 $air\n"
                      "3 0 2 imp:p=0\n\n1 so 2\n2 so 10\n\nmode p\nsdef cel 2 par 2\n");
  const ProgramRun run = runCommand(kDeckcheck + " --masses ball.i");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("Masses of the tissue cells of ball.i", 0), 0u) << run.out;
  // Only the "33." is compared, because the volume is measured and its last digits may vary.
  EXPECT_NE(run.out.find("\n| 1 | ball | 1.00 | 33."), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("| 2 | air"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n| all |  |  | 33."), std::string::npos) << run.out;
  // Both searches return the first hit, so equal positions mean that the column heading is the
  // first mention of ICRP.
  EXPECT_EQ(run.out.find("ICRP 89 organ |"), run.out.find("ICRP")) << run.out;
  EXPECT_EQ(run.out.find("whole body"), std::string::npos) << run.out;

  // Both pairs are refused as usage errors, before the deck is read.
  for (const char* args : {"--masses --json ball.i", "--masses --no-volumes ball.i"}) {
    const ProgramRun refused = runCommand(kDeckcheck + " " + args);
    EXPECT_EQ(refused.status, 2) << args;
    EXPECT_NE(refused.err.find("--masses takes neither"), std::string::npos) << refused.err;
  }
}

// Hostile decks: one line naming the deck and line, status 2, never a
// crash; a deck whose surveys need more than --max-seconds: one error line
// saying what was not finished, status 1.
TEST(Deckcheck, HostileDecksAreOneLineNotACrash) {
  WorkDir dir;
  const std::string cells = "1 0 -1 imp:p=1\n2 0 1 imp:p=0\n";
  struct Case {
    std::string text;
    std::string message; // standard error's one line
  } cases[] = {
      {"t\n1 0 " + std::string(4000, '(') + "-1" + std::string(4000, ')') +
           " imp:p=1\n2 0 1 imp:p=0\n\n1 so 5\n\n",
       "deckcheck: hostile.i:2: the cell geometry nests 1000 levels of '(' deep (at most 999)\n"},
      {"t\n" + cells + "\n1 so 1e200\n\n",
       "deckcheck: hostile.i:5: surface entry '1e200' is beyond 1e15 in magnitude (no geometry "
       "is that large)\n"},
      {"t\n" + cells + "\n1 1 so 5\n\ntr1 1e308 0 0\n",
       "deckcheck: hostile.i:7: tr1 entry '1e308' is beyond 1e15 in magnitude (no geometry is "
       "that large)\n"},
      {"t\n" + cells + "\n1 gq 0 0 0 0 0 0 0 0 0 0\n\n",
       "deckcheck: hostile.i:5: surface 1 (gq): every second-order and linear coefficient is "
       "zero, no surface\n"},
      {"t\n" + cells + "\n1 tz 0 0 0 1 3 3\n\n",
       "deckcheck: hostile.i:5: surface 1: the minor radius C is larger than the major radius A "
       "(a degenerate torus, its tube crossing the axis)\n"},
  };
  for (const Case& c : cases) {
    writeFile("hostile.i", c.text);
    const ProgramRun run = runCommand(kDeckcheck + " --no-volumes hostile.i");
    EXPECT_EQ(run.status, 2) << c.message;
    // Compared as a whole, so a second line or any other output on standard error fails the test.
    EXPECT_EQ(run.err, c.message);
  }

  writeFile("0001.i", defaultDeck());
  // The volumes are measured here, unlike in the cases above. Running out of time is a finding of
  // a readable deck, so it is reported on standard output and gives status 1, not 2.
  const ProgramRun run = runCommand(kDeckcheck + " --max-seconds 0.001 0001.i");
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("0001.i: error: not finished within the 0.001 s allowed: "),
            std::string::npos)
      << run.out;
}

TEST(Deckcheck, UnreadableDecksAndUsage) {
  WorkDir dir;
  writeFile("bad.i", "title\n1 0 -1\n\n1 xyz 2\n\n");
  writeFile("gap.i", gapDeck());
  // The readable deck stands between two that are not, to show that the run goes on after a
  // failure. gap.i alone would give status 1, but an unreadable deck raises it to 2.
  ProgramRun run = runCommand(kDeckcheck + " --no-volumes bad.i gap.i missing.i");
  EXPECT_EQ(run.status, 2);
  // The messages come in the order of the decks. The one for a file that cannot be opened has no
  // line number.
  EXPECT_EQ(run.err, "deckcheck: bad.i:4: surface mnemonic 'xyz' not supported\n"
                     "deckcheck: missing.i: cannot be opened: No such file or directory\n");
  EXPECT_NE(run.out.find("gap.i: 1 error"), std::string::npos) << run.out;

  // In turn: no deck, an unknown option, an option without its value, and a negative thread count.
  // The usage text goes to standard error and standard output stays empty.
  for (const char* args : {"", "--frobnicate x.i", "--tolerance", "--threads -1 gap.i"}) {
    run = runCommand(kDeckcheck + " " + args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_NE(run.err.find("Usage: deckcheck"), std::string::npos) << args;
    EXPECT_EQ(run.out, "") << args;
  }
  // Help that was asked for is no error: it goes to standard output with status 0, even though no
  // deck is given.
  run = runCommand(kDeckcheck + " --help");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Exit status"), std::string::npos);
}

} // namespace
