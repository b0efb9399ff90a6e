/*
 * Turns the cards of an input deck into a Model. Reader::read goes through the cells, the surfaces
 * and the data cards, and remembers references on the way, because a card may name something
 * defined further down. Only then are numbers turned into indices, complement chains checked and
 * transformed surfaces moved into the main frame. A broken card stops the reading with a
 * FileError; an undefined reference does so only in strict mode and is otherwise listed in the
 * model.
 */
#include "geometry/deck_reader.h"

#include "cli/shown_text.h"
#include "cli/text.h"

#include "geometry/data_cards.h"
#include "geometry/deck_cards.h"
#include "geometry/particle_check.h"
#include "largest_entry.h"
#include "region_parser.h"
#include "surface_kinds.h"
#include "workdir/file_error.h"
#include "workdir/input_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <unordered_map>

namespace geometry {
namespace {

using cli::lower;

bool parseNumber(const std::string& text, double& value) {
  const auto parsed = geometry::parseNumber(text);
  if (parsed)
    value = *parsed;
  return parsed.has_value();
}

bool parseInteger(const std::string& text, int& value) {
  // Ten characters cannot overflow a 64-bit long, and the range test below then limits the value
  // to eight digits, well inside an int.
  if (text.empty() || text.size() > 10)
    return false;
  errno = 0;
  char* end = nullptr;
  // The whole word must be used up, so "12a" and "1.5" are refused.
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + text.size() || errno != 0 || v < -99999999 || v > 99999999)
    return false;
  value = static_cast<int>(v);
  return true;
}

// Reads the cards of one deck into a model.
class Reader {
public:
  Reader(const std::string& name, ReadMode mode) : name_(name), mode_(mode) {}

  // Works once per Reader, as the model is moved out at the end. resolveReferences needs all cells
  // and surfaces to be in place, and applyTransformations needs the tr cards, which stand in the
  // data block, after the surfaces that use them.
  Model read(std::string_view text) {
    DeckCards deck = splitDeck(text, name_);
    model_.name = name_;
    model_.title = deck.title;
    model_.longLines = deck.longLines;
    for (const Card& card : deck.blocks[0])
      readCell(card);
    for (const Card& card : deck.blocks[1])
      readSurface(card);
    readDataCards(deck);
    resolveReferences();
    applyTransformations();
    return std::move(model_);
  }

private:
  [[noreturn]] void fail(int line, const std::string& problem) const {
    throw workdir::FileError(name_, line, problem);
  }

  double number(const Word& word, const char* what) const {
    double value;
    if (!parseNumber(word.text, value))
      fail(word.line, std::string(what) + " " + cli::quoted(word.text) + " is not a number");
    return value;
  }
  int integer(const Word& word, const char* what) const {
    int value;
    if (!parseInteger(word.text, value))
      fail(word.line, std::string(what) + " " + cli::quoted(word.text) + " is not a whole number");
    return value;
  }

  // --- cell cards ---------------------------------------------------------

  void readCell(const Card& card) {
    const std::vector<Word>& w = card.words;
    Cell cell;
    cell.line = card.line;
    cell.comment = card.comment;
    cell.number = integer(w[0], "cell number");
    if (cell.number <= 0)
      fail(w[0].line, "cell number " + w[0].text + " must be positive");
    // The index is the place the cell will get when it is pushed at the end of this function, so
    // nothing may be added to model_.cells in between.
    if (!cellIndex_.emplace(cell.number, static_cast<int>(model_.cells.size())).second)
      fail(w[0].line, "cell " + w[0].text + " defined twice");
    if (w.size() < 2)
      fail(card.line, "cell " + w[0].text + " has no material");
    if (lower(w[1].text) == "like")
      fail(w[1].line, "cell " + w[0].text + ": LIKE n BUT not supported");
    cell.material = integer(w[1], "material number");
    if (cell.material < 0)
      fail(w[1].line, "material number " + w[1].text + " must not be negative");
    std::size_t next = 2;
    // Material 0 is a void, which has no density word: its region begins at word 2 instead of word
    // 3.
    if (cell.material != 0) {
      if (w.size() < 3)
        fail(card.line, "cell " + w[0].text + " has no density");
      cell.density = number(w[2], "density");
      if (cell.density == 0)
        fail(w[2].line, "density of cell " + w[0].text + " is zero");
      next = 3;
    }
    // The region ends at the first word beginning with a letter or "*". In "1 1 -2.7 -10 20
    // imp:n=1" next is 3 and parameters becomes 5, so words 3 and 4 are the region.
    std::size_t parameters = next;
    while (parameters < w.size() &&
           (std::isalpha(static_cast<unsigned char>(w[parameters].text[0])) == 0 &&
            w[parameters].text[0] != '*'))
      ++parameters;
    ParsedRegion parsed = parseRegion(w, next, parameters, name_);
    cell.region = std::move(parsed.region);
    // Stays in step with model_.cells: checkComplements reads both by the same index.
    cellLevels_.push_back(parsed.levels);
    readCellParameters(w, parameters, cell);

    const int index = static_cast<int>(model_.cells.size());
    // Each reference is kept with its cell's index, and ref.node says which region node is to be
    // filled in by resolveReferences.
    for (const RegionReference& ref : parsed.surfaces)
      surfaceRefs_.push_back({index, ref});
    for (const RegionReference& ref : parsed.cells)
      cellRefs_.push_back({index, ref});
    model_.cells.push_back(std::move(cell));
  }

  // keyword[:particles][=]value ...; imp is kept, repeated structures are
  // refused, the rest passed over.
  void readCellParameters(const std::vector<Word>& w, std::size_t begin, Cell& cell) {
    // "imp:n=1", "imp:n = 1" and "imp:n =1" all become the two pieces "imp:n" and "1", each with
    // the line of its word.
    std::vector<Word> items;
    for (std::size_t i = begin; i < w.size(); ++i) {
      std::string text = w[i].text;
      std::replace(text.begin(), text.end(), '=', ' ');
      std::istringstream in(text);
      for (std::string piece; in >> piece;)
        items.push_back({piece, w[i].line});
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::string key = lower(items[i].text.substr(0, items[i].text.find(':')));
      if (key == "u" || key == "fill" || key == "*fill" || key == "lat" || key == "trcl" ||
          key == "*trcl")
        fail(items[i].line, "cell parameter " + cli::quoted(items[i].text) +
                                " (universes, lattices, cell transformations) not supported");
      // Particles are collected from all imp entries of the cell, while only the first value that
      // reads as a number is kept as its importance.
      if (key == "imp") {
        const std::size_t colon = items[i].text.find(':');
        if (colon != std::string::npos)
          cell.importanceParticles =
              particleDesignators(cell.importanceParticles + items[i].text.substr(colon + 1));
      }
      if (key == "imp" && !cell.importance && i + 1 < items.size()) {
        double value;
        if (parseNumber(items[i + 1].text, value))
          cell.importance = value;
      }
    }
  }

  // --- surface cards ------------------------------------------------------

  void readSurface(const Card& card) {
    const std::vector<Word>& w = card.words;
    Surface surface;
    surface.line = card.line;
    surface.comment = card.comment;
    if (w[0].text[0] == '*' || w[0].text[0] == '+')
      fail(w[0].line,
           "reflecting or white-boundary surface " + cli::quoted(w[0].text) + " not supported");
    surface.number = integer(w[0], "surface number");
    if (surface.number <= 0)
      fail(w[0].line, "surface number " + w[0].text + " must be positive");
    if (!surfaceIndex_.emplace(surface.number, static_cast<int>(model_.surfaces.size())).second)
      fail(w[0].line, "surface " + w[0].text + " defined twice");
    std::size_t next = 1;
    int transformation = 0;
    // The word after the number is a transformation if it is a whole number, else the mnemonic: "5
    // 2 pz 0" uses tr2, "5 pz 0" none. Whether tr2 exists is found out later, as the tr cards come
    // after this block.
    if (next < w.size() && parseInteger(w[next].text, transformation)) {
      if (transformation <= 0)
        fail(w[next].line, "periodic surface (negative transformation) not supported");
      surface.transformation = transformation;
      ++next;
    }
    if (next >= w.size())
      fail(card.line, "surface " + w[0].text + " has no mnemonic");
    surface.mnemonic = lower(w[next].text);
    const SurfaceKind* kind = findSurfaceKind(surface.mnemonic);
    if (kind == nullptr)
      fail(w[next].line, (isMacrobody(surface.mnemonic) ? "macrobody " : "surface mnemonic ") +
                             cli::quoted(w[next].text) + " not supported");
    for (std::size_t i = next + 1; i < w.size(); ++i)
      surface.coefficients.push_back(entry(w[i], "surface entry"));
    const int count = static_cast<int>(surface.coefficients.size());
    if (count < kind->minEntries || count > kind->maxEntries) {
      const std::string wanted =
          kind->minEntries == kind->maxEntries
              ? std::to_string(kind->minEntries)
              : std::to_string(kind->minEntries) + " to " + std::to_string(kind->maxEntries);
      fail(card.line, "surface " + w[0].text + " (" + surface.mnemonic + ") takes " + wanted +
                          " entries, not " + std::to_string(count));
    }
    const std::string problem = kind->build(surface.coefficients, surface);
    if (!problem.empty())
      fail(card.line, "surface " + w[0].text + ": " + problem);
    // With these nine at zero only the constant k is left, which has the same value everywhere and
    // so cannot divide space into two sides.
    const Quadric& q = surface.quadric;
    if (surface.shape == Surface::Shape::quadric && q.a == 0 && q.b == 0 && q.c == 0 && q.d == 0 &&
        q.e == 0 && q.f == 0 && q.g == 0 && q.h == 0 && q.j == 0)
      fail(card.line, "surface " + w[0].text + " (" + surface.mnemonic +
                          "): every second-order and linear coefficient is zero, no surface");
    model_.surfaces.push_back(std::move(surface));
  }

  // --- data cards ---------------------------------------------------------

  // What the checks need of the data block, taken from the one reader of
  // data cards.
  void readDataCards(const DeckCards& deck) {
    model_.cards = geometry::readDataCards(deck, name_);
    const DataCards& cards = model_.cards;
    for (const TransformationCard& tr : cards.transformations)
      readTransformation(tr);
    if (cards.volumes) {
      model_.volumes = cards.volumes->volumes;
      model_.volumeLine = cards.volumes->line;
    }
    if (cards.source) {
      SourceDefinition source;
      source.cell = cards.source->cell;
      source.position = cards.source->position;
      source.particle = cards.source->particle;
      source.line = cards.source->line;
      model_.source = source;
    }
    // The 0 fills the place of the tally number, which a mode card does not have.
    if (cards.mode)
      model_.mode = ParticleList{cards.mode->particles, cards.mode->line, 0};
    // An imp card in the data block adds its particles to every cell, but its values are not
    // copied into cell.importance here.
    for (const ImportanceCard& imp : cards.importances)
      for (Cell& cell : model_.cells)
        cell.importanceParticles = particleDesignators(cell.importanceParticles + imp.particles);
    for (const TallyCard& tally : cards.tallies) {
      if (!tally.particles.empty())
        model_.tallyParticles.push_back({tally.particles, tally.line, tally.number});
      // Types 4, 6, 7 and 8 are MCNP's cell tallies; the bins of the other types do not list
      // cells. reportVolumes later marks the cells in these groups as tallied.
      if (tally.type != 4 && tally.type != 6 && tally.type != 7 && tally.type != 8)
        continue;
      Tally cellTally;
      cellTally.number = tally.number;
      cellTally.line = tally.line;
      for (const TallyBin& bin : tally.bins) {
        if (bin.kind == TallyBin::Kind::total)
          cellTally.total = true;
        else
          cellTally.groups.push_back(bin.numbers);
      }
      model_.tallies.push_back(std::move(cellTally));
    }
  }

  // TRn o1 o2 o3 [b1 .. b9 [m]]: with six b entries the third axis is the
  // cross product of the first two; m = -1 gives the origin of the main frame
  // in the primed frame instead. *TRn gives the b entries as angles (deg).
  void readTransformation(const TransformationCard& card) {
    const int number = card.number;
    const std::vector<double>& e = card.entries;
    transformationIndex_.emplace(number, static_cast<int>(model_.transformations.size()));
    if (e.size() != 3 && e.size() != 9 && e.size() != 12 && e.size() != 13)
      fail(card.line, "tr" + std::to_string(number) + " takes 3, 9, 12 or 13 entries, not " +
                          std::to_string(e.size()));
    Transformation tr;
    tr.number = number;
    tr.line = card.line;
    tr.origin = {e[0], e[1], e[2]};
    if (e.size() >= 9) {
      double b[9];
      for (std::size_t i = 0; i < 9; ++i) {
        // With nine entries b[6] to b[8] are only filled up (0, or cos 0 = 1 for degrees) and not
        // used, since the third axis is then a cross product.
        const double v = i + 3 < e.size() ? e[i + 3] : 0;
        b[i] = card.degrees ? std::cos(v * M_PI / 180) : v;
      }
      tr.axes[0] = {b[0], b[1], b[2]};
      tr.axes[1] = {b[3], b[4], b[5]};
      tr.axes[2] = e.size() == 9 ? cross(tr.axes[0], tr.axes[1]) : Vec3{b[6], b[7], b[8]};
      // The tolerance lets rounded cosines through: an axis (0.7071, 0.7071, 0) has length
      // 0.99999. The axes are kept as given, not normalised. A left-handed set passes as well;
      // checkReferences warns of it.
      for (const Vec3& axis : tr.axes)
        if (std::abs(norm(axis) - 1) > 1e-3)
          fail(card.line, "tr" + std::to_string(number) + " is not a rotation (an axis of length " +
                              std::to_string(norm(axis)) + ")");
      if (std::abs(dot(tr.axes[0], tr.axes[1])) > 1e-3 ||
          std::abs(dot(tr.axes[1], tr.axes[2])) > 1e-3 ||
          std::abs(dot(tr.axes[0], tr.axes[2])) > 1e-3)
        fail(card.line, "tr" + std::to_string(number) + " is not a rotation (axes not orthogonal)");
      if (e.size() == 13) {
        // From p' = R (p - o), the main origin p = 0 lies at -R o in the primed frame, so o is
        // minus R^T times the entries. With unrotated axes, entries 1 2 3 and m = -1 give the
        // origin (-1, -2, -3).
        if (e[12] == -1)
          tr.origin =
              -(tr.origin.x * tr.axes[0] + tr.origin.y * tr.axes[1] + tr.origin.z * tr.axes[2]);
        else if (e[12] != 1)
          fail(card.line, "tr" + std::to_string(number) + ": the last entry must be 1 or -1");
      }
    }
    model_.transformations.push_back(tr);
  }

  // A coordinate or coefficient: a number no larger than kLargestEntry.
  double entry(const Word& word, const char* what) const {
    const double value = number(word, what);
    checkLargestEntry(word, value, name_, what);
    return value;
  }

  // --- after all cards ----------------------------------------------------

  void undefined(UndefinedReference::Kind kind, int number, int line, const std::string& what) {
    // In strict mode the first undefined reference ends the reading. Otherwise this returns, and
    // for a surface or cell the caller stores index -1 in the region node.
    if (mode_ == ReadMode::strict)
      fail(line, what + " " + std::to_string(number) + " is not defined");
    model_.undefinedReferences.push_back({kind, number, line});
  }

  void resolveReferences() {
    for (const auto& [cell, ref] : surfaceRefs_) {
      const int index = indexIn(surfaceIndex_, ref.number);
      if (index < 0)
        undefined(UndefinedReference::Kind::surface, ref.number, ref.line, "surface");
      model_.cells[cell].region.nodes[ref.node].surface = index;
    }
    for (const auto& [cell, ref] : cellRefs_) {
      const int index = indexIn(cellIndex_, ref.number);
      if (index < 0)
        undefined(UndefinedReference::Kind::cell, ref.number, ref.line, "cell");
      model_.cells[cell].region.nodes[ref.node].cell = index;
    }
    checkComplements();
  }

  // "#n" chains must end (a cell may not contain its own complement), and
  // no cell's geometry may nest kMaxNesting levels deep, counted through the
  // geometries of the cells it takes the complement of. Both by an explicit
  // stack: the chains can be as long as the deck.
  void checkComplements() const {
    const std::size_t n = model_.cells.size();
    std::vector<std::vector<const RegionReference*>> uses(n);
    for (const auto& [cell, ref] : cellRefs_)
      if (model_.cells[cell].region.nodes[ref.node].cell >= 0)
        uses[cell].push_back(&ref);
    std::vector<int> state(n, 0); // 0 new, 1 on the path, 2 done
    // Starts as each cell's own nesting. Once a cell's state is 2, its entry also covers the cells
    // it refers to.
    std::vector<int> levels(cellLevels_);
    std::vector<std::pair<int, std::size_t>> path; // a cell and its next "#n"
    for (std::size_t start = 0; start < n; ++start) {
      if (state[start] != 0)
        continue;
      state[start] = 1;
      path.push_back({static_cast<int>(start), 0});
      while (!path.empty()) {
        const int c = path.back().first;
        // Copied, since the push_back below may move the elements of the path.
        const std::size_t next = path.back().second;
        if (next == uses[c].size()) {
          state[c] = 2;
          path.pop_back();
          continue;
        }
        const RegionReference& ref = *uses[c][next];
        const int d = model_.cells[c].region.nodes[ref.node].cell;
        // d is still on the path, so the chain that began at d has come to c, which now names d
        // again. A cell that names itself, with d equal to c, is caught here too.
        if (state[d] == 1)
          fail(model_.cells[c].line, "cell " + std::to_string(model_.cells[c].number) +
                                         " takes its own complement through #" +
                                         std::to_string(model_.cells[d].number));
        if (state[d] == 0) { // d first; this "#n" again when d is done
          state[d] = 1;
          path.push_back({d, 0});
          continue;
        }
        ++path.back().second;
        // "#d" is one level itself, standing at ref.level, with the levels of d below it. For "#2"
        // at level 0 of cell 1 and a nesting of 1 in cell 2, cell 1 gets 0 + 1 + 1 = 2. levels[d]
        // is final at this point, because state[d] is 2.
        levels[c] = std::max(levels[c], ref.level + 1 + levels[d]);
        if (levels[c] >= kMaxNesting)
          fail(ref.line, "cell " + std::to_string(model_.cells[c].number) + " nests " +
                             std::to_string(kMaxNesting) + " levels deep through #" +
                             std::to_string(model_.cells[d].number) + " (at most " +
                             std::to_string(kMaxNesting - 1) + " levels of '(', '#(' and '#n')");
      }
    }
  }

  // Surface entries are in the primed frame of their TRn; bring every shape
  // into the main frame: p' = R (p - o), R's rows the primed axes.
  void applyTransformations() {
    // Must run only once: the shapes are overwritten in place, and a second run would move them
    // again.
    for (Surface& s : model_.surfaces) {
      if (s.transformation == 0)
        continue;
      const int index = indexIn(transformationIndex_, s.transformation);
      if (index < 0) {
        undefined(UndefinedReference::Kind::transformation, s.transformation, s.line,
                  "transformation");
        continue;
      }
      const Transformation& tr = model_.transformations[index];
      const Vec3* r = tr.axes;
      // Main-frame vector of primed components v: R^T v.
      auto toMain = [r](Vec3 v) { return v.x * r[0] + v.y * r[1] + v.z * r[2]; };
      if (s.shape == Surface::Shape::torus) {
        // The centre is a point, so it is rotated and shifted; the axis is a direction and is only
        // rotated.
        s.torus.centre = tr.origin + toMain(s.torus.centre);
        s.torus.axis = toMain(s.torus.axis);
        continue;
      }
      if (s.sheet) {
        s.sheet->apex = tr.origin + toMain(s.sheet->apex);
        s.sheet->axis = toMain(s.sheet->axis);
      }
      const Quadric& q = s.quadric;
      // Symmetric matrix of the second-order part. Each mixed coefficient is split over its two
      // places, d for xy, e for yz and f for xz, which is why out.d, out.e and out.f are doubled
      // again below.
      const double m[3][3] = {
          {q.a, q.d / 2, q.f / 2}, {q.d / 2, q.b, q.e / 2}, {q.f / 2, q.e / 2, q.c}};
      double mm[3][3] = {}; // R^T m R
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          for (int k = 0; k < 3; ++k)
            for (int l = 0; l < 3; ++l)
              mm[i][j] += component(r[k], i) * m[k][l] * component(r[l], j);
      // Putting p' = R (p - o) into p'.m p' + g'.p' + k gives p.mm p + (g - 2 mm o).p + o.mm o -
      // g.o + k, where g = R^T g'. The lines below collect these terms; the factor 2 relies on mm
      // being symmetric.
      const Vec3 g = toMain({q.g, q.h, q.j});
      const Vec3 o = tr.origin;
      const Vec3 mo{mm[0][0] * o.x + mm[0][1] * o.y + mm[0][2] * o.z,
                    mm[1][0] * o.x + mm[1][1] * o.y + mm[1][2] * o.z,
                    mm[2][0] * o.x + mm[2][1] * o.y + mm[2][2] * o.z};
      Quadric out;
      out.a = mm[0][0];
      out.b = mm[1][1];
      out.c = mm[2][2];
      out.d = 2 * mm[0][1];
      out.e = 2 * mm[1][2];
      out.f = 2 * mm[0][2];
      out.g = g.x - 2 * mo.x;
      out.h = g.y - 2 * mo.y;
      out.j = g.z - 2 * mo.z;
      // For x^2 + y^2 + z^2 - 4 with origin (0, 0, 5) and unrotated axes, mo is (0, 0, 5), j
      // becomes -10 and k becomes 25 - 0 - 4 = 21: the same sphere, now around (0, 0, 5).
      out.k = dot(o, mo) - dot(g, o) + q.k;
      s.quadric = out;
    }
  }

  static int indexIn(const std::unordered_map<int, int>& indices, int number) {
    const auto found = indices.find(number);
    return found == indices.end() ? -1 : found->second;
  }

  // A reference, so the string has to outlive the Reader; parseDeck creates and uses the Reader
  // within one statement.
  const std::string& name_;
  ReadMode mode_;
  Model model_;
  std::vector<std::pair<int, RegionReference>> surfaceRefs_, cellRefs_;
  std::vector<int> cellLevels_; // each cell's deepest nesting of groups
  std::unordered_map<int, int> cellIndex_, surfaceIndex_, transformationIndex_; // by number
};

} // namespace

Model parseDeck(std::string_view text, const std::string& name, ReadMode mode) {
  return Reader(name, mode).read(text);
}

Model readDeck(const std::string& path, ReadMode mode) {
  // Read as every input file is: a regular file of at most 64 MiB, so that
  // a FIFO, a device or a huge file is refused at once.
  return parseDeck(workdir::readInputFile(path, workdir::kDeckLimit), path, mode);
}

} // namespace geometry
