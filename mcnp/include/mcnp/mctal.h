#pragma once

// The MCTAL file MCNP writes when the deck's PRDMP card asks for it: a
// header (code, date, histories, title), "ntal" (and "npert"), and for each
// tally its eight axes (f d u s m c e t), its "vals" and its fluctuation
// chart "tfc". Perturbation blocks ("vals pert K") are stepped over: they
// hold perturbed results, never the tally's own.

#include "mcnp/results.h"

#include <string>
#include <string_view>

namespace mcnp {

// A MCTAL file is a finished run's results: terminated is set, and a file
// cut short is "cut" at its last line. A tally block that cannot be read
// becomes a warning and the file is read on. Throws FileError when the file
// cannot be read.
McnpOutput parseMctal(std::string_view text, const std::string& file);
McnpOutput readMctal(const std::string& path);

// True when the text begins as a MCTAL file does (its first line names the
// code and its third or fourth begins "ntal").
bool looksLikeMctal(std::string_view head);

// The output of a run with the values of its MCTAL file: the output keeps its
// labels (its unions and totals, which MCTAL lists as 0), its checks and how
// it ended; the values are the MCTAL file's. Throws FileError naming the MCTAL
// file when it is not of the same run (title, histories, tallies or bins
// differ), or holds a warning for a tally of the output.
McnpOutput withMctalValues(McnpOutput output, const McnpOutput& mctal);

} // namespace mcnp
