#include "saved_parameters.h"

#include "frontpanel/window_defaults.h"
#include "parameter_files.h"

#include <QFile>
#include <QFileInfo>

namespace frontpanel {
std::optional<QString> readParameterText(const QString& name, qint64 limit) {
  const QFileInfo info(name);
  if (!info.isFile() || info.size() > limit) {
    return std::nullopt;
  }
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  const QByteArray bytes = file.read(limit + 1);
  if (bytes.size() > limit) {
    return std::nullopt;
  }
  return QString::fromUtf8(bytes);
}

std::optional<SavedParameters> savedParameters() {
  SavedParameters saved;
  for (const FieldDefault& field : kFieldDefaults) {
    const std::optional<QString> text = readParameterText(field.file);
    if (!text) {
      if (field.when == WrittenWhen::always) {
        return std::nullopt;
      }
      continue;
    }
    saved.fields.insert(field.widget, *text);
  }
  const QString sourceType = readTypeWord("stype.tmp");
  if (sourceType == "1" || sourceType == "2") {
    saved.sourceType = sourceType;
  }
  saved.picked = readTypeWord("crdinptype.tmp") == "2";
  return saved;
}

} // namespace frontpanel
