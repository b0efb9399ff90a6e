/*
 * Writes a study's doses as a PDF report drawn with cairo. writeStudyReport makes the pages in
 * order, and each section function turns one part of the input into lines on a shared ReportPages,
 * which holds the vertical position and starts a new page when the next item does not fit. The PDF
 * bytes pass through a callback into an AtomicFile, which is committed once the pages are
 * finished, checked and destroyed. Deck inputs, run records and pictures that cannot be read cost
 * a gap or a remark, not the report.
 */
#include "dosetable/study_report.h"

#include "cli/text.h"
#include "dosetable/phantom_view.h"
#include "dosetable/study_doses.h"
#include "dosetable/summary.h"
#include "dosetable/table_files.h"
#include "dosetable/table_merge.h"
#include "mcnp/text_fields.h"
#include "workdir/atomic_file.h"
#include "workdir/file_error.h"
#include "workdir/records.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <sys/stat.h>

namespace dosetable {

namespace {

// A4 in points, and the layout of the text.
constexpr double kPageWidth = 595, kPageHeight = 842, kMargin = 40;
// Sizes are in points. Text between the margins has 515 points of width, so a change of font or
// size needs kLineLength to be checked against that width.
constexpr double kTextSize = 7.5, kLineHeight = 9.5, kHeadingSize = 12;
constexpr std::size_t kLineLength = 112; // characters of the monospaced text per line
constexpr const char* kTextFont = "DejaVu Sans Mono";
constexpr const char* kHeadingFont = "DejaVu Sans";

std::string optional(const std::optional<double>& value, const char* format) {
  return value ? cli::formatted(format, *value) : "-";
}

// Text as wide as its column or wider still gets one blank, so neighbouring columns do not run
// together: "abc" in 5 gets two blanks, "abcde" gets one.
std::string padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

// Pages of text, headings and pictures, top to bottom.
class ReportPages {
public:
  // The PDF goes into `out` as cairo makes it.
  explicit ReportPages(workdir::AtomicFile& out)
      : surface_(cairo_pdf_surface_create_for_stream(&ReportPages::toFile, &out, kPageWidth,
                                                     kPageHeight)),
        cr_(cairo_create(surface_)), y_(kMargin) {}
  // The context goes before the surface it draws on. toFile may still be called here, so the
  // AtomicFile must outlive this object.
  ~ReportPages() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  // A copy would destroy the same cairo handles a second time.
  ReportPages(const ReportPages&) = delete;
  ReportPages& operator=(const ReportPages&) = delete;

  void heading(const std::string& text) {
    // Asks for 40.5 points but uses 29.1, so a text line of 9.5 still fits below and the heading
    // does not end a page alone.
    room(3 * kLineHeight + kHeadingSize);
    y_ += kLineHeight;
    cairo_select_font_face(cr_, kHeadingFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr_, kHeadingSize);
    y_ += kHeadingSize;
    show(kMargin, y_, text);
    y_ += kLineHeight * 0.8;
  }

  // One line of text, long lines continued on the next ones, broken at
  // blanks where there are any.
  void line(const std::string& text) {
    std::size_t start = 0;
    // The body runs once even for empty text, so line("") makes a blank line.
    do {
      room(kLineHeight);
      cairo_select_font_face(cr_, kTextFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr_, kTextSize);
      y_ += kLineHeight;
      // A continued line is indented by four blanks and so takes 108 characters instead of 112.
      std::size_t length = start == 0 ? kLineLength : kLineLength - 4;
      if (start + length < text.size()) {
        // The blank must lie after start; one from an earlier piece would make the length zero or
        // wrap around. Without such a blank the word is cut at the full length.
        const std::size_t blank = text.rfind(' ', start + length);
        if (blank != std::string::npos && blank > start)
          length = blank + 1 - start;
      }
      show(kMargin, y_, (start == 0 ? "" : "    ") + text.substr(start, length));
      start += length;
    } while (start < text.size());
  }

  // A PNG picture scaled to the text width; nothing (and false) when it
  // cannot be read.
  bool picture(const std::string& png, double maxHeight) {
    // cairo returns a surface even on failure, so the status has to be tested, and the surface is
    // destroyed in both cases.
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(image);
      return false;
    }
    const double w = cairo_image_surface_get_width(image);
    const double h = cairo_image_surface_get_height(image);
    // The smaller factor keeps the proportions within both limits: a 1030 by 1000 picture with
    // maxHeight 330 gets min(0.5, 0.33) and is drawn about 340 by 330 points.
    const double scale = std::min((kPageWidth - 2 * kMargin) / w, maxHeight / h);
    room(h * scale + kLineHeight);
    y_ += kLineHeight / 2;
    cairo_save(cr_);
    // Translating before scaling keeps the offset in points. The restore below removes both, or
    // later text would be scaled too.
    cairo_translate(cr_, kMargin, y_);
    cairo_scale(cr_, scale, scale);
    cairo_set_source_surface(cr_, image, 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
    y_ += h * scale;
    cairo_surface_destroy(image);
    return true;
  }

  // Room of `height` points for a drawing; returns its top.
  double area(double height) {
    // Half a line stays free above the drawing. y_ moves past the area before the caller has
    // drawn, so the caller must stay between the returned top and top + height.
    room(height + kLineHeight);
    const double top = y_ + kLineHeight / 2;
    y_ = top + height;
    return top;
  }

  cairo_t* context() { return cr_; }

  // The rest goes on a new page.
  void newPage() {
    cairo_show_page(cr_);
    y_ = kMargin;
  }

  // Ends the last page and makes cairo write what it still holds. Errors from that writing show up
  // in failed(), so ask it after this call and before the object is destroyed.
  void finish() {
    cairo_show_page(cr_);
    cairo_surface_finish(surface_);
  }
  bool failed() const { return cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS; }
  std::string problem() const { return cairo_status_to_string(cairo_surface_status(surface_)); }

private:
  // cairo calls this from C code, through which an exception must not pass. A failed write is
  // returned as a status instead, stays on the surface, and is raised as a new FileError by
  // writeStudyReport.
  static cairo_status_t toFile(void* closure, const unsigned char* data, unsigned int length) {
    try {
      static_cast<workdir::AtomicFile*>(closure)->write(
          std::string_view(reinterpret_cast<const char*>(data), length));
      return CAIRO_STATUS_SUCCESS;
    } catch (const workdir::FileError&) {
      return CAIRO_STATUS_WRITE_ERROR;
    }
  }
  void room(double height) {
    // The usable page ends at y = 802; an item that would pass it starts at the top of the next
    // page.
    if (y_ + height <= kPageHeight - kMargin)
      return;
    cairo_show_page(cr_);
    y_ = kMargin;
  }
  void show(double x, double y, const std::string& text) {
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_move_to(cr_, x, y);
    cairo_show_text(cr_, text.c_str());
  }

  cairo_surface_t* surface_;
  cairo_t* cr_;
  double y_;
};

// The source positions in path order over the phantom seen from above at
// the source height, each with its deck number.
void drawPath(ReportPages& pages, const std::vector<EffectiveDose>& decks,
              const std::optional<MapBackground>& phantom) {
  // Starts with the phantom's extent and widens it, so a source outside the phantom still has 10
  // cm of space around it.
  MapExtent extent = kPhantomTopExtent;
  for (const EffectiveDose& d : decks) {
    extent.xmin = std::min(extent.xmin, d.x - 10);
    extent.xmax = std::max(extent.xmax, d.x + 10);
    extent.ymin = std::min(extent.ymin, d.y - 10);
    extent.ymax = std::max(extent.ymax, d.y + 10);
  }
  const double width = kPageWidth - 2 * kMargin;
  // One scale serves both axes, so distances are not distorted: an extent of 100 by 60 cm gives
  // min(5.15, 5) = 5 points per cm and a height of 300.
  const double scale =
      std::min(width / (extent.xmax - extent.xmin), 300 / (extent.ymax - extent.ymin));
  const double height = (extent.ymax - extent.ymin) * scale;
  const double top = pages.area(height);
  cairo_t* cr = pages.context();
  auto px = [&](double x) { return kMargin + (x - extent.xmin) * scale; };
  // cairo's y grows downward, so ymax is mapped to the top edge.
  auto py = [&](double y) { return top + (extent.ymax - y) * scale; };
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
  cairo_set_line_width(cr, 0.5);
  cairo_rectangle(cr, kMargin, top, (extent.xmax - extent.xmin) * scale, height);
  cairo_stroke(cr);
  if (phantom && phantom->nx > 0 && phantom->ny > 0) {
    // Shaded by density: air white, lung light, soft tissue and bone darker.
    const double dx = (phantom->xmax - phantom->xmin) / phantom->nx;
    const double dy = (phantom->ymax - phantom->ymin) / phantom->ny;
    for (int i = 0; i < phantom->nx; ++i)
      for (int j = 0; j < phantom->ny; ++j) {
        // The values run along y first: cell (i, j) is at i * ny + j, so with ny = 100 cell (2, 5)
        // is entry 205.
        const double density =
            phantom
                ->values[static_cast<std::size_t>(i) * phantom->ny + static_cast<std::size_t>(j)];
        if (density <= 0)
          continue;
        // Density 1 gives grey 0.55; from about 1.44 upward the floor of 0.35 holds, which keeps
        // dense cells lighter than the black deck numbers.
        const double grey = std::max(0.35, 1 - 0.45 * density);
        cairo_set_source_rgb(cr, grey, grey, grey);
        const double x = phantom->xmin + i * dx, y = phantom->ymin + j * dy;
        // A cell's upper edge lies at y + dy because of the flipped axis. The extra 0.2 points
        // overlap the next cell and close hairline gaps.
        cairo_rectangle(cr, px(x), py(y + dy), dx * scale + 0.2, dy * scale + 0.2);
        cairo_fill(cr);
      }
  }
  cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
  cairo_set_line_width(cr, 0.8);
  for (std::size_t k = 0; k < decks.size(); ++k) {
    if (k == 0)
      cairo_move_to(cr, px(decks[k].x), py(decks[k].y));
    else
      cairo_line_to(cr, px(decks[k].x), py(decks[k].y));
  }
  cairo_stroke(cr);
  cairo_select_font_face(cr, kHeadingFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 6.5);
  for (const EffectiveDose& d : decks) {
    cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
    // Showing the previous number leaves a current point, and without a new path the arc would be
    // joined to it by a line.
    cairo_new_path(cr);
    cairo_arc(cr, px(d.x), py(d.y), 2, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, px(d.x) + 3, py(d.y) - 3);
    cairo_show_text(cr, numberText(d.deck).c_str());
  }
  cairo_restore(cr);
}

// The run record's rows by deck number: when and in which run each deck
// was written (runs.tsv, columns as its header names them).
std::map<int, std::string> deckMadeTimes(const std::string& path) {
  std::map<int, std::string> times;
  try {
    // Later rows overwrite earlier ones, so a deck written more than once shows the time of its
    // last row. Rows whose third column is no integer are passed over.
    for (const std::vector<std::string>& row : workdir::readRecord(path))
      if (row.size() > 2)
        if (const auto deck = mcnp::parseInteger(row[2]))
          times[static_cast<int>(*deck)] = row[1];
  } catch (const workdir::FileError&) {
    // An unreadable record leaves the times unknown.
  }
  return times;
}

// The parts of a row's note ("a; b" gives a and b).
std::vector<std::string> noteParts(const std::string& note) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < note.size()) {
    // For "a; b" the first search stops at 1 and the next starts at 3, behind the separator. The
    // last part has no separator and ends with the text.
    std::size_t end = note.find("; ", start);
    if (end == std::string::npos)
      end = note.size();
    parts.push_back(note.substr(start, end - start));
    start = end + 2;
  }
  return parts;
}

std::string modificationTime(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0)
    return "-";
  char text[32];
  std::tm utc{};
  gmtime_r(&status.st_mtime, &utc);
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// "0.87", or "0.67 to 0.87" when the decks cover different weights.
std::string coveredWeights(const std::vector<EffectiveDose>& doses) {
  // The start values are crossed: if no deck has an effective dose, high stays below low and the
  // result is a dash.
  double low = 1, high = 0;
  for (const EffectiveDose& dose : doses)
    if (dose.effective) {
      low = std::min(low, dose.coveredWeight);
      high = std::max(high, dose.coveredWeight);
    }
  if (high < low)
    return "-";
  // Weights less than 0.005 apart, such as 0.870 and 0.873, are shown as one number.
  return std::abs(high - low) < 0.005
             ? cli::formatted("%.2f", high)
             : cli::formatted("%.2f", low) + " to " + cli::formatted("%.2f", high);
}

// The stays of the path: "5 s at each of 12 positions, 60 s in all", or
// each position's when they differ.
std::string stayText(const PathDose& path) {
  double seconds = 0;
  bool same = true;
  for (const PathPosition& p : path.positions) {
    seconds += p.seconds;
    same = same && p.seconds == path.positions.front().seconds;
  }
  std::string text;
  if (same && !path.positions.empty()) {
    text = cli::formatted("%.6g", path.positions.front().seconds) + " s at each of " +
           std::to_string(path.positions.size()) + " positions";
  } else {
    for (const PathPosition& p : path.positions)
      text += (text.empty() ? "" : ", ") + numberText(p.deck) + " " +
              cli::formatted("%.6g", p.seconds) + " s";
  }
  return text + ", " + cli::formatted("%.6g", seconds) + " s in all";
}

// The first page: the answer. The effective dose along the path with the
// weights it covers, the five highest tissues, the assumptions behind the
// numbers, where they came from and how many failed which check.
void writeAnswer(ReportPages& pages, const StudyReportInput& input) {
  pages.heading("Result");
  const std::string provenance = tableProvenance(input.table);
  if (input.path) {
    const PathDose& path = *input.path;
    for (const PathSeries& s : path.series)
      if (s.kind == kEffectiveDoseName)
        pages.line(
            "Effective dose along the path (male phantom): " + cli::formatted("%.4e", s.total) +
            " Sv +- " + cli::formatted("%.2e", s.totalSigma) + " Sv (1 sigma), covering " +
            coveredWeights(input.effective) + " of the tissue weights");
    // Sorted through pointers, so path.series keeps its own order, in which writePath later prints
    // it.
    std::vector<const PathSeries*> tissues;
    for (const PathSeries& s : path.series)
      if (s.kind == "equivalent dose")
        tissues.push_back(&s);
    std::sort(tissues.begin(), tissues.end(),
              [](const PathSeries* a, const PathSeries* b) { return a->total > b->total; });
    // resize would fill a shorter list with null pointers, and the loop below dereferences each
    // entry.
    if (tissues.size() > 5)
      tissues.resize(5);
    pages.line("");
    pages.line("The " + std::to_string(tissues.size()) +
               " highest equivalent doses over the path (1 sigma):");
    for (const PathSeries* s : tissues)
      pages.line("  " + padded(s->name, 24) + padded(cli::formatted("%.4e", s->total) + " Sv", 16) +
                 "+- " + cli::formatted("%.2e", s->totalSigma) + " Sv");
    pages.line("");
    pages.line("Source strength: " + cli::formatted("%.6g", path.particlesPerSecond) +
               " particles per second");
    pages.line("Stay: " + stayText(path));
  } else {
    // Without a path there is no total to show, so the deck with the highest dose per source
    // particle is given instead. On equal doses the first deck stays.
    const EffectiveDose* highest = nullptr;
    for (const EffectiveDose& dose : input.effective)
      if (dose.effective && (!highest || *dose.effective > *highest->effective))
        highest = &dose;
    pages.line("No stay given (--dwell, --dwell-seconds or --speed): no dose along the path.");
    if (highest)
      pages.line("Highest effective dose (male phantom) per source particle: " +
                 cli::formatted("%.4e", *highest->effective) + " Sv +- " +
                 cli::formatted("%.2e", highest->sigma.value_or(0)) + " Sv (1 sigma) at deck " +
                 numberText(highest->deck) + ", covering " + coveredWeights(input.effective) +
                 " of the tissue weights");
    pages.line(input.particlesPerSecond
                   ? "Source strength: " + cli::formatted("%.6g", *input.particlesPerSecond) +
                         " particles per second"
                   : std::string("Source strength: not given (doses per source particle)"));
  }
  pages.line("Numbers from: " + provenance);
  pages.line("");
  // These counts are per tally value, while writeChecks counts table rows, so the two sets of
  // numbers need not agree.
  const CheckCounts counts = checkCounts(input.table);
  pages.line("Statistical checks: " + std::to_string(counts.failed) + " of " +
             std::to_string(counts.values) +
             " tally values failed a check (a relative error above 0.10 counts as failed)");
  pages.line("  relative error above 0.10: " + std::to_string(counts.largeError));
  // Checks that no value missed are not printed. The index ties counts.missed to the names, so
  // both need the same order of ten.
  for (std::size_t c = 0; c < 10; ++c)
    if (counts.missed[c] > 0)
      pages.line("  " + std::string(mcnp::kStatisticalCheckNames[c]) + ": " +
                 std::to_string(counts.missed[c]));
  if (counts.notComputed > 0)
    pages.line("  the ten checks were not computed for " + std::to_string(counts.notComputed) +
               " of " + std::to_string(counts.values) + " values: not counted as passed");
  pages.line("");
  pages.line("The details follow: run parameters, source path, organ doses, effective doses, "
             "dose along the path, checks and notes.");
}

void writeParameters(ReportPages& pages, const StudyReportInput& input) {
  pages.heading("Run parameters");
  const auto made = deckMadeTimes(inDirectory(input.workingDirectory, workdir::kRunRecord));
  // Stays empty when the record cannot be read; the run column then shows a dash for each deck.
  std::optional<workdir::OutputRecord> runs;
  try {
    runs = workdir::OutputRecord::read(inDirectory(input.workingDirectory, workdir::kOutputRecord));
  } catch (const workdir::FileError&) {
  }
  if (input.particlesPerSecond)
    pages.line("source strength: " + cli::formatted("%.6g", *input.particlesPerSecond) +
               " particles per second");
  pages.line(padded("deck", 5) + padded("x, y, z (cm)", 26) + padded("particle", 9) +
             padded("energy", 20) + padded("histories", 10) + padded("made (runs.tsv)", 21) +
             "run (outputs.tsv)");
  for (const DeckReport& deck : input.table.decks) {
    const std::string name = inDirectory(input.workingDirectory, numberText(deck.deck));
    // The dashes are the result for a deck whose input cannot be read. readDeckFacts throws before
    // the first assignment, so a row has either the deck's facts or just dashes.
    std::string position = "-", particle = "-", energy = "-", histories = "-";
    try {
      const DeckFacts facts = readDeckFacts(name + ".i");
      position = cli::formatted("%.3f", facts.x) + ", " + cli::formatted("%.3f", facts.y) + ", " +
                 cli::formatted("%.3f", facts.z);
      particle = facts.particle;
      energy = facts.energy;
      histories = std::to_string(facts.histories);
    } catch (const workdir::FileError&) {
    }
    const auto madeTime = made.find(deck.deck);
    // The null test below covers both an unreadable record and a null from latest(). A run that is
    // not done gets "failed" behind its time.
    const workdir::OutputRun* run = runs ? runs->latest(deck.deck) : nullptr;
    pages.line(padded(numberText(deck.deck), 5) + padded(position, 26) + padded(particle, 9) +
               padded(energy, 20) + padded(histories, 10) +
               padded(madeTime == made.end() ? "-" : madeTime->second, 21) +
               (run ? run->time + (run->done ? "" : " failed") : "-"));
  }
  pages.line("-: not in the record (a deck made or run by other means); the output written "
             "at " +
             modificationTime(inDirectory(input.workingDirectory,
                                          numberText(input.table.decks.front().deck) + ".o")) +
             " for the first deck");
}

void writeOrganTable(ReportPages& pages, const DoseTable& table) {
  pages.heading("Organ doses per position");
  pages.line("absorbed dose per source particle (Gy) and the deposition tally's relative error");
  pages.line(padded("deck", 6) + padded("organ", 36) + padded("dose_gy", 14) +
             padded("rel_error", 10) + "checks");
  // Missing doses and errors appear as a dash, so the columns keep their places.
  for (const DoseRow& row : table.rows)
    pages.line(padded(numberText(row.deck), 6) + padded(row.organ, 36) +
               padded(optional(row.dose, "%.5e"), 14) +
               padded(optional(row.depositionError, "%.4f"), 10) + row.verdict);
}

void writeEffectiveDoses(ReportPages& pages, const std::vector<EffectiveDose>& doses) {
  pages.heading("Effective dose, male phantom");
  pages.line("per source particle (Sv), ICRP 103 tissue weights over the tissues the male "
             "phantom has; not ICRP 103's sex-averaged effective dose");
  pages.line(padded("deck", 6) + padded("effective_sv", 14) + padded("sigma_sv", 14) +
             "covered weight");
  for (const EffectiveDose& dose : doses)
    pages.line(padded(numberText(dose.deck), 6) + padded(optional(dose.effective, "%.5e"), 14) +
               padded(optional(dose.sigma, "%.5e"), 14) +
               cli::formatted("%.2f", dose.coveredWeight));
  pages.line("");
  pages.line(padded("deck", 6) + padded("tissue", 20) + padded("equivalent_sv", 14) +
             padded("sigma_sv", 14) + "note");
  // Tissues without an equivalent dose are skipped here; tissueDoseCsv lists them with empty
  // fields.
  for (const EffectiveDose& dose : doses)
    for (const TissueDose& tissue : dose.tissues)
      if (tissue.equivalent)
        pages.line(padded(numberText(dose.deck), 6) + padded(tissue.tissue, 20) +
                   padded(optional(tissue.equivalent, "%.5e"), 14) +
                   padded(optional(tissue.equivalentSigma, "%.5e"), 14) + tissue.note);
}

void writePath(ReportPages& pages, const PathDose& path) {
  pages.heading("Dose along the path");
  pages.line("source strength " + cli::formatted("%.6g", path.particlesPerSecond) +
             " particles per second; stays (s):");
  std::string stays;
  double seconds = 0;
  for (const PathPosition& p : path.positions) {
    stays += numberText(p.deck) + " " + cli::formatted("%.6g", p.seconds) + "   ";
    seconds += p.seconds;
  }
  pages.line(stays);
  pages.line("total time " + cli::formatted("%.6g", seconds) + " s");
  pages.line(padded("quantity", 34) + padded("name", 30) + padded("total", 14) +
             padded("sigma", 14) + "unit");
  for (const PathSeries& s : path.series)
    pages.line(padded(s.kind, 34) + padded(s.name, 30) +
               padded(cli::formatted("%.6g", s.total), 14) +
               padded(cli::formatted("%.6g", s.totalSigma), 14) + s.unit);
  // A position is listed if any series flags it, which is wider than the path note of
  // studyPathDose, where just the effective dose counts. Each series needs one flag per position,
  // since tooCoarse is indexed by position.
  std::string coarse;
  for (std::size_t i = 0; i < path.positions.size(); ++i) {
    bool any = false;
    for (const PathSeries& s : path.series)
      any = any || s.tooCoarse[i];
    if (any)
      coarse += (coarse.empty() ? "" : ", ") + numberText(path.positions[i].deck);
  }
  pages.line(coarse.empty() ? "no neighbouring positions differ by more than a factor 2"
                            : std::string(kTooCoarse) + " (some organ): decks " + coarse);
}

void writeChecks(ReportPages& pages, const DoseTable& table) {
  pages.heading("Statistical checks");
  int passed = 0, failed = 0, uncomputed = 0;
  // A row counts once, and a failure outranks an uncomputed check: a row with one of each is
  // counted as failed.
  for (const DoseRow& row : table.rows) {
    if (row.failedValues > 0)
      ++failed;
    else if (row.uncomputedValues > 0)
      ++uncomputed;
    else
      ++passed;
  }
  pages.line(std::to_string(passed) +
             " rows passed all ten checks of their tallies with relative "
             "errors up to 0.10, " +
             std::to_string(failed) + " failed a check, " + std::to_string(uncomputed) +
             " have checks that were not computed");
  pages.line(checkCountsText(table));
  for (const DoseRow& row : table.rows)
    if (row.failedValues > 0)
      pages.line(numberText(row.deck) + " " + row.organ + ": " + row.verdict);
}

void writeNotes(ReportPages& pages, const StudyReportInput& input) {
  pages.heading("Notes");
  for (const DeckReport& deck : input.table.decks)
    if (!deck.included)
      pages.line("left out: " + deck.problem);
  // A note every row of a deck has (its output is the stand-in's, ...)
  // once for the deck, the others row by row.
  for (const DeckReport& deck : input.table.decks) {
    std::vector<const DoseRow*> rows;
    for (const DoseRow& row : input.table.rows)
      if (row.deck == deck.deck)
        rows.push_back(&row);
    if (rows.empty())
      continue;
    // Starts with the first row's parts and strikes out what any further row lacks. Rows noted "a;
    // b" and "a; c" leave "a" for the deck, and then "b" and "c" are printed under their organs.
    std::vector<std::string> common = noteParts(rows.front()->note);
    for (const DoseRow* row : rows) {
      const std::vector<std::string> parts = noteParts(row->note);
      common.erase(std::remove_if(common.begin(), common.end(),
                                  [&](const std::string& part) {
                                    return std::find(parts.begin(), parts.end(), part) ==
                                           parts.end();
                                  }),
                   common.end());
    }
    for (const std::string& part : common)
      pages.line(numberText(deck.deck) + ", every organ: " + part);
    for (const DoseRow* row : rows) {
      std::string own;
      for (const std::string& part : noteParts(row->note))
        if (std::find(common.begin(), common.end(), part) == common.end())
          own += (own.empty() ? "" : "; ") + part;
      if (!own.empty())
        pages.line(numberText(row->deck) + " " + row->organ + ": " + own);
    }
  }
  // The same note of many decks once, with its decks.
  std::vector<std::pair<std::string, std::string>> notes;
  // A vector of pairs keeps the notes in the order they first appear; the text must match exactly
  // for decks to be put together.
  for (const EffectiveDose& dose : input.effective)
    for (const std::string& note : dose.notes) {
      auto found =
          std::find_if(notes.begin(), notes.end(), [&](const auto& n) { return n.first == note; });
      if (found == notes.end())
        notes.emplace_back(note, numberText(dose.deck));
      else
        found->second += " " + numberText(dose.deck);
    }
  for (const auto& [note, decks] : notes)
    pages.line("decks " + decks + ": " + note);
  pages.line("red bone marrow: estimated from the dose of the homogeneous bone cells, weighted "
             "by the adult active-marrow distribution (ICRP 70 / 89); bone surface: the "
             "skeleton's mass-weighted mean dose");
  if (input.path)
    for (const std::string& note : input.path->notes)
      pages.line("path: " + note);
}

} // namespace

void writeStudyReport(const std::string& file, const StudyReportInput& input) {
  // The view is taken at the first deck's z, so sources at other heights are drawn over that same
  // slice.
  std::optional<MapBackground> phantom;
  if (!input.effective.empty()) {
    try {
      phantom = phantomTopView(
          inDirectory(input.workingDirectory, numberText(input.effective.front().deck) + ".i"),
          input.effective.front().z, 2);
    } catch (const workdir::FileError&) {
      // The path is drawn without the phantom.
    }
  }
  // FileError (the working directory's) names the file and the reason.
  workdir::AtomicFile out(file);
  {
    // This block ends the life of pages before commit, so cairo has made its last write by then.
    // If an exception leaves the block, commit is not reached.
    ReportPages pages(out);
    char when[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", &utc);
    pages.heading("Quorvelin study report");
    pages.line(std::string("written ") + when + "; " + std::to_string(input.table.decks.size()) +
               " decks asked, " + std::to_string(input.effective.size()) +
               " in the table; numbers from: " + tableProvenance(input.table));
    writeAnswer(pages, input);
    // The details start on a page of their own, after the answer.
    pages.newPage();
    writeParameters(pages, input);
    pages.heading("Source path");
    pages.line("the source positions in path order over the phantom seen from above at the "
               "source height (x toward the phantom's left, y toward its back)");
    drawPath(pages, input.effective, phantom);
    // A figure that fails costs one line of text, and the next ones are still tried.
    for (const std::string& figure : input.figures)
      if (!pages.picture(figure, 330))
        pages.line(figure + ": cannot be read, not embedded");
    writeOrganTable(pages, input.table);
    writeEffectiveDoses(pages, input.effective);
    if (input.path)
      writePath(pages, *input.path);
    writeChecks(pages, input.table);
    writeNotes(pages, input);
    pages.finish();
    // The check follows finish(), because the last bytes are written there and a full disk may not
    // show before.
    if (pages.failed())
      throw workdir::FileError(file, 0, "cannot be written: " + pages.problem());
  }
  out.commit();
}

} // namespace dosetable
