// The annotated picture: the legend names exactly the cells shown, the
// slice's pixels land where its axes say, and a run's source spheres are
// drawn numbered in path order and joined.

#include "small_decks.h"

#include "render/legend.h"
#include "render/picture.h"
#include "render/plot.h"
#include "render/source_marks.h"

#include "geometry/deck_reader.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QImage painted(const geometry::Model& model, const render::PictureContent& content) {
  QImage image(render::pictureSize(model, content), QImage::Format_RGB32);
  QPainter painter(&image);
  render::paintPicture(painter, model, content);
  return image;
}

QStringList legendTexts(const geometry::Model& model, const render::PictureContent& content) {
  std::vector<const render::SliceRaster*> rasters;
  for (const render::Panel& panel : content.panels) {
    rasters.push_back(&panel.raster);
  }
  QStringList texts;
  for (const render::LegendRow& row : render::legendRows(model, rasters, content.colouring)) {
    texts << row.text;
  }
  return texts;
}

// Coloured by material the legend lists the materials shown; by cell, the
// cells shown; both name the cells of each overlap.
TEST(Picture, LegendNamesExactlyTheCellsShownByTheirComments) {
  const geometry::Model model = geometry::parseDeck(small_decks::kBallInAir, "ball.i");
  render::PlotOptions options;
  options.pixelsPerCm = 2;
  options.extent = render::Extent{-20, 20, -20, 20};
  EXPECT_EQ(
      legendTexts(model, render::slicePicture(model, options)),
      QStringList({"air", "soft tissue", "gap: no cell", "overlap: cell 2  air and cell 3  bead"}));
  options.colouring = render::Colouring::byCell;
  EXPECT_EQ(legendTexts(model, render::slicePicture(model, options)),
            QStringList({"cell 1  ball", "cell 2  air", "gap: no cell",
                         "overlap: cell 2  air and cell 3  bead"}));
  options.position = 10;
  EXPECT_EQ(legendTexts(model, render::slicePicture(model, options)), QStringList({"cell 2  air"}));
  options.extent = render::Extent{-25, 25, -20, 20}; // the outside cell has no comment
  EXPECT_EQ(legendTexts(model, render::slicePicture(model, options)),
            QStringList({"cell 2  air", "cell 4"}));
}

TEST(Picture, SlicePixelsLandWhereTheAxesSay) {
  const geometry::Model model = geometry::parseDeck(small_decks::kBallInAir, "ball.i");
  render::PlotOptions options;
  options.pixelsPerCm = 3;
  options.extent = render::Extent{-20, 20, -20, 20};
  const render::PictureContent content = render::slicePicture(model, options);
  const QImage image = painted(model, content);
  const auto colourAt = [&](double x, double z) {
    return QColor(image.pixel(render::picturePoint(model, content, 0, x, z).toPoint()));
  };
  EXPECT_EQ(colourAt(0, 0), render::materialColour(3));
  EXPECT_EQ(colourAt(0, 4.5), render::materialColour(3));
  EXPECT_EQ(colourAt(0, 5.5), render::materialColour(2));
  EXPECT_EQ(colourAt(10, 0), render::gapColour());
  EXPECT_EQ(colourAt(-10, 0), render::overlapColour());
}

// The centre of the pixels of one colour within a circle around a point.
QPointF centreOfColourNear(const QImage& image, QColor colour, QPointF near, double reach) {
  double sx = 0, sy = 0, count = 0;
  for (int y = int(near.y() - reach); y <= int(near.y() + reach); ++y) {
    for (int x = int(near.x() - reach); x <= int(near.x() + reach); ++x) {
      if (image.valid(x, y) && QColor(image.pixel(x, y)) == colour) {
        sx += x + 0.5;
        sy += y + 0.5;
        ++count;
      }
    }
  }
  return count > 0 ? QPointF(sx / count, sy / count) : QPointF(-1, -1);
}

bool reddish(QRgb pixel) {
  return qRed(pixel) > 150 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

TEST(Picture, RunDrawsItsSourceSpheresNumberedAndJoinedInPathOrder) {
  // Three decks, their spheres at the corners of a triangle at z = 10.
  const geometry::Vec3 centres[3] = {{-30, -20, 10}, {30, -20, 10}, {0, 30, 10}};
  std::vector<render::SourceMark> path;
  geometry::Model first;
  for (int i = 0; i < 3; ++i) {
    const geometry::Vec3 c = centres[i];
    geometry::Model deck =
        geometry::parseDeck(small_decks::sourceDeck(c.x, c.y, c.z), std::to_string(i + 1) + ".i");
    path.push_back(render::sourceSphereOf(deck));
    EXPECT_NEAR(path.back().centre.x, c.x, 1e-9);
    EXPECT_NEAR(path.back().centre.y, c.y, 1e-9);
    EXPECT_NEAR(path.back().centre.z, c.z, 1e-9);
    EXPECT_EQ(path.back().radius, 1);
    if (i == 0) {
      first = std::move(deck);
    }
  }
  render::PlotOptions options;
  options.pixelsPerCm = 3;
  const render::PictureContent content = render::runPicture(first, path, options);
  ASSERT_EQ(content.panels.size(), 2u);
  EXPECT_EQ(content.panels[0].view.kind, render::ViewKind::top);
  EXPECT_EQ(content.panels[0].view.position, 10); // the first source's height
  EXPECT_EQ(content.panels[1].view.kind, render::ViewKind::front);
  EXPECT_EQ(content.panels[1].view.position, 0);
  render::PlotOptions at25 = options;
  at25.position = 25;
  EXPECT_EQ(render::runPicture(first, path, at25).panels[0].view.position, 25);
  const QImage image = painted(first, content);

  const QColor sphere(230, 30, 30);
  // Top view: each sphere where its centre is, radius 3 pixels.
  QPointF at[3];
  for (int i = 0; i < 3; ++i) {
    at[i] = render::picturePoint(first, content, 0, centres[i].x, centres[i].y);
    const QPointF found = centreOfColourNear(image, sphere, at[i], 6);
    EXPECT_NEAR(found.x(), at[i].x(), 0.75) << "sphere " << i + 1;
    EXPECT_NEAR(found.y(), at[i].y(), 0.75) << "sphere " << i + 1;
  }
  // The path runs 1 -> 2 -> 3: half-way along 1-2 and 2-3 lies the line,
  // half-way along 3-1 nothing.
  const auto lineNear = [&](QPointF p) {
    for (int y = int(p.y()) - 1; y <= int(p.y()) + 1; ++y) {
      for (int x = int(p.x()) - 1; x <= int(p.x()) + 1; ++x) {
        if (reddish(image.pixel(x, y))) {
          return true;
        }
      }
    }
    return false;
  };
  EXPECT_TRUE(lineNear((at[0] + at[1]) / 2));
  EXPECT_TRUE(lineNear((at[1] + at[2]) / 2));
  EXPECT_FALSE(lineNear((at[2] + at[0]) / 2));
  // Each sphere has its number beside it, up and to the right: dark text
  // pixels there, none at the same place on the other side.
  const auto darkPixels = [&](QPointF corner) {
    int count = 0;
    for (int y = int(corner.y()) - 12; y < int(corner.y()); ++y) {
      for (int x = int(corner.x()); x < int(corner.x()) + 8; ++x) {
        count += qGray(image.pixel(x, y)) < 80 && !reddish(image.pixel(x, y)) ? 1 : 0;
      }
    }
    return count;
  };
  for (int i = 0; i < 3; ++i) {
    EXPECT_GT(darkPixels(at[i] + QPointF(4, -3)), 3) << "number " << i + 1;
    EXPECT_EQ(darkPixels(at[i] + QPointF(-12, -3)), 0) << "number " << i + 1;
  }
  // Front view: the three spheres side by side at z = 10.
  for (int i = 0; i < 3; ++i) {
    const QPointF p = render::picturePoint(first, content, 1, centres[i].x, centres[i].z);
    const QPointF found = centreOfColourNear(image, sphere, p, 6);
    EXPECT_NEAR(found.x(), p.x(), 0.75) << "sphere " << i + 1;
    EXPECT_NEAR(found.y(), p.y(), 0.75) << "sphere " << i + 1;
  }
}

TEST(Picture, SourceOfADeckIsTheSphereOfItsSourceCell) {
  const geometry::Model model = geometry::parseDeck(small_decks::kBallInAir, "ball.i");
  // The ball deck has no sdef: its cell 1 is the inside of "so 5".
  const render::SourceMark mark = render::sourceSphereOf(model);
  EXPECT_EQ(mark.radius, 5);
  EXPECT_EQ(mark.centre.x, 0);
  // A source cell that is not one sphere's inside is refused, naming the
  // deck and the card's line.
  const std::string notASphere = "not a sphere\n1 1 -1 -4 imp:p=1\n2 0 4 imp:p=0\n\n4 px 0\n\n";
  try {
    render::sourceSphereOf(geometry::parseDeck(notASphere, "plane.i"));
    FAIL() << "accepted a plane";
  } catch (const render::SourceError& error) {
    EXPECT_STREQ(error.what(), "plane.i:5: the source cell's surface 4 is not a sphere");
  }
}

} // namespace

namespace {

// A cell has one colour in every picture, whatever else the picture shows,
// and the deck's "c " title mark is not part of the picture's title.
TEST(Picture, CellColoursAreStableAcrossPicturesAndTitlesLoseTheCommentMark) {
  const geometry::Model model = geometry::parseDeck(small_decks::kBallInAir, "ball.i");
  const std::vector<int> wide = {0, 1, 2, 3};
  const std::vector<int> narrow = {1};
  const render::Palette all(model, render::Colouring::byCell, wide);
  const render::Palette one(model, render::Colouring::byCell, narrow);
  EXPECT_EQ(all.cell(1), one.cell(1));
  EXPECT_EQ(all.cell(0), render::cellColour(model.cells[0].number));
  EXPECT_NE(render::cellColour(11), render::cellColour(12));
  geometry::Model titled = model;
  titled.title = "c Quorvelin - Adult male";
  render::PlotOptions options;
  options.extent = render::Extent{-20, 20, -20, 20};
  EXPECT_EQ(render::slicePicture(titled, options).title, QString("ball.i: Quorvelin - Adult male"));
}

// Cells 4 and 34 have the same colour of the table; where they touch in a
// picture one of them is drawn in another, where only one is shown it
// keeps its own.
TEST(Picture, TouchingCellsAreDrawnInDifferentColours) {
  const geometry::Model model = geometry::parseDeck(
      "two shells\n4 3 -1 -1 imp:p=1\n34 3 -1 1 -2 imp:p=1\n99 0 2 imp:p=0\n\n1 so 2\n2 so 5\n\n",
      "shells.i");
  ASSERT_EQ(render::cellColour(4), render::cellColour(34));
  const render::SliceRaster both =
      render::slice(model, render::SliceView{render::ViewKind::front, 0, {-6, 6, -6, 6}, 4});
  const render::SliceRaster inner =
      render::slice(model, render::SliceView{render::ViewKind::front, 0, {-1, 1, -1, 1}, 4});
  const render::Palette drawn = render::paletteFor(model, {&both}, render::Colouring::byCell);
  EXPECT_NE(drawn.cell(0), drawn.cell(1));
  const render::Palette alone = render::paletteFor(model, {&inner}, render::Colouring::byCell);
  EXPECT_EQ(alone.cell(0), render::cellColour(4));
}

} // namespace
