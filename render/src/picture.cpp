#include "render/picture.h"

#include "render/legend.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// Sizes of the picture's furniture, in pixels.
constexpr int kMargin = 12;
constexpr int kTitleHeight = 24;
constexpr int kLineHeight = 16;
constexpr int kTickLength = 5;
constexpr int kLeftBand = 3 * kLineHeight + 40; // edge word, axis title, tick numbers
constexpr int kRightBand = 2 * kLineHeight;     // edge word
constexpr int kTopBand = 2 * kLineHeight;       // panel caption, edge word
constexpr int kBottomBand = 4 * kLineHeight;    // tick numbers, axis title, edge word
constexpr int kSwatch = 12;
constexpr double kMinTickSpacing = 45; // pixels between numbered ticks, at least
constexpr double kMinMinorSpacing = 4; // pixels between unnumbered ticks, at least

QFont textFont() {
  QFont font("DejaVu Sans");
  font.setPixelSize(12);
  return font;
}

QFont titleFont() {
  QFont font("DejaVu Sans");
  font.setPixelSize(14);
  font.setBold(true);
  return font;
}

// The picture point of plane coordinates (across, upward), in cm, on a panel
// whose raster's top-left pixel is at `origin`.
QPointF onPanel(const SliceView& view, QPoint origin, double across, double upward) {
  return QPointF(origin.x() + (across - view.extent.left) * view.pixelsPerCm,
                 origin.y() + (view.extent.top - upward) * view.pixelsPerCm);
}

std::vector<const SliceRaster*> rastersOf(const PictureContent& content) {
  std::vector<const SliceRaster*> rasters;
  for (const Panel& panel : content.panels) {
    rasters.push_back(&panel.raster);
  }
  return rasters;
}

QString centimetres(double value) {
  return QString::number(value, 'g', 6);
}

// "front view at y = 0 cm, seen from the front"
QString caption(const SliceView& view) {
  const ViewAxes& axes = viewAxes(view.kind);
  return QString("%1 view at %2 = %3 cm, %4")
      .arg(axes.name, axes.planeAxis, centimetres(view.position), axes.seenFrom);
}

// The words written along the panel's left and right edges.
QString leftWord(const ViewAxes& axes) {
  return QString("\u2190 %1").arg(axes.leftEdge);
}
QString rightWord(const ViewAxes& axes) {
  return QString("%1 \u2192").arg(axes.rightEdge);
}

// The height the edge words need beside a raster.
int edgeWordsHeight(const SliceView& view) {
  const QFontMetrics metrics(textFont());
  const ViewAxes& axes = viewAxes(view.kind);
  return std::max(metrics.horizontalAdvance(leftWord(axes)),
                  metrics.horizontalAdvance(rightWord(axes))) +
         kLineHeight;
}

struct Layout {
  std::vector<QPoint> origins; // top-left pixel of each raster
  QRect legend;
  QSize size;
};

int legendWidth(const std::vector<LegendRow>& rows) {
  const QFontMetrics metrics(textFont());
  int width = 0;
  for (const LegendRow& row : rows) {
    width = std::max(width, metrics.horizontalAdvance(row.text));
  }
  return kSwatch + 6 + width;
}

Layout layoutOf(const geometry::Model& model, const PictureContent& content) {
  Layout layout;
  int x = kMargin;
  int height = 0;
  const int top = kMargin + kTitleHeight;
  const QFontMetrics metrics(textFont());
  for (const Panel& panel : content.panels) {
    // A low raster sits in the middle of the height its edge words need.
    const int area = std::max(panel.raster.rows, edgeWordsHeight(panel.view));
    layout.origins.push_back({x + kLeftBand, top + kTopBand + (area - panel.raster.rows) / 2});
    // A narrow raster still leaves room for its caption.
    x += std::max(kLeftBand + panel.raster.columns + kRightBand,
                  kLineHeight + metrics.horizontalAdvance(caption(panel.view)) + kMargin);
    height = std::max(height, kTopBand + area + kBottomBand);
  }
  const std::vector<LegendRow> rows = legendRows(model, rastersOf(content), content.colouring);
  const int legendHeight = int(rows.size()) * kLineHeight;
  layout.legend = QRect(x + kMargin, top + kTopBand, legendWidth(rows), legendHeight);
  height = std::max(height, kTopBand + legendHeight);
  const QFontMetrics titleMetrics(titleFont());
  const int width =
      std::max(layout.legend.right() + 1, kMargin + titleMetrics.horizontalAdvance(content.title)) +
      kMargin;
  layout.size = QSize(width, top + height + kMargin);
  return layout;
}

// The smallest of 5, 10, 20, 50, 100 ... cm that keeps numbered ticks at
// least kMinTickSpacing pixels apart.
double tickStep(double pixelsPerCm) {
  if (5 * pixelsPerCm >= kMinTickSpacing) {
    return 5;
  }
  for (double decade = 10;; decade *= 10) {
    for (double step : {1.0, 2.0, 5.0}) {
      if (step * decade * pixelsPerCm >= kMinTickSpacing) {
        return step * decade;
      }
    }
  }
}

// Unnumbered ticks between the numbered ones: every 5 cm where they stand
// at least kMinMinorSpacing pixels apart, else every 10 cm (none closer).
double minorTickStep(double pixelsPerCm) {
  return 5 * pixelsPerCm >= kMinMinorSpacing ? 5 : 10;
}

void drawAxes(QPainter& painter, const Panel& panel, QPoint origin) {
  const SliceView& view = panel.view;
  const ViewAxes& axes = viewAxes(view.kind);
  const int width = panel.raster.columns;
  const int height = panel.raster.rows;
  const double step = tickStep(view.pixelsPerCm);
  const QFontMetrics metrics(painter.font());
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(origin.x() - 0.5, origin.y() - 0.5, width + 1, height + 1));

  // Unnumbered ticks every 5 or 10 cm on both axes, half as long.
  const double minor = minorTickStep(view.pixelsPerCm);
  if (minor * view.pixelsPerCm >= kMinMinorSpacing) {
    for (double value = std::ceil(view.extent.left / minor) * minor; value <= view.extent.right;
         value += minor) {
      const double x = origin.x() + (value - view.extent.left) * view.pixelsPerCm;
      const double y = origin.y() + height + 0.5;
      painter.drawLine(QPointF(x, y), QPointF(x, y + kTickLength / 2.0));
    }
    for (double value = std::ceil(view.extent.bottom / minor) * minor; value <= view.extent.top;
         value += minor) {
      const double y = origin.y() + (view.extent.top - value) * view.pixelsPerCm;
      const double x = origin.x() - 0.5;
      painter.drawLine(QPointF(x - kTickLength / 2.0, y), QPointF(x, y));
    }
  }
  // Across: numbered ticks under the bottom edge.
  for (double value = std::ceil(view.extent.left / step) * step; value <= view.extent.right;
       value += step) {
    const double x = origin.x() + (value - view.extent.left) * view.pixelsPerCm;
    const double y = origin.y() + height + 0.5;
    painter.drawLine(QPointF(x, y), QPointF(x, y + kTickLength));
    const QString text = centimetres(value);
    painter.drawText(QPointF(x - metrics.horizontalAdvance(text) / 2.0, y + kTickLength + 12),
                     text);
  }
  // Upward: numbered ticks left of the left edge.
  for (double value = std::ceil(view.extent.bottom / step) * step; value <= view.extent.top;
       value += step) {
    const double y = origin.y() + (view.extent.top - value) * view.pixelsPerCm;
    const double x = origin.x() - 0.5;
    painter.drawLine(QPointF(x - kTickLength, y), QPointF(x, y));
    const QString text = centimetres(value);
    painter.drawText(QPointF(x - kTickLength - 3 - metrics.horizontalAdvance(text), y + 4), text);
  }

  // Axis titles and the orientation words.
  const QString acrossTitle = QString("%1 (cm)").arg(axes.across);
  const QString upwardTitle = QString("%1 (cm)").arg(axes.upward);
  const double middleX = origin.x() + width / 2.0;
  const double middleY = origin.y() + height / 2.0;
  const auto centredAt = [&](const QString& text, double x, double y) {
    painter.drawText(QPointF(x - metrics.horizontalAdvance(text) / 2.0, y), text);
  };
  centredAt(acrossTitle, middleX, origin.y() + height + kTickLength + 12 + kLineHeight);
  centredAt(QString("%1 \u2193").arg(axes.bottomEdge), middleX,
            origin.y() + height + kTickLength + 12 + 2 * kLineHeight);
  centredAt(QString("\u2191 %1").arg(axes.topEdge), middleX, origin.y() - 5);
  const auto verticalAt = [&](const QString& text, double x, double y, double angle) {
    painter.save();
    painter.translate(x, y);
    painter.rotate(angle);
    painter.drawText(QPointF(-metrics.horizontalAdvance(text) / 2.0, 0), text);
    painter.restore();
  };
  verticalAt(upwardTitle, origin.x() - 40 - kLineHeight + 4, middleY, -90);
  verticalAt(leftWord(axes), origin.x() - 40 - 2 * kLineHeight + 4, middleY, -90);
  verticalAt(rightWord(axes), origin.x() + width + kLineHeight - 4, middleY, 90);

  // The caption on the panel's first line, above any edge word.
  const double captionY = kMargin + kTitleHeight + kTopBand - kLineHeight - 6;
  painter.drawText(QPointF(origin.x() - kLeftBand + kLineHeight, captionY), caption(view));
}

// The run's source spheres over a panel: the path joined in order, each
// sphere as a circle of its radius (at least a few pixels), numbered.
void drawPath(QPainter& painter, const Panel& panel, QPoint origin,
              const std::vector<SourceMark>& path) {
  const SliceView& view = panel.view;
  const auto toPicture = [&](geometry::Vec3 point) {
    const auto [across, upward] = planeCoordinates(view, point);
    return onPanel(view, origin, across, upward);
  };
  painter.save();
  painter.setClipRect(QRect(origin, QSize(panel.raster.columns, panel.raster.rows)));
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath line;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const QPointF point = toPicture(path[i].centre);
    if (i == 0) {
      line.moveTo(point);
    } else {
      line.lineTo(point);
    }
  }
  painter.setPen(QPen(QColor(200, 0, 0), 1.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(line);
  const QFontMetrics metrics(painter.font());
  for (std::size_t i = 0; i < path.size(); ++i) {
    const QPointF point = toPicture(path[i].centre);
    const double radius = std::max(3.0, path[i].radius * view.pixelsPerCm);
    painter.setPen(QPen(QColor(120, 0, 0), 1));
    painter.setBrush(QColor(230, 30, 30));
    painter.drawEllipse(point, radius, radius);
    painter.setPen(Qt::black);
    painter.drawText(point + QPointF(radius + 2, -radius - 2), QString::number(i + 1));
  }
  painter.restore();
}

void drawLegend(QPainter& painter, const std::vector<LegendRow>& rows, QRect area) {
  int y = area.top();
  for (const LegendRow& row : rows) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(row.colour);
    painter.drawRect(QRectF(area.left() + 0.5, y + 1.5, kSwatch - 1, kSwatch - 1));
    painter.drawText(QPointF(area.left() + kSwatch + 6, y + 12), row.text);
    y += kLineHeight;
  }
}

} // namespace

QImage rasterImage(const SliceRaster& raster, const std::function<QRgb(int)>& colourOf) {
  QImage image(raster.columns, raster.rows, QImage::Format_ARGB32);
  for (int row = 0; row < raster.rows; ++row) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
    for (int column = 0; column < raster.columns; ++column) {
      const int value = raster.at(column, row);
      // Runs of one value are common: colour each run once.
      line[column] =
          column > 0 && value == raster.at(column - 1, row) ? line[column - 1] : colourOf(value);
    }
  }
  return image;
}

QSize pictureSize(const geometry::Model& model, const PictureContent& content) {
  return layoutOf(model, content).size;
}

QPoint panelOrigin(const geometry::Model& model, const PictureContent& content, int panel) {
  return layoutOf(model, content).origins.at(std::size_t(panel));
}

QPointF picturePoint(const geometry::Model& model, const PictureContent& content, int panel,
                     double across, double upward) {
  return onPanel(content.panels.at(std::size_t(panel)).view, panelOrigin(model, content, panel),
                 across, upward);
}

void paintPicture(QPainter& painter, const geometry::Model& model, const PictureContent& content) {
  const Layout layout = layoutOf(model, content);
  const Palette palette = paletteFor(model, rastersOf(content), content.colouring);
  painter.fillRect(QRect(QPoint(0, 0), layout.size), Qt::white);
  painter.setFont(titleFont());
  painter.setPen(Qt::black);
  painter.drawText(QPointF(kMargin, kMargin + 14), content.title);
  painter.setFont(textFont());
  for (std::size_t i = 0; i < content.panels.size(); ++i) {
    const Panel& panel = content.panels[i];
    const QImage image =
        rasterImage(panel.raster, [&](int value) { return palette.pixel(value).rgb(); });
    painter.drawImage(layout.origins[i], image);
    drawAxes(painter, panel, layout.origins[i]);
    if (!content.path.empty()) {
      drawPath(painter, panel, layout.origins[i], content.path);
    }
  }
  drawLegend(painter, legendRows(model, rastersOf(content), content.colouring), layout.legend);
}

} // namespace render
