/*
 * Chooses a picture format from a file name's ending, and paints a picture into memory before
 * writing it to disk. One of three painters is picked by format; each sizes its device with
 * pictureSize and leaves the drawing to paintPicture, so the formats share one layout. A painter
 * reports failure as false, which becomes a PictureError, as does a FileError raised while
 * writing.
 */
#include "render/picture_file.h"

#include "workdir/atomic_file.h"
#include "workdir/file_error.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace render {

// Case does not matter, since the name is lowered first: "Deck.PNG" gives png. Any other ending,
// or none, gives nullopt.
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

bool paintPng(QIODevice& file, const geometry::Model& model, const PictureContent& content) {
  // The new image's pixels are undefined until paintPicture fills this whole size with white.
  QImage image(pictureSize(model, content), QImage::Format_RGB32);
  if (image.isNull()) {
    return false; // too large to hold
  }
  QPainter painter(&image);
  paintPicture(painter, model, content);
  painter.end();
  return image.save(&file, "PNG");
}

// SVG and PDF at 72 units per inch: one picture pixel is one point.
bool paintSvg(QIODevice& file, const geometry::Model& model, const PictureContent& content) {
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

bool paintPdf(QIODevice& file, const geometry::Model& model, const PictureContent& content) {
  const QSize size = pictureSize(model, content);
  QPdfWriter writer(&file);
  writer.setResolution(72);
  writer.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
  // Zero margins put the painter's origin at the page's corner. Page size and margins must be set
  // before begin, which starts the first page with them.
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
  // The picture is made in memory and then written as every file is
  // (workdir/atomic_file.h): whole or not at all, never through a link.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  bool painted = false;
  // A value outside the three formats leaves painted false and so ends in the error below.
  switch (format) {
  case PictureFormat::png:
    painted = paintPng(buffer, model, content);
    break;
  case PictureFormat::svg:
    painted = paintSvg(buffer, model, content);
    break;
  case PictureFormat::pdf:
    painted = paintPdf(buffer, model, content);
    break;
  }
  buffer.close();
  if (!painted) {
    const QSize size = pictureSize(model, content);
    throw PictureError(fileName + ": the picture of " + model.name + " (" +
                       std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                       " pixels) cannot be drawn");
  }
  try {
    // The size is passed along because PNG data may hold zero bytes, where a plain C string would
    // end.
    workdir::writeFileAtomically(
        fileName, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  } catch (const workdir::FileError& error) {
    throw PictureError(error.what());
  }
}

} // namespace render
