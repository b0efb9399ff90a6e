#include "parameter_files.h"

#include <QFile>
#include <QTextStream>

namespace frontpanel {

bool writeParameterFile(const QString& name, const QString& text) {
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    return false;
  }
  QTextStream stream(&file);
  stream << text;
  stream.flush();
  // The stream hands its text to the file's buffer; only the file's own
  // flush shows whether the bytes reached the disk.
  const bool written = stream.status() == QTextStream::Ok && file.flush();
  file.close();
  return written && file.error() == QFileDevice::NoError;
}

QString readTypeWord(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) {
    return QString();
  }
  QTextStream stream(&file);
  QString word;
  stream >> word;
  return word;
}

} // namespace frontpanel
