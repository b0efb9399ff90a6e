#include "render/picture_file.h"

#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace render {

std::optional<PictureFormat> pictureFormatOf(const std::string& fileName) {
  const QString name = QString::fromStdString(fileName).toLower();
  if (name.endsWith(".png")) {
    return PictureFormat::png;
  }
  if (name.endsWith(".svg")) {
    return PictureFormat::svg;
  }
  if (name.endsWith(".pdf")) {
    return PictureFormat::pdf;
  }
  return std::nullopt;
}

namespace {

bool paintPng(QSaveFile& file, const geometry::Model& model, const PictureContent& content) {
  QImage image(pictureSize(model, content), QImage::Format_RGB32);
  QPainter painter(&image);
  paintPicture(painter, model, content);
  painter.end();
  return image.save(&file, "PNG");
}

// SVG and PDF at 72 units per inch: one picture pixel is one point.
bool paintSvg(QSaveFile& file, const geometry::Model& model, const PictureContent& content) {
  const QSize size = pictureSize(model, content);
  QSvgGenerator generator;
  generator.setOutputDevice(&file);
  generator.setSize(size);
  generator.setViewBox(QRect(QPoint(0, 0), size));
  generator.setResolution(72);
  generator.setTitle(content.title);
  QPainter painter;
  if (!painter.begin(&generator)) {
    return false;
  }
  paintPicture(painter, model, content);
  return painter.end();
}

bool paintPdf(QSaveFile& file, const geometry::Model& model, const PictureContent& content) {
  const QSize size = pictureSize(model, content);
  QPdfWriter writer(&file);
  writer.setResolution(72);
  writer.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setTitle(content.title);
  writer.setCreator("deckplot");
  QPainter painter;
  if (!painter.begin(&writer)) {
    return false;
  }
  paintPicture(painter, model, content);
  return painter.end();
}

} // namespace

void writePicture(const std::string& fileName, PictureFormat format, const geometry::Model& model,
                  const PictureContent& content) {
  QSaveFile file(QString::fromStdString(fileName));
  if (!file.open(QIODevice::WriteOnly)) {
    throw PictureError(fileName + ": " + file.errorString().toStdString());
  }
  bool painted = false;
  switch (format) {
  case PictureFormat::png:
    painted = paintPng(file, model, content);
    break;
  case PictureFormat::svg:
    painted = paintSvg(file, model, content);
    break;
  case PictureFormat::pdf:
    painted = paintPdf(file, model, content);
    break;
  }
  if (!painted || !file.commit()) {
    file.cancelWriting();
    throw PictureError(fileName +
                       ": cannot write the picture: " + file.errorString().toStdString());
  }
}

} // namespace render
