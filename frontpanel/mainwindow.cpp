#include "mainwindow.h"

#include "child_program.h"
#include "elided_field.h"
#include "frontpanel/window_defaults.h"
#include "generator_progress.h"
#include "mcnp_chain.h"
#include "parameter_files.h"
#include "saved_parameters.h"
#include "shell_command.h"
#include "study_files.h"
#include "ui_mainwindow.h"
#include "workdir/csv_table.h"
#include "workdir/deck_numbers.h"
#include "workdir/run_list.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

using frontpanel::ChildEnd;
using frontpanel::readTypeWord;
using frontpanel::runShellCommand;
using frontpanel::writeParameterFile;

namespace {

// The form's fixed widget names and what each one is.
struct Form {
  const Ui_MainWindow& ui;
  QTextEdit* discreteEnergy() const { return ui.textEdit_2; }   // MeV
  QTextEdit* spectrumPoints() const { return ui.textEdit_3; }   // number of energies
  QTextEdit* spectrumEnergies() const { return ui.textEdit_4; } // MeV, one per line
  QTextEdit* spectrumProbabilities() const { return ui.textEdit_5; }
  QTextEdit* particle() const { return ui.textEdit_6; }
  QTextEdit* sourceMaterial() const { return ui.textEdit_7; }
  QTextEdit* sourceDensity() const { return ui.textEdit_8; } // g/cm3
  QTextEdit* sourceRadius() const { return ui.textEdit_9; }  // cm
  QTextEdit* mode() const { return ui.textEdit_10; }
  QTextEdit* tallyParticle() const { return ui.textEdit_11; }
  QTextEdit* importanceParticle() const { return ui.textEdit_16; }
  QTextEdit* pathPoints() const { return ui.textEdit; } // number of positions
  QTextEdit* pathX() const { return ui.textEdit_12; }   // cm, one per line
  QTextEdit* pathY() const { return ui.textEdit_13; }   // cm, one per line
  QTextEdit* histories() const { return ui.textEdit_14; }
  QTextEdit* mcnpProgram() const { return ui.textEdit_15; }
  QTextEdit* materialOption() const { return ui.textEdit_17; }
  QSlider* sourceHeight() const { return ui.verticalSlider; } // cm
  QProgressBar* heightBar() const { return ui.progressBar; }  // also the deck progress
  QTextBrowser* outputArea() const { return ui.textBrowser; }
  QRadioButton* discrete() const { return ui.radioButton; }
  QRadioButton* spectrum() const { return ui.radioButton_2; }
  QPushButton* graphicalInput() const { return ui.pushButton; }
  QPushButton* generate() const { return ui.pushButton_3; }
  QPushButton* runMcnp() const { return ui.pushButton_4; }
  QPushButton* clear() const { return ui.pushButton_5; }
  QPushButton* quit() const { return ui.pushButton_6; }
  QLabel* mcnpProgramLabel() const { return ui.label_17; }
  // What stands below the output area in the right-hand column.
  QWidget* progressLabel() const { return ui.label_15; }
  QWidget* runBox() const { return ui.groupBox_6; }
};

// What the Generate action tells the user in the output area: the summary
// lines, inserted at the text cursor in the colours in force, and a line for
// every parameter file that could not be written. The generator must not run
// on such a file's stale content.
class GenerateReport {
public:
  explicit GenerateReport(QTextBrowser* output) : output_(output) {}

  void line(const QString& text) { output_->insertPlainText(text + "\n"); }

  // Copies the field's whole plain text to `file` and shows it between
  // `prefix` and `suffix`.
  void copy(const QTextEdit* field, const QString& file, const QString& prefix,
            const QString& suffix) {
    const QString text = field->toPlainText();
    const bool written = writeParameterFile(file, text);
    line(prefix + text + suffix);
    if (!written) {
      unwritten(file);
    }
  }

  // Writes `text` to `file` without a summary line.
  void write(const QString& file, const QString& text) {
    if (!writeParameterFile(file, text)) {
      unwritten(file);
    }
  }

  bool allWritten() const { return allWritten_; }

private:
  void unwritten(const QString& file) {
    line("could not write " + file);
    allWritten_ = false;
  }

  QTextBrowser* output_;
  bool allWritten_ = true;
};

QString withDiagnostics(const QString& heading, const QStringList& diagnostics) {
  return (QStringList{heading} + diagnostics).join('\n');
}

// The default n, x and y texts of a typed path.
QStringList defaultTypedPath() {
  QStringList texts;
  for (const char* file : {"n.tmp", "x.tmp", "y.tmp"}) {
    const std::string_view text = frontpanel::defaultForFile(file);
    texts << QString::fromUtf8(text.data(), int(text.size()));
  }
  return texts;
}

// The note beside a path that the path editor picked.
const QString kPickedNote = "picked in the path editor";

// Puts `text` into a field or the slider, as the window's start does: the
// slider without running its handler, which would write z.tmp.
void setFieldText(QWidget* widget, const QString& text, QProgressBar* heightBar) {
  if (auto* field = qobject_cast<QTextEdit*>(widget)) {
    field->setPlainText(text);
  } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
    box->setChecked(text.trimmed() == "all");
  } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
    const QSignalBlocker quiet(slider);
    slider->setValue(text.trimmed().toInt());
    heightBar->setValue(slider->value());
  }
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), ui(new Ui_MainWindow), child(new frontpanel::ChildProgram(this)),
      results(new QDialog(this)) {
  ui->setupUi(this);
  const Form form{*ui};
  ui->label_phantom->setPixmap(QPixmap("phantom.png"));
  form.outputArea()->setTextColor(Qt::green);
  form.outputArea()->setText("****output prints****");

  study = frontpanel::addStudyPanel(*this);
  // The label as wide as its text in the form's font, within the room left
  // of its field.
  QLabel* pathLabel = form.mcnpProgramLabel();
  pathLabel->resize(std::max(pathLabel->width(),
                             pathLabel->fontMetrics().horizontalAdvance(pathLabel->text()) + 2),
                    pathLabel->height());
  // A long program path stays on one line, shown elided in the middle while
  // it is not edited; the whole of it is the tooltip.
  frontpanel::elideInTheMiddle(*form.mcnpProgram());
  form.runMcnp()->setToolTip("Runs fullrun.sh: the decks one after another, each only after the "
                             "one before it succeeded");
  // What the window shows at its default size is the form's layout; a
  // larger window gives the room to the output area.
  defaultSize = size();
  for (QWidget* widget :
       {static_cast<QWidget*>(form.outputArea()), form.progressLabel(),
        static_cast<QWidget*>(form.heightBar()), form.runBox(), static_cast<QWidget*>(study.box)}) {
    defaultGeometry.push_back({widget, widget->geometry()});
  }
  setMinimumSize(defaultSize);
  for (const frontpanel::FieldDefault& field : frontpanel::kFieldDefaults) {
    setFieldText(findChild<QWidget*>(field.widget), field.text, form.heightBar());
  }
  frontpanel::showDoseOptions(study, frontpanel::keptDoseOptions());
  connect(study.defaults, &QPushButton::clicked, this, [this] { restoreDefaults(); });
  connect(study.typePositions, &QPushButton::clicked, this, [this] { typePositions(); });
  connect(study.skipDisplay, &QPushButton::clicked, this, [this] { skipDisplay(); });
  connect(study.checkDecks, &QPushButton::clicked, this, [this] { checkDecks(); });
  connect(study.run, &QPushButton::clicked, this, [this] { runDecks(); });
  connect(study.stop, &QPushButton::clicked, this, [this] { stopRun(); });
  connect(study.doses, &QPushButton::clicked, this, [this] { tableDoses(); });

  // A directory that holds an earlier Generate's files opens with them;
  // otherwise the start selects typed coordinates, whatever was left.
  if (const auto saved = frontpanel::savedParameters()) {
    reopen(*saved);
  } else {
    writeParameterFile("crdinptype.tmp", "1");
  }
}

void MainWindow::reopen(const frontpanel::SavedParameters& saved) {
  const Form form{*ui};
  for (auto field = saved.fields.begin(); field != saved.fields.end(); ++field) {
    setFieldText(findChild<QWidget*>(field.key()), field.value(), form.heightBar());
  }
  if (saved.sourceType == "1") {
    form.discrete()->setChecked(true);
  } else if (saved.sourceType == "2") {
    form.spectrum()->setChecked(true);
  }
  if (saved.picked) {
    typedPath = defaultTypedPath();
    showPickedPath();
  } else {
    writeParameterFile("crdinptype.tmp", "1");
  }
  form.outputArea()->append("parameters of the last run in this directory");
}

void MainWindow::showPickedPath() {
  const Form form{*ui};
  QTextEdit* const fields[] = {form.pathPoints(), form.pathX(), form.pathY()};
  const char* const files[] = {"n.tmp", "x.tmp", "y.tmp"};
  if (!pathPicked) {
    typedPath.clear();
    for (QTextEdit* field : fields) {
      typedPath << field->toPlainText();
    }
  }
  for (int i = 0; i < 3; ++i) {
    fields[i]->setPlainText(frontpanel::readParameterText(files[i]).value_or(QString()));
    fields[i]->setReadOnly(true);
  }
  pathPicked = true;
  study.pathNote->setText(kPickedNote);
  study.typePositions->setEnabled(!child->isRunning());
}

// "Type positions": back to the typed path, which Generate copies again.
void MainWindow::typePositions() {
  const Form form{*ui};
  QTextEdit* const fields[] = {form.pathPoints(), form.pathX(), form.pathY()};
  for (int i = 0; i < 3; ++i) {
    fields[i]->setReadOnly(false);
    if (i < typedPath.size()) {
      fields[i]->setPlainText(typedPath[i]);
    }
  }
  pathPicked = false;
  study.pathNote->clear();
  study.typePositions->setEnabled(false);
  writeParameterFile("crdinptype.tmp", "1");
  form.outputArea()->setText("typed positions");
}

// "Defaults": every field back to the window's defaults; nothing is written
// (a picked path stays chosen; its typed positions become the defaults).
void MainWindow::restoreDefaults() {
  const Form form{*ui};
  for (const frontpanel::FieldDefault& field : frontpanel::kFieldDefaults) {
    const bool pathField = field.when == frontpanel::WrittenWhen::typed;
    if (!(pathField && pathPicked)) {
      setFieldText(findChild<QWidget*>(field.widget), field.text, form.heightBar());
    }
  }
  if (pathPicked) {
    typedPath = defaultTypedPath();
  }
  form.outputArea()->setText("defaults restored (nothing written)");
}

MainWindow::~MainWindow() {
  child->stop();
  delete ui;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (mayQuit()) {
    event->accept();
  } else {
    event->ignore();
  }
}

// "Graphical input": the path editor picks the source positions and writes
// n.tmp, x.tmp and y.tmp itself; Generate then leaves those files alone.
void MainWindow::on_pushButton_clicked() {
  const Form form{*ui};
  form.outputArea()->setTextBackgroundColor(Qt::green);
  form.outputArea()->setTextColor(Qt::black);
  writeParameterFile("crdinptype.tmp", "2");
  writeParameterFile("r.tmp", form.sourceRadius()->toPlainText());
  running = "The path editor";
  setActionsEnabled(false);
  child->start("./pathpicker.app", nullptr, [this](const ChildEnd& end) {
    setActionsEnabled(true);
    const Form form{*ui};
    if (end.succeeded) {
      form.outputArea()->setText("SFML Run Done! \n**Coordinates Saved**");
      showPickedPath();
    } else {
      form.outputArea()->setText(
          withDiagnostics("SFML Run Failed!\n**Coordinates Not Recorded**", end.diagnostics));
    }
  });
}

// The source height in cm, common to every position of the path.
void MainWindow::on_verticalSlider_valueChanged(int value) {
  const Form form{*ui};
  form.outputArea()->setTextBackgroundColor(Qt::yellow);
  form.outputArea()->setTextColor(Qt::black);
  const QString height = QString::number(value);
  form.heightBar()->setValue(value);
  form.outputArea()->setText(height + " cm");
  writeParameterFile("z.tmp", height);
}

void MainWindow::on_radioButton_clicked(bool checked) {
  if (checked) {
    Form{*ui}.outputArea()->setText("Discrete");
    writeParameterFile("stype.tmp", "1");
  }
}

void MainWindow::on_radioButton_2_clicked(bool checked) {
  if (checked) {
    Form{*ui}.outputArea()->setText("Spectrum");
    writeParameterFile("stype.tmp", "2");
  }
}

// "Quit": while a program runs, only once the user agreed to stop it.
void MainWindow::on_pushButton_6_clicked() {
  if (mayQuit()) {
    QCoreApplication::quit();
  }
}

// "Clear" empties the value fields; the material option keeps its text.
void MainWindow::on_pushButton_5_clicked() {
  const Form form{*ui};
  QTextEdit* const fields[] = {
      form.discreteEnergy(),
      form.spectrumPoints(),
      form.spectrumEnergies(),
      form.spectrumProbabilities(),
      form.particle(),
      form.sourceMaterial(),
      form.sourceDensity(),
      form.sourceRadius(),
      form.mode(),
      form.tallyParticle(),
      form.pathPoints(),
      form.pathX(),
      form.pathY(),
      form.histories(),
      form.mcnpProgram(),
      form.importanceParticle(),
  };
  for (QTextEdit* field : fields) {
    field->setText(QString());
  }
}

// "Generate phantom(s)": every field into its parameter file, a summary in
// the output area, then the deck generator, whose run scripts, shown as it
// ends, count the decks on the progress bar.
void MainWindow::on_pushButton_3_clicked() {
  const Form form{*ui};
  QTextBrowser* output = form.outputArea();
  output->setTextBackgroundColor(Qt::cyan);
  output->setTextColor(Qt::black);
  GenerateReport report(output);

  const QString sourceType = readTypeWord("stype.tmp");
  if (sourceType == "1") {
    output->setText(QString());
    report.line("Discrete source");
    report.copy(form.discreteEnergy(), "energy.tmp", "", " MeV");
  } else if (sourceType == "2") {
    output->setText(QString());
    report.line("Spectrum source");
    report.copy(form.spectrumPoints(), "nspc.tmp", "", " number of points");
    report.copy(form.spectrumEnergies(), "espc.tmp", "", " MeV");
    report.copy(form.spectrumProbabilities(), "pspc.tmp", "", "");
  }
  report.copy(form.particle(), "part.tmp", "", "");
  report.copy(form.sourceMaterial(), "smat.tmp", "", "");
  report.copy(form.sourceDensity(), "sden.tmp", "", " g/cm3");
  report.copy(form.sourceRadius(), "r.tmp", "", " cm");
  report.copy(form.mode(), "mode.tmp", "mode: ", "");
  report.copy(form.tallyParticle(), "tally.tmp", "tally: ", "");
  report.copy(form.importanceParticle(), "imp.tmp", "imp: ", "");

  const QString inputType = readTypeWord("crdinptype.tmp");
  if (inputType == "1") {
    report.copy(form.pathPoints(), "n.tmp", "no. coord: ", "");
    report.copy(form.pathX(), "x.tmp", "x coord: ", "");
    report.copy(form.pathY(), "y.tmp", "y coord: ", "");
  } else if (inputType == "2") {
    report.line("graphical input");
  }
  report.copy(form.histories(), "nps.tmp", "nps: ", "");
  report.copy(form.mcnpProgram(), "mcnpath.tmp", "mcnp path: ", "");
  report.copy(form.materialOption(), "matx.tmp", "mat. def.: ", "");
  // The decks carry the height the slider shows, also when it has not been
  // moved since the window opened.
  report.write("z.tmp", QString::number(form.sourceHeight()->value()));
  // A flux and a deposition tally for every organ cell, or the 14 organs'.
  report.write("organs.tmp", study.everyOrgan->isChecked() ? "all" : "none");

  if (!report.allWritten()) {
    report.line("phantom generator not started");
    return;
  }
  const int count = frontpanel::pathPointCount("n.tmp");
  running = "The deck generator";
  setActionsEnabled(false);
  showDeckProgress(0, count);
  int shown = 0;
  const QTextCursor resume = output->textCursor();
  child->start(
      "./deckmaker.app",
      [this, count, shown](const QString& line) mutable {
        if (!frontpanel::deckOfRunScriptLine(line).isEmpty()) {
          // The decks and lists are complete once the scripts are shown.
          study.skipDisplay->setEnabled(true);
          showDeckProgress(++shown, count);
        }
      },
      [this, resume](const ChildEnd& end) { generatorEnded(end, resume); });
}

void MainWindow::generatorEnded(const ChildEnd& end, const QTextCursor& resume) {
  study.skipDisplay->setEnabled(false);
  setActionsEnabled(true);
  showHeight();
  if (end.succeeded) {
    runShellCommand("echo phantom generator done!");
    return;
  }
  runShellCommand("echo phantom generator failed!");
  // Right under the summary, in its colours, wherever the user clicked into
  // the text meanwhile.
  QTextBrowser* output = Form{*ui}.outputArea();
  output->setTextCursor(resume);
  output->insertPlainText(withDiagnostics("phantom generator failed!", end.diagnostics) + "\n");
  // The summary is longer than the area; the reason must be in sight.
  output->ensureCursorVisible();
}

// "Skip display": the generator shows its run scripts only once every deck
// and list is written, so ending it there loses nothing.
void MainWindow::skipDisplay() {
  if (!child->isRunning()) {
    return;
  }
  child->stop();
  study.skipDisplay->setEnabled(false);
  setActionsEnabled(true);
  QProgressBar* bar = Form{*ui}.heightBar();
  bar->setRange(0, 1);
  bar->setValue(1);
  bar->setFormat("decks written");
  runShellCommand("echo phantom generator done!");
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (defaultGeometry.empty()) {
    return;
  }
  const int wider = std::max(0, width() - defaultSize.width());
  const int taller = std::max(0, height() - defaultSize.height());
  const Form form{*ui};
  for (const auto& [widget, geometry] : defaultGeometry) {
    QRect placed = geometry;
    if (widget == form.outputArea()) {
      placed.setSize(geometry.size() + QSize(wider, taller));
    } else if (widget == study.box) {
      placed.translate(0, taller);
      placed.setWidth(geometry.width() + wider);
    } else {
      placed.translate(0, taller);
    }
    widget->setGeometry(placed);
  }
}

// The results open beside the control window where the screen has room,
// never over it.
void MainWindow::showBeside(QDialog& dialog) {
  const QRect window = frameGeometry();
  const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
  QPoint at = window.topRight() + QPoint(8, 0);
  if (!screen.isEmpty() && at.x() + dialog.width() > screen.right()) {
    at.setX(std::max(screen.left(), window.left() - dialog.width() - 8));
  }
  dialog.move(at);
  dialog.show();
}

void MainWindow::showVerdict(const QString& verdict, const QStringList& diagnostics,
                             int deckCount) {
  const QStringList lines = frontpanel::groupedDeckLines(programLines + diagnostics, deckCount);
  QTextBrowser* output = Form{*ui}.outputArea();
  output->setText((QStringList{verdict} + lines).join('\n'));
  output->moveCursor(QTextCursor::Start);
}

bool MainWindow::decksCanRun(const QStringList& scripts) {
  const auto unstartable = frontpanel::unstartableProgram(scripts);
  if (!unstartable) {
    return true;
  }
  QTextBrowser* output = Form{*ui}.outputArea();
  output->setText(frontpanel::unstartableText(*unstartable));
  const QString photonrun =
      frontpanel::installedPhotonTransport(QCoreApplication::applicationDirPath());
  if (photonrun.isEmpty() || unstartable->program == photonrun) {
    return false;
  }
  const auto answer = QMessageBox::question(
      this, "Quorvelin",
      QString("The run scripts start %1, which is %2.\n\nQuorvelin's own photon transport is "
              "installed (%3): photon problems only, and not MCNP. Use it as the MCNP path?")
          .arg(unstartable->program, unstartable->problem, photonrun),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer == QMessageBox::Yes) {
    Form{*ui}.mcnpProgram()->setPlainText(photonrun);
    appendOutput("MCNP path set to " + photonrun +
                 "; Generate again to write the run scripts with it");
  }
  return false;
}

void MainWindow::appendOutput(const QString& text) {
  QTextBrowser* output = Form{*ui}.outputArea();
  output->append(text);
  output->ensureCursorVisible();
}

void MainWindow::startStudyProgram(const QString& what, const QString& program,
                                   const QStringList& arguments,
                                   const std::function<void(const QString&)>& onLine,
                                   const std::function<void(const ChildEnd&)>& onEnd) {
  running = what;
  programLines.clear();
  setActionsEnabled(false);
  child->startProgram(
      program, arguments,
      [this, onLine](const QString& line) {
        programLines << line;
        appendOutput(line);
        if (onLine) {
          onLine(line);
        }
      },
      [this, onEnd](const ChildEnd& end) {
        setActionsEnabled(true);
        onEnd(end);
      });
}

// "Check decks": the geometry of this run's decks (sequence.dat).
void MainWindow::checkDecks() {
  QTextBrowser* output = Form{*ui}.outputArea();
  output->setTextBackgroundColor(Qt::white);
  output->setTextColor(Qt::black);
  const QStringList decks = frontpanel::runListDecks(workdir::kRunList);
  if (decks.isEmpty()) {
    output->setText(frontpanel::kNoDecksYet);
    return;
  }
  output->setText(QString("checking %1 decks").arg(decks.size()));
  const int count = decks.size();
  startStudyProgram(
      "The deck checker", "./deckcheck", decks, nullptr, [this, count](const ChildEnd& end) {
        showVerdict(end.succeeded ? "decks checked: no errors" : "decks checked: errors found",
                    end.diagnostics, count);
      });
}

// "Run": every deck of the run list not done yet, on this machine with the
// jobs given or as a Slurm array; the bar counts the decks that ended.
void MainWindow::runDecks() {
  QTextBrowser* output = Form{*ui}.outputArea();
  output->setTextBackgroundColor(Qt::white);
  output->setTextColor(Qt::black);
  const QStringList decks = frontpanel::runListDecks(workdir::kRunList);
  const int count = decks.size();
  if (count == 0) {
    output->setText(frontpanel::kNoDecksYet);
    return;
  }
  QStringList scripts;
  for (const QString& deck : decks) {
    scripts << QString::fromStdString(
        workdir::scriptName(workdir::deckOfDeckName(deck.toStdString()).value_or(0)));
  }
  if (!decksCanRun(scripts)) {
    return;
  }
  QStringList arguments;
  if (study.slurm->isChecked()) {
    arguments << "--slurm";
    if (!study.partition->text().trimmed().isEmpty()) {
      arguments << "--partition" << study.partition->text().trimmed();
    }
  } else {
    arguments << "--jobs" << QString::number(study.jobs->value());
  }
  output->setText("running the decks of sequence.dat");
  showDeckProgress(0, count);
  runningDecks = true;
  int ended = 0;
  startStudyProgram(
      "The runner", "./deckrun", arguments,
      [this, count, ended](const QString& line) mutable {
        if (frontpanel::isDeckEndLine(line)) {
          showDeckProgress(++ended, count);
        }
      },
      [this, count](const ChildEnd& end) {
        runningDecks = false;
        showHeight();
        showVerdict(end.succeeded ? "run done: every deck done"
                                  : "run failed: not every deck is done",
                    end.diagnostics, count);
      });
  study.stop->setEnabled(true);
}

// "Stop": the runner and every deck it runs; the next Run goes on with what
// is not done.
void MainWindow::stopRun() {
  if (!child->isRunning() || !runningDecks) {
    return;
  }
  child->stop();
  runningDecks = false;
  setActionsEnabled(true);
  showHeight();
  appendOutput("run stopped");
}

// "Doses": the dose table of the run's outputs, the run's picture, then the
// results window.
void MainWindow::tableDoses() {
  QTextBrowser* output = Form{*ui}.outputArea();
  output->setTextBackgroundColor(Qt::white);
  output->setTextColor(Qt::black);
  if (frontpanel::runListDecks(workdir::kRunList).isEmpty()) {
    output->setText(frontpanel::kNoDecksYet);
    return;
  }
  // The stay and the strength are kept with the study, then passed on.
  const frontpanel::DoseOptions options = frontpanel::doseOptionsOf(study);
  writeParameterFile(frontpanel::kDoseOptionsFile, frontpanel::doseOptionsText(options));
  output->setText("tabling the doses");
  startStudyProgram(
      "The dose table", "./dosetable", frontpanel::doseArguments(options), nullptr,
      [this](const ChildEnd& end) {
        if (!end.succeeded) {
          appendOutput(withDiagnostics("dose table: not every deck is in it", end.diagnostics));
        }
        if (!QFileInfo(workdir::kDoseTable).isFile()) {
          appendOutput(QString("no ") + workdir::kDoseTable + ": no dose was read");
          return;
        }
        startStudyProgram("The run picture", "./deckplot", {"--output", "run-path.png", "."},
                          nullptr, [this](const ChildEnd&) {
                            frontpanel::showResults(*results);
                            showBeside(*results);
                            appendOutput("results shown");
                          });
      });
}

// Shown on every release of the button, also when the press ends off it.
void MainWindow::on_pushButton_3_released() {
  runShellCommand("echo phantom generator running...");
}

// "Run MCNP": every script made executable, then the chain of run scripts
// the generator wrote; the output area says how it ended.
void MainWindow::on_pushButton_4_clicked() {
  // Nothing starts when there is no chain to run, or its program is missing.
  const QStringList decks = frontpanel::chainDecks(workdir::kMasterScript);
  if (decks.isEmpty()) {
    Form{*ui}.outputArea()->setText(frontpanel::kNoDecksYet);
    return;
  }
  QStringList scripts;
  for (const QString& deck : decks) {
    scripts << QString::fromStdString(workdir::scriptName(deck.toInt()));
  }
  if (!decksCanRun(scripts)) {
    return;
  }
  runShellCommand("echo starting mcnp run...");
  running = "The MCNP run chain";
  setActionsEnabled(false);
  child->start("chmod +x *.sh", nullptr, [this](const ChildEnd&) { runChain(); });
}

void MainWindow::runChain() {
  const QStringList decks = frontpanel::chainDecks(workdir::kMasterScript);
  const frontpanel::OutputTimes before = frontpanel::outputTimes(decks);
  child->start("./fullrun.sh", nullptr, [this, decks, before](const ChildEnd& end) {
    setActionsEnabled(true);
    Form{*ui}.outputArea()->setText(frontpanel::chainReport(
        end.succeeded, decks, frontpanel::decksWithNewOutput(decks, before), end.diagnostics));
  });
}

// The widgets that start a program or write a parameter file that a running
// program reads; the fields can still be edited.
void MainWindow::setActionsEnabled(bool enabled) {
  const Form form{*ui};
  QWidget* const actions[] = {
      form.graphicalInput(), form.generate(),     form.runMcnp(), form.clear(),     form.discrete(),
      form.spectrum(),       form.sourceHeight(), study.defaults, study.checkDecks, study.run,
      study.doses,           study.jobs,          study.slurm,    study.partition};
  for (QWidget* action : actions) {
    action->setEnabled(enabled);
  }
  study.typePositions->setEnabled(enabled && pathPicked);
  study.stop->setEnabled(!enabled && runningDecks);
}

void MainWindow::showDeckProgress(int deck, int count) {
  QProgressBar* bar = Form{*ui}.heightBar();
  bar->setRange(0, std::max({count, deck, 1}));
  bar->setValue(deck);
  bar->setFormat(frontpanel::deckProgressText(deck, count));
}

// The progress bar back to the source height, as a share of its range.
void MainWindow::showHeight() {
  const Form form{*ui};
  form.heightBar()->setRange(form.sourceHeight()->minimum(), form.sourceHeight()->maximum());
  form.heightBar()->setValue(form.sourceHeight()->value());
  form.heightBar()->setFormat("%p%");
}

bool MainWindow::mayQuit() {
  if (!child->isRunning()) {
    return true;
  }
  const auto answer =
      QMessageBox::question(this, "Quorvelin", running + " is still running.\nStop it and quit?",
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer != QMessageBox::Yes) {
    return false;
  }
  child->stop();
  return true;
}
