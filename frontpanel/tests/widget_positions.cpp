// Prints where the control window's widgets react to a click, in pixels from
// the window's top-left corner, one line per widget named on the command
// line: "<name> <x> <y>". Run on the display where the real window is
// driven, so both lay out the same form with the same style and fonts. The
// window writes crdinptype.tmp like the real one, so run it in a scratch
// directory.

#include "mainwindow.h"

#include <QApplication>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <cstdio>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  MainWindow window;
  window.show();
  QApplication::processEvents();
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    auto* widget = window.findChild<QWidget*>(argv[i]);
    if (widget == nullptr) {
      std::fprintf(stderr, "widget_positions: no widget %s\n", argv[i]);
      status = 1;
      continue;
    }
    QPoint point = widget->rect().center();
    if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
      QStyleOptionButton option;
      option.initFrom(radio);
      point =
          radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio).center();
    }
    const QPoint inWindow = widget->mapTo(&window, point);
    std::printf("%s %d %d\n", argv[i], inWindow.x(), inWindow.y());
  }
  return status;
}
