#include "deck/cards.h"

#include "deck/number_format.h"

namespace deck {
namespace {

// The cards computed for each deck: the source sphere and the six planes
// of the world box. Every other card is a fixed text.
enum class Computed { none, sourceSphere, worldPlane };

struct SurfaceLine {
  Computed computed;
  const char* text;                 // the whole line, or the head of a computed card
  float WorldBox::*bound = nullptr; // the bound a world-box plane stands at
};

// The surface cards of the phantom, one entry per deck line, in the order
// written. A card is the surface number, for a transformed surface the
// number of its transformation (tr1 to tr5), the mnemonic and its
// coefficients:
//   px d, py d, pz d      plane x = d, y = d, z = d
//   p a b c d             plane ax + by + cz = d
//   so r; s x y z r       sphere about the origin; about (x, y, z)
//   cx r, cz r            cylinder about the x or z axis
//   c/z x y r             cylinder parallel to the z axis through (x, y)
//   sq A B C D E F G x y z
//       A(x-x0)^2 + B(y-y0)^2 + C(z-z0)^2 + 2D(x-x0) + 2E(y-y0) + 2F(z-z0) + G = 0
//   gq A B C D E F G H J K
//       Ax^2 + By^2 + Cz^2 + Dxy + Eyz + Fzx + Gx + Hy + Jz + K = 0
//   ty, tz x y z A B C    torus about an axis parallel to y or z through (x, y, z)
// Surfaces 57 and 58 take two lines; their second lines keep their
// trailing blanks.
constexpr SurfaceLine kSurfaceLines[] = {
    {Computed::sourceSphere, "1 s"},
    {Computed::worldPlane, "2 pz", &WorldBox::zmin},
    {Computed::none, "4 pz -80.0"},
    {Computed::none, "5 pz 0.0"},
    {Computed::none, "6 pz 70.0"},
    {Computed::worldPlane, "7 px", &WorldBox::xmin},
    {Computed::worldPlane, "8 px", &WorldBox::xmax},
    {Computed::worldPlane, "9 py", &WorldBox::ymin},
    {Computed::worldPlane, "10 py", &WorldBox::ymax},
    {Computed::none, "11 sq 100 400 0 0 0 0 -40000 0 0 0  $trunk-skin"},
    {Computed::none, "12 pz 91.45"},
    {Computed::none, "13 gq 1 1 0 0 0 -0.2 -20 0 0.04 3.96 $ left leg"},
    {Computed::none, "213 gq 1 1 0 0 0 0.2 20 0 0.04 3.96 $ right leg"},
    {Computed::none, "313 gq 1 1 0 0 0 -0.2 -20 0 0 0 $ left leg skin"},
    {Computed::none, "413 gq 1 1 0 0 0 0.2 20 0 0 0 $ right leg skin"},
    {Computed::none, "14 sq 100 64 0 0 0 0 -6400 0 0 0  $head1-skin"},
    {Computed::worldPlane, "15 pz", &WorldBox::zmax},
    {Computed::none, "16 sq 96.04 392.04 0 0 0 0 -37651.521 0 0 0   $trunk"},
    {Computed::none, "18 sq 96.04 60.84 0 0 0 0 -5843.0736 0 0 0 $head1"},
    {Computed::none, "19 pz 69.80"},
    {Computed::none, "20 pz -79.8"},
    {Computed::none, "21 cz 5.4"},
    {Computed::none, "22 pz 78.40"},
    {Computed::none, "322 pz 78.6"},
    {Computed::none, "23 cz 5.20 $neck"},
    {Computed::none, "24 sq 5112.25 3271.84 6400 0 0 0 -327184 0 0 91.45 $head2"},
    {Computed::none, "524 sq 4638.172 2938.72 5843.074 0 0 0 -282235.1 0 0 91.45 $head2"},
    {Computed::none, "25 sq 32400 14400 1406.25 0 0 0 -810000 -8.50 0 43.50  $right lung"},
    {Computed::none, "26 sq 32400 14400 1406.25 0 0 0 -810000 8.50 0 43.5  $ left lung"},
    {Computed::none, "27 pz 46"},
    {Computed::none, "28 pz 54"},
    {Computed::none, "29 px -5.4"},
    {Computed::none, "30 py 1.5"},
    {Computed::none, "31 pz 43.5"},
    {Computed::none, "32 pz 55"},
    {Computed::none, "33 px 8.0"},
    {Computed::none, "34 py 1.0"},
    {Computed::none, "35 sq 64 272.25 0 0 0 0 -17424 0 0 0 $liver"},
    {Computed::none, "36 pz 27"},
    {Computed::none, "37 pz 43"},
    {Computed::none, "38 p 0.028571 0.022222 -0.023256 -1   $end def liver"},
    {Computed::none, "39 sq 576 1024 144 0 0 0 -9216 8 -4 35 $ stomach-wall"},
    {Computed::none,
     "40 sq 310.914543 625.988841 65.363490 0 0 0 -3566.739812 8 -4 35 $ stomach-contents"},
    {Computed::none,
     "41 sq 142.988120 293.942933 293.942933 0 0 0 -3514.900218 0 -4.50 8 $urinary bladder-wall"},
    {Computed::none,
     "42 sq 105.646247 227.630725 227.630725 0 0 0 -2339.687839 0 -4.50 8 $bladder-content"},
    {Computed::none, "43 sq 11.9025 8.9401 3.8025 0 0 0 -20.115225 -1.30 -8 -2.30  $testes-left"},
    {Computed::none, "44 sq 11.9025 8.9401 3.8025 0 0 0 -20.115225 1.30 -8 -2.30  $testes-right"},
    {Computed::none, "45 sq 2445.3025 1440.2025 3221.6976 0 0 0 -106517.3769 0 0 91.45 $brain"},
    {Computed::none, "47 pz 75.0"},
    {Computed::none,
     "48 sq 0.1764 1.3689 0 0 0 0 -0.24147396 0 2.575 0  $esophagus: thoracic+abdominal portion"},
    {Computed::none, "175 sq 0.0144 0.7569 0 0 0 0 -0.01089936 0 2.575 0"},
    {Computed::none, "176 5 cx 0.70"},
    {Computed::none, "177 5 px 0.10"},
    {Computed::none, "178 5 px 7.80"},
    {Computed::none,
     "49 sq 6.25 6.25 0 0 0 0 -39.0625 -8.50 -2.36 0 $ULI- upper large intestine  1.ascending colon-wall"},
    {Computed::none,
     "50 sq 3.20947225 3.20947225 0 0 0 0 -10.300712135 -8.5 -2.36 0 $ascending colon-contents"},
    {Computed::none, "51 pz 14.45"},
    {Computed::none, "52 pz 24.0 $end ac. col."},
    {Computed::none,
     "53 sq 0 2.25 6.25 0 0 0 -14.0625 0 -2.36 25.50  $ ULI 2.transverse colon-wall"},
    {Computed::none,
     "54 sq 0 0.946729 3.892729 0 0 0 -3.68539433441 0 -2.36 25.50  $ transverse colon-contents"},
    {Computed::none, "55 px 10.50"},
    {Computed::none, "56 px -10.50"},
    {Computed::none,
     "57 gq 0.282933 0.220415 0.00663757 0 0.0721253 -0.0288859 -4.541008 -0.628932 &"},
    {Computed::none,
     "0.128904 17.669146  $LLI-lower large intestine 1. descending colon-wall      "},
    {Computed::none,
     "58 gq 0.556917 0.395554 0.0120398 0 0.129435 -0.056858 -8.938371 -1.128675 &"},
    {Computed::none, "0.271613 35.669768  $descending colon-contents       "},
    {Computed::none, "59 pz 8.72"},
    {Computed::none, "61 ty 3.0 0 8.72 5.72 1.57 1.57 $LLI 2. sigmoid colon-upper"},
    {Computed::none, "62 ty 3.0 0 8.72 5.72 0.91 0.91"},
    {Computed::none, "63 ty 3.0 0 0 3.0 1.57 1.57  $sigmoid colon-low"},
    {Computed::none, "64 ty 3.0 0 0 3.0 0.91 0.91  $sigmoid colon-low"},
    {Computed::none, "65 px 3.0"},
    {Computed::none, "66 gq 1 1 0.00906872 0 0 -0.200501 -20 0 1.78571 87.75  $left leg bone"},
    {Computed::none, "67 gq 1 1 0.00906872 0 0 0.200501 20 0 1.78571 87.75  $right leg bone"},
    {Computed::none,
     "68 gq 0.510204 0.137174 0 0 0 0.010352 -19.4898 0 -0.204969 185.878  $left arm bone"},
    {Computed::none,
     "69 gq 0.510204 0.137174 0 0 0 0.010352 18.0612 0 0.175983 159.592  $right arm bone"},
    {Computed::none, "70 pz 69"},
    {Computed::none, "71 tz 0 11.1 68.25 20 0.7883 0.7883 $clavicles"},
    {Computed::none, "72 p 0.89415 1 0 11.1"},
    {Computed::none, "73 p -0.89415 1 0 11.1"},
    {Computed::none, "272 p 7.0342 1 0 11.1"},
    {Computed::none, "273 p 7.0342 -1 0 -11.1"},
    {Computed::none, "75 sq 96.04 289 0 0 0 0 -27755.56 0 0 0   $scapulae"},
    {Computed::none, "74 sq 96.04 361 0 0 0 0 -34670.44 0 0 0"},
    {Computed::none, "76 p 0.25 -1 0 0 $left"},
    {Computed::none, "77 p 0.80 -1 0 0"},
    {Computed::none, "78 pz 50.9"},
    {Computed::none, "79 pz 67.3"},
    {Computed::none, "80 p 0.25 1 0 0 $right"},
    {Computed::none, "81 p 0.80 1 0 0"},
    {Computed::none, "82 sq 127.69 127.69 0 0 0 0 -16304.7361 0 -3.8 0 $pelvis"},
    {Computed::none, "83 sq 144 144 0 0 0 0 -20736 0 -3 0"},
    {Computed::none, "84 pz 22"},
    {Computed::none, "85 pz 14"},
    {Computed::none, "86 py 5"},
    {Computed::none, "87 py -3"},
    {Computed::none, "89 sq 86.49 272.25 0 0 0 0 -23546.9025 0 0 0"},
    {Computed::none, "90 pz 35.1"},
    {Computed::none, "91 pz 36.5"},
    {Computed::none, "92 pz 37.9"},
    {Computed::none, "93 pz 39.3"},
    {Computed::none, "94 pz 40.7"},
    {Computed::none, "95 pz 42.1"},
    {Computed::none, "96 pz 44.9"},
    {Computed::none, "97 pz 46.3"},
    {Computed::none, "98 pz 47.7"},
    {Computed::none, "99 pz 49.1"},
    {Computed::none, "100 pz 50.5"},
    {Computed::none, "101 pz 51.9"},
    {Computed::none, "102 pz 53.3"},
    {Computed::none, "103 pz 54.7"},
    {Computed::none, "104 pz 56.1"},
    {Computed::none, "105 pz 57.5"},
    {Computed::none, "106 pz 58.9"},
    {Computed::none, "107 pz 60.3"},
    {Computed::none, "108 pz 61.7"},
    {Computed::none, "109 pz 63.1"},
    {Computed::none, "110 pz 64.5"},
    {Computed::none, "111 pz 65.9"},
    {Computed::none, "112 sq 6.25 4 0 0 0 0 -25 0 5.50 0 $ spine-mid, lower"},
    {Computed::none, "113 pz 84.8"},
    {Computed::none, "114 sq 6.25 4 0 0 0 0 -25 0 1.45 0 $ spine-upper"},
    {Computed::none,
     "116 sq 3991.080625 2487.515625 5076.5625 0 0 0 -224498.28515625 0 0 91.45 $skull-cranium"},
    {Computed::none, "117 sq 81 49 0 0 0 0 -3969 0 0 0 $ facial skeleton"},
    {Computed::none, "118 sq 57.76 31.36 0 0 0 0 -1811.3536 0 0 0 $facial skeleton"},
    {Computed::none, "119 py 0.0"},
    {Computed::none, "120 pz 82.4"},
    {Computed::none, "121 pz 93.13"},
    {Computed::none, "122 c/z 0 -4.0 2.2 $thyroid"},
    {Computed::none, "123 c/z 0 -4.0 1.0"},
    {Computed::none, "124 py -4"},
    {Computed::none, "125 gq 1 1 -0.531464 -2 0 0 -8 8 78.9413 -2915.4 $thyroid in"},
    {Computed::none, "126 gq 1 1 -0.531464 2 0 0 8 8 78.9413 -2915.4 $thyroid in"},
    {Computed::none, "127 gq 1 1 -0.109807 -2 0 0 -8 8 16.3102 -589.661  $thyroi out"},
    {Computed::none, "128 gq 1 1 -0.109807 2 0 0 8 8 16.3102 -589.661  $thyroid out"},
    {Computed::none, "129 gq 1 1 -0.0590516 -2 0 0 -8 8 7.34563 -212.437   $thyroid (inside R)"},
    {Computed::none, "130 gq 1 1 -0.0590516 2 0 0 8 8 7.34563 -212.437   $thyroid (inside R)"},
    {Computed::none, "131 gq 1 1 -0.0122007 -2 0 0 -8 8 1.51769 -31.1977  $thyroid (outside r)"},
    {Computed::none, "132 gq 1 1 -0.0122007 2 0 0 8 8 1.51769 -31.1977    $thyroid (outside r)"},
    {Computed::none, "133 pz 71.25"},
    {Computed::none, "134 px 0"},
    {Computed::none,
     "135 sq 68.0625 612.5625 45.5625 0 0 0 -1378.265625 6.0 6.0 32.50 $left kidney"},
    {Computed::none,
     "136 sq 68.0625 612.5625 45.5625 0 0 0 -1378.265625 -6.0 6.0 32.50 $right kidney"},
    {Computed::none, "137 px -3"},
    {Computed::none, "138 sq 15.6816 2787.84 368.64 0 0 0 -4014.4896 -1.0 0 37 $pancreas"},
    {Computed::none, "139 px -1"},
    {Computed::none, "140 pz 37"},
    {Computed::none, "141 sq 144 441 49 0 0 0 -1764 11 3 37  $spleen"},
    {Computed::none, "142 sq 10.24 36 1.44 0 0 0 -23.04 0 -7.30 57.00 $thymus"},
    {Computed::none, "143 1 sq 6.25 56.25 0.5625 0 0 0 -14.0625 0 0 0 $ left adrenal"},
    {Computed::none, "144 2 sq 6.25 56.25 0.5625 0 0 0 -14.0625 0 0 0 $ right adrenal"},
    {Computed::none, "145 1 pz 0"},
    {Computed::none, "146 3 so 2.12 $ gall bladder"},
    {Computed::none, "147 3 so 2.0   $ gall bladder"},
    {Computed::none, "148 3 pz 0"},
    {Computed::none, "348 3 pz 8"},
    {Computed::none, "149 3 sq 1 1 -0.05175625 0 0 0.4823 -4.4944 0 0 0 $ gall bladder"},
    {Computed::none, "150 3 sq 1 1 -0.05175625 0 0 0.455 -4 0 0 0 $ gall bladder"},
    {Computed::none, "151 4 sq  240.25 710.7556 1849 0 0 0 -17768.89 0 0 0 $ HEART left ventricle"},
    {Computed::none,
     "152 4 sq 44.3556 172.6596 729.5401 0 0 0 -2363.709924 0 0 0 $left ventricle wc"},
    {Computed::none, "153 4 px 0"},
    {Computed::none, "154 4 sq 1225 3624.08 1849 0 0 0 -90601 0 0 0 $ right ventricle wc"},
    {Computed::none,
     "155 4 sq 792.9856 2621.44 1239.04 0 0 0 -50751.0784 0 0 0  $ right ventricle"},
    {Computed::none, "156 4 pz 0"},
    {Computed::none,
     "157 4 sq 240.25 280.2276 729 0 0 0 -7005.69 0 0 0 $left atrium (wall+contents)-part 1"},
    {Computed::none,
     "158 4 sq 173.1856 203.9184 574.5609 0 0 0 -4504.557456 0 0 0 $ left atrium (wall+contents)-part 1"},
    {Computed::none,
     "159 4 sq 110.25 128.5956 729 0 0 0 -3214.89 0 0 0 $ left atrium (wall+contents)-part 2"},
    {Computed::none,
     "160 4 sq 71.5716 84.2724 574.5609 0 0 0 -1861.577316 0 0 0  $ left atrium (wall+contents)part 2"},
    {Computed::none, "161 4 sq 1225 1428.84 729 0 0 0 -35721 0 0 0 $ right atrium"},
    {Computed::none,
     "162 4 sq 991.6201 1167.5889 574.5609 0 0 0 -25792.038801 0 0 0 $ right atrium wc"},
    {Computed::none, "164 py -4.86"},
    {Computed::none, "165 py 2.20"},
    {Computed::none, "166 pz 17"},
    {Computed::none, "171 pz -4.8  $male genitalia"},
    {Computed::none, "172 p 1 0 0.1 -10 $xz plane"},
    {Computed::none, "170 p 1 0 -0.1 10"},
    {Computed::none, "169 p 0 1 0.1 -10 $yz plane"},
};

// " " and the value in a 12.3 field, as the world-box planes take it.
std::string planeField(float value) {
  return " " + fixedField(value, 12, 3);
}

std::string computedLine(const SurfaceLine& line, const SourcePoint& point, float radius,
                         const WorldBox& box) {
  std::string text = line.text;
  switch (line.computed) {
  case Computed::sourceSphere:
    // 1 s x y z r: a sphere of radius r centred on the source position.
    for (float value : {point.x, point.y, point.z, radius}) {
      text += " " + fixedField(value, 9, 3);
    }
    return text;
  case Computed::worldPlane:
    return text + planeField(box.*line.bound);
  case Computed::none:
    break;
  }
  return text;
}

} // namespace

std::string surfaceCards(const SourcePoint& point, float radius, const WorldBox& box) {
  std::string block = "c Surface Cards\n";
  block.reserve(12 * 1024);
  for (const SurfaceLine& line : kSurfaceLines) {
    if (line.computed == Computed::none) {
      block += line.text;
    } else {
      block += computedLine(line, point, radius, box);
    }
    block += '\n';
  }
  block += "c end surface cards\n\n";
  return block;
}

} // namespace deck
