// The path editor names the sides of the phantom as deckplot's top view
// does, on the same sides of the picture.

#include "overlay.h"
#include "render/view.h"

#include <gtest/gtest.h>

namespace {

TEST(OrientationWords, AreThoseOfDeckplotsTopViewOnTheSameSides) {
  const render::ViewAxes& top = render::viewAxes(render::ViewKind::top);
  const pathpicker::ScreenPoint centre{450, 450};
  const auto words = pathpicker::orientationWords(
      centre, 40, 24, {{0, 0, 30, 15}, {0, 0, 30, 15}, {0, 0, 90, 15}, {0, 0, 90, 15}});
  for (const auto& word : words) {
    const int midX = word.box.left + word.box.width / 2;
    const int midY = word.box.top + word.box.height / 2;
    const char* side = midY < centre.y - 12   ? top.topEdge
                       : midY > centre.y + 12 ? top.bottomEdge
                       : midX < centre.x      ? top.leftEdge
                                              : top.rightEdge;
    EXPECT_STREQ(word.text, side);
  }
}

} // namespace
