#pragma once

// The parameter files of a working directory, as the control window's
// Generate action writes them: the field's text, no final line feed.

#include "work_dir.h"

#include "frontpanel/window_defaults.h"

#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace testing_support {

// File name -> content; no content: the file must not exist.
using ParameterChanges = std::map<std::string, std::optional<std::string>>;

// The control window's defaults with the discrete source and one path
// point, the first of the window's default path.
inline const ParameterChanges kDefaultParameters = [] {
  ParameterChanges files = {{"stype.tmp", "1"}};
  for (const frontpanel::FieldDefault& field : frontpanel::kFieldDefaults) {
    if (field.when != frontpanel::WrittenWhen::spectrum) {
      files[field.file] = field.text;
    }
  }
  files["n.tmp"] = "1";
  files["x.tmp"] = "-100";
  files["y.tmp"] = "0";
  return files;
}();

inline void applyParameters(const ParameterChanges& changes) {
  for (const auto& [name, content] : changes) {
    if (content) {
      writeFile(name, *content);
    } else {
      std::remove(name.c_str());
    }
  }
}

// The defaults with `changes` applied, written into the current directory.
inline void writeParameters(const ParameterChanges& changes = {}) {
  applyParameters(kDefaultParameters);
  applyParameters(changes);
}

} // namespace testing_support
