// frontpanel: the control window. It writes the parameter files of the
// working directory and starts the deck generator, the source path editor
// and the MCNP run chain from there.

#include "mainwindow.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  MainWindow window;
  QApplication::setApplicationName("Quorvelin");
  window.setWindowIcon(QIcon("icon.ico"));
  window.show();
  return application.exec();
}
