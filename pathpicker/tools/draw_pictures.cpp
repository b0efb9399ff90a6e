// Draws the path editor's three pictures into a directory:
//   pic2.png   the phantom seen from above, 1 pixel per cm. Since a recorded
//              point is (cx - 450, 450 - cy), the phantom's point (X, Y) is
//              drawn at (-X, +Y) pixels from the picture's centre: its left
//              side (X > 0) to the screen's left, its back (Y > 0) downward.
//   source.png the source sphere of the default radius 1 cm at 1 pixel per
//              cm, 10 pixels right of the picture's centre, so that the
//              sprite at (440, 450) marks the recorded origin (450, 450).
//   pos.png    a small cross that marks where the last attempt was made.
// Usage: pathpicker_draw_pictures DIRECTORY

#include <SFML/Graphics/Image.hpp>

#include <cmath>
#include <functional>
#include <iostream>
#include <string>

namespace {

// A region of the picture, in cm of the phantom's frame (or picture pixels
// from the centre for the markers).
using Region = std::function<bool(double, double)>;

// Points inside the ellipse of semi-axes a and b around (x0, y0).
Region ellipse(double a, double b, double x0 = 0, double y0 = 0) {
  return [=](double x, double y) {
    return std::pow((x - x0) / a, 2) + std::pow((y - y0) / b, 2) <= 1;
  };
}

// The samples per pixel side used to smooth the edges.
constexpr int kSamples = 4;

// Paints `colour` over the image where `inside` holds; frame(px, py) gives
// the region's coordinates of a point of the picture (pixel units).
void paint(sf::Image& image, const Region& inside, sf::Color colour,
           const std::function<void(double, double, double&, double&)>& frame) {
  const sf::Vector2u size = image.getSize();
  for (unsigned py = 0; py < size.y; ++py) {
    for (unsigned px = 0; px < size.x; ++px) {
      int hits = 0;
      for (int i = 0; i < kSamples; ++i) {
        for (int j = 0; j < kSamples; ++j) {
          double x = 0;
          double y = 0;
          frame(px + (i + 0.5) / kSamples, py + (j + 0.5) / kSamples, x, y);
          hits += inside(x, y) ? 1 : 0;
        }
      }
      if (hits == 0) {
        continue;
      }
      // Blend over what is there already, by the share of samples inside.
      const double share = double(hits) / (kSamples * kSamples) * colour.a / 255.0;
      const sf::Color under = image.getPixel(px, py);
      const double underAlpha = under.a / 255.0;
      const double alpha = share + underAlpha * (1 - share);
      auto mix = [&](sf::Uint8 top, sf::Uint8 bottom) {
        return sf::Uint8(std::lround((top * share + bottom * underAlpha * (1 - share)) / alpha));
      };
      image.setPixel(px, py,
                     sf::Color(mix(colour.r, under.r), mix(colour.g, under.g),
                               mix(colour.b, under.b), sf::Uint8(std::lround(alpha * 255))));
    }
  }
}

// The phantom seen from above. Its outline is the trunk's skin, an
// elliptical cylinder of semi-axes 20 cm (x) and 10 cm (y); the head's skin,
// semi-axes 8 cm and 10 cm, stands on top of it. The front half of the head
// (the face, y < 0) is drawn lighter so that the phantom's facing shows.
sf::Image phantomPicture() {
  constexpr double kTrunkX = 20;
  constexpr double kTrunkY = 10;
  constexpr double kHeadX = 8;
  constexpr double kHeadY = 10;
  constexpr double kOutline = 1;
  constexpr unsigned kMargin = 2;
  sf::Image image;
  image.create(2 * (kTrunkX + kMargin), 2 * (kTrunkY + kMargin), sf::Color::Transparent);
  const double cx = image.getSize().x / 2.0;
  const double cy = image.getSize().y / 2.0;
  const auto phantomFrame = [cx, cy](double px, double py, double& x, double& y) {
    x = -(px - cx);
    y = py - cy;
  };
  const auto face = [](double, double y) { return y < 0; };
  const Region head = ellipse(kHeadX - kOutline, kHeadY - kOutline);
  paint(image, ellipse(kTrunkX, kTrunkY), sf::Color(110, 70, 45), phantomFrame);
  paint(image, ellipse(kTrunkX - kOutline, kTrunkY - kOutline), sf::Color(214, 168, 130),
        phantomFrame);
  paint(image, ellipse(kHeadX, kHeadY), sf::Color(110, 70, 45), phantomFrame);
  paint(image, head, sf::Color(196, 148, 110), phantomFrame);
  paint(
      image, [&](double x, double y) { return head(x, y) && face(x, y); }, sf::Color(240, 206, 176),
      phantomFrame);
  return image;
}

// The source sphere, radius 1 cm, 10 pixels right of the picture's centre,
// with a cross whose arms start clear of the sphere so it can be found.
sf::Image sourcePicture() {
  constexpr double kOffset = 10;
  constexpr double kRadius = 1;
  constexpr double kArmStart = 3;
  constexpr double kArmEnd = 6;
  sf::Image image;
  image.create(2 * (kOffset + kArmEnd), 2 * kArmEnd, sf::Color::Transparent);
  const double cx = image.getSize().x / 2.0 + kOffset;
  const double cy = image.getSize().y / 2.0;
  const auto sphereFrame = [cx, cy](double px, double py, double& x, double& y) {
    x = px - cx;
    y = py - cy;
  };
  const auto arms = [](double x, double y) {
    const double along = std::max(std::abs(x), std::abs(y));
    const double across = std::min(std::abs(x), std::abs(y));
    return across <= 1 && along >= kArmStart && along <= kArmEnd;
  };
  paint(image, arms, sf::Color(20, 20, 20), sphereFrame);
  paint(image, ellipse(kRadius, kRadius), sf::Color(230, 20, 20), sphereFrame);
  return image;
}

// A small diagonal cross, 10 pixels wide, centred on the picture's centre.
sf::Image markerPicture() {
  constexpr double kHalf = 5;
  sf::Image image;
  image.create(2 * kHalf, 2 * kHalf, sf::Color::Transparent);
  const auto markerFrame = [](double px, double py, double& x, double& y) {
    x = px - kHalf;
    y = py - kHalf;
  };
  const auto cross = [](double x, double y) { return std::abs(std::abs(x) - std::abs(y)) <= 1.0; };
  paint(image, cross, sf::Color(20, 40, 200), markerFrame);
  return image;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: pathpicker_draw_pictures DIRECTORY\n";
    return 2;
  }
  const std::string dir = argv[1];
  bool saved = phantomPicture().saveToFile(dir + "/pic2.png");
  saved = sourcePicture().saveToFile(dir + "/source.png") && saved;
  saved = markerPicture().saveToFile(dir + "/pos.png") && saved;
  return saved ? 0 : 1;
}
