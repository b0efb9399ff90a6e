/*
 * Builds the study's row of controls under an existing form, translates its stay and source fields
 * to and from DoseOptions, and fills the results dialog. addStudyPanel creates the widgets once
 * and returns plain pointers to them; Qt's parent widgets own them, so the pointers are good only
 * while the window's group box lives. doseOptionsOf and showDoseOptions work through those
 * pointers and rely on combo box positions matching enum values. showResults is independent of the
 * panel: each call discards the dialog's content and builds new tabs from the files as they are
 * then.
 */
#include "study_panel.h"

#include "results_summary.h"
#include "study_files.h"
#include "workdir/csv_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace frontpanel {
namespace {

// The third row starts at 90 and is 27 high, so it ends at 117 and leaves 9 pixels above the
// frame's lower edge. Another row needs a larger value here, which also makes the window grow by
// more.
constexpr int kPanelHeight = 126;
constexpr int kGap = 6;

// Positions are absolute within the parent, as no layout manages the panel. The object name is
// what findChild looks up, so renaming one can break code that finds the widget by name.
template <class T> T* placed(T* widget, const char* name, int x, int y, int width, int height) {
  widget->setObjectName(name);
  widget->setGeometry(x, y, width, height);
  return widget;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, int x, int y,
                    int width) {
  return placed(new QPushButton(caption, parent), name, x, y, width, 27);
}

// A table item shown as written that sorts by its number where both it
// and the other hold one.
class TableItem : public QTableWidgetItem {
public:
  explicit TableItem(const QString& text) : QTableWidgetItem(text) {}
  // Text order would put "10" before "9"; as numbers 9 comes first. When either cell is not a
  // number, such as an empty sigma or an organ's name, the base class compares them.
  bool operator<(const QTableWidgetItem& other) const override {
    bool mine = false;
    bool theirs = false;
    const double a = text().toDouble(&mine);
    const double b = other.text().toDouble(&theirs);
    return mine && theirs ? a < b : QTableWidgetItem::operator<(other);
  }
};

QTableWidget* sortableTable(const QStringList& header, const QList<QStringList>& rows) {
  auto* table = new QTableWidget;
  table->setObjectName("resultsTable");
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setColumnCount(header.size());
  table->setHorizontalHeaderLabels(header);
  table->setRowCount(rows.size());
  for (int r = 0; r < rows.size(); ++r) {
    // A row shorter than the header leaves its last cells empty, and fields beyond the header's
    // width are dropped.
    for (int c = 0; c < rows[r].size() && c < table->columnCount(); ++c) {
      table->setItem(r, c, new TableItem(rows[r][c]));
    }
  }
  // Sortable by a click on a header, shown in the file's order until then.
  table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  // Sorting is switched on only after the cells are filled, because a sorted table moves rows as
  // items arrive and later cells would land in the wrong row. Switching it on also sorts at once
  // by the header's indicator, which is why the indicator is cleared first.
  table->setSortingEnabled(true);
  table->resizeColumnsToContents();
  return table;
}

QWidget* tableTab(const QList<QStringList>& rows) {
  // An empty list has no first row to take as header, so a table without columns stands in for it.
  if (rows.isEmpty()) {
    return sortableTable({}, {});
  }
  return sortableTable(rows.first(), rows.mid(1));
}

// The organ doses, the columns a reader looks for first: organ, position,
// dose with its 1 sigma, the checks and what produced the number.
QWidget* organDoseTab(const QList<QStringList>& rows) {
  if (rows.isEmpty()) {
    return sortableTable({}, {});
  }
  const QStringList header = rows.first();
  // Finds a field by its header name, so the order of the file's columns does not matter. A column
  // that is absent, or a row too short to reach it, gives empty text.
  const auto column = [&](const QStringList& row, const char* name) {
    const int at = header.indexOf(name);
    return at >= 0 && at < row.size() ? row[at] : QString();
  };
  QList<QStringList> shown;
  for (const QStringList& row : rows.mid(1)) {
    bool ok = false;
    const double dose = column(row, "dose_gy").toDouble(&ok);
    const double error = column(row, "deposition_rel_error").toDouble();
    // The file holds a relative error, so the absolute sigma is their product: a dose of 2e-12
    // with an error of 0.05 gives 1e-13. The dose column itself shows the file's text, unrounded.
    // A dose that is not a number leaves sigma blank.
    const QString sigma = ok ? QString::number(dose * error, 'g', 3) : QString();
    shown << QStringList{
        column(row, "organ"),
        column(row, "deck"),
        QString("(%1, %2, %3)").arg(column(row, "x_cm"), column(row, "y_cm"), column(row, "z_cm")),
        column(row, "dose_gy"),
        sigma,
        column(row, "checks"),
        rowProvenance(header, row)};
  }
  QTableWidget* table =
      sortableTable({"organ", "deck", "position (cm)", "dose (Gy per source particle)",
                     "± 1 sigma (Gy)", "checks", "from"},
                    shown);
  // Replaces the general name sortableTable gave it, which tells this table from the path totals.
  table->setObjectName("organDoseTable");
  return table;
}

QWidget* summaryTab() {
  auto* text = new QPlainTextEdit(summaryText(readResultsSummary()));
  text->setObjectName("resultsSummary");
  text->setReadOnly(true);
  return text;
}

// A picture fitted to its tab, or shown at a chosen zoom.
class PictureView : public QWidget {
public:
  explicit PictureView(const QString& file) : picture_(file) {
    auto* zoom = new QComboBox;
    zoom->setObjectName("resultsZoom");
    zoom->addItems({"fit", "50 %", "100 %", "200 %", "400 %"});
    label_ = new QLabel;
    label_->setObjectName("resultsPicture");
    label_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea;
    scroll_->setWidget(label_);
    scroll_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel("zoom"));
    bar->addWidget(zoom);
    bar->addStretch();
    layout->addLayout(bar);
    layout->addWidget(scroll_);
    // A file that is absent or cannot be loaded leaves a null pixmap. The tab then names the file,
    // and the zoom is disabled and left unconnected. The label must be sized by hand because the
    // scroll area does not resize its widget by default.
    if (picture_.isNull()) {
      label_->setText(file + ": not drawn");
      label_->adjustSize();
      zoom->setEnabled(false);
      return;
    }
    connect(zoom, &QComboBox::currentTextChanged, this, [this](const QString& chosen) {
      // "200 %" is cut at the space to "200" and becomes 2.0; "fit" becomes 0, the value refresh
      // reads as fitted.
      scale_ = chosen == "fit" ? 0 : chosen.section(' ', 0, 0).toDouble() / 100;
      refresh();
    });
  }

protected:
  // The constructor draws nothing, since the viewport has no final size yet; the first resize
  // event brings the picture up, and later ones refit it.
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    refresh();
  }

private:
  void refresh() {
    if (picture_.isNull()) {
      return;
    }
    // Two pixels are held back each way so that a fitted picture does not call up scroll bars,
    // which would shrink the viewport it was fitted to. A viewport of 800 by 500 leaves 798 by
    // 498. The floor of 16 by 16 below covers a tab with almost no room.
    const QSize room = scroll_->viewport()->size() - QSize(2, 2);
    // Each picture is scaled from the loaded original, so repeated zooming does not add up blur.
    const QPixmap shown = scale_ > 0
                              ? picture_.scaled(picture_.size() * scale_, Qt::KeepAspectRatio,
                                                Qt::SmoothTransformation)
                              : picture_.scaled(room.expandedTo(QSize(16, 16)), Qt::KeepAspectRatio,
                                                Qt::SmoothTransformation);
    label_->setPixmap(shown);
    label_->resize(shown.size());
  }

  QPixmap picture_;
  QLabel* label_;
  QScrollArea* scroll_;
  double scale_ = 0; // 0: fitted
};

QWidget* pictureTab(const QString& file) {
  return new PictureView(file);
}

} // namespace

StudyPanel addStudyPanel(QMainWindow& window) {
  QWidget* central = window.centralWidget();
  int bottom = 0;
  // The lowest edge among the form's direct children decides where the panel goes, so the form
  // must be complete and placed before this call. With a lowest edge of 599, the box starts at
  // 605.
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
  // Third row: the stay and the source strength, for the dose along the path.
  placed(new QLabel("stay", box), "label_stay", 10, 90, 32, 27);
  panel.stayKind = placed(new QComboBox(box), "comboBox_stay", 44, 90, 150, 27);
  // The order of the items is a contract: doseOptionsOf casts the index to DoseOptions::Stay and
  // showDoseOptions casts back. The source's list below is bound to DoseOptions::Strength in the
  // same way.
  panel.stayKind->addItems({"none", "seconds per position", "speed, cm/s"});
  panel.stayValue = placed(new QLineEdit(box), "lineEdit_stay", 198, 90, 70, 27);
  placed(new QLabel("source", box), "label_strength", 280, 90, 44, 27);
  panel.strengthKind = placed(new QComboBox(box), "comboBox_strength", 326, 90, 150, 27);
  panel.strengthKind->addItems({"none", "activity, Bq", "particles per second"});
  panel.strengthValue = placed(new QLineEdit(box), "lineEdit_strength", 480, 90, 90, 27);
  panel.yieldLabel = placed(new QLabel("photons per decay", box), "label_yield", 578, 90, 118, 27);
  panel.yield = placed(new QLineEdit(box), "lineEdit_yield", 698, 90, 60, 27);
  panel.stayKind->setToolTip("How long the source stays at each position: the same seconds at "
                             "every position, or a speed along the path");
  panel.strengthKind->setToolTip("The source's strength: an activity with its photons per decay, "
                                 "or source particles per second");
  // Captures the struct by copy, because the local one is gone when the signal fires while the
  // widgets it points to live on. Position 1 is the activity, the one choice that needs photons
  // per decay.
  const auto showYield = [panel] {
    const bool activity = panel.strengthKind->currentIndex() == 1;
    panel.yieldLabel->setVisible(activity);
    panel.yield->setVisible(activity);
  };
  QObject::connect(panel.strengthKind, qOverload<int>(&QComboBox::currentIndexChanged), box,
                   showYield);
  // The items were added before the connection was made, so the first state has to be set by hand.
  showYield();
  panel.typePositions->setEnabled(false);
  panel.skipDisplay->setEnabled(false);
  panel.stop->setEnabled(false);
  // 126 for the box and 6 for the gap make 132 pixels. The minimum height grows by the same
  // amount, so the window cannot be shrunk back over the panel.
  const int grow = kPanelHeight + kGap;
  window.setMinimumHeight(window.minimumHeight() + grow);
  window.resize(window.width(), window.height() + grow);
  return panel;
}

void showResults(QDialog& results) {
  // The old layout has to go first, since a widget that still has one does not accept another.
  // Deleting it leaves the widgets in place, so the loop removes them; direct children are enough,
  // as each takes its own children along. On the first call the layout is null and the delete does
  // nothing.
  delete results.layout();
  for (QWidget* old : results.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    delete old;
  }
  results.setObjectName("results");
  results.setWindowTitle("Quorvelin: results");
  auto* tabs = new QTabWidget;
  tabs->setObjectName("resultsTabs");
  tabs->addTab(summaryTab(), "Summary");
  tabs->addTab(organDoseTab(readCsv(workdir::kDoseTable)), "Organ doses");
  if (QFileInfo::exists(workdir::kPathDoseTable)) {
    tabs->addTab(tableTab(readCsv(workdir::kPathDoseTable)), "Path totals");
  }
  tabs->addTab(pictureTab("dose_along_path.png"), "Dose along the path");
  tabs->addTab(pictureTab("run-path.png"), "Run picture");
  auto* layout = new QVBoxLayout(&results);
  // Adding the tabs to the layout makes them a child of the dialog, which then owns them and lets
  // the next call find and delete them.
  layout->addWidget(tabs);
  results.resize(900, 600);
}

DoseOptions doseOptionsOf(const StudyPanel& panel) {
  DoseOptions options;
  options.stay = DoseOptions::Stay(panel.stayKind->currentIndex());
  options.stayValue = panel.stayValue->text();
  options.strength = DoseOptions::Strength(panel.strengthKind->currentIndex());
  // The one strength field serves two options. Text typed while "none" is chosen goes to
  // particleRate, so showDoseOptions can put it back; the yield is read only with an activity. The
  // texts are passed on unchecked.
  if (options.strength == DoseOptions::Strength::activity) {
    options.activity = panel.strengthValue->text();
    options.yield = panel.yield->text();
  } else {
    options.particleRate = panel.strengthValue->text();
  }
  return options;
}

void showDoseOptions(const StudyPanel& panel, const DoseOptions& options) {
  panel.stayKind->setCurrentIndex(int(options.stay));
  panel.stayValue->setText(options.stayValue);
  // A change of index here fires the connected signal, which shows or hides the yield field to
  // match.
  panel.strengthKind->setCurrentIndex(int(options.strength));
  panel.strengthValue->setText(options.strength == DoseOptions::Strength::activity
                                   ? options.activity
                                   : options.particleRate);
  panel.yield->setText(options.yield);
}

} // namespace frontpanel
