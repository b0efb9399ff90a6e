// Reads a window dump written by xwd (a TrueColor image of 24 or 32 bits per
// pixel) for the window tests:
//   xwd_pixels FILE at X Y                      prints "R G B" of that pixel
//   xwd_pixels FILE count R G B X0 Y0 X1 Y1     prints how many pixels of the
//                                               rectangle [X0, X1) x [Y0, Y1)
//                                               have exactly that colour
//   xwd_pixels FILE png OUT                     writes the dump as a PNG
// Exits 1 naming the file when it is no such dump.

#include <SFML/Graphics/Image.hpp>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Dump {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<std::uint8_t> rgb; // three bytes per pixel, rows top down
};

std::uint32_t bigEndian(const std::vector<char>& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  }
  return value;
}

int shiftOf(std::uint32_t mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

bool readDump(const std::string& path, Dump& dump) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  constexpr std::size_t kHeaderWords = 25;
  if (bytes.size() < kHeaderWords * 4) {
    return false;
  }
  auto field = [&](std::size_t i) { return bigEndian(bytes, i * 4); };
  const std::uint32_t headerSize = field(0);
  const std::uint32_t bitsPerPixel = field(11);
  const std::uint32_t bytesPerLine = field(12);
  const bool lsbFirst = field(7) == 0;
  const std::uint32_t masks[3] = {field(14), field(15), field(16)};
  dump.width = field(4);
  dump.height = field(5);
  const std::size_t data = std::size_t{headerSize} + std::size_t{field(19)} * 12;
  if (field(1) != 7 || (bitsPerPixel != 32 && bitsPerPixel != 24) ||
      data + std::size_t{bytesPerLine} * dump.height > bytes.size()) {
    return false;
  }
  const std::size_t pixelBytes = bitsPerPixel / 8;
  dump.rgb.resize(std::size_t{dump.width} * dump.height * 3);
  for (unsigned y = 0; y < dump.height; ++y) {
    for (unsigned x = 0; x < dump.width; ++x) {
      const std::size_t at = data + std::size_t{y} * bytesPerLine + x * pixelBytes;
      std::uint32_t pixel = 0;
      for (std::size_t i = 0; i < pixelBytes; ++i) {
        const std::uint32_t byte = static_cast<std::uint8_t>(bytes[at + i]);
        pixel |= lsbFirst ? byte << (8 * i) : byte << (8 * (pixelBytes - 1 - i));
      }
      for (int c = 0; c < 3; ++c) {
        dump.rgb[(std::size_t{y} * dump.width + x) * 3 + c] =
            static_cast<std::uint8_t>((pixel & masks[c]) >> shiftOf(masks[c]));
      }
    }
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: xwd_pixels FILE at X Y | count R G B X0 Y0 X1 Y1 | png OUT\n";
    return 2;
  }
  Dump dump;
  if (!readDump(argv[1], dump)) {
    std::cerr << argv[1] << ": not a TrueColor xwd dump\n";
    return 1;
  }
  const std::string command = argv[2];
  auto number = [&](int i) { return i < argc ? std::atoi(argv[i]) : -1; };
  auto inside = [&](int x, int y) {
    return x >= 0 && y >= 0 && unsigned(x) < dump.width && unsigned(y) < dump.height;
  };
  auto colour = [&](int x, int y, int c) {
    return int(dump.rgb[(std::size_t(y) * dump.width + x) * 3 + c]);
  };
  if (command == "at" && inside(number(3), number(4))) {
    const int x = number(3);
    const int y = number(4);
    std::cout << colour(x, y, 0) << ' ' << colour(x, y, 1) << ' ' << colour(x, y, 2) << '\n';
    return 0;
  }
  if (command == "count" && argc == 10) {
    int count = 0;
    for (int y = std::max(0, number(7)); y < number(9) && unsigned(y) < dump.height; ++y) {
      for (int x = std::max(0, number(6)); x < number(8) && unsigned(x) < dump.width; ++x) {
        count += colour(x, y, 0) == number(3) && colour(x, y, 1) == number(4) &&
                 colour(x, y, 2) == number(5);
      }
    }
    std::cout << count << '\n';
    return 0;
  }
  if (command == "png" && argc == 4) {
    sf::Image image;
    image.create(dump.width, dump.height);
    for (unsigned y = 0; y < dump.height; ++y) {
      for (unsigned x = 0; x < dump.width; ++x) {
        image.setPixel(x, y, sf::Color(colour(x, y, 0), colour(x, y, 1), colour(x, y, 2)));
      }
    }
    return image.saveToFile(argv[3]) ? 0 : 1;
  }
  std::cerr << "xwd_pixels: bad command or pixel outside the dump\n";
  return 2;
}
