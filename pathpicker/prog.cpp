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

#include <algorithm>
#include <iostream>
#include <string>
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
    "pathpicker",
    "",
    "The source path editor of Quorvelin, started by the control window's\n"
    "Graphical input in the working directory. The arrow keys move the phantom\n"
    "against the source; Space records the source's position (cm) unless it lies\n"
    "within r + 21 cm of the phantom on both axes; Backspace takes the last\n"
    "recorded position back; Escape ends. The phantom is shown from above as in\n"
    "deckplot's top view: its back upward, its left to the right.\n"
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

// Room the desktop keeps for a title bar and panels.
constexpr unsigned kDesktopMargin = 80;

// The window's side on the screen: kWindowSide pixels, or less where the
// desktop is not that high, so that the whole window is visible; the view
// keeps kWindowSide units either way, so positions do not change with it.
unsigned shownSide(const sf::VideoMode& desktop) {
  const unsigned room = desktop.height > kDesktopMargin ? desktop.height - kDesktopMargin : 1;
  return std::min<unsigned>(kWindowSide, room);
}

// How long an arrow key is held before it moves the picture by itself.
const sf::Time kHoldDelay = sf::seconds(0.25f);

// The held keys that have been down for at least kHoldDelay.
template <class Times> HeldKeys heldLong(const HeldKeys& held, const Times& since, sf::Time now) {
  HeldKeys moving = held;
  moving.left = held.left && now - since.left >= kHoldDelay;
  moving.right = held.right && now - since.right >= kHoldDelay;
  moving.up = held.up && now - since.up >= kHoldDelay;
  moving.down = held.down && now - since.down >= kHoldDelay;
  return moving;
}

} // namespace

int main(int argc, char* argv[]) {
  // Answered before any window opens, and touching no file.
  if (const auto status = cli::parseCommandLine(kProgram, argc, argv).exitStatus) {
    return *status;
  }
  const float side = kWindowSide;
  const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
  const unsigned onScreen = shownSide(desktop);
  sf::RenderWindow window(sf::VideoMode(onScreen, onScreen, 32), "quorvelin");
  window.setView(sf::View(sf::FloatRect(0, 0, side, side)));
  window.setPosition(
      {static_cast<int>(desktop.width > onScreen ? (desktop.width - onScreen) / 2 : 0),
       static_cast<int>((desktop.height - onScreen) / 4)});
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

  // The pictures are drawn half turned, as the whole scene (overlay.h).
  sf::Sprite phantom(phantomTexture);
  phantom.setOrigin(centreOf(phantomTexture));
  phantom.setRotation(180);
  sf::Sprite source(sourceTexture);
  source.setOrigin(centreOf(sourceTexture));
  source.setRotation(180);
  const ScreenPoint sourceAt = shownAt(ScreenPoint{kWindowSide / 2 - 10, kWindowSide / 2});
  source.setPosition(sourceAt.x, sourceAt.y);
  sf::Sprite marker(markerTexture);
  marker.setOrigin(centreOf(markerTexture));
  marker.setRotation(180);
  marker.setPosition(side, side);
  // Both labels take the phantom picture's centre as their origin.
  sf::Text leftLabel("", font, kLabelSize);
  sf::Text rightLabel("", font, kLabelSize);
  for (sf::Text* label : {&leftLabel, &rightLabel}) {
    label->setFillColor(sf::Color::Black);
    label->setOrigin(centreOf(phantomTexture));
  }
  leftLabel.setPosition(side / 4, side / 30);
  rightLabel.setPosition(side / 4 + side / 2, side / 30);

  // The start position in the view's kWindowSide units, not the window's
  // pixels: a window shrunk to fit a small desktop starts where a full one
  // does, so the same keys record the same positions on every screen.
  Cursor cursor = initialCursor(kWindowSide, kWindowSide);
  HeldKeys held;
  KeyPresses presses; // since the last frame, perhaps released again
  // When each arrow went down last: a key moves by itself only once it has
  // been held a while (kHoldDelay), so that a tap is one step even when its
  // release reaches the window a frame late.
  struct PressTimes {
    sf::Time left, right, up, down;
  } pressedAt;
  const sf::Clock sinceStart;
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
          if (pressed) {
            ++presses.left;
            pressedAt.left = sinceStart.getElapsedTime();
            cursor = pressStep(cursor, &HeldKeys::left);
            changed = true;
          }
          break;
        case sf::Keyboard::Right:
          held.right = pressed;
          if (pressed) {
            ++presses.right;
            pressedAt.right = sinceStart.getElapsedTime();
            cursor = pressStep(cursor, &HeldKeys::right);
            changed = true;
          }
          break;
        case sf::Keyboard::Up:
          held.up = pressed;
          if (pressed) {
            ++presses.up;
            pressedAt.up = sinceStart.getElapsedTime();
            cursor = pressStep(cursor, &HeldKeys::up);
            changed = true;
          }
          break;
        case sf::Keyboard::Down:
          held.down = pressed;
          if (pressed) {
            ++presses.down;
            pressedAt.down = sinceStart.getElapsedTime();
            cursor = pressStep(cursor, &HeldKeys::down);
            changed = true;
          }
          break;
        case sf::Keyboard::BackSpace:
          if (pressed && path.count() > 0) {
            path.removeLast();
            labels = path.count() > 0 ? LabelTexts{std::to_string(path.points().back().x),
                                                   std::to_string(path.points().back().y)}
                                      : LabelTexts{};
            leftLabel.setString(labels.left);
            rightLabel.setString(labels.right);
            changed = true;
          }
          break;
        default:
          break;
        }
        // Every key pressed while Space is down records, after its own effect.
        if (pressed && held.space) {
          const ScreenPoint tried = shownAt(cursor);
          marker.setPosition(tried.x, tried.y);
          if (const auto point = recordAttempt(cursor, radius.radius, labels)) {
            path.add(*point);
          }
          leftLabel.setString(labels.left);
          rightLabel.setString(labels.right);
          changed = true;
        }
      }
    }

    // Each press moved its step when it came, so that a Space pressed in the
    // same frame records after it; a key held through a frame without a
    // press of its own moves one step at the frame's end.
    const Cursor moved = clampCursor(moveCursor(
        cursor,
        heldWithoutPresses(heldLong(held, pressedAt, sinceStart.getElapsedTime()), presses)));
    presses = KeyPresses{};
    changed = changed || !(moved == cursor);
    cursor = moved;

    if (changed || ++passesSinceDrawn >= kRefreshPasses) {
      window.clear(kBackground);
      drawRings(window, cursor);
      const ScreenPoint phantomAt = shownAt(cursor);
      phantom.setPosition(phantomAt.x, phantomAt.y);
      window.draw(phantom);
      std::vector<TextBox> taken =
          drawOrientationWords(window, font, cursor, phantomTexture.getSize());
      taken.push_back(readoutBox(font, cursor, radius.radius));
      drawRingLabels(window, font, cursor, taken);
      drawTrail(window, font, cursor, path.points());
      window.draw(source);
      window.draw(marker);
      window.draw(leftLabel);
      window.draw(rightLabel);
      drawLabelCaption(window, font, leftLabel, "recorded x, cm");
      drawLabelCaption(window, font, rightLabel, "recorded y, cm");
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
