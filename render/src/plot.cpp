/*
 * Turns a deck and the plot options into the content of a picture, without painting it. A single
 * slice gives one panel of the chosen view; a run gives a top and a front panel that share the
 * source path. Both build their panels with panelOf, which settles the extent before it slices the
 * deck.
 */
#include "render/plot.h"

#include "render/slice.h"

#include <QFileInfo>

#include <algorithm>

namespace render {

namespace {

// The phantom's body, x -20..20, y -10..10, z -80..98.6 cm, with a margin.
constexpr double kBody[3][2] = {{-25, 25}, {-15, 15}, {-85, 105}};
constexpr double kPathMargin = 5;

// Gives 0, 1 or 2 for "x", "y" or "z", the row order of kBody.
int axisIndex(const char* name) {
  return name[0] - 'x';
}

Panel panelOf(const geometry::Model& deck, ViewKind kind, double position,
              const std::vector<SourceMark>& path, const PlotOptions& options) {
  SliceView view{kind, position, options.extent ? *options.extent : defaultExtent(kind, path),
                 options.pixelsPerCm};
  return {view, slice(deck, view)};
}

} // namespace

Extent defaultExtent(ViewKind view, const std::vector<SourceMark>& path) {
  const ViewAxes& axes = viewAxes(view);
  const int across = axisIndex(axes.across);
  const int upward = axisIndex(axes.upward);
  Extent extent{kBody[across][0], kBody[across][1], kBody[upward][0], kBody[upward][1]};
  for (const SourceMark& mark : path) {
    // In a top view a sphere of radius 1 at x = 30 reaches 6 cm either way, moving the right edge
    // from 25 to 36 while the left stays at -25.
    const double reach = mark.radius + kPathMargin;
    const double h = geometry::component(mark.centre, across);
    const double v = geometry::component(mark.centre, upward);
    extent.left = std::min(extent.left, h - reach);
    extent.right = std::max(extent.right, h + reach);
    extent.bottom = std::min(extent.bottom, v - reach);
    extent.top = std::max(extent.top, v + reach);
  }
  return extent;
}

namespace {

// MCNP reads the first 80 columns of a deck's title line; a longer one is
// cut there in the picture too (with "..."), so that it always fits.
constexpr int kTitleColumns = 80;

// The deck's title line without the comment mark "c " it may begin with.
QString titleText(const std::string& title) {
  // Two characters beyond the limit are kept, so that removing a leading "c " still leaves up to
  // 80.
  QString text = QString::fromStdString(title.substr(0, std::size_t(kTitleColumns) + 2)).trimmed();
  // Trimming turns a lone "c " into "c", hence the second test.
  if (text.startsWith("c ", Qt::CaseInsensitive) || text.compare("c", Qt::CaseInsensitive) == 0) {
    text = text.mid(1).trimmed();
  }
  if (title.size() > std::size_t(kTitleColumns)) {
    text = text.left(kTitleColumns) + "...";
  }
  return text;
}

} // namespace

PictureContent slicePicture(const geometry::Model& deck, const PlotOptions& options) {
  PictureContent content;
  content.title =
      QFileInfo(QString::fromStdString(deck.name)).fileName() + ": " + titleText(deck.title);
  content.colouring = options.colouring;
  content.panels.push_back(panelOf(deck, options.view, options.position.value_or(0), {}, options));
  return content;
}

PictureContent runPicture(const geometry::Model& firstDeck, const std::vector<SourceMark>& path,
                          const PlotOptions& options) {
  PictureContent content;
  // The file name is filled in last, so a "%1" within it is not replaced.
  content.title = QString("source path of %1 decks, from %2")
                      .arg(path.size())
                      .arg(QFileInfo(QString::fromStdString(firstDeck.name)).fileName());
  content.colouring = options.colouring;
  content.path = path;
  // The argument of value_or is evaluated even when a position is given, so front() always needs
  // the empty check. The position moves only the top panel; the front one stays at y = 0.
  const double height = options.position.value_or(path.empty() ? 0 : path.front().centre.z);
  content.panels.push_back(panelOf(firstDeck, ViewKind::top, height, path, options));
  content.panels.push_back(panelOf(firstDeck, ViewKind::front, 0, path, options));
  return content;
}

} // namespace render
