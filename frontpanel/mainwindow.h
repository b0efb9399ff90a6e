#pragma once

// The control window: the form of every run parameter and one handler per
// widget signal, bound to its widget by name when the form is set up. The
// programs it starts run beside it: the window goes on answering, and its
// action widgets are disabled until the program has ended.

#include "study_panel.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <QRect>
#include <QSize>

#include <functional>
#include <utility>
#include <vector>

class QCloseEvent;
class QDialog;
class QTextCursor;
class Ui_MainWindow;

namespace frontpanel {
class ChildProgram;
struct ChildEnd;
struct SavedParameters;
} // namespace frontpanel

class MainWindow : public QMainWindow {
  Q_OBJECT

public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

protected:
  // Closing the window while a program runs asks first, as Quit does.
  void closeEvent(QCloseEvent* event) override;
  // A window made larger than its default gives the room to the output area.
  void resizeEvent(QResizeEvent* event) override;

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
  // The study panel's actions.
  void restoreDefaults();
  void typePositions();
  void skipDisplay();
  void checkDecks();
  void runDecks();
  void stopRun();
  void tableDoses();

  void reopen(const frontpanel::SavedParameters& saved);
  // Shows the picked path (n.tmp, x.tmp, y.tmp) read-only in the path
  // fields, keeping the typed positions for "Type positions".
  void showPickedPath();
  // Starts one of the study programs in the working directory, its output
  // lines into the output area.
  void startStudyProgram(const QString& what, const QString& program, const QStringList& arguments,
                         const std::function<void(const QString&)>& onLine,
                         const std::function<void(const frontpanel::ChildEnd&)>& onEnd);
  void appendOutput(const QString& text);
  void showBeside(QDialog& dialog);
  // The output area after a study program ended: its verdict first, then
  // the lines it wrote, with what every deck repeats said once.
  void showVerdict(const QString& verdict, const QStringList& diagnostics, int deckCount);
  // Whether the run scripts can run: says why not in the output area (and
  // offers the photon transport where the program is missing) when not.
  bool decksCanRun(const QStringList& scripts);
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
  frontpanel::StudyPanel study;
  QDialog* results;
  // The typed path, kept while the fields show a picked one.
  QStringList typedPath;
  bool pathPicked = false;
  bool runningDecks = false;
  // What runs now, for the question on quitting ("the deck generator").
  QString running;
  // The window's default size and where the widgets that move or grow with
  // it stand at that size.
  QSize defaultSize;
  std::vector<std::pair<QWidget*, QRect>> defaultGeometry;
  // The lines the study program that runs now has written.
  QStringList programLines;
};
