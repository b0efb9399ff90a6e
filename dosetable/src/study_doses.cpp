/*
 * Computes effective doses deck by deck from the rows of a dose table, and from them the CSV text,
 * the per-particle series, the dose along a path and a short summary. tableEffectiveDoses comes
 * first, because its result is an input of those later steps. For a path, stayTimes gives one
 * optional time per deck asked, and studyPathDose pairs these times by index with the same deck
 * list. Decks that cannot be used are left empty or noted rather than ending the work, but a dwell
 * file of the wrong length throws.
 */
#include "dosetable/study_doses.h"

#include "dosetable/icrp_tables.h"
#include "dosetable/table_files.h"
#include "workdir/file_error.h"

#include <algorithm>
#include <cstdio>

namespace dosetable {

namespace {

// A missing value becomes an empty string, so its CSV field stays empty and is not mistaken for
// zero; 0.00123 gives 1.23000e-03 in the default format.
std::string number(const std::optional<double>& value, const char* format = "%.5e") {
  if (!value)
    return "";
  char text[40];
  std::snprintf(text, sizeof text, format, *value);
  return text;
}

std::string joinedNotes(const std::vector<std::string>& notes) {
  std::string text;
  for (const std::string& note : notes)
    text += (text.empty() ? "" : "; ") + note;
  return text;
}

} // namespace

std::string inDirectory(const std::string& directory, const std::string& file) {
  return directory == "." ? file : directory + "/" + file;
}

// Keeps the order of first appearance: rows of decks 3, 3, 5, 3 give 3, 5. The comparison with the
// last deck found is a shortcut for neighbouring rows of one deck; the search catches a deck that
// comes back later.
std::vector<int> decksOf(const DoseTable& table) {
  std::vector<int> decks;
  for (const DoseRow& row : table.rows)
    if (decks.empty() || decks.back() != row.deck)
      if (std::find(decks.begin(), decks.end(), row.deck) == decks.end())
        decks.push_back(row.deck);
  return decks;
}

std::vector<EffectiveDose> tableEffectiveDoses(const DoseTable& table,
                                               const std::string& deckDirectory) {
  std::vector<EffectiveDose> doses;
  for (int deck : decksOf(table)) {
    std::vector<DoseRow> rows;
    for (const DoseRow& row : table.rows)
      if (row.deck == deck)
        rows.push_back(row);
    const std::string path = inDirectory(deckDirectory, numberText(deck) + ".i");
    RadiationWeight weight{std::nullopt, ""};
    CellMasses masses;
    std::string problem;
    try {
      // The weight is read before the masses, so a failure in the second call leaves the weight
      // usable. A weight with neither value nor note makes the handler put the reason into the
      // weight's note.
      weight = radiationWeight(readDeckFacts(path));
      masses = volumeCardMasses(path);
    } catch (const workdir::FileError& error) {
      problem = error.what();
      if (!weight.value && weight.note.empty())
        weight.note = "no equivalent dose: " + problem;
    }
    EffectiveDose dose = effectiveDose(scoredRegions(rows), masses, weight);
    if (!problem.empty() && weight.value)
      dose.notes.push_back("no cell masses: " + problem);
    else if (problem.empty())
      dose.notes.push_back("cell masses: the vol card's volumes times the cells' densities");
    dose.deck = deck;
    // front() is valid here because the deck number came from the table's own rows, so at least
    // one row matched. Producer and position are taken from that first row for the whole deck.
    dose.producer = rows.front().producer;
    dose.x = rows.front().x;
    dose.y = rows.front().y;
    dose.z = rows.front().z;
    doses.push_back(std::move(dose));
  }
  return doses;
}

// Writes the tissue rows of a deck, then one row for the remainder as a group, then one for the
// effective dose. A tissue of the remainder has the word "remainder" instead of a weight, because
// the weight belongs to the group and stands in the group's row.
std::string tissueDoseCsv(const std::vector<EffectiveDose>& doses) {
  std::string text = "deck,x_cm,y_cm,z_cm,tissue,tissue_weight,absorbed_gy,absorbed_sigma_gy,"
                     "equivalent_sv,equivalent_sigma_sv,producer,note\n";
  for (const EffectiveDose& dose : doses) {
    const std::string position = numberText(dose.deck) + "," + number(dose.x, "%.3f") + "," +
                                 number(dose.y, "%.3f") + "," + number(dose.z, "%.3f") + ",";
    const std::string producer = csvField(dose.producer) + ",";
    for (const TissueDose& tissue : dose.tissues)
      text += position + csvField(tissue.tissue) + "," +
              (tissue.remainder ? std::string("remainder") : number(tissue.weight, "%.2f")) + "," +
              number(tissue.absorbed) + "," + number(tissue.absorbedSigma) + "," +
              number(tissue.equivalent) + "," + number(tissue.equivalentSigma) + "," + producer +
              csvField(tissue.note) + "\n";
    // The three commas end the weight field and leave both absorbed dose fields empty, which keeps
    // the remainder's dose under the equivalent dose columns.
    text += position + "remainder," + number(kRemainderWeight, "%.2f") + ",,," +
            number(dose.remainder) + "," + number(dose.remainderSigma) + "," + producer + "\n";
    text += position + csvField(kEffectiveDoseName) + "," + number(dose.coveredWeight, "%.2f") +
            ",,," + number(dose.effective) + "," + number(dose.sigma) + "," + producer +
            csvField(joinedNotes(dose.notes)) + "\n";
  }
  return text;
}

std::vector<PerParticleSeries> perParticleSeries(const DoseTable& table,
                                                 const std::vector<EffectiveDose>& doses,
                                                 const std::vector<int>& decks) {
  // A deck that is not in the list gives decks.size(), which callers must test before using the
  // result as an index.
  auto indexOf = [&](int deck) {
    return static_cast<std::size_t>(std::find(decks.begin(), decks.end(), deck) - decks.begin());
  };
  std::vector<PerParticleSeries> series;
  // Finds the series of this kind and name or appends one with an empty slot per deck. The
  // reference is good until the next call, since an append can move the vector's elements.
  auto seriesFor = [&](const std::string& kind, const std::string& name,
                       const std::string& unit) -> PerParticleSeries& {
    for (PerParticleSeries& s : series)
      if (s.kind == kind && s.name == name)
        return s;
    series.push_back(PerParticleSeries{kind, name, unit, {}, {}});
    series.back().value.resize(decks.size());
    series.back().sigma.resize(decks.size());
    return series.back();
  };
  for (const DoseRow& row : table.rows) {
    PerParticleSeries& s = seriesFor("absorbed dose", row.organ, "Gy");
    const std::size_t i = indexOf(row.deck);
    if (i >= decks.size() || !row.dose)
      continue;
    s.value[i] = row.dose;
    // The tally's error is relative, so it is multiplied by the dose: 2e-12 Gy with 0.05 gives a
    // sigma of 1e-13 Gy. A missing error counts as 0.
    s.sigma[i] = *row.dose * row.depositionError.value_or(0);
  }
  for (const EffectiveDose& dose : doses) {
    const std::size_t i = indexOf(dose.deck);
    for (const TissueDose& tissue : dose.tissues) {
      PerParticleSeries& s = seriesFor("equivalent dose", tissue.tissue, "Sv");
      if (i < decks.size() && tissue.equivalent) {
        s.value[i] = tissue.equivalent;
        s.sigma[i] = tissue.equivalentSigma;
      }
    }
  }
  for (const EffectiveDose& dose : doses) {
    PerParticleSeries& s = seriesFor(kEffectiveDoseName, "effective dose", "Sv");
    const std::size_t i = indexOf(dose.deck);
    if (i < decks.size() && dose.effective) {
      s.value[i] = dose.effective;
      s.sigma[i] = dose.sigma;
    }
  }
  // Tissues no deck has a dose for (the breast, ...) have no series.
  series.erase(std::remove_if(series.begin(), series.end(),
                              [](const PerParticleSeries& s) {
                                return s.kind == "equivalent dose" &&
                                       std::none_of(s.value.begin(), s.value.end(),
                                                    [](const auto& v) { return v.has_value(); });
                              }),
               series.end());
  return series;
}

std::string studySummaryText(const std::vector<EffectiveDose>& doses, const PathDose* path) {
  std::string text;
  const EffectiveDose* highest = nullptr;
  // The strict comparison keeps the first deck when two doses are equal; without any effective
  // dose the line is left out.
  for (const EffectiveDose& dose : doses)
    if (dose.effective && (!highest || *dose.effective > *highest->effective))
      highest = &dose;
  if (highest) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "%s (covers %.2f of the weights): highest %.4e Sv per source particle, deck "
                  "%s\n",
                  kEffectiveDoseName, highest->coveredWeight, *highest->effective,
                  numberText(highest->deck).c_str());
    text += line;
  }
  if (path)
    for (const PathSeries& s : path->series) {
      if (s.kind != kEffectiveDoseName)
        continue;
      double seconds = 0;
      int coarse = 0;
      for (const PathPosition& p : path->positions)
        seconds += p.seconds;
      for (bool flag : s.tooCoarse)
        coarse += flag ? 1 : 0;
      char line[200];
      std::snprintf(line, sizeof line,
                    "along the path (%g s): %s %.4e +- %.2e Sv; %d positions flagged \"%s\"\n",
                    seconds, kEffectiveDoseName, s.total, s.totalSigma, coarse, kTooCoarse);
      text += line;
    }
  return text;
}

// The result has one slot per deck asked, in the same order, and a slot stays empty where no time
// could be worked out.
std::vector<std::optional<double>> stayTimes(const PathTiming& timing,
                                             const std::vector<int>& decksAsked,
                                             const std::string& deckDirectory) {
  std::vector<std::optional<double>> seconds(decksAsked.size());
  switch (timing.kind) {
  case PathTiming::Kind::fixedSeconds:
    for (auto& s : seconds)
      s = timing.value;
    break;
  case PathTiming::Kind::dwellFile: {
    const std::vector<double> dwell = readDwellFile(timing.dwellFile);
    if (dwell.size() != decksAsked.size())
      throw workdir::FileError(timing.dwellFile, 0,
                               std::to_string(dwell.size()) + " lines of seconds for " +
                                   std::to_string(decksAsked.size()) +
                                   " decks (one line per deck)");
    for (std::size_t i = 0; i < dwell.size(); ++i)
      seconds[i] = dwell[i];
    break;
  }
  case PathTiming::Kind::speed: {
    std::vector<std::array<double, 3>> positions;
    // Unreadable decks drop out of positions, so index remembers which slot each remaining
    // position belongs to. With decks 3, 4, 5 and 4 unreadable it holds 0 and 2, and times[1] goes
    // to seconds[2].
    std::vector<std::size_t> index;
    for (std::size_t i = 0; i < decksAsked.size(); ++i) {
      try {
        const DeckFacts facts =
            readDeckFacts(inDirectory(deckDirectory, numberText(decksAsked[i]) + ".i"));
        positions.push_back({facts.x, facts.y, facts.z});
        index.push_back(i);
      } catch (const workdir::FileError&) {
        // Left out; the table names the deck's problem.
      }
    }
    const std::vector<double> times = secondsAtSpeed(positions, timing.value);
    for (std::size_t k = 0; k < times.size(); ++k)
      seconds[index[k]] = times[k];
    break;
  }
  }
  return seconds;
}

PathDose studyPathDose(const DoseTable& table, const std::vector<EffectiveDose>& doses,
                       const std::vector<int>& decksAsked,
                       const std::vector<std::optional<double>>& seconds,
                       double particlesPerSecond) {
  // positions and decks grow together, so entry i of each series made from decks belongs to
  // positions[i]. seconds must have as many entries as decksAsked.
  std::vector<PathPosition> positions;
  std::vector<int> decks;
  std::vector<std::string> notes;
  for (std::size_t i = 0; i < decksAsked.size(); ++i) {
    const int deck = decksAsked[i];
    const auto dose = std::find_if(doses.begin(), doses.end(),
                                   [&](const EffectiveDose& d) { return d.deck == deck; });
    if (dose == doses.end()) {
      notes.push_back("deck " + numberText(deck) + " is not in the table" +
                      (seconds[i] ? ": its " + number(seconds[i], "%g") + " s are not in the totals"
                                  : std::string()));
      continue;
    }
    // A deck that is in the table but has no time counts with 0 s.
    positions.push_back(
        PathPosition{deck, dose->x, dose->y, dose->z, seconds[i].value_or(0), dose->producer});
    decks.push_back(deck);
  }
  PathDose path =
      integratePath(positions, perParticleSeries(table, doses, decks), particlesPerSecond);
  // This assignment replaces the notes, so the one about coarse steps has to be appended after it.
  path.notes = notes;
  for (const PathSeries& s : path.series)
    if (s.kind == kEffectiveDoseName) {
      std::string flagged;
      for (std::size_t i = 0; i < s.tooCoarse.size(); ++i)
        if (s.tooCoarse[i])
          flagged += (flagged.empty() ? "" : ", ") + numberText(path.positions[i].deck);
      if (!flagged.empty())
        path.notes.push_back(std::string(kTooCoarse) + " (effective dose): decks " + flagged);
    }
  return path;
}

} // namespace dosetable
