#pragma once

// The parameter files of a working directory, as the control window's
// Generate action writes them: the field's text, no final line feed.

#include "work_dir.h"

#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace testing_support {

// File name -> content; no content: the file must not exist.
using ParameterChanges = std::map<std::string, std::optional<std::string>>;

// The control window's defaults with the discrete source and one path point.
inline const ParameterChanges kDefaultParameters = {
    {"stype.tmp", "1"},
    {"energy.tmp", "0.661"},
    {"part.tmp", "photon"},
    {"smat.tmp", "55137 1.0"},
    {"sden.tmp", "1.87"},
    {"r.tmp", "1"},
    {"mode.tmp", "p"},
    {"tally.tmp", "p"},
    {"imp.tmp", "p"},
    {"n.tmp", "1"},
    {"x.tmp", "-100"},
    {"y.tmp", "0"},
    {"z.tmp", "-80"},
    {"nps.tmp", "1000000"},
    {"mcnpath.tmp", "/bin/mcnp5"},
    {"matx.tmp", "at%"},
};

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
