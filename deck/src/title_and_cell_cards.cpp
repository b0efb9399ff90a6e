#include "deck/cards.h"

#include "deck/number_format.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace deck {
namespace {

// The cell cards of the phantom, one entry per deck line, in the order
// written. Markers stand for the computed fields: {source}, {air},
// {tissue}, {lung} and {bone} for the density fields of materials 1 to 5,
// {imp} and {imp0} for the importance items. A line ending in "&"
// continues on the next entry.
constexpr const char* kCellLines[] = {
    "1 1 {source} -1  {imp} $source",
    "4 3 {tissue} ((-13 20 -5):(-213 20 -5)) #21  {imp} $ legs",
    "5 2 {air} (((313 4 -5 413):-4):(11 5 -6):(21 6 -22): &",
    "   (14 22 -12):(24 12 -15)) 1 2 7 -8 9 -10 #64 #15  {imp} $outsides",
    "6 3 {tissue} ((-23 6 -22 114) #44 #18 #118 ):(-21 22 -322 114):((322 -12 -18 116) &",
    "   #41 #43 #17):((-524 12 116) #43 #42)  {imp} $head neck",
    "7 3 {tissue} (-5 20 -313 13):(213 -413 -5 20):(4 -20 -313):(4 -20 -413): &",
    "     (-11 16 5 -19):(-11 19 -6 21): &",
    "     (-21 23 6 -22):(22 -322 21 -14):(-14 18 322 -12):(12 -24 524) {imp} $skin",
    "8 4 {lung} (-27:28:-29:30) -25 31  {imp} $right lung",
    "9 4 {lung} (33:34:32) -26 31  {imp} $left lung",
    "10 3 {tissue} -35 36 -37 -38  {imp} $liver",
    "11 3 {tissue} -39 40 #47  {imp} $stomach",
    "12 3 {tissue} -40  {imp} $contents",
    "13 3 {tissue} -41 42  {imp} $urinary bladder",
    "14 3 {tissue} -42  {imp} $contents",
    "15 3 {tissue} (-43):(-44)  {imp} $testes",
    "17 3 {tissue} -45  {imp} $brain",
    "18 3 {tissue} (-48 175 37 -19):(-176 177 -178)  {imp} $esophagus:thoracic+abdom",
    "118 0  -175 37 -19  {imp} $void in esophagus",
    "19 3 {tissue} (-49 50 51 -52):(-53 54 -55 56):(-57 58 59 -52):(-61 62 -59 65): &",
    "    (-63 64 -65 5)  {imp} $colon:ascending, transve",
    "20 3 {tissue} (-50 51 -52):(-54 -55 56):(-58 59 -52):(-62 -59 65): &",
    "    (-64 -65 5)  {imp}  $contents-colon",
    "21 5 {bone} (-66 20 -5):(20 -5 -67) {imp} $leg bones",
    "24 5 {bone} (-68 5 -70 -16):(-69 5 -70 -16)  {imp} $arm bones",
    "25 5 {bone} (-71 272 -72 -119):(-71 -73 -273 -119)  {imp} $clavicles",
    "26 5 {bone} (75 -74 78 -79 119 80 -81):(75 -74 78 -79 119 -76 77)  {imp} $scapulae",
    "28 5 {bone} ((-83 82 -86 87 5 -85):(82 -83 87 85 -84))  {imp} $pelvis",
    "29 5 {bone} ((-75 89 90 -91):(-75 89 92 -93):(-75 89 94 -95):(-75 89 31 -96): &",
    "    (-75 89 97 -98):(-75 89 99 -100):(-75 89 101 -102):(-75 89 103 -104):  &",
    "    (-75 89 105 -106):(-75 89 107 -108):(-75 89 109 -110):(-75 89 111 -79)) &",
    "    #10 #24 #25 #26 {imp} $rib cage",
    "41 5 {bone} (-112 84 -90):(-112 90 -19):(19 -113 -114)  {imp} $spine",
    "42 5 {bone} -116 45 -12 #18  {imp} $skull-cranium",
    "43 5 {bone} (-116 45 12 #18):(118 -117 120 -121 -119 116)  {imp} $facial-skeleton",
    "44 3 {tissue} (((-125 134 -122 6 -133 123 127):(-126 128 -122 123 -134 6 -133)): &",
    "     ((-129 131 134 -122 123 133 -47):(-130 132 -134 -122 123 133 -47))) ( &",
    "     -122 123 -23 -124 6 -47) {imp} $thyroid",
    "45 3 {tissue} (-135 65):(-136 -137)  {imp} $kidneys",
    "47 3 {tissue} (-138 139 -65):(-138 65 140)  {imp} $pancreas",
    "48 3 {tissue} -141  {imp} $spleen",
    "49 3 {tissue} -142  {imp} $thymus",
    "50 3 {tissue} (-143 145):(-144 145)  {imp} $adrenals",
    "52 3 {tissue} (-146 147 -148):(-149 150 148 -348)  {imp} $gall-bladder",
    "53 3 {tissue} (-147 -148):(-150 148 -145)  {imp} $gall-bladder-contents",
    "54 3 {tissue} -151 152 153  #56 #57  {imp} $heart-left-ventricle",
    "55 3 {tissue} -152 153 #56 #57  {imp} $heart-left ventricle-con",
    "56 3 {tissue} -154 155 153 -156 151  {imp} $right-ventricle",
    "57 3 {tissue} -155 153 -156 151  {imp} $right ventricle-contents",
    "58 3 {tissue} (-157 158 -153 156):(-159 160 -153 -156)  {imp} $left atrium-part 1 and 2",
    "59 3 {tissue} (-158 -153 156):(-160 -153 -156)  {imp} $contents of the left atr",
    "60 3 {tissue} -161 162 -153 -156 159  {imp} $right atrium",
    "61 3 {tissue} -162 -153 -156 159  {imp} $contents-right atrium",
    "62 3 {tissue} ((-82 164 -165 52 -36):(-82 49 164 -165 166 -52)) #19 #20  {imp} $small intestine",
    "63 3 {tissue} ((-16 5 -19):(19 -6 -21 114)) #8 #9 #10 #11 #12 #13 #14  &",
    "      #18 #19 #20 #24 #25 #26 #28 #29 &",
    "      #41 #45 #47 #48 #49 #50 #52 #53 #54 #55 &",
    "       #56 #57 #58 #59 #60 #61 #62 #118 {imp} $trunk",
    "64 3 {tissue} ((171 -5)(172 -170)(-119 169)(313 413)) 43 44  {imp} $male genitalia",
    "65 0         -2:-7:8:-9:10:15 {imp0}",
};

// Column limit of a card's text; only comments may reach beyond it.
constexpr std::size_t kCardColumns = 80;

struct DensityField {
  const char* marker;
  double density; // g/cm3, negative: a mass density
  int width, decimals;
};

// Materials 2 to 5: air, soft tissue, lung and bone.
constexpr DensityField kTissueDensities[] = {
    {"{air}", -0.00129, 7, 5},
    {"{tissue}", -1.04, 5, 2},
    {"{lung}", -0.296, 5, 2},
    {"{bone}", -1.4, 5, 2},
};

// The texts that stand for the markers of one deck's cell lines.
struct CellFields {
  std::string density[5]; // materials 1 to 5
  std::string item, zeroItem;
};

// The text that stands for `marker` ("{air}", "{imp}", ...).
const std::string& fieldFor(std::string_view marker, const CellFields& fields) {
  if (marker == "{imp}") {
    return fields.item;
  }
  if (marker == "{imp0}") {
    return fields.zeroItem;
  }
  if (marker == "{source}") {
    return fields.density[0];
  }
  for (std::size_t i = 0; i < std::size(kTissueDensities); ++i) {
    if (marker == kTissueDensities[i].marker) {
      return fields.density[i + 1];
    }
  }
  throw std::logic_error("unknown cell-card marker " + std::string(marker));
}

// Appends one cell line with its fields filled in. Where the card text
// would pass column 80 (long designators), the importance item moves to a
// continuation line of its own, so that it is never cut.
void appendCellLine(std::string& block, const char* entry, const CellFields& fields) {
  const std::size_t lineStart = block.size();
  std::size_t itemAt = std::string::npos;
  const char* rest = entry;
  while (const char* open = std::strchr(rest, '{')) {
    const char* close = std::strchr(open, '}');
    const std::string_view marker(open, static_cast<std::size_t>(close - open + 1));
    block.append(rest, static_cast<std::size_t>(open - rest));
    if (marker.substr(0, 4) == "{imp") {
      itemAt = block.size();
    }
    block += fieldFor(marker, fields);
    rest = close + 1;
  }
  block += rest;
  // The card text ends where the comment begins.
  const std::size_t comment = block.find('$', lineStart);
  const std::size_t cardEnd = comment == std::string::npos ? block.size() : comment;
  if (itemAt != std::string::npos && cardEnd - lineStart > kCardColumns) {
    block.insert(itemAt, "&\n     ");
  }
  block += '\n';
}

} // namespace

std::string deckHeader() {
  return "c Quorvelin - Adult male\nc Cell Cards\n";
}

std::string importanceItem(const std::string& designators, bool zero) {
  return "imp:" + designators + (zero ? "=0" : "=1");
}

std::string cellCards(const std::string& designators, float sourceDensity) {
  CellFields fields;
  fields.density[0] = fixedField(sourceDensity, 9, 5);
  for (std::size_t i = 0; i < std::size(kTissueDensities); ++i) {
    const DensityField& field = kTissueDensities[i];
    fields.density[i + 1] = fixedField(field.density, field.width, field.decimals);
  }
  fields.item = importanceItem(designators);
  fields.zeroItem = importanceItem(designators, true);
  std::string block;
  block.reserve(4096);
  for (const char* entry : kCellLines) {
    appendCellLine(block, entry, fields);
  }
  block += "c end of cell Cards\n\n";
  return block;
}

} // namespace deck
