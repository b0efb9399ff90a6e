#pragma once

// The control window: the form of every run parameter and one handler per
// widget signal, bound to its widget by name when the form is set up. The
// programs it starts run beside it: the window goes on answering, and its
// action widgets are disabled until the program has ended.

#include <QMainWindow>
#include <QString>

class QCloseEvent;
class QTextCursor;
class Ui_MainWindow;

namespace frontpanel {
class ChildProgram;
struct ChildEnd;
} // namespace frontpanel

class MainWindow : public QMainWindow {
  Q_OBJECT

public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

protected:
  // Closing the window while a program runs asks first, as Quit does.
  void closeEvent(QCloseEvent* event) override;

private slots:
  void on_pushButton_clicked();
  void on_verticalSlider_valueChanged(int value);
  void on_radioButton_clicked(bool checked);
  void on_radioButton_2_clicked(bool checked);
  void on_pushButton_6_clicked();
  void on_pushButton_5_clicked();
  void on_pushButton_3_clicked();
  void on_pushButton_3_released();
  void on_pushButton_4_clicked();

private:
  void setActionsEnabled(bool enabled);
  void showDeckProgress(int deck, int count);
  void showHeight();
  void generatorEnded(const frontpanel::ChildEnd& end, const QTextCursor& resume);
  void runChain();
  // True when nothing runs, or the user agreed to stop what runs (then
  // stopped).
  bool mayQuit();

  Ui_MainWindow* ui;
  frontpanel::ChildProgram* child;
  // What runs now, for the question on quitting ("the deck generator").
  QString running;
};
