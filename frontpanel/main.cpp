// frontpanel: the control window. It writes the parameter files of the
// working directory and starts the deck generator, the source path editor
// and the MCNP run chain from there.

#include "mainwindow.h"

#include "cli/command_line.h"

#include <QApplication>
#include <QIcon>

namespace {

const cli::ProgramInfo kProgram = {
    "frontpanel",
    "",
    "The control window of Quorvelin: the form of every run parameter of an MCNP\n"
    "deck series around the phantom, started in the working directory.\n"
    "\n"
    "Writes crdinptype.tmp at start; the parameter files (*.tmp) when Generate\n"
    "phantom(s), a source-type button, the height slider or Graphical input is\n"
    "used; starts ./deckmaker.app, ./pathpicker.app and ./fullrun.sh there.\n"
    "Needs an X display; --help and --version do not.\n",
    {},
    "Exit status: 0 after Quit or when the window is closed; 2 for an argument\n"
    "other than --help or --version (nothing is written then). Without a display\n"
    "Qt says so and the program aborts.\n",
    false};

} // namespace

int main(int argc, char* argv[]) {
  // Answered before anything needs a display, and touching no file.
  if (const auto status = cli::parseCommandLine(kProgram, argc, argv).exitStatus) {
    return *status;
  }
  QApplication application(argc, argv);
  MainWindow window;
  QApplication::setApplicationName("Quorvelin");
  window.setWindowIcon(QIcon("icon.ico"));
  window.show();
  return application.exec();
}
