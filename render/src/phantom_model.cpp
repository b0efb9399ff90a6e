/*
 * Composes a deck's text in memory from header, cell, surface and closing cards, then parses it
 * into a model, with the same radius sizing source and world box.
 */
#include "render/phantom_model.h"

#include "deck/cards.h"
#include "deck/world_box.h"
#include "geometry/deck_reader.h"

namespace render {

geometry::Model defaultPhantom() {
  const float radius = 1;
  const deck::SourcePoint point{-100, 0, -80};
  const std::string text = deck::deckHeader() + deck::cellCards("p", -1.87f) +
                           deck::surfaceCards(point, radius, deck::worldBoxFor(radius)) +
                           deck::volumeAndTransformationCards();
  return geometry::parseDeck(text, "default deck");
}

} // namespace render
