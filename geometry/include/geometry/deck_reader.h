#pragma once

// Reads an MCNP input deck into a Model: the title line, the cell block, the
// surface block, and of the data block the TRn/*TRn cards, the vol card, the
// cell tallies, the sdef card, the mode card, imp cards and every tally's
// particles (other data cards are passed over).
// Continuation by "&" and by five leading blanks, "c" comment lines and "$"
// comments are understood. Anything the reader cannot take throws workdir::FileError
// naming the file and line.

#include "geometry/model.h"
#include "workdir/file_error.h"

#include <string>
#include <string_view>

namespace geometry {

// strict: a surface, cell ("#n") or transformation that is referred to but
// not defined is an error. lenient: it is recorded in
// Model::undefinedReferences instead (the model's geometry is then
// incomplete and must not be queried).
enum class ReadMode { strict, lenient };

Model readDeck(const std::string& path, ReadMode mode = ReadMode::strict);
Model parseDeck(std::string_view text, const std::string& name, ReadMode mode = ReadMode::strict);

} // namespace geometry
