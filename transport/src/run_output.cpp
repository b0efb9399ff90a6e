/*
 * Turns the plain sums of a run into the records of an MCNP-style output. runResults fills the
 * header, one tally per definition through tallyResults, one activity row per cell and a list of
 * summary lines. Normalisation happens here, by the number of histories or by a matching weight or
 * flux sum. The RunResult has to come from the same Problem, because tallies, bins and cells are
 * matched by index alone.
 */
#include "transport/run_output.h"

#include "mcnp/tally_kinds.h"

#include <algorithm>
#include <cstdio>

namespace transport {

const char* const kPhotonCode = mcnp::kPhotonTransportCode;

namespace {

// Four decimals in exponent form: 0.5 becomes 5.0000E-01.
std::string bound(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4E", value);
  return text;
}

// The labels of an axis: its upper bounds, then "total" when it has one;
// one empty label for a tally without such bins.
std::vector<std::string> axisLabels(const std::vector<double>& bounds, bool total) {
  // The one empty label lets the loops of tallyResults run once over an axis without bins.
  if (bounds.empty())
    return {""};
  std::vector<std::string> labels;
  for (double value : bounds)
    labels.push_back(bound(value));
  if (total)
    labels.push_back("total");
  return labels;
}

mcnp::Check checkOf(CheckResult result) {
  return result == CheckResult::passed   ? mcnp::Check::passed
         : result == CheckResult::missed ? mcnp::Check::missed
                                         : mcnp::Check::notComputed;
}

// index picks the definition and, in step with it, the entries of run.chart and
// run.scoreHistogram.
mcnp::Tally tallyResults(const Problem& problem, const RunResult& run, std::size_t index) {
  const TallyDefinition& definition = problem.tallies->definitions()[index];
  // The figure of merit counts the time the threads spent, as MCNP counts
  // its processors' time.
  const double minutes = run.threadSeconds / 60;
  mcnp::Tally tally;
  tally.number = definition.number;
  tally.type = definition.type;
  tally.description = mcnp::tallyDescription(definition.type);
  tally.particles = "photons";
  tally.units = mcnp::defaultUnits(definition.type);
  tally.placeKind = definition.type == 5                           ? "detector"
                    : definition.type == 1 || definition.type == 2 ? "surface"
                                                                   : "cell";
  tally.histories = run.histories;
  // The labels of a type 2 tally, which are surfaces, go into cells as well. The total place is
  // left out of the list but still gets its bins below.
  if (definition.type == 2 || definition.type == 4 || definition.type == 6)
    for (const TallyPlace& place : definition.places)
      if (place.label != "total") {
        tally.cells.push_back(place.label);
        tally.cellValues.push_back(place.size);
      }
  for (const geometry::DetectorPoint& point : definition.detectors)
    tally.detectors.push_back({point.position.x, point.position.y, point.position.z});

  const std::vector<std::string> energies = axisLabels(definition.energies, definition.energyTotal);
  const std::vector<std::string> times = axisLabels(definition.times, definition.timeTotal);
  // Labels and bin numbers advance together, so label e must name energy bin e, with the total
  // last. A change to axisLabels that broke this would put values under the wrong bounds.
  for (std::size_t p = 0; p < definition.places.size(); ++p)
    for (int part = 0; part < definition.parts(); ++part)
      for (std::size_t e = 0; e < energies.size(); ++e)
        for (std::size_t t = 0; t < times.size(); ++t) {
          const std::size_t bin = definition.offset + definition.bin(p, part, e, t);
          // run.histories is the number merged, which runHistories lowers after an early stop, so
          // it fits the sums.
          const BinEstimate value = estimate(run.bins[bin], run.histories, minutes);
          mcnp::TallyBin out;
          out.label = definition.places[p].label;
          out.uncollided = part == 1;
          out.energy = energies[e];
          out.time = times[t];
          out.mean = value.mean;
          // A missing error is written as 0, so a 0 in the output can also mean that there is no
          // estimate.
          out.relativeError = value.relativeError.value_or(0);
          tally.bins.push_back(out);
        }

  // The fluctuation chart and the checks of the chart bin. Each line's time
  // is the run's share for its histories, so that the figure of merit's
  // course (and the checks on it) follow the statistics alone and the same
  // deck gives the same checks on every run, whatever else the machine does.
  std::vector<ChartEntry> chart;
  for (const ChartPoint& point : run.chart[index]) {
    // In a run of 10 minutes and 1000000 histories, the point at 250000 histories gets 2.5
    // minutes. The max keeps a run without histories from dividing by 0.
    const double at = minutes * static_cast<double>(point.histories) /
                      static_cast<double>(std::max<long long>(run.histories, 1));
    chart.push_back({point.histories, at, estimate(point.sums, point.histories, at)});
  }
  const StatisticalChecks checks =
      statisticalChecks(chart, run.scoreHistogram[index], definition.type == 5);
  // The slope belongs to the chart bin as a whole, so the lines of the chart all repeat the same
  // value.
  for (const ChartEntry& entry : chart)
    tally.chart.push_back({entry.histories, entry.estimate.mean,
                           entry.estimate.relativeError.value_or(0), entry.estimate.fom.value_or(0),
                           entry.estimate.vov.value_or(0), checks.slope.value_or(0)});
  std::array<mcnp::Check, 10> results{};
  const std::array<CheckResult, 10> all = checks.all();
  for (std::size_t i = 0; i < 10; ++i)
    results[i] = checkOf(all[i]);
  tally.checks = results;
  return tally;
}

// The pattern may hold up to three floating-point conversions; counts are therefore passed as
// double and printed with %.0f. snprintf ignores arguments the pattern does not use, and cuts the
// text after 199 characters.
std::string line(const char* pattern, double a, double b = 0, double c = 0) {
  char text[200];
  std::snprintf(text, sizeof text, pattern, a, b, c);
  return text;
}

} // namespace

mcnp::McnpOutput runResults(const Problem& problem, const RunResult& run) {
  mcnp::McnpOutput out;
  out.file = problem.file;
  out.title = problem.title;
  out.producer = {mcnp::Producer::Kind::photonTransport, ""};
  for (const std::string& text : problem.sourceLines)
    out.echoedSourceCards.push_back({text, 0});
  for (std::size_t t = 0; t < problem.tallies->definitions().size(); ++t)
    out.tallies.push_back(tallyResults(problem, run, t));

  out.activityParticle = "photon";
  // At least 1, so a run without histories gives zeros and not a division by 0.
  const double histories = static_cast<double>(std::max<long long>(run.histories, 1));
  for (std::size_t c = 0; c < run.cells.size(); ++c) {
    const CellActivity& a = run.cells[c];
    mcnp::CellActivity row;
    row.cell = problem.model.cells[c].number;
    row.entering = a.entering;
    row.population = a.population;
    row.collisions = a.collisions;
    row.collisionWeight = a.collisionWeight / histories;
    // These averages divide by a sum of the same weighting, not by the histories, and are 0 where
    // that sum is 0. A step of 2 cm at weight 0.5 adds 1 to flux and 0.5 to fluxWeight, which
    // gives an average weight of 0.5.
    row.numberWeightedEnergy = a.enteringWeight > 0 ? a.enteringEnergy / a.enteringWeight : 0;
    row.fluxWeightedEnergy = a.flux > 0 ? a.fluxEnergy / a.flux : 0;
    row.averageWeight = a.flux > 0 ? a.fluxWeight / a.flux : 0;
    row.meanFreePath = a.flux > 0 ? a.fluxMfp / a.flux : 0;
    out.cellActivity.push_back(row);
  }

  out.terminated = true;
  out.computerTime = true;
  out.historiesDone = run.histories;
  // MCNP's computer time is the processors' time; the clock's is given too.
  out.computerMinutes = run.threadSeconds / 60;
  // Based on the clock, unlike computerMinutes: 1000000 histories in 30 seconds are 2000000 per
  // minute, however many threads shared the work.
  const double perMinute = run.seconds > 0 ? run.histories / (run.seconds / 60) : 0;
  out.summaryLines.push_back(
      line("histories per minute = %.4E on %.0f threads", perMinute, run.threads));
  out.summaryLines.push_back(line("run time = %.4f minutes on the clock", run.seconds / 60));
  out.summaryLines.push_back(line("first history = %.0f", static_cast<double>(run.firstHistory)));
  const EnergyBalance& e = run.energy;
  out.summaryLines.push_back(
      line("energy per source history (MeV): source %.6E, deposited %.6E, escaped %.6E",
           e.source / histories, e.deposited / histories, e.escaped / histories));
  out.summaryLines.push_back(line("energy per source history (MeV): below the cutoff %.6E, lost "
                                  "%.6E",
                                  e.cutoff / histories, e.lost / histories));
  for (const TallyDefinition& tally : problem.tallies->definitions())
    for (const TallyPlace& place : tally.places)
      if (place.computedSize)
        out.summaryLines.push_back("tally " + std::to_string(tally.number) + " " + place.label +
                                   ": the volume was measured by line tracing (the vol card "
                                   "gives none)");
  // This is the full count; the lines that follow describe ten of the particles at most.
  out.summaryLines.push_back("lost particles = " + std::to_string(run.lostCount));
  for (const LostParticle& lost : run.lost)
    out.summaryLines.push_back(
        "lost in history " + std::to_string(lost.history) + " leaving cell " +
        std::to_string(lost.cell) +
        line(" at x,y,z = %.5E %.5E %.5E", lost.position.x, lost.position.y, lost.position.z));
  return out;
}

} // namespace transport
