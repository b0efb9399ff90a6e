#pragma once

// The widgets below the form that take a study on past Generate and Run
// MCNP: the defaults, the picked path, the generator's display, and the
// checker, the runner and the dose table with their results. The form of
// the window above them stays as it is.

#include "dose_options.h"

#include <QString>

class QCheckBox;
class QComboBox;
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
  // Third row: what the dose along the path needs.
  QComboBox* stayKind; // none, seconds per position, speed
  QLineEdit* stayValue;
  QComboBox* strengthKind; // none, activity, particles per second
  QLineEdit* strengthValue;
  QLabel* yieldLabel;
  QLineEdit* yield; // photons per decay, with an activity
};

// What the third row says, and the row set to show `options`.
DoseOptions doseOptionsOf(const StudyPanel& panel);
void showDoseOptions(const StudyPanel& panel, const DoseOptions& options);

// Adds the panel under the form in the window's central widget and makes
// the window that much taller.
StudyPanel addStudyPanel(QMainWindow& window);

// The results of a study, from the dose table's files in the current
// directory: the Summary (the answer, results_summary.h), the organ doses
// per position as a sortable table (doses.csv), the path totals
// (path_dose.csv, where there is one), the dose-along-path plot and the run
// picture, each picture fitted to its tab with a zoom. Replaces what an
// earlier call showed.
void showResults(QDialog& results);

} // namespace frontpanel
