/*
 * Draws the overlay on an SFML target, measuring texts with the given font and taking positions
 * from the overlay functions. drawOrientationWords returns the boxes it filled; to keep ring
 * labels off the words, call it first and pass those boxes to drawRingLabels as taken. drawRings
 * and drawRingLabels both ask ringRadii, so for the same cursor the labels match the circles. What
 * is drawn later covers what the target already holds.
 */
#include "overlay_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace pathpicker {
namespace {

// SFML character sizes are in pixels, and a text must be measured at the size it is drawn with or
// its box will not fit.
constexpr unsigned kSmallText = 14;
constexpr unsigned kReadoutText = 20;
constexpr float kTrailDot = 4;
// The readout's place: the window's bottom-left corner.
const sf::Vector2f kReadoutPosition(10, kWindowSide - 34);

sf::Text textAt(const std::string& string, const sf::Font& font, unsigned size, sf::Color colour,
                float x, float y) {
  // sf::Text keeps a pointer to the font rather than a copy, so the font must outlive the returned
  // text.
  sf::Text text(string, font, size);
  text.setFillColor(colour);
  text.setPosition(x, y);
  return text;
}

// The box a text takes on the screen, at the origin.
TextBox sizeOf(const std::string& string, const sf::Font& font, unsigned size) {
  // Glyphs may start a little right of and below the text's origin. Adding left and top makes the
  // box reach from the origin to their far edge: left 1 and width 30.2 give 32 after rounding up.
  const sf::FloatRect bounds = sf::Text(string, font, size).getLocalBounds();
  return {0, 0, static_cast<int>(std::ceil(bounds.left + bounds.width)),
          static_cast<int>(std::ceil(bounds.top + bounds.height))};
}

// Draws a text so that its box starts at the box's corner.
void drawIn(sf::RenderTarget& target, const std::string& string, const sf::Font& font,
            unsigned size, sf::Color colour, const TextBox& box) {
  target.draw(textAt(string, font, size, colour, box.left, box.top));
}

} // namespace

std::vector<TextBox> drawOrientationWords(sf::RenderTarget& target, const sf::Font& font,
                                          Cursor cursor, sf::Vector2u pictureSize) {
  std::vector<TextBox> sizes;
  // This order must match the one orientationWords reads the sizes in, or a word is placed by
  // another's size.
  for (const char* word : {"back", "front", "phantom's right", "phantom's left"}) {
    sizes.push_back(sizeOf(word, font, kSmallText));
  }
  std::vector<TextBox> boxes;
  for (const OrientationWord& word :
       orientationWords(shownAt(cursor), static_cast<int>(pictureSize.x),
                        static_cast<int>(pictureSize.y), sizes)) {
    drawIn(target, word.text, font, kSmallText, kOrientationColour, word.box);
    boxes.push_back(word.box);
  }
  return boxes;
}

void drawRings(sf::RenderTarget& target, Cursor cursor) {
  const ScreenPoint centre = shownAt(cursor);
  for (const int radius : ringRadii(cursor)) {
    // Enough corners that the polygon stays within half a pixel of the ring.
    sf::CircleShape ring(radius, std::max<std::size_t>(60, radius / 3));
    // A circle shape's origin is by default the top left of its bounds; moving it to the centre
    // lets setPosition take the ring's centre.
    ring.setOrigin(radius, radius);
    ring.setPosition(centre.x, centre.y);
    ring.setFillColor(sf::Color::Transparent);
    ring.setOutlineColor(kRingColour);
    ring.setOutlineThickness(1);
    target.draw(ring);
  }
}

void drawRingLabels(sf::RenderTarget& target, const sf::Font& font, Cursor cursor,
                    const std::vector<TextBox>& taken) {
  const std::vector<int> radii = ringRadii(cursor);
  std::vector<std::string> texts;
  std::vector<TextBox> sizes;
  for (const int radius : radii) {
    // The texts, sizes and boxes all follow the order of radii, so one index serves them all.
    texts.push_back(std::to_string(radius) + " cm");
    sizes.push_back(sizeOf(texts.back(), font, kSmallText));
  }
  const std::vector<std::optional<TextBox>> boxes = ringLabelBoxes(cursor, radii, sizes, taken);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // A label with no free place is left out, though drawRings still draws its ring.
    if (boxes[i]) {
      drawIn(target, texts[i], font, kSmallText, kRingColour, *boxes[i]);
    }
  }
}

void drawTrail(sf::RenderTarget& target, const sf::Font& font, Cursor cursor,
               const std::vector<PathPoint>& accepted) {
  for (std::size_t i = 0; i < accepted.size(); ++i) {
    // The trail is placed anew from the current cursor at each call, so the dots move with the
    // phantom. The numbers follow the order of accepted, starting at 1.
    const ScreenPoint at = shownAt(trailPosition(accepted[i], cursor));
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

TextBox readoutBox(const sf::Font& font, Cursor cursor, int radius) {
  // Uses the same text, size and position as drawReadout, so the two must change together. sizeOf
  // measures at the origin, hence the corner is set afterwards.
  TextBox box = sizeOf(readoutAt(cursor, radius).text, font, kReadoutText);
  box.left = static_cast<int>(kReadoutPosition.x);
  box.top = static_cast<int>(kReadoutPosition.y);
  return box;
}

void drawLabelCaption(sf::RenderTarget& target, const sf::Font& font, const sf::Text& label,
                      const char* caption) {
  const std::string shown = label.getString();
  // An empty label, or one containing "out of bound", gets no caption.
  if (shown.empty() || shown.find("out of bound") != std::string::npos) {
    return;
  }
  // Global bounds include the label's own position and scale, so the caption lines up with its
  // left edge, four pixels below it.
  const sf::FloatRect bounds = label.getGlobalBounds();
  target.draw(textAt(caption, font, kSmallText, sf::Color::Black, bounds.left,
                     bounds.top + bounds.height + 4));
}

} // namespace pathpicker
