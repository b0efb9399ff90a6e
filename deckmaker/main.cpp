// deckmaker: writes one MCNP input deck and run script per point of the
// source path, the run list sequence.dat, the master script fullrun.sh and
// the run record runs.tsv, then shows the run scripts (one a second, or
// at once with --no-pause). All input comes from
// the parameter files of the working directory; everything is read and
// checked before the first file is written.

#include "cli/command_line.h"
#include "deck/input_error.h"
#include "deck/phantommaker.h"
#include "deck/run_check.h"
#include "deck/run_record.h"
#include "deck/sequencer.h"
#include "deck/source_position_check.h"

#include "workdir/atomic_file.h"
#include "workdir/records.h"
#include "workdir/run_list.h"

#include <cstdio>
#include <exception>

namespace {

const cli::ProgramInfo kProgram{
    "deckmaker",
    "[--no-pause]",
    "Writes one MCNP input deck per point of the source path, in the working\n"
    "directory, from the parameter files there.\n"
    "\n"
    "Reads:  stype.tmp energy.tmp n.tmp x.tmp y.tmp z.tmp r.tmp nspc.tmp espc.tmp\n"
    "        pspc.tmp smat.tmp matx.tmp nps.tmp sden.tmp mcnpath.tmp mode.tmp\n"
    "        tally.tmp imp.tmp part.tmp, and organs.tmp when there (\"all\": a flux\n"
    "        and a deposition tally for every organ cell)\n"
    "Writes: NNNN.i (the next free numbers) and its run script NNNN.sh per point,\n"
    "        sequence.dat and fullrun.sh (replaced), one row per deck added to\n"
    "        runs.tsv; then shows every run script, one per second.\n",
    {{"--no-pause", "",
      "show the run scripts at once: no pause of one second\n"
      "before each, the same bytes on standard output"}},
    "Exit status: 0 when every deck and list is written; 1 when a parameter\n"
    "file or value cannot be used (nothing is written then) or a file cannot be\n"
    "written; 2 on a wrong command line.\n",
    false};

void printWarnings(const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) {
    std::fprintf(stderr, "deckmaker: %s\n", warning.c_str());
  }
}

void run(bool pause) {
  deck::ParameterFiles files(deck::ParameterFiles::Reading::oncePerRun);
  const deck::DeckVariant variant = deck::fileDrivenVariant();
  workdir::checkReplaceable(workdir::kRunList);
  workdir::checkReplaceable(workdir::kMasterScript);
  workdir::checkRecord(workdir::kRunRecord);
  const deck::CheckedRun checked = deck::checkRun(files, variant);
  // A run without positions would replace the lists of the last run with
  // empty ones.
  if (checked.inputs.count <= 0) {
    throw deck::InputError("n.tmp", "no positions");
  }
  const deck::SourceSphereCheck spheres(checked);
  spheres.checkPath();
  const deck::RunInputs& inputs = checked.inputs;
  printWarnings(checked.warnings);

  const std::string runId = deck::newRunId();
  deck::DeckNumbering numbering;
  std::vector<std::string> scripts, scriptTexts, rows;
  for (std::size_t i = 0; i < inputs.xs.size(); ++i) {
    const deck::SourcePoint point{inputs.xs[i], inputs.ys[i], inputs.z};
    const deck::WrittenDeck written = deck::phantommaker(
        point, checked.box, inputs.sourceType, inputs.energy, variant, numbering, files, &spheres);
    scripts.push_back(written.scriptName);
    scriptTexts.push_back(written.scriptText);
    rows.push_back(deck::runRecordRow(runId, written, point, inputs.sourceType, inputs.energy));
  }
  // The decks and run scripts reach the disk before the lists naming them;
  // both lists are complete on disk before the run scripts are shown.
  workdir::syncFolder(".");
  workdir::writeFileAtomically(workdir::kRunList, workdir::runListText(scripts));
  workdir::writeFileAtomically(workdir::kMasterScript, workdir::masterScriptText(scripts));
  workdir::appendRunRecord(rows);
  std::fflush(stderr);
  if (pause)
    deck::showRunScripts(scripts, 1);
  else
    deck::writeRunScriptTexts(scriptTexts);
}

} // namespace

int main(int argc, char** argv) {
  const cli::ParsedCommandLine command = cli::parseCommandLine(kProgram, argc, argv);
  if (command.exitStatus) {
    return *command.exitStatus;
  }
  try {
    run(!command.arguments.has("--no-pause"));
  } catch (const std::exception& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "deckmaker: %s\n", error.what());
    return 1;
  }
  return 0;
}
