// libFuzzer target: one arbitrary parameter file, read with every reader
// form, and the values read put through the number fields and the cards.
// Besides crashes and sanitizer reports it stops on a broken promise of the
// formatters: a field of the wrong width, a rounded value that is not the
// nearest, a shortest real that does not read back, a field of asterisks in
// a deck whose values passed the value checks.

#include "deck/cards.h"
#include "deck/deck_values.h"
#include "deck/input_error.h"
#include "deck/number_format.h"
#include "deck/parameter_files.h"
#include "deck/phantommaker.h"
#include "deck/run_inputs.h"
#include "deck/world_box.h"
#include "workdir/deck_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void require(bool promise, const char* what) {
  if (!promise) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
  }
}

// The parameter file, in a private directory removed when the fuzzer ends.
// The working directory stays where it is: libFuzzer reads its corpus
// through relative paths.
class ScratchFile {
public:
  ScratchFile() {
    char pattern[] = "/tmp/quorvelin-fuzz-XXXXXX";
    require(mkdtemp(pattern) != nullptr, "scratch directory");
    directory_ = pattern;
    path_ = directory_ + "/v.tmp";
  }
  ~ScratchFile() {
    unlink(path_.c_str());
    rmdir(directory_.c_str());
  }
  const std::string& path() const { return path_; }

private:
  std::string directory_, path_;
};

void writeInput(const std::string& file, const std::uint8_t* data, std::size_t size) {
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  require(fd >= 0, "input file");
  for (std::size_t done = 0; done < size;) {
    const ssize_t wrote = write(fd, data + done, size - done);
    require(wrote > 0, "input file written");
    done += static_cast<std::size_t>(wrote);
  }
  close(fd);
}

template <typename Value, typename Read>
std::vector<Value> readAll(deck::ParameterFiles& files, const std::string& file, Read read) {
  std::vector<Value> values;
  try {
    deck::ValueReader reader(file, files.text(file));
    while (values.size() < 64) {
      values.push_back(read(reader));
    }
  } catch (const deck::InputError&) {
  }
  return values;
}

void checkFields(float value) {
  for (const auto& [width, decimals] : {std::pair{7, 5}, {8, 3}, {9, 3}, {9, 5}, {5, 2}, {3, 2}}) {
    const std::string field = deck::fixedField(value, width, decimals);
    require(static_cast<int>(field.size()) == width, "fixed field width");
    if (field.find('*') != std::string::npos) {
      require(field == std::string(width, '*'), "asterisks fill the field");
      continue;
    }
    const std::size_t start = field.find_first_not_of(' ');
    double back = 0;
    const auto parsed = std::from_chars(field.data() + start, field.data() + field.size(), back);
    require(parsed.ec == std::errc() && parsed.ptr == field.data() + field.size(),
            "fixed field reads back");
    require(std::fabs(back - value) <=
                0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + 1e-15 * std::fabs(back),
            "fixed field is the value rounded to its decimals");
  }
  const std::string shortest = deck::shortestReal(value);
  require(deck::ValueReader("shortest", shortest).readReal() == value, "shortest real reads back");
}

void checkIntegerFields(std::int32_t value) {
  require(deck::integerField(value, 9).size() == 9, "integer field width");
  require(workdir::numberText(value).size() >= 4, "number text of four digits at least");
  deck::npsCard(value);
}

// A deck whose values pass the run's and the deck's value checks holds no
// field of asterisks: every number fits the field it is written in.
void checkWholeDeck(const std::vector<float>& reals, const std::vector<std::int32_t>& integers) {
  const auto at = [&reals](std::size_t i) { return i < reals.size() ? reals[i] : 1.0f; };
  const std::size_t m = reals.size() / 2;
  deck::DeckInputs inputs;
  inputs.sourceMaterial = "55137 1.0";
  inputs.histories = integers.empty() ? 1000 : integers[0];
  inputs.radius = at(3);
  inputs.sourceDensity = -at(4);
  inputs.program = "/bin/mcnp5";
  inputs.transport = *deck::photonVariant().fixedTransport;
  inputs.spectrumSize = static_cast<std::int32_t>(m);
  inputs.energies.assign(reals.begin(), reals.begin() + m);
  inputs.probabilities.assign(reals.begin() + m, reals.begin() + 2 * m);
  for (const deck::SourceType type : {deck::SourceType::discrete, deck::SourceType::spectrum}) {
    const deck::RunInputs run{type, at(5), {at(0)}, {at(1)}, 1, at(2), inputs.radius};
    try {
      deck::checkRunValues(run);
      deck::checkDeckValues(inputs, type);
    } catch (const deck::InputError&) {
      continue;
    }
    const std::string text = deck::deckText({at(0), at(1), at(2)}, deck::worldBoxFor(run.radius),
                                            type, run.energy, inputs);
    require(text.find('*') == std::string::npos, "a checked deck holds no field of asterisks");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFile scratch;
  const std::string& file = scratch.path();
  writeInput(file, data, size);
  deck::ParameterFiles files;

  const std::vector<float> reals =
      readAll<float>(files, file, [](deck::ValueReader& reader) { return reader.readReal(); });
  const std::vector<std::int32_t> integers = readAll<std::int32_t>(
      files, file, [](deck::ValueReader& reader) { return reader.readInteger(); });
  std::string line, shortText;
  try {
    line = files.textLine(file);
    shortText = files.shortText(file);
    require(line.size() == deck::kTextLineLength && shortText.size() == deck::kShortTextLength,
            "text fields keep their length");
  } catch (const deck::InputError&) {
  }

  for (float value : reals) {
    checkFields(value);
  }
  for (std::int32_t value : integers) {
    checkIntegerFields(value);
  }

  // The cards, with the values read standing in for the parameters.
  const auto at = [&reals](std::size_t i) { return i < reals.size() ? reals[i] : 1.0f; };
  const deck::SourcePoint point{at(0), at(1), at(2)};
  const float radius = at(3);
  const deck::WorldBox box = deck::worldBoxFor(radius);
  const std::string designators = deck::leftAdjust(shortText);
  const std::vector<float> half(reals.begin(), reals.begin() + reals.size() / 2);
  const std::vector<float> rest(reals.begin() + reals.size() / 2, reals.end());
  const std::string deckText =
      deck::cellCards(designators, -at(4)) + deck::surfaceCards(point, radius, box) +
      deck::materialCards(deck::trimTrailing(line), deck::MaterialVariant::weightNuclides) +
      deck::modeCard(shortText) +
      deck::sourceDefinition(deck::SourceType::discrete, deck::Particle::photon, at(5), point) +
      deck::sourceDefinition(deck::SourceType::spectrum, deck::Particle::neutron, at(5), point) +
      deck::spectrumCards(half, rest, radius) + deck::tallyCards(deck::trimTrailing(designators));
  require(!deckText.empty() && deckText.back() == '\n', "cards end with a line feed");
  checkWholeDeck(reals, integers);
  return 0;
}
