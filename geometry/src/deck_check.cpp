/*
 * Checks a parsed deck and gathers what it finds in a CheckReport. checkDeck starts with undefined
 * and unused definitions and the particle checks, and stops there if a reference is undefined. The
 * costly part, the search for gaps and overlaps and the volume measurements, is a GeometrySurvey
 * of the model without its source sphere; it is looked up by a hash in the SurveyCache, if one is
 * given, then in a cache file, and made only when neither has it. The sphere, the tolerances and
 * the vol card are applied afterwards for each deck, so decks that differ only in these can share
 * a survey.
 */
#include "geometry/deck_check.h"

#include "cache_file.h"
#include "geometry/gap_search.h"
#include "geometry/particle_check.h"
#include "geometry/point_query.h"
#include "geometry/source_sphere.h"
#include "geometry/volume.h"
#include "point_locator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

namespace geometry {
namespace {

std::string cellName(const Cell& cell) {
  std::string name = std::to_string(cell.number);
  if (!cell.comment.empty())
    name += " (" + cell.comment + ")";
  return name;
}

std::string formatNumber(double value, const char* format = "%.6g") {
  char text[64];
  std::snprintf(text, sizeof text, format, value == 0 ? 0.0 : value); // no "-0"

  return text;
}

std::string formatPoint(Vec3 p) {
  return "(" + formatNumber(p.x) + ", " + formatNumber(p.y) + ", " + formatNumber(p.z) + ")";
}

void add(CheckReport& report, Severity severity, const char* kind, std::string message,
         int line = 0) {
  Finding finding;
  finding.severity = severity;
  finding.kind = kind;
  finding.message = std::move(message);
  finding.line = line;
  report.findings.push_back(std::move(finding));
}

// Reports dangling references first, then what is defined but unused. Region nodes hold indices
// into model.surfaces, while a surface names its transformation by number, so the first are
// matched by index and the second by number.
void checkReferences(const Model& model, CheckReport& report) {
  for (const UndefinedReference& ref : model.undefinedReferences) {
    switch (ref.kind) {
    case UndefinedReference::Kind::surface:
      add(report, Severity::error, "undefined-surface",
          "surface " + std::to_string(ref.number) + " is used but not defined", ref.line);
      break;
    case UndefinedReference::Kind::cell:
      add(report, Severity::error, "undefined-cell",
          "#" + std::to_string(ref.number) + " names no cell", ref.line);
      break;
    case UndefinedReference::Kind::transformation:
      add(report, Severity::error, "undefined-transformation",
          "transformation " + std::to_string(ref.number) + " is used but not defined", ref.line);
      break;
    }
  }
  // An undefined surface leaves its node at -1, which must not enter the set of used indices.
  std::set<int> usedSurfaces, usedTransformations;
  for (const Cell& cell : model.cells)
    for (const RegionNode& node : cell.region.nodes)
      if (node.kind == RegionNode::Kind::halfspace && node.surface >= 0)
        usedSurfaces.insert(node.surface);
  for (std::size_t s = 0; s < model.surfaces.size(); ++s) {
    const Surface& surface = model.surfaces[s];
    if (usedSurfaces.count(static_cast<int>(s)) == 0)
      add(report, Severity::warning, "unused-surface",
          "surface " + std::to_string(surface.number) + " is defined but not used", surface.line);
    if (surface.transformation != 0)
      usedTransformations.insert(surface.transformation);
  }
  for (const Transformation& tr : model.transformations)
    if (usedTransformations.count(tr.number) == 0)
      add(report, Severity::warning, "unused-transformation",
          "tr" + std::to_string(tr.number) + " is defined but not used", tr.line);
  for (int line : model.longLines)
    add(report, Severity::warning, "long-line",
        "card text past column 80 (MCNP reads only the first 80 columns)", line);
  // A rotation matrix of determinant -1 is a mirror: the surfaces in its
  // frame are read as the mirror images of what they would be otherwise. The
  // geometry is still exact, but a mirror is seldom meant (an axis's sign
  // slipped), so it is said.
  for (const Transformation& tr : model.transformations)
    if (dot(cross(tr.axes[0], tr.axes[1]), tr.axes[2]) < 0)
      add(report, Severity::warning, "left-handed-transformation",
          "tr" + std::to_string(tr.number) +
              " is left-handed (determinant -1): the surfaces in its frame are mirrored",
          tr.line);
}

// `geometry` is the model without its source sphere, whose point queries are
// ready (the sphere itself plays no part in what it reaches). True when the
// sphere lies in the allowed cells alone.
bool checkSourceSphere(const Model& model, const Model& geometry, const CheckOptions& options,
                       const WorkBudget& budget, CheckReport& report) {
  const std::optional<SourceSphere> source = sourceSphereOf(model, options.sourceCell);
  if (!source)
    return false;
  const Vec3 centre = source->sphere.centre;
  const double radius = source->sphere.radius;
  const int line = source->line;
  // If this throws for lack of budget, the report has not been touched yet, and checkDeck adds the
  // unfinished finding.
  const SphereReach reach =
      sourceSphereReach(geometry, source->sphere, options.sourceSphereCells, true, &budget);
  const std::string where =
      "source sphere at " + formatPoint(centre) + " radius " + formatNumber(radius);
  if (!reach.cells.empty()) {
    std::string names;
    Finding finding;
    // The indices come from the geometry without the sphere but are used on model.cells: both
    // models must keep their cells in the same order.
    for (int c : reach.cells) {
      names += (names.empty() ? "" : ", ") + cellName(model.cells[c]);
      finding.cells.push_back(model.cells[c].number);
    }
    finding.severity = Severity::error;
    finding.kind = "source-sphere";
    finding.message = where + " reaches into cell" + (reach.cells.size() > 1 ? "s " : " ") + names;
    finding.line = line;
    finding.point = centre;
    report.findings.push_back(std::move(finding));
  }
  if (reach.leavesWorldBox)
    add(report, Severity::error, "source-sphere", where + " reaches out of the world box", line);
  return reach.cells.empty() && !reach.leavesWorldBox;
}

// What is surveyed once per fixed geometry.
struct GeometrySurvey {
  Model geometry; // the deck's model with its source sphere taken away
  std::vector<GapOrOverlap> gaps;
  std::vector<std::optional<VolumeEstimate>> volumes; // the first cells' when unfinished
  std::string unfinished;                             // what the budget did not allow, or empty
};

// FNV-1a over the cards that make the fixed geometry and the settings of
// the survey.
std::uint64_t geometryKey(const Model& model, const CheckOptions& options) {
  // Tolerances, thread count and time limit do not enter the key. The tolerances are applied only
  // when reporting, so decks can share a survey and still be judged by different limits.
  Hash h;
  const std::optional<SourceSphere> source = sourceSphereOf(model, options.sourceCell);
  const int sphere = source ? source->surface : -1;
  h.add(engineVersion());
  for (const Cell& cell : model.cells) {
    h.add(cell.number);
    h.add(cell.material);
    h.add(cell.density);
    // A cell without an importance is hashed as -1, so it differs from one with importance 0.
    h.add(cell.importance.value_or(-1.0));
    h.add(cell.region.root);
    for (const RegionNode& node : cell.region.nodes) {
      h.add(static_cast<int>(node.kind));
      h.add(node.surface);
      h.add(node.negative);
      h.add(node.cell);
      for (int child : node.children)
        h.add(child);
      // Ends the child list. Without it the hash would not show where one node's children stop and
      // the next node's fields begin.
      h.add(-1);
    }
  }
  for (std::size_t s = 0; s < model.surfaces.size(); ++s) {
    const Surface& surface = model.surfaces[s];
    h.add(surface.number);
    // Only the number of the source sphere's surface is hashed, not its transformation, mnemonic
    // or entries: moving or resizing the sphere on its own card gives the same key, and the survey
    // is reused.
    if (static_cast<int>(s) == sphere)
      continue;
    h.add(surface.transformation);
    h.add(surface.mnemonic);
    for (double c : surface.coefficients)
      h.add(c);
  }
  for (const Transformation& tr : model.transformations) {
    h.add(tr.number);
    h.add(tr.origin);
    for (const Vec3& axis : tr.axes)
      h.add(axis);
  }
  h.add(sphere); // the surface left out
  h.add(options.measureVolumes);
  h.add(options.searchGapsAndOverlaps);
  h.add(options.volumeRelativeError);
  h.add(options.finestBox);
  return h.value();
}

// The survey's findings as bytes for its cache file, and back.
std::string surveyBytes(const GeometrySurvey& survey) {
  // Each list is preceded by its length, and the fixed-width casts keep the layout independent of
  // the platform's int and long. readSurvey must read the fields in this same order, so a change
  // to one needs the same change in the other. Files already on disk are told apart only by their
  // key, which includes engineVersion().
  ByteWriter out;
  out.put(static_cast<std::uint64_t>(survey.gaps.size()));
  for (const GapOrOverlap& g : survey.gaps) {
    out.put(g.point);
    out.put(g.volume);
    out.put(static_cast<std::uint64_t>(g.cells.size()));
    for (int c : g.cells)
      out.put(static_cast<std::int32_t>(c));
  }
  out.put(static_cast<std::uint64_t>(survey.volumes.size()));
  for (const std::optional<VolumeEstimate>& v : survey.volumes) {
    out.put(static_cast<std::uint8_t>(v.has_value()));
    if (v) {
      out.put(v->volume);
      out.put(v->sigma);
      out.put(static_cast<std::int64_t>(v->lines));
    }
  }
  return out.take();
}

// False unless the bytes are a whole survey of the model with the options.
bool readSurvey(std::string_view bytes, const Model& model, const CheckOptions& options,
                GeometrySurvey& survey) {
  ByteReader in(bytes);
  std::uint64_t gaps = 0;
  // A gap takes more than one byte, so a count above the bytes left cannot be true and is refused
  // before resize allocates for it. For example, a count of 1000 with 50 bytes left returns here.
  if (!in.get(gaps) || (gaps > 0 && !options.searchGapsAndOverlaps) || gaps > in.remaining())
    return false;
  survey.gaps.resize(gaps);
  for (GapOrOverlap& g : survey.gaps) {
    std::uint64_t cells = 0;
    if (!in.get(g.point) || !in.get(g.volume) || !in.get(cells) || cells > model.cells.size())
      return false;
    g.cells.resize(cells);
    for (int& c : g.cells) {
      std::int32_t index = 0;
      // reportGaps indexes model.cells with these values, so one out of range makes the whole file
      // unusable.
      if (!in.get(index) || index < 0 || static_cast<std::size_t>(index) >= model.cells.size())
        return false;
      c = index;
    }
  }
  std::uint64_t volumes = 0;
  // Volumes are stored for all cells or for none: a model of 12 cells needs exactly 12 entries
  // with measureVolumes on, and 0 with it off.
  if (!in.get(volumes) || volumes != (options.measureVolumes ? model.cells.size() : 0))
    return false;
  survey.volumes.resize(volumes);
  for (std::optional<VolumeEstimate>& v : survey.volumes) {
    std::uint8_t present = 0;
    if (!in.get(present) || present > 1)
      return false;
    if (present) {
      VolumeEstimate estimate;
      std::int64_t lines = 0;
      if (!in.get(estimate.volume) || !in.get(estimate.sigma) || !in.get(lines))
        return false;
      estimate.lines = static_cast<long>(lines);
      v = estimate;
    }
  }
  return in.remaining() == 0;
}

// The survey of the model's fixed geometry: read from its cache file when
// one is kept under `key`, else made within the budget (and kept when
// finished).
std::shared_ptr<const GeometrySurvey> surveyGeometry(const Model& model,
                                                     const CheckOptions& options, std::uint64_t key,
                                                     const WorkBudget& budget) {
  auto survey = std::make_shared<GeometrySurvey>();
  survey->geometry = withoutSourceSphere(model, options.sourceCell);
  survey->geometry.cacheDirectory = options.cacheDirectory;
  const bool kept = !options.cacheDirectory.empty();
  std::string bytes;
  if (kept && readCacheFile(options.cacheDirectory, "survey", key, bytes) &&
      readSurvey(bytes, model, options, *survey))
    return survey;
  // A survey kept with the volumes holds the gaps and overlaps too.
  if (kept && !options.measureVolumes) {
    // The key of the other survey differs only through measureVolumes, so the same options with
    // that flag set will find it. Its volumes are dropped because this run did not ask for them.
    CheckOptions withVolumes = options;
    withVolumes.measureVolumes = true;
    if (readCacheFile(options.cacheDirectory, "survey", geometryKey(model, withVolumes), bytes) &&
        readSurvey(bytes, model, withVolumes, *survey)) {
      survey->volumes.clear();
      return survey;
    }
  }
  // A failed readSurvey may have filled part of these. Volumes are appended below in cell order,
  // so entries left behind would shift each volume to the wrong cell.
  survey->gaps.clear();
  survey->volumes.clear();
  try {
    // The returned locator is not used here. With the call inside the try, a budget that runs out
    // in it is recorded as unfinished, like one that runs out in the searches below.
    pointLocator(survey->geometry, &budget);
    if (options.searchGapsAndOverlaps) {
      GapSearchOptions search;
      search.finestBox = options.finestBox;
      search.threads = options.threads;
      search.budget = &budget;
      // Assigned only when the whole search is done, so a search cut short leaves no gaps, while a
      // survey cut short later, in the volumes, keeps the gaps found.
      survey->gaps = findGapsAndOverlaps(survey->geometry, search);
    }
    if (options.measureVolumes) {
      VolumeOptions volume;
      volume.relativeError = options.volumeRelativeError;
      volume.threads = options.threads;
      volume.budget = &budget;
      for (std::size_t c = 0; c < model.cells.size(); ++c)
        survey->volumes.push_back(measureVolume(survey->geometry, static_cast<int>(c), volume));
    }
  } catch (const WorkUnfinished& unfinished) {
    // Returns before the cache files are written: a partial survey must not reach the disk, where
    // it would be taken for a whole one.
    survey->unfinished = unfinished.what();
    return survey;
  }
  if (kept) {
    keepCacheFile(options.cacheDirectory, "survey", key, surveyBytes(*survey));
    keepLocator(survey->geometry);
  }
  return survey;
}

void reportUnfinished(const std::string& what, const WorkBudget& budget, CheckReport& report) {
  add(report, Severity::error, "unfinished",
      "not finished within the " + formatNumber(budget.seconds()) + " s allowed: " + what);
}

std::string cellList(const Model& model, const std::vector<int>& cells) {
  std::string names;
  for (int c : cells)
    names += (names.empty() ? "" : ", ") + cellName(model.cells[c]);
  return names;
}

void reportGaps(const Model& model, const GeometrySurvey& survey, const CheckOptions& options,
                CheckReport& report) {
  for (const GapOrOverlap& g : survey.gaps) {
    Finding f;
    // An unbounded region has an infinite volume, so it exceeds any finite tolerance and is an
    // error.
    f.severity = g.volume > options.tolerance ? Severity::error : Severity::warning;
    f.kind = g.cells.empty() ? "gap" : "overlap";
    const std::string size = std::isfinite(g.volume)
                                 ? "of about " + formatNumber(g.volume, "%.2g") + " cm3"
                                 : "reaching beyond the bounds of the geometry";
    f.message = g.cells.empty() ? "gap " + size + " in no cell near " + formatPoint(g.point)
                                : "overlap " + size + " of cells " + cellList(model, g.cells) +
                                      " near " + formatPoint(g.point);
    for (int c : g.cells)
      f.cells.push_back(model.cells[c].number);
    // An overlap is shown at the line of the last cell in its list; a gap belongs to no card and
    // gets 0.
    f.line = g.cells.empty() ? 0 : model.cells[g.cells.back()].line;
    f.point = g.point;
    f.volume = g.volume;
    report.findings.push_back(std::move(f));
  }
}

// The cells of the real deck differ from the surveyed geometry's only inside
// the source sphere: the source cell is the sphere's inside, of exact
// volume; a cell around it (the air) has the sphere taken out, when the
// sphere lies in the source and air cells alone (`sphereClean`), and is not
// reported otherwise.
void reportVolumes(const Model& model, const GeometrySurvey& survey, const CheckOptions& options,
                   bool sphereClean, CheckReport& report) {
  const std::optional<SourceSphere> source = sourceSphereOf(model, options.sourceCell);
  const bool hasSphere = source.has_value();
  const int sphere = source ? source->surface : -1;
  const int sourceCell = model.cellIndex(model.source && model.source->cell ? *model.source->cell
                                                                            : options.sourceCell);
  const double radius = source ? source->sphere.radius : 0;
  // For a radius of 2 this is 33.51; a surrounding cell measured as 1000 in the geometry without
  // the sphere is then reported as 966.49.
  const double ballVolume = 4.0 / 3.0 * M_PI * radius * radius * radius;
  const std::vector<std::vector<int>>& surfacesOf = pointLocator(survey.geometry).cellSurfaces();
  std::set<int> tallied;
  for (const Tally& tally : model.tallies)
    for (const std::vector<int>& group : tally.groups)
      tallied.insert(group.begin(), group.end());
  for (std::size_t c = 0; c < survey.volumes.size(); ++c) {
    if (!survey.volumes[c])
      continue;
    const Cell& cell = model.cells[c];
    VolumeEstimate measured = *survey.volumes[c];
    if (hasSphere && static_cast<int>(c) == sourceCell) {
      // The exact volume has a sigma of 0, so for this cell only the relative limit below can
      // excuse a difference from the vol card.
      measured = {ballVolume, 0, 0};
    } else if (hasSphere &&
               std::binary_search(surfacesOf[c].begin(), surfacesOf[c].end(), sphere)) {
      // The sphere reaches into other cells or could not be checked to the end, so how much of it
      // lies in this cell is not known and no volume is given.
      if (!sphereClean)
        continue;
      measured.volume -= ballVolume;
    }
    CellVolume v;
    v.cell = cell.number;
    v.volume = measured.volume;
    v.sigma = measured.sigma;
    if (c < model.volumes.size()) // no vol card: no values
      v.card = model.volumes[c];
    // In MCNP's convention a negative density is a mass density, so -2.7 with 10 cm3 gives 27 g. A
    // positive one counts atoms and gets no mass here, as does a void cell.
    v.mass = cell.density < 0 ? -cell.density * measured.volume : 0;
    v.tallied = tallied.count(cell.number) > 0;
    report.volumes.push_back(v);
    if (!v.card)
      continue;
    // Both limits must be exceeded, one for the statistical error and one for small differences.
    // With limits of 3 sigma and 0.02, a card value of 110 against 100 +- 2 differs by 10, which
    // is more than 6 and more than 2, and is reported as +10.0 %.
    const double difference = *v.card - measured.volume;
    if (std::abs(difference) > options.volumeSigmas * measured.sigma &&
        std::abs(difference) > options.volumeRelativeDifference * measured.volume) {
      Finding f;
      f.kind = "volume";
      f.line = model.volumeLine;
      f.cells = {cell.number};
      f.volume = measured.volume;
      f.message = "vol card gives " + formatNumber(*v.card) + " cm3 for cell " +
                  std::to_string(cell.number) + " (" + cell.comment +
                  (v.tallied ? ", tallied" : "") + "), measured " +
                  formatNumber(measured.volume, "%.4g") + " +- " +
                  formatNumber(measured.sigma, "%.2g") + " cm3 (" +
                  formatNumber(100 * difference / measured.volume, "%+.1f") + " %)";
      report.findings.push_back(std::move(f));
    }
  }
}

} // namespace

bool CheckReport::hasErrors() const {
  return count(Severity::error) > 0;
}

int CheckReport::count(Severity severity) const {
  int n = 0;
  for (const Finding& f : findings)
    n += f.severity == severity ? 1 : 0;
  return n;
}

// The mutex guards the map alone. The surveys are const and shared, so a caller can go on using
// one after the lock is released.
struct SurveyCache::Impl {
  std::mutex mutex;
  std::map<std::uint64_t, std::shared_ptr<const GeometrySurvey>> surveys;
};

SurveyCache::SurveyCache() : impl_(std::make_unique<Impl>()) {}
SurveyCache::~SurveyCache() = default;

std::size_t SurveyCache::size() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->surveys.size();
}

CheckReport checkDeck(const Model& model, const CheckOptions& options) {
  CheckReport report;
  report.deck = model.name;
  checkReferences(model, report);
  for (Finding& finding : checkParticles(model))
    report.findings.push_back(std::move(finding));
  if (!model.undefinedReferences.empty())
    return report; // the geometry is incomplete: nothing more to survey

  const WorkBudget budget(options.maxSeconds, options.threads);
  std::shared_ptr<const GeometrySurvey> survey;
  const std::uint64_t key = geometryKey(model, options);
  if (options.surveys) {
    SurveyCache::Impl& cache = options.surveys->impl();
    {
      std::lock_guard<std::mutex> lock(cache.mutex);
      auto found = cache.surveys.find(key);
      if (found != cache.surveys.end())
        survey = found->second;
    }
    if (!survey) {
      // Runs without the lock, so a long survey does not block the cache for other threads. Two
      // threads may then survey the same geometry at once; emplace keeps the first result, and
      // each goes on with its own.
      survey = surveyGeometry(model, options, key, budget);
      std::lock_guard<std::mutex> lock(cache.mutex);
      cache.surveys.emplace(key, survey);
    }
  } else {
    survey = surveyGeometry(model, options, key, budget);
  }
  // Stands before the test for an unfinished survey, so gaps found before the time ran out in the
  // volumes are still reported.
  reportGaps(model, *survey, options, report);
  if (!survey->unfinished.empty()) {
    reportUnfinished(survey->unfinished, budget, report);
    return report;
  }
  // The source sphere is searched in what is left of this deck's budget.
  bool sphereClean = false;
  // Running out of time here does not end the check: sphereClean stays false, and reportVolumes
  // then leaves out the cells around the sphere but reports the others.
  try {
    sphereClean = checkSourceSphere(model, survey->geometry, options, budget, report);
  } catch (const WorkUnfinished& unfinished) {
    reportUnfinished(unfinished.what(), budget, report);
  }
  reportVolumes(model, *survey, options, sphereClean, report);
  return report;
}

} // namespace geometry
