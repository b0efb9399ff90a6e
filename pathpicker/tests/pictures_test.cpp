// The committed pictures: drawn at 1 pixel per cm and placed so that what
// the window shows matches the recorded coordinates.

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

sf::Image load(const std::string& name) {
  sf::Image image;
  EXPECT_TRUE(image.loadFromFile(DATA_DIR "/" + name)) << name;
  return image;
}

// Bounds of the mostly opaque pixels, in pixels from the picture's centre.
struct Extent {
  double left, right, top, bottom;
};

Extent opaqueExtent(const sf::Image& image) {
  const sf::Vector2u size = image.getSize();
  Extent e{1e9, -1e9, 1e9, -1e9};
  for (unsigned y = 0; y < size.y; ++y) {
    for (unsigned x = 0; x < size.x; ++x) {
      if (image.getPixel(x, y).a >= 128) {
        e.left = std::min(e.left, x - size.x / 2.0);
        e.right = std::max(e.right, x + 1 - size.x / 2.0);
        e.top = std::min(e.top, y - size.y / 2.0);
        e.bottom = std::max(e.bottom, y + 1 - size.y / 2.0);
      }
    }
  }
  return e;
}

// The pixel at (dx, dy) pixels from the picture's centre.
sf::Color at(const sf::Image& image, double dx, double dy) {
  return image.getPixel(unsigned(image.getSize().x / 2.0 + dx),
                        unsigned(image.getSize().y / 2.0 + dy));
}

int brightness(sf::Color c) {
  return c.r + c.g + c.b;
}

TEST(Pictures, PhantomIsTheTrunkAtOnePixelPerCmCentredAndSmall) {
  const sf::Image phantom = load("pic2.png");
  EXPECT_LE(phantom.getSize().x, 60u);
  EXPECT_LE(phantom.getSize().y, 60u);
  const Extent e = opaqueExtent(phantom);
  // The trunk: 40 cm across (x), 20 cm front to back (y), around the centre.
  EXPECT_EQ(e.left, -20);
  EXPECT_EQ(e.right, 20);
  EXPECT_EQ(e.top, -10);
  EXPECT_EQ(e.bottom, 10);
  // The phantom's front (y < 0) is drawn toward the top of the picture: the
  // spine, in the back half, is paler bone than the soft tissue in front.
  EXPECT_LT(brightness(at(phantom, 0.5, -5)), brightness(at(phantom, 0.5, 5)));
}

TEST(Pictures, SourceSphereStandsTenPixelsRightOfItsPicturesCentre) {
  const sf::Image source = load("source.png");
  const sf::Vector2u size = source.getSize();
  // Red-weighted centre and area of the sphere.
  double area = 0, sx = 0, sy = 0;
  for (unsigned y = 0; y < size.y; ++y) {
    for (unsigned x = 0; x < size.x; ++x) {
      const sf::Color c = source.getPixel(x, y);
      if (c.r > c.g + 100) {
        const double w = c.a / 255.0;
        area += w;
        sx += w * (x + 0.5 - size.x / 2.0);
        sy += w * (y + 0.5 - size.y / 2.0);
      }
    }
  }
  ASSERT_GT(area, 0);
  EXPECT_NEAR(sx / area, 10, 0.01);
  EXPECT_NEAR(sy / area, 0, 0.01);
  EXPECT_NEAR(area, M_PI * 1 * 1, 1.0); // radius 1 cm
}

TEST(Pictures, PositionMarkerIsSmallAndCentred) {
  const sf::Image marker = load("pos.png");
  EXPECT_LE(marker.getSize().x, 16u);
  EXPECT_LE(marker.getSize().y, 16u);
  const Extent e = opaqueExtent(marker);
  EXPECT_EQ(e.left + e.right, 0);
  EXPECT_EQ(e.top + e.bottom, 0);
}

} // namespace
