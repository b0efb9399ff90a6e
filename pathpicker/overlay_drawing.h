#pragma once

// Draws what overlay.h computes, in the shown (half-turned) frame: the rings
// (under the phantom), the orientation words and the rings' labels, the
// trail of accepted points (over the phantom) and the readout (over
// everything).

#include "overlay.h"

#include <SFML/Graphics.hpp>

#include <vector>

namespace pathpicker {

// The colours, which the window test looks for on the screen.
inline const sf::Color kRingColour(90, 90, 90);
inline const sf::Color kTrailColour(0, 70, 220);
inline const sf::Color kAcceptedColour(0, 110, 0);
inline const sf::Color kRefusedColour(180, 0, 0);
inline const sf::Color kOrientationColour(20, 20, 20);

void drawRings(sf::RenderTarget& target, Cursor cursor);
// Returns the boxes the words took, which the ring labels keep clear of.
std::vector<TextBox> drawOrientationWords(sf::RenderTarget& target, const sf::Font& font,
                                          Cursor cursor, sf::Vector2u pictureSize);
void drawRingLabels(sf::RenderTarget& target, const sf::Font& font, Cursor cursor,
                    const std::vector<TextBox>& taken);
void drawTrail(sf::RenderTarget& target, const sf::Font& font, Cursor cursor,
               const std::vector<PathPoint>& accepted);
void drawReadout(sf::RenderTarget& target, const sf::Font& font, Cursor cursor, int radius);
// The box the readout takes, which ring labels keep clear of.
TextBox readoutBox(const sf::Font& font, Cursor cursor, int radius);
// A small caption under a label that shows a number ("recorded x, cm"),
// nothing under an empty label or an "out of bound" text.
void drawLabelCaption(sf::RenderTarget& target, const sf::Font& font, const sf::Text& label,
                      const char* caption);

} // namespace pathpicker
