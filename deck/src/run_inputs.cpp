#include "deck/run_inputs.h"

#include "deck/input_error.h"
#include "deck/parameter_files.h"

namespace deck {
namespace {

SourceType readSourceType() {
  const std::int32_t type = readIntegerFile("stype.tmp");
  if (type != 1 && type != 2) {
    throw InputError("stype.tmp", "source type must be 1 (discrete) or 2 (spectrum), found " +
                                      std::to_string(type));
  }
  return static_cast<SourceType>(type);
}

} // namespace

RunInputs readRunInputs() {
  RunInputs inputs;
  inputs.sourceType = readSourceType();
  inputs.energy = inputs.sourceType == SourceType::discrete ? readRealFile("energy.tmp") : 0.0f;
  inputs.count = readIntegerFile("n.tmp");
  inputs.xs = readRealList("x.tmp", inputs.count, "n.tmp");
  inputs.ys = readRealList("y.tmp", inputs.count, "n.tmp");
  inputs.z = readRealFile("z.tmp");
  inputs.radius = readRealFile("r.tmp");
  return inputs;
}

} // namespace deck
