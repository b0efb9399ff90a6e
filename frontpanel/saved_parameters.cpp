/*
 * Rebuilds the form's state from the working directory, reading the file of each entry in
 * kFieldDefaults through readParameterText and then the two type words.
 */
#include "saved_parameters.h"

#include "frontpanel/window_defaults.h"
#include "parameter_files.h"

#include "workdir/file_error.h"
#include "workdir/input_file.h"

namespace frontpanel {

std::optional<QString> readParameterText(const QString& name, qint64 limit) {
  try {
    return QString::fromStdString(
        workdir::readInputFile(name.toStdString(), static_cast<std::uint64_t>(limit)));
  } catch (const workdir::FileError&) {
    return std::nullopt;
  }
}

std::optional<SavedParameters> savedParameters() {
  SavedParameters saved;
  for (const FieldDefault& field : kFieldDefaults) {
    const std::optional<QString> text = readParameterText(field.file);
    if (!text) {
      if (field.when == WrittenWhen::always) {
        // One missing file of this kind discards the fields already collected, so no partial set
        // is returned.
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
  // A missing file reads as an empty word and so gives false.
  saved.picked = readTypeWord("crdinptype.tmp") == "2";
  return saved;
}

} // namespace frontpanel
