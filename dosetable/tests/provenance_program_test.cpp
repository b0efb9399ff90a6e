// Every output of a study names what produced its numbers: MCNP with the
// version its outputs name, Quorvelin's photon transport or the stand-in,
// per deck, and a study mixing them says so.

#include "program_run.h"
#include "run_dir.h"
#include "work_dir.h"

#include "mcnp/output.h"
#include "mcnp/output_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using test_outputs::csvFields;

using testing_support::linesOf;
using testing_support::readFile;
using testing_support::runCommand;
using testing_support::writeFile;

const std::string kDosetable = DOSETABLE_PATH;

// The column named `name` of every data row of a CSV file, with its deck.
std::vector<std::pair<std::string, std::string>> column(const std::string& file,
                                                        const std::string& name) {
  const auto lines = linesOf(readFile(file));
  const auto header = csvFields(lines.at(0));
  std::size_t at = 0;
  // If no header field matches, the index ends at header.size(); the row loop below then does not
  // run and the caller gets an empty list.
  while (at < header.size() && header[at] != name)
    ++at;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and so compiles only in
  // functions returning void.
  EXPECT_LT(at, header.size()) << file << " has no column " << name;
  std::vector<std::pair<std::string, std::string>> values;
  for (std::size_t i = 1; i < lines.size() && at < header.size(); ++i) {
    const auto row = csvFields(lines[i]);
    values.emplace_back(row.at(0), row.at(at));
  }
  return values;
}

// A lastPage of 0 reads the whole document. Newlines become blanks so that a phrase broken between
// two lines is still found; each call overwrites text.txt.
std::string pdfText(const std::string& file, int lastPage = 0) {
  const std::string pages = lastPage > 0 ? " -f 1 -l " + std::to_string(lastPage) : "";
  EXPECT_EQ(runCommand("pdftotext" + pages + " " + file + " text.txt").status, 0) << file;
  std::string flat;
  for (char c : readFile("text.txt"))
    flat += c == '\n' ? ' ' : c;
  return flat;
}

enum class Source { mcnp, photonTransport, standIn };

// Deck `number` at (x, 0, 40) and its output as `source` writes it.
void writeDeckRun(int number, double x, Source source) {
  test_outputs::writeRunDeck(GOLDEN_DIR, number, x, 0, 40);
  const std::string name = test_outputs::numberText(number);
  std::string output = readFile(name + ".o");
  switch (source) {
  case Source::mcnp:
    // 16 is the length of "MCNP test output". If the output lacks that text, find gives npos and
    // replace throws std::out_of_range, so a changed sample cannot go unnoticed.
    output.replace(output.find("MCNP test output"), 16, "MCNP6, 6.2");
    writeFile(name + ".o", output);
    break;
  case Source::photonTransport:
    // As the photon transport writes its results.
    writeFile(name + ".o", mcnp::outputText(mcnp::parseMcnpOutput(output, name + ".o"),
                                            "Quorvelin photon transport, not MCNP"));
    break;
  case Source::standIn:
    ASSERT_EQ(
        runCommand(std::string(MCNP_STANDIN_PATH) + " i=" + name + ".i o=" + name + ".o").status,
        0);
    break;
  }
}

TEST(Provenance, EveryOutputOfAStudyNamesWhatProducedItsNumbers) {
  struct Case {
    const char* what;
    std::vector<Source> decks;      // decks 1, 2, ...
    std::vector<std::string> named; // per deck
    std::string study;
  };
  const std::string mcnp = "MCNP (MCNP6, 6.2)", photon = "photon transport, not MCNP",
                    standIn = "stand-in, not MCNP";
  // In a mixture each producer is listed once, in the order of its first deck, followed by its
  // decks: decks 1 and 3 share one entry although deck 2 lies between them.
  const Case cases[] = {
      {"MCNP outputs", {Source::mcnp, Source::mcnp}, {mcnp, mcnp}, mcnp},
      {"photon transport outputs",
       {Source::photonTransport, Source::photonTransport},
       {photon, photon},
       photon},
      {"stand-in outputs", {Source::standIn, Source::standIn}, {standIn, standIn}, standIn},
      {"a mixture",
       {Source::mcnp, Source::standIn, Source::mcnp},
       {mcnp, standIn, mcnp},
       "mixed sources: " + mcnp + " (decks 0001 0003); " + standIn + " (decks 0002)"},
  };
  // Without pdftotext only the checks on PDF text are skipped; those on the printed line, the CSV
  // and the JSON files still run.
  const bool pdftotext = std::system("command -v pdftotext >/dev/null 2>&1") == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared inside the loop so that no case works on the tables of the one before.
    testing_support::WorkDir dir;
    std::string decks;
    for (std::size_t i = 0; i < c.decks.size(); ++i) {
      // Decks lie 20 cm apart at x = -60, -80 and -100, so no two share a position.
      writeDeckRun(static_cast<int>(i) + 1, -60.0 - 20.0 * static_cast<double>(i), c.decks[i]);
      decks += " " + std::to_string(i + 1);
    }
    // The source rate and the dwell time are what path_dose.csv and path_dose.json are computed
    // from; the map and the report add the PDF files read further down.
    const auto run = runCommand(kDosetable +
                                " --json --source-rate 1e9 --dwell-seconds 5 "
                                "--report --map skin" +
                                decks);
    ASSERT_EQ(run.status, 0) << run.err;
    // The newline at the end makes the whole name match: a study reported as a mixture cannot pass
    // for a single source.
    EXPECT_NE(run.out.find("numbers from: " + c.study + "\n"), std::string::npos) << run.out;

    // Per deck in every table; the path's totals the whole study's.
    for (const char* table : {"doses.csv", "tissue_doses.csv", "path_dose.csv"}) {
      const auto producers = column(table, "producer");
      // An empty column would let the loop below pass without comparing anything.
      ASSERT_FALSE(producers.empty()) << table;
      for (const auto& [deck, producer] : producers) {
        // stoi reads decimal despite leading zeros, so "0002" becomes 2 and picks named[1]. The
        // "total" rows span all decks and carry the text for the study.
        const std::string expected =
            deck == "total" ? c.study : c.named.at(static_cast<std::size_t>(std::stoi(deck)) - 1);
        EXPECT_EQ(producer, expected) << table << " deck " << deck;
      }
    }
    for (const char* json : {"doses.json", "path_dose.json"}) {
      const std::string text = readFile(json);
      EXPECT_NE(text.find("\"producer\": \"" + c.study + "\""), std::string::npos) << json;
    }
    if (!pdftotext)
      continue;
    for (const char* picture : {"dose_along_path.pdf", "dose_map_skin.pdf"})
      EXPECT_NE(pdfText(picture).find("numbers from: " + c.study), std::string::npos) << picture;
    // The report starts the phrase with a capital, unlike the pictures, and has to show it on its
    // first page.
    EXPECT_NE(pdfText("study_report.pdf", 1).find("Numbers from: " + c.study), std::string::npos);
  }
}

} // namespace
