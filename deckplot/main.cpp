// deckplot: pictures of decks. A slice of one deck (front, side or top
// view) coloured by material or by cell, or for a run (several decks, or a
// working directory's sequence.dat) the source spheres of its decks over
// the top and front views, numbered in path order.

#include "render/picture_file.h"
#include "render/plot.h"
#include "render/source_marks.h"
#include "run_decks.h"

#include "cli/command_line.h"
#include "cli/shown_text.h"
#include "workdir/file_error.h"
#include "geometry/deck_reader.h"
#include "geometry/point_query.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

const cli::ProgramInfo kProgram{
    "deckplot",
    "[OPTION]... DECK... | DIRECTORY",
    "Draws a picture of MCNP input decks from their exact geometry.\n"
    "One deck: a slice through it. Several decks, or a working directory\n"
    "(its decks in the order of its sequence.dat): the run's source spheres,\n"
    "numbered in path order and joined, over the top view at the first\n"
    "source's height and the front view at y = 0 of the first deck.\n",
    {{"--view", "front|side|top",
      "the slice: front (x-z plane at y), side (y-z\n"
      "plane at x) or top (x-y plane at z); default front"},
     {"--at", "CM",
      "position of the slice plane; default 0 (for a\n"
      "run: the top view's height, default the first\n"
      "source's)"},
     {"--scale", "PIXELS", "pixels per cm, 0.1 to 100; default 4"},
     {"--by", "material|cell", "colour by material (default) or by cell"},
     {"--extent", "L,R,B,T",
      "the part of the plane shown, in cm along the\n"
      "picture's axes; default the phantom's body and\n"
      "the run's source spheres"},
     {"--output", "FILE",
      "the picture: FILE.png, .svg or .pdf (a name\n"
      "without an ending gets .png); default the deck's\n"
      "name with .png, run.png for a run, in the\n"
      "current directory"}},
    "Reads the decks (and sequence.dat of a directory). Writes the one\n"
    "picture, whole or not at all; a picture of more than 40 million pixels\n"
    "is refused.\n"
    "\n"
    "Exit status: 0 picture written; 1 the picture could not be made or\n"
    "written; 2 a usage error, or a deck or run list that cannot be read\n"
    "(nothing is written then).\n",
    true};

struct Arguments {
  render::PlotOptions options;
  std::string output;
  std::vector<std::string> inputs;
};

std::optional<render::Extent> extentOf(const std::string& text) {
  double values[4];
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = text.find(',', start);
    if ((i < 3) != (comma != std::string::npos)) {
      return std::nullopt;
    }
    const auto value = cli::numberOf(text.substr(start, comma - start));
    if (!value) {
      return std::nullopt;
    }
    values[i] = *value;
    start = comma + 1;
  }
  if (values[0] >= values[1] || values[2] >= values[3]) {
    return std::nullopt;
  }
  return render::Extent{values[0], values[1], values[2], values[3]};
}

// Reads the option values; a message for usageError on a mistake.
std::optional<std::string> readOptions(const cli::Arguments& given, Arguments& arguments) {
  if (const auto value = given.value("--view")) {
    const auto kind = render::viewKindNamed(*value);
    if (!kind) {
      return "unknown view " + cli::quoted(*value) + " (front, side or top)";
    }
    arguments.options.view = *kind;
  }
  if (const auto value = given.value("--at")) {
    const auto at = cli::numberOf(*value);
    if (!at) {
      return "--at takes a number of cm, not " + cli::quoted(*value);
    }
    arguments.options.position = *at;
  }
  if (const auto value = given.value("--scale")) {
    const auto scale = cli::numberOf(*value);
    if (!scale || *scale < 0.1 || *scale > 100) {
      return "--scale takes pixels per cm from 0.1 to 100, not " + cli::quoted(*value);
    }
    arguments.options.pixelsPerCm = *scale;
  }
  if (const auto value = given.value("--by")) {
    if (*value == "material") {
      arguments.options.colouring = render::Colouring::byMaterial;
    } else if (*value == "cell") {
      arguments.options.colouring = render::Colouring::byCell;
    } else {
      return "--by takes material or cell, not " + cli::quoted(*value);
    }
  }
  if (const auto value = given.value("--extent")) {
    arguments.options.extent = extentOf(*value);
    if (!arguments.options.extent) {
      return "--extent takes LEFT,RIGHT,BOTTOM,TOP in cm, left below right and bottom "
             "below top, not " +
             cli::quoted(*value);
    }
  }
  if (const auto value = given.value("--output")) {
    if (!render::pictureFormatOf(*value) && !std::filesystem::path(*value).extension().empty()) {
      return "the picture must end in .png, .svg or .pdf: " + cli::quoted(*value);
    }
    arguments.output = *value;
  }
  arguments.inputs = given.arguments();
  if (arguments.inputs.empty()) {
    return "no deck given";
  }
  return std::nullopt;
}

// Pictures of more than 40 million pixels are refused before any tracing.
constexpr double kMaxPixels = 40e6;

int plot(const Arguments& arguments) {
  const std::vector<std::string> decks = deckplot::decksOfRun(arguments.inputs);
  const bool run = decks.size() > 1 || std::filesystem::is_directory(arguments.inputs.front());
  // The picture's name: as given, or after the deck (run.png for a run);
  // .png when it has no ending of its own.
  std::string output = arguments.output;
  if (output.empty()) {
    output = run ? std::string("run") : std::filesystem::path(decks.front()).stem().string();
  }
  if (!render::pictureFormatOf(output)) {
    output += ".png";
  }
  const render::PictureFormat format = *render::pictureFormatOf(output);

  const std::vector<render::ViewKind> views =
      run ? std::vector<render::ViewKind>{render::ViewKind::top, render::ViewKind::front}
          : std::vector<render::ViewKind>{arguments.options.view};

  // Every deck is read before anything is drawn or written; the phantom is
  // drawn from the first.
  geometry::Model first = geometry::readDeck(decks.front());
  first.cacheDirectory = "."; // the working directory, wherever the deck lies
  std::vector<render::SourceMark> path;
  if (run) {
    path.push_back(render::sourceSphereOf(first));
    for (std::size_t i = 1; i < decks.size(); ++i) {
      path.push_back(render::sourceSphereOf(geometry::readDeck(decks[i])));
    }
  }
  for (render::ViewKind kind : views) {
    const render::Extent extent =
        arguments.options.extent ? *arguments.options.extent : render::defaultExtent(kind, path);
    const double scale = arguments.options.pixelsPerCm;
    if ((extent.right - extent.left) * scale * (extent.top - extent.bottom) * scale > kMaxPixels) {
      return cli::usageError(kProgram, "the picture would be larger than 40 million pixels");
    }
  }
  const render::PictureContent content = run ? render::runPicture(first, path, arguments.options)
                                             : render::slicePicture(first, arguments.options);
  render::writePicture(output, format, first, content);
  geometry::keepLocator(first);
  return 0;
}

void keepQtNotesQuiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "deckplot: %s\n", qPrintable(message));
  }
}

} // namespace

// Qt's offscreen platform leaves its screen objects behind at exit; what Qt
// allocates inside its own libraries is no leak of this program's. (Read by
// LeakSanitizer in the sanitizer build; unused otherwise.)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt5Core.so\nleak:libQt5Gui.so\nleak:libqoffscreen.so\n";
}

int main(int argc, char** argv) {
  const cli::ParsedCommandLine command = cli::parseCommandLine(kProgram, argc, argv);
  if (command.exitStatus) {
    return *command.exitStatus;
  }
  Arguments arguments;
  if (const auto problem = readOptions(command.arguments, arguments)) {
    return cli::usageError(kProgram, *problem);
  }
  // Fonts and painting need a Qt application, never a display: the
  // offscreen platform, whatever the environment names, so a picture is the
  // same with or without one. Qt's own notes (a missing runtime directory
  // and the like) stay off the error stream, which carries this program's
  // one line.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(keepQtNotesQuiet);
  QGuiApplication application(argc, argv);
  try {
    return plot(arguments);
  } catch (const workdir::FileError& error) {
    std::fprintf(stderr, "deckplot: %s\n", error.what());
    return 2;
  } catch (const deckplot::RunListError& error) {
    std::fprintf(stderr, "deckplot: %s\n", error.what());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "deckplot: %s\n", error.what());
    return 1;
  }
}
