#include "deck/cards.h"

#include "deck/number_format.h"

#include <iterator>

namespace deck {
namespace {

// "j" on the volume card: MCNP's own value for that cell.
constexpr double kDefaultVolume = 0.0;

// Cell volumes (cm3), one entry per cell in the order of the cell cards,
// laid out in the deck's nine lines. kDefaultVolume stands for the source
// sphere (1), the air (5), the void in the esophagus (118) and the outside
// (65).
struct VolumeLine {
  int count;
  double volumes[6];
};

// The values are the cells' volumes as the geometry of the cell and surface
// cards gives them (measured by line tracing; a test keeps them so).
constexpr VolumeLine kVolumeLines[] = {
    {6, {kDefaultVolume, 16800, kDefaultVolume, 2520, 2920, 1810}},
    {4, {1560, 1830, 152, 250}},
    {6, {45.7, 203, 37.6, 1370, 44.7, kDefaultVolume}},
    {5, {372.5, 360.9, 2800, 956, 54.7}},
    {5, {202, 606, 694, 983, 309}},
    {5, {492, 13.18, 288, 90.7, 176}},
    {5, {20.1, 15.7, 10.1, 53.6, 177}},
    {5, {102, 67.2, 108, 31.6, 115}},
    {6, {27.4, 111, 1060, 30200, 159, kDefaultVolume}},
};

// The five coordinate transformations of the organ surfaces: displacement,
// then the rotation matrix.
constexpr const char* kTransformationLines[] = {
    "tr1  3.5 5.0 38 0.616 0.788 0 -0.788 0.616 0 0 0 1",
    "tr2  -3.5 5 38 0.616 -0.788 0 0.788 0.616 0 0 0 1",
    "tr3  -4.5 -3.2 30 0.9615 0 -0.2748 -0.0574 0.9779 -0.2008 0.2687 0.2090 0.9403",
    "tr4 1 -1.8 50 0.6751 -0.4727 -0.5664 -0.4640 0.3249 -0.8241 0.5736 0.8191 0",
    "tr5 0 2.575 42.30 0.736084 -0.604969 -0.303634 0.634945 0.772557 0 0.234575 &",
    "     -0.192791 0.952789",
};

} // namespace

std::string volumeAndTransformationCards() {
  // The same in every deck: formatted once.
  static const std::string block = [] {
    std::string text;
    const std::size_t lines = std::size(kVolumeLines);
    for (std::size_t i = 0; i < lines; ++i) {
      text += i == 0 ? "vol" : "  ";
      const VolumeLine& line = kVolumeLines[i];
      for (int k = 0; k < line.count; ++k) {
        const double volume = line.volumes[k];
        text += " " + (volume == kDefaultVolume ? std::string("j") : fixedField(volume, 8, 2));
      }
      text += i + 1 < lines ? " &\n" : "\n";
    }
    for (const char* line : kTransformationLines) {
      text += line;
      text += '\n';
    }
    return text;
  }();
  return block;
}

} // namespace deck
