#pragma once

// The widgets below the form that take a study on past Generate and Run
// MCNP: the defaults, the picked path, the generator's display, and the
// checker, the runner and the dose table with their results. The form of
// the window above them stays as it is.

#include <QString>

class QCheckBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QSpinBox;

namespace frontpanel {

struct StudyPanel {
  QGroupBox* box;
  QPushButton* defaults;
  QPushButton* typePositions;
  QPushButton* skipDisplay;
  QLabel* pathNote;
  QCheckBox* everyOrgan; // "tally every organ": organs.tmp holds all
  QPushButton* checkDecks;
  QPushButton* run;
  QSpinBox* jobs;
  QCheckBox* slurm;
  QLineEdit* partition;
  QPushButton* stop;
  QPushButton* doses;
};

// Adds the panel under the form in the window's central widget and makes
// the window that much taller.
StudyPanel addStudyPanel(QMainWindow& window);

// The results of a study, from the dose table's files in the current
// directory: one tab for the organ doses per position (doses.csv), one for
// the path totals (path_dose.csv, where there is one), the dose-along-path
// plot and the run picture. Replaces what an earlier call showed.
void showResults(QDialog& results);

} // namespace frontpanel
