#include "study_panel.h"

#include "study_files.h"
#include "workdir/csv_table.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace frontpanel {
namespace {

constexpr int kPanelHeight = 92;
constexpr int kGap = 6;

template <class T> T* placed(T* widget, const char* name, int x, int y, int width, int height) {
  widget->setObjectName(name);
  widget->setGeometry(x, y, width, height);
  return widget;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, int x, int y,
                    int width) {
  return placed(new QPushButton(caption, parent), name, x, y, width, 27);
}

QWidget* tableTab(const QList<QStringList>& rows) {
  auto* table = new QTableWidget;
  table->setObjectName("resultsTable");
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  if (rows.isEmpty()) {
    return table;
  }
  table->setColumnCount(rows.first().size());
  table->setHorizontalHeaderLabels(rows.first());
  table->setRowCount(rows.size() - 1);
  for (int r = 1; r < rows.size(); ++r) {
    for (int c = 0; c < rows[r].size() && c < table->columnCount(); ++c) {
      table->setItem(r - 1, c, new QTableWidgetItem(rows[r][c]));
    }
  }
  table->resizeColumnsToContents();
  return table;
}

QWidget* pictureTab(const QString& file) {
  auto* label = new QLabel;
  label->setObjectName("resultsPicture");
  const QPixmap picture(file);
  if (picture.isNull()) {
    label->setText(file + ": not drawn");
  } else {
    label->setPixmap(picture);
  }
  auto* scroll = new QScrollArea;
  scroll->setWidget(label);
  return scroll;
}

} // namespace

StudyPanel addStudyPanel(QMainWindow& window) {
  QWidget* central = window.centralWidget();
  int bottom = 0;
  for (const QWidget* child :
       central->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    bottom = std::max(bottom, child->geometry().bottom());
  }
  StudyPanel panel{};
  panel.box = placed(new QGroupBox("Study", central), "groupBox_study", 10, bottom + kGap,
                     window.width() - 20, kPanelHeight);
  QWidget* box = panel.box;
  // First row: the form's own helpers.
  panel.defaults = button(box, "pushButton_defaults", "Defaults", 10, 22, 90);
  panel.typePositions = button(box, "pushButton_typePositions", "Type positions", 106, 22, 120);
  panel.skipDisplay = button(box, "pushButton_skipDisplay", "Skip display", 232, 22, 110);
  panel.pathNote = placed(new QLabel(box), "label_pathNote", 352, 22, 300, 27);
  panel.everyOrgan =
      placed(new QCheckBox("tally every organ", box), "checkBox_organs", 660, 22, 140, 27);
  // Second row: the rest of the study.
  panel.checkDecks = button(box, "pushButton_checkDecks", "Check decks", 10, 56, 110);
  panel.run = button(box, "pushButton_run", "Run in parallel", 126, 56, 120);
  panel.run->setToolTip("Runs the decks of sequence.dat that are not done yet with deckrun, "
                        "several at once on this machine or as a Slurm array");
  placed(new QLabel("jobs", box), "label_jobs", 254, 56, 32, 27);
  panel.jobs = placed(new QSpinBox(box), "spinBox_jobs", 286, 56, 60, 27);
  panel.jobs->setRange(1, 4096);
  panel.jobs->setValue(std::max(1, QThread::idealThreadCount()));
  panel.slurm = placed(new QCheckBox("Slurm, partition", box), "checkBox_slurm", 356, 56, 130, 27);
  panel.partition = placed(new QLineEdit(box), "lineEdit_partition", 488, 56, 100, 27);
  panel.stop = button(box, "pushButton_stop", "Stop", 596, 56, 60);
  panel.doses = button(box, "pushButton_doses", "Doses", 664, 56, 80);
  panel.typePositions->setEnabled(false);
  panel.skipDisplay->setEnabled(false);
  panel.stop->setEnabled(false);
  const int grow = kPanelHeight + kGap;
  window.setMinimumHeight(window.minimumHeight() + grow);
  window.resize(window.width(), window.height() + grow);
  return panel;
}

void showResults(QDialog& results) {
  delete results.layout();
  for (QWidget* old : results.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    delete old;
  }
  results.setObjectName("results");
  results.setWindowTitle("Quorvelin: results");
  auto* tabs = new QTabWidget;
  tabs->setObjectName("resultsTabs");
  tabs->addTab(tableTab(readCsv(workdir::kDoseTable)), "Organ doses");
  if (QFileInfo::exists(workdir::kPathDoseTable)) {
    tabs->addTab(tableTab(readCsv(workdir::kPathDoseTable)), "Path totals");
  }
  tabs->addTab(pictureTab("dose_along_path.png"), "Dose along the path");
  tabs->addTab(pictureTab("run-path.png"), "Run picture");
  auto* layout = new QVBoxLayout(&results);
  layout->addWidget(tabs);
  results.resize(900, 600);
}

} // namespace frontpanel
