/*
 * Reads the run's parameter files into one RunInputs, the source type first because it decides
 * whether energy.tmp is read.
 */
#include "deck/run_inputs.h"

#include "deck/input_error.h"
#include "deck/parameter_files.h"

namespace deck {
namespace {

SourceType readSourceType(ParameterFiles& files) {
  const std::int32_t type = files.integer("stype.tmp");
  // Checked before the cast, which relies on the enumerators having the file's numbers.
  if (type != 1 && type != 2) {
    throw InputError("stype.tmp", "source type must be 1 (discrete) or 2 (spectrum), found " +
                                      std::to_string(type));
  }
  return static_cast<SourceType>(type);
}

} // namespace

RunInputs readRunInputs(ParameterFiles& files) {
  RunInputs inputs;
  inputs.sourceType = readSourceType(files);
  // A spectrum leaves energy at 0; its energies come with the deck inputs.
  inputs.energy = inputs.sourceType == SourceType::discrete ? files.real("energy.tmp") : 0.0f;
  inputs.count = files.integer("n.tmp");
  inputs.xs = files.realList("x.tmp", inputs.count, "n.tmp");
  inputs.ys = files.realList("y.tmp", inputs.count, "n.tmp");
  inputs.z = files.real("z.tmp");
  inputs.radius = files.real("r.tmp");
  return inputs;
}

} // namespace deck
