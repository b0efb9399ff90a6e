// pathpicker: the source path editor. The arrow keys move a picture of the
// phantom seen from above against the fixed source mark; Space records the
// phantom's offset as one source position in x.tmp, y.tmp and n.tmp. Rings
// around the phantom, the points accepted so far and a readout of the point
// Space would record show where the source stands.

#include "cli/command_line.h"
#include "cursor.h"
#include "overlay_drawing.h"
#include "path_files.h"
#include "record_rule.h"
#include "source_radius.h"

#include <SFML/Graphics.hpp>

#include <iostream>
#include <vector>

using namespace pathpicker;

namespace {

// Status of every start-up failure.
constexpr int kStartFailure = 255;
constexpr unsigned kFrameLimit = 80;
// A pass in which nothing changed draws no new frame, except every this
// many passes (half a second), which repaints a window that another one
// uncovered. Drawing 900 x 900 pixels 80 times a second would cost a
// software renderer a good part of a core while the picture stands still.
constexpr int kRefreshPasses = 40;
constexpr unsigned kLabelSize = 30;
const sf::Color kBackground(127, 127, 127, 255);

const cli::ProgramInfo kProgram = {
    "pathpicker", "",
    "The source path editor of Quorvelin, started by the control window's\n"
    "Graphical input in the working directory. The arrow keys move the phantom\n"
    "against the source; Space records the source's position (cm) unless it lies\n"
    "within r + 21 cm of the phantom on both axes; Escape ends.\n"
    "\n"
    "Reads pic2.png, source.png, pos.png, OpenSans-Regular.ttf and r.tmp (the\n"
    "source radius r). Empties x.tmp and y.tmp at start and adds a line to each\n"
    "per recorded point; n.tmp holds their count. Needs a display; --help and\n"
    "--version do not.\n",
    {},
    "Exit status: 0 when the window is closed; 255 when a picture or the font\n"
    "cannot be loaded, r.tmp is no regular file, or x.tmp, y.tmp cannot be\n"
    "written; 2 for an argument other than --help or --version (nothing is\n"
    "touched then).\n",
    false};

sf::Vector2f centreOf(const sf::Texture& texture) {
  return {texture.getSize().x / 2.0f, texture.getSize().y / 2.0f};
}

} // namespace

int main(int argc, char* argv[]) {
  // Answered before any window opens, and touching no file.
  if (const auto status = cli::parseCommandLine(kProgram, argc, argv).exitStatus) {
    return *status;
  }
  const float side = kWindowSide;
  sf::RenderWindow window(sf::VideoMode(kWindowSide, kWindowSide, 32), "quorvelin");
  window.setVerticalSyncEnabled(true);
  window.setKeyRepeatEnabled(false);

  sf::Texture phantomTexture;
  if (!phantomTexture.loadFromFile("./pic2.png")) {
    std::cerr << "Error while loading phantom texture\n";
    return kStartFailure;
  }
  sf::Texture sourceTexture;
  if (!sourceTexture.loadFromFile("./source.png")) {
    std::cerr << "Error while loading source texture\n";
    return kStartFailure;
  }
  sf::Texture markerTexture;
  if (!markerTexture.loadFromFile("./pos.png")) {
    std::cerr << "Error while loading position texture\n";
    return kStartFailure;
  }
  sf::Font font;
  if (!font.loadFromFile("./OpenSans-Regular.ttf")) {
    std::cerr << "error font\n";
    return kStartFailure;
  }

  sf::Sprite phantom(phantomTexture);
  phantom.setOrigin(centreOf(phantomTexture));
  sf::Sprite source(sourceTexture);
  source.setOrigin(centreOf(sourceTexture));
  source.setPosition(side / 2 - 10, side / 2);
  sf::Sprite marker(markerTexture);
  marker.setOrigin(centreOf(markerTexture));
  marker.setPosition(0, 0);
  // Both labels take the phantom picture's centre as their origin.
  sf::Text leftLabel("", font, kLabelSize);
  sf::Text rightLabel("", font, kLabelSize);
  for (sf::Text* label : {&leftLabel, &rightLabel}) {
    label->setFillColor(sf::Color::Black);
    label->setOrigin(centreOf(phantomTexture));
  }
  leftLabel.setPosition(side / 4, side / 30);
  rightLabel.setPosition(side / 4 + side / 2, side / 30);

  Cursor cursor = initialCursor(window.getSize().x, window.getSize().y);
  HeldKeys held;
  LabelTexts labels;
  const SourceRadius radius = readSourceRadius("r.tmp");
  if (!radius.note.empty()) {
    std::cerr << radius.note << '\n';
  }
  if (radius.refused) {
    return kStartFailure;
  }
  PathFiles path(std::cerr);
  if (!path.isOpen()) {
    return kStartFailure;
  }

  std::vector<PathPoint> accepted; // in this run, in order
  bool changed = true;
  int passesSinceDrawn = 0;
  sf::Clock passClock;
  while (window.isOpen()) {
    window.setFramerateLimit(kFrameLimit);
    sf::Event event;
    while (window.pollEvent(event)) {
      if (event.type == sf::Event::Closed) {
        window.close();
      } else if (event.type == sf::Event::Resized || event.type == sf::Event::GainedFocus) {
        changed = true;
      } else if (event.type == sf::Event::KeyPressed || event.type == sf::Event::KeyReleased) {
        const bool pressed = event.type == sf::Event::KeyPressed;
        switch (event.key.code) {
        case sf::Keyboard::Escape:
          if (pressed) {
            window.close();
          }
          break;
        case sf::Keyboard::Space:
          held.space = pressed;
          break;
        case sf::Keyboard::Left:
          held.left = pressed;
          break;
        case sf::Keyboard::Right:
          held.right = pressed;
          break;
        case sf::Keyboard::Up:
          held.up = pressed;
          break;
        case sf::Keyboard::Down:
          held.down = pressed;
          break;
        default:
          break;
        }
        // Every key pressed while Space is down records, after its own effect.
        if (pressed && held.space) {
          marker.setPosition(cursor.x, cursor.y);
          if (const auto point = recordAttempt(cursor, radius.radius, labels)) {
            path.add(*point);
            accepted.push_back(*point);
          }
          leftLabel.setString(labels.left);
          rightLabel.setString(labels.right);
          changed = true;
        }
      }
    }

    const Cursor moved = clampCursor(moveCursor(cursor, held));
    changed = changed || !(moved == cursor);
    cursor = moved;

    if (changed || ++passesSinceDrawn >= kRefreshPasses) {
      window.clear(kBackground);
      drawRings(window, font, cursor);
      phantom.setPosition(cursor.x, cursor.y);
      window.draw(phantom);
      drawTrail(window, font, cursor, accepted);
      window.draw(source);
      window.draw(marker);
      window.draw(leftLabel);
      window.draw(rightLabel);
      drawReadout(window, font, cursor, radius.radius);
      window.display(); // waits out the rest of the frame
      changed = false;
      passesSinceDrawn = 0;
    } else {
      sf::sleep(sf::seconds(1.0f / kFrameLimit) - passClock.getElapsedTime());
    }
    passClock.restart();
  }
  return 0;
}
