#pragma once

// Draws what overlay.h computes: the rings (under the phantom), the trail of
// accepted points (over it) and the readout (over everything).

#include "overlay.h"

#include <SFML/Graphics.hpp>

#include <vector>

namespace pathpicker {

// The colours, which the window test looks for on the screen.
inline const sf::Color kRingColour(90, 90, 90);
inline const sf::Color kTrailColour(0, 70, 220);
inline const sf::Color kAcceptedColour(0, 110, 0);
inline const sf::Color kRefusedColour(180, 0, 0);

void drawRings(sf::RenderTarget& target, const sf::Font& font, Cursor cursor);
void drawTrail(sf::RenderTarget& target, const sf::Font& font, Cursor cursor,
               const std::vector<PathPoint>& accepted);
void drawReadout(sf::RenderTarget& target, const sf::Font& font, Cursor cursor, int radius);

} // namespace pathpicker
