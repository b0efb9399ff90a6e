#pragma once

// The control window's side of the parameter files: each file is opened by
// its bare name in the current working directory and holds one text.

#include <QString>

namespace frontpanel {

// Replaces the file's content with `text` as it stands (no line feed added,
// nothing trimmed). Returns false when the file cannot be opened or the text
// cannot be written in full.
bool writeParameterFile(const QString& name, const QString& text);

// The first whitespace-delimited word of the file; empty when the file
// cannot be opened or holds only white space.
QString readTypeWord(const QString& name);

} // namespace frontpanel
