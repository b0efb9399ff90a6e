/*
 * Compares the particles a deck transports with those its source, tallies and cell importances
 * use, and words the disagreements as findings. A model is first boiled down to strings of
 * one-letter designators, which are then compared as sets to give mismatches. The wording step
 * goes back to the model for the tallies, cells and line numbers behind a mismatch, since the
 * mismatch itself carries just a kind and its designators.
 */
#include "geometry/particle_check.h"

#include "geometry/data_cards.h"

#include <cctype>

namespace geometry {
namespace {

// The designators of `particles` that `set` holds (or, with `held` false,
// does not hold).
std::string filtered(const std::string& particles, const std::string& set, bool held) {
  // The order and any repeats of `particles` carry over to the result, so the first argument
  // decides the order in which a message names them.
  std::string kept;
  for (char p : particles)
    if ((set.find(p) != std::string::npos) == held)
      kept += p;
  return kept;
}

std::string notIn(const std::string& particles, const std::string& set) {
  return filtered(particles, set, false);
}

std::string alsoIn(const std::string& particles, const std::string& set) {
  return filtered(particles, set, true);
}

// "p (photon)"; the designator alone for one the table does not hold.
std::string particleName(char designator) {
  const Particle* particle = findParticle(std::string(1, designator));
  return particle == nullptr ? std::string(1, designator)
                             : std::string(1, designator) + " (" + particle->name + ")";
}

std::string particleNames(const std::string& particles) {
  std::string names;
  // No separator goes before the first name, " and " before the last and a comma before the
  // others: designators n, p, e are joined as "n, p and e", each with its table name if it has
  // one.
  for (std::size_t i = 0; i < particles.size(); ++i)
    names += (i == 0                      ? ""
              : i + 1 == particles.size() ? " and "
                                          : ", ") +
             particleName(particles[i]);
  return names;
}

std::string spaced(const std::string& particles) {
  std::string text;
  for (char p : particles)
    text += std::string(text.empty() ? "" : " ") + p;
  return text;
}

// The prefix goes before each number: 4 and 14 with "f" give "f4, f14".
std::string numberList(const std::vector<int>& numbers, const char* prefix = "") {
  std::string text;
  for (int n : numbers)
    text += (text.empty() ? "" : ", ") + std::string(prefix) + std::to_string(n);
  return text;
}

Finding finding(Severity severity, std::string message, int line) {
  Finding f;
  f.severity = severity;
  f.kind = "particle";
  f.message = std::move(message);
  f.line = line;
  return f;
}

} // namespace

// Reduces a list to lower-case designators without repeats, in order of first appearance: "N, p n"
// gives "np". Running it on two strings joined together therefore gives their union.
std::string particleDesignators(std::string_view list) {
  std::string designators;
  for (char c : list) {
    if (c == ',' || std::isspace(static_cast<unsigned char>(c)))
      continue;
    // The cast to unsigned char is needed because tolower, like isspace, is undefined for negative
    // char values other than EOF.
    const char p = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (designators.find(p) == std::string::npos)
      designators += p;
  }
  return designators;
}

// Agrees with the severities in checkParticles, where importanceNotInMode is the one warning; a
// new kind has to be settled in both places.
bool stopsMcnp(const ParticleMismatch& mismatch) {
  return mismatch.kind != ParticleMismatch::Kind::importanceNotInMode;
}

std::vector<ParticleMismatch> particleMismatches(const ParticleCards& cards) {
  using Kind = ParticleMismatch::Kind;
  std::vector<ParticleMismatch> mismatches;
  if (cards.source && cards.mode.find(*cards.source) == std::string::npos)
    mismatches.push_back({Kind::sourceNotInMode, std::string(1, *cards.source)});
  // With mode "np", tallied "pe", important "n" and anyImportance "nh", this gives e as tallied, p
  // as lacking importance and h as not in the mode, in that order.
  const std::pair<Kind, std::string> others[] = {
      {Kind::tallyNotInMode, notIn(cards.tallied, cards.mode)},
      {Kind::modeWithoutImportance, notIn(cards.mode, cards.important)},
      {Kind::importanceNotInMode, notIn(cards.anyImportance, cards.mode)},
  };
  for (const auto& [kind, particles] : others)
    if (!particles.empty())
      mismatches.push_back({kind, particles});
  return mismatches;
}

std::vector<Finding> checkParticles(const Model& model) {
  ParticleCards cards;
  cards.mode = model.mode ? model.mode->particles : "n";
  const int modeLine = model.mode ? model.mode->line : 0;
  // Worded as a clause, because the messages below append it after ", but " or a colon.
  const std::string mode = model.mode ? "the mode card lists " + spaced(cards.mode)
                                      : "there is no mode card (MCNP's default mode is n)";
  if (model.source)
    cards.source = model.source->particle;
  for (const ParticleList& tally : model.tallyParticles)
    cards.tallied = particleDesignators(cards.tallied + tally.particles);
  // `anyImportance` is the union over the cells and `important` the intersection, seeded by the
  // first cell because intersecting with an empty string would stay empty. Cells with "np" and "n"
  // give "np" and "n", so p counts as lacking importance.
  for (std::size_t c = 0; c < model.cells.size(); ++c) {
    const std::string& particles = model.cells[c].importanceParticles;
    cards.anyImportance = particleDesignators(cards.anyImportance + particles);
    cards.important = c == 0 ? particles : alsoIn(cards.important, particles);
  }

  std::vector<Finding> findings;
  for (const ParticleMismatch& mismatch : particleMismatches(cards)) {
    switch (mismatch.kind) {
    case ParticleMismatch::Kind::sourceNotInMode:
      // Reading model.source is valid here, as this kind arises only when cards.source was set
      // from it.
      findings.push_back(finding(Severity::error,
                                 "the source particle (sdef par) is " +
                                     particleName(mismatch.particles[0]) + ", but " + mode,
                                 model.source->line));
      break;
    case ParticleMismatch::Kind::tallyNotInMode: {
      std::vector<int> tallies;
      int line = 0;
      for (const ParticleList& tally : model.tallyParticles) {
        if (alsoIn(tally.particles, mismatch.particles).empty())
          continue;
        tallies.push_back(tally.tally);
        // Zero means no line yet, so the finding points at the first tally concerned.
        line = line == 0 ? tally.line : line;
      }
      findings.push_back(finding(Severity::error,
                                 std::string(tallies.size() > 1 ? "tallies " : "tally ") +
                                     numberList(tallies, "f") +
                                     (tallies.size() > 1 ? " count " : " counts ") +
                                     particleNames(mismatch.particles) + ", but " + mode,
                                 line));
      break;
    }
    case ParticleMismatch::Kind::modeWithoutImportance:
      // One finding per particle, since the cells that lack an importance can differ between
      // particles.
      for (char p : mismatch.particles) {
        std::vector<int> cells;
        for (const Cell& cell : model.cells)
          if (cell.importanceParticles.find(p) == std::string::npos)
            cells.push_back(cell.number);
        const std::string where = cells.size() == model.cells.size()
                                      ? "no cell"
                                      : (cells.size() > 1 ? "cells " : "cell ") + numberList(cells);
        findings.push_back(finding(Severity::error,
                                   "mode particle " + particleName(p) + " has no importance (imp:" +
                                       std::string(1, p) + ") on " + where,
                                   modeLine));
      }
      break;
    case ParticleMismatch::Kind::importanceNotInMode: {
      int line = 0;
      for (const Cell& cell : model.cells)
        if (line == 0 && !alsoIn(cell.importanceParticles, mismatch.particles).empty())
          line = cell.line;
      findings.push_back(finding(Severity::warning,
                                 "importances for " + particleNames(mismatch.particles) +
                                     ", which MCNP does not transport: " + mode,
                                 line));
      break;
    }
    }
  }
  return findings;
}

} // namespace geometry
