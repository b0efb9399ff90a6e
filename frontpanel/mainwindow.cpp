#include "mainwindow.h"

#include "parameter_files.h"
#include "shell_command.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QPixmap>

#include <utility>

using frontpanel::readTypeWord;
using frontpanel::runShellCommand;
using frontpanel::writeParameterFile;

namespace {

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

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), ui(new Ui_MainWindow) {
  ui->setupUi(this);
  ui->label_phantom->setPixmap(QPixmap("phantom.png"));
  ui->textBrowser->setTextColor(Qt::green);
  ui->textBrowser->setText("****output prints****");

  const std::pair<QTextEdit*, const char*> defaults[] = {
      {ui->textEdit_2, "0.661"},
      {ui->textEdit_3, "1"},
      {ui->textEdit_4, "0.661"},
      {ui->textEdit_5, "0.851"},
      {ui->textEdit_6, "photon"},
      {ui->textEdit_7, "55137 1.0"},
      {ui->textEdit_8, "1.87"},
      {ui->textEdit_9, "1"},
      {ui->textEdit_10, "p"},
      {ui->textEdit_11, "p"},
      {ui->textEdit, "4"},
      {ui->textEdit_12, "-100\n-140\n-180\n-200"},
      {ui->textEdit_13, "0\n0\n0\n0"},
      {ui->textEdit_14, "1000000"},
      {ui->textEdit_15, "/bin/mcnp5"},
      {ui->textEdit_16, "p"},
      {ui->textEdit_17, "at%"},
  };
  for (const auto& [field, text] : defaults) {
    field->setPlainText(text);
  }

  // Every start selects typed coordinates, whatever an earlier run left.
  writeParameterFile("crdinptype.tmp", "1");
}

MainWindow::~MainWindow() {
  delete ui;
}

// "Graphical input": the path editor picks the source positions and writes
// n.tmp, x.tmp and y.tmp itself; Generate then leaves those files alone.
void MainWindow::on_pushButton_clicked() {
  ui->textBrowser->setTextBackgroundColor(Qt::green);
  ui->textBrowser->setTextColor(Qt::black);
  writeParameterFile("crdinptype.tmp", "2");
  writeParameterFile("r.tmp", ui->textEdit_9->toPlainText());
  if (runShellCommand("./pathpicker.app")) {
    ui->textBrowser->setText("SFML Run Done! \n**Coordinates Saved**");
  } else {
    ui->textBrowser->setText("SFML Run Failed!\n**Coordinates Not Recorded**");
  }
}

// The source height in cm, common to every position of the path.
void MainWindow::on_verticalSlider_valueChanged(int value) {
  ui->textBrowser->setTextBackgroundColor(Qt::yellow);
  ui->textBrowser->setTextColor(Qt::black);
  const QString height = QString::number(value);
  ui->progressBar->setValue(value);
  ui->textBrowser->setText(height + " cm");
  writeParameterFile("z.tmp", height);
}

void MainWindow::on_radioButton_clicked(bool checked) {
  if (checked) {
    ui->textBrowser->setText("Discrete");
    writeParameterFile("stype.tmp", "1");
  }
}

void MainWindow::on_radioButton_2_clicked(bool checked) {
  if (checked) {
    ui->textBrowser->setText("Spectrum");
    writeParameterFile("stype.tmp", "2");
  }
}

void MainWindow::on_pushButton_6_clicked() {
  QCoreApplication::quit();
}

// "Clear" empties the value fields; the material option keeps its text.
void MainWindow::on_pushButton_5_clicked() {
  QTextEdit* const fields[] = {
      ui->textEdit_2,  ui->textEdit_3,  ui->textEdit_4,  ui->textEdit_5,
      ui->textEdit_6,  ui->textEdit_7,  ui->textEdit_8,  ui->textEdit_9,
      ui->textEdit_10, ui->textEdit_11, ui->textEdit,    ui->textEdit_12,
      ui->textEdit_13, ui->textEdit_14, ui->textEdit_15, ui->textEdit_16,
  };
  for (QTextEdit* field : fields) {
    field->setText(QString());
  }
}

// "Generate phantom(s)": every field into its parameter file, a summary in
// the output area, then the deck generator.
void MainWindow::on_pushButton_3_clicked() {
  QTextBrowser* output = ui->textBrowser;
  output->setTextBackgroundColor(Qt::cyan);
  output->setTextColor(Qt::black);
  GenerateReport report(output);

  const QString sourceType = readTypeWord("stype.tmp");
  if (sourceType == "1") {
    output->setText(QString());
    report.line("Discrete source");
    report.copy(ui->textEdit_2, "energy.tmp", "", " MeV");
  } else if (sourceType == "2") {
    output->setText(QString());
    report.line("Spectrum source");
    report.copy(ui->textEdit_3, "nspc.tmp", "", " number of points");
    report.copy(ui->textEdit_4, "espc.tmp", "", " MeV");
    report.copy(ui->textEdit_5, "pspc.tmp", "", "");
  }
  report.copy(ui->textEdit_6, "part.tmp", "", "");
  report.copy(ui->textEdit_7, "smat.tmp", "", "");
  report.copy(ui->textEdit_8, "sden.tmp", "", " g/cm3");
  report.copy(ui->textEdit_9, "r.tmp", "", " cm");
  report.copy(ui->textEdit_10, "mode.tmp", "mode: ", "");
  report.copy(ui->textEdit_11, "tally.tmp", "tally: ", "");
  report.copy(ui->textEdit_16, "imp.tmp", "imp: ", "");

  const QString inputType = readTypeWord("crdinptype.tmp");
  if (inputType == "1") {
    report.copy(ui->textEdit, "n.tmp", "no. coord: ", "");
    report.copy(ui->textEdit_12, "x.tmp", "x coord: ", "");
    report.copy(ui->textEdit_13, "y.tmp", "y coord: ", "");
  } else if (inputType == "2") {
    report.line("graphical input");
  }
  report.copy(ui->textEdit_14, "nps.tmp", "nps: ", "");
  report.copy(ui->textEdit_15, "mcnpath.tmp", "mcnp path: ", "");
  report.copy(ui->textEdit_17, "matx.tmp", "mat. def.: ", "");
  // The decks carry the height the slider shows, also when it has not been
  // moved since the window opened.
  report.write("z.tmp", QString::number(ui->verticalSlider->value()));

  if (!report.allWritten()) {
    report.line("phantom generator not started");
    return;
  }
  if (runShellCommand("./deckmaker.app")) {
    runShellCommand("echo phantom generator done!");
  } else {
    runShellCommand("echo phantom generator failed!");
    report.line("phantom generator failed!");
  }
}

// Shown on every release of the button, also when the press ends off it.
void MainWindow::on_pushButton_3_released() {
  runShellCommand("echo phantom generator running...");
}

// "Run MCNP": the chain of run scripts the generator wrote.
void MainWindow::on_pushButton_4_clicked() {
  runShellCommand("echo starting mcnp run...");
  runShellCommand("chmod +x *.sh");
  runShellCommand("./fullrun.sh");
}
