#include "overlay_drawing.h"

#include <algorithm>
#include <string>

namespace pathpicker {
namespace {

constexpr unsigned kSmallText = 14;
constexpr unsigned kReadoutText = 20;
constexpr float kTrailDot = 4;
// The readout's place: the window's bottom-left corner.
const sf::Vector2f kReadoutPosition(10, kWindowSide - 34);

sf::Text textAt(const std::string& string, const sf::Font& font, unsigned size, sf::Color colour,
                float x, float y) {
  sf::Text text(string, font, size);
  text.setFillColor(colour);
  text.setPosition(x, y);
  return text;
}

} // namespace

void drawRings(sf::RenderTarget& target, const sf::Font& font, Cursor cursor) {
  for (const int radius : ringRadii(cursor)) {
    // Enough corners that the polygon stays within half a pixel of the ring.
    sf::CircleShape ring(radius, std::max<std::size_t>(60, radius / 3));
    ring.setOrigin(radius, radius);
    ring.setPosition(cursor.x, cursor.y);
    ring.setFillColor(sf::Color::Transparent);
    ring.setOutlineColor(kRingColour);
    ring.setOutlineThickness(1);
    target.draw(ring);
    const ScreenPoint label = ringLabelAt(cursor, radius);
    target.draw(textAt(std::to_string(radius) + " cm", font, kSmallText, kRingColour, label.x + 3,
                       label.y - kSmallText - 4));
  }
}

void drawTrail(sf::RenderTarget& target, const sf::Font& font, Cursor cursor,
               const std::vector<PathPoint>& accepted) {
  for (std::size_t i = 0; i < accepted.size(); ++i) {
    const ScreenPoint at = trailPosition(accepted[i], cursor);
    sf::CircleShape dot(kTrailDot);
    dot.setOrigin(kTrailDot, kTrailDot);
    dot.setPosition(at.x, at.y);
    dot.setFillColor(kTrailColour);
    target.draw(dot);
    target.draw(textAt(std::to_string(i + 1), font, kSmallText, kTrailColour, at.x + 6,
                       at.y - kSmallText - 6));
  }
}

void drawReadout(sf::RenderTarget& target, const sf::Font& font, Cursor cursor, int radius) {
  const Readout readout = readoutAt(cursor, radius);
  target.draw(textAt(readout.text, font, kReadoutText,
                     readout.accepted ? kAcceptedColour : kRefusedColour, kReadoutPosition.x,
                     kReadoutPosition.y));
}

} // namespace pathpicker
