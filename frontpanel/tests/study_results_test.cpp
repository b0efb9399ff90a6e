// What the window makes of the dose table's files and the study programs'
// lines: the Summary's answer, the kept stay and strength with the options
// they give dosetable, and repeated deck lines said once.

#include "dose_options.h"
#include "results_summary.h"
#include "study_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

void put(const QString& name, const QByteArray& text) {
  QFile file(name);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(text);
}

} // namespace

class StudyResultsTest : public QObject {
  Q_OBJECT

private slots:
  // Each case in a fresh working directory.
  void init() {
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
    QVERIFY(QDir::setCurrent(work->path()));
  }
  void cleanup() {
    QDir::setCurrent(QDir::tempPath());
    work.reset();
  }

  // The answer over the path comes from path_dose.csv's total rows, the
  // covered weights from the effective dose's row of tissue_doses.csv; the
  // tissues are listed highest first; provenance is each row's own (its
  // producer column, or its note in an older table), a mix said so; a check missed or not computed
  // and an error above 0.10 are counted, whatever the checks column says.
  void summaryOverThePath() {
    put("path_dose.csv",
        "deck,x_cm,y_cm,z_cm,seconds,kind,name,unit,dose,dose_sigma,flag\n"
        "1,-100,0,47,5,equivalent dose,lungs,Sv,1e-07,5e-09,\n"
        "total,,,,15,equivalent dose,lungs,Sv,3.0e-07,1.0e-08,\n"
        "total,,,,15,equivalent dose,stomach,Sv,5.0e-07,2.0e-08,\n"
        "total,,,,15,absorbed dose,Rlung,Gy,9.0e-07,1.0e-08,\n"
        "total,,,,15,\"effective dose, male phantom\",effective dose,Sv,2.2e-07,8.0e-09,\n");
    put("tissue_doses.csv",
        "deck,x_cm,y_cm,z_cm,tissue,tissue_weight,absorbed_gy,absorbed_sigma_gy,equivalent_sv,"
        "equivalent_sigma_sv,note\n"
        "0001,-100,0,47,lungs,0.12,1e-17,1e-18,1e-17,1e-18,\n"
        "0001,-100,0,47,\"effective dose, male phantom\",0.67,,,1.5e-17,1e-18,\"covers 0.67\"\n"
        "0002,100,0,47,\"effective dose, male phantom\",0.67,,,1.8e-17,1e-18,\"covers 0.67\"\n");
    put("doses.csv",
        "deck,x_cm,y_cm,z_cm,organ,flux_tally,flux_per_cm2,flux_rel_error,deposition_tally,"
        "deposition_mev_per_g,deposition_rel_error,dose_gy,dose_rate_gy_per_h,checks,producer,"
        "note\n"
        "0001,-100,0,47,Rlung,4,1e-5,0.05,6,2e-7,0.05,3e-17,,passed,\"stand-in, not MCNP\",\n"
        "0001,-100,0,47,Llung,14,1e-5,0.05,16,2e-7,0.17,3e-17,,passed,,"
        "\"stand-in, not MCNP\"\n"
        "0002,100,0,47,Rlung,4,1e-5,0.05,6,2e-7,0.05,3e-17,,missed 1 of 10 (first: pdf slope),"
        "\"photon transport, not MCNP\",\n");
    const frontpanel::ResultsSummary summary = frontpanel::readResultsSummary();
    QVERIFY(summary.effectiveOverPath.has_value());
    QCOMPARE(summary.effectiveOverPath->dose, 2.2e-07);
    QCOMPARE(summary.effectiveOverPath->sigma, 8.0e-09);
    QCOMPARE(summary.pathSeconds, 15.0);
    QCOMPARE(summary.coveredWeights, 0.67);
    QCOMPARE(summary.tissues.size(), 2);
    QCOMPARE(summary.tissues[0].tissue, QString("stomach"));
    QCOMPARE(summary.tissues[1].tissue, QString("lungs"));
    QCOMPARE(summary.provenance, (QStringList{"stand-in, not MCNP", "photon transport, not MCNP"}));
    QCOMPARE(summary.rows, 3);
    QCOMPARE(summary.missedChecks, 1);
    QCOMPARE(summary.highErrors, 1);
    const QString text = frontpanel::summaryText(summary);
    QVERIFY2(text.startsWith("Effective dose over the path (15 s): 2.2e-07 ± 8e-09 Sv\n"),
             qPrintable(text));
    QVERIFY(text.contains("covering 0.67 of the tissue weights"));
    QVERIFY(text.contains("mixes results"));
  }

  // Without a path total the highest effective dose per source particle is
  // the answer, and the tissues are those of its position.
  void summaryPerSourceParticle() {
    put("tissue_doses.csv",
        "deck,x_cm,y_cm,z_cm,tissue,tissue_weight,absorbed_gy,absorbed_sigma_gy,equivalent_sv,"
        "equivalent_sigma_sv,note\n"
        "0001,-100,0,47,lungs,0.12,1e-17,1e-18,1e-17,1e-18,\n"
        "0001,-100,0,47,\"effective dose, male phantom\",0.87,,,1.5e-17,1e-18,\n"
        "0002,100,0,47,lungs,0.12,4e-17,2e-18,4e-17,2e-18,\n"
        "0002,100,0,47,remainder,0.12,,,3e-17,1e-18,\n"
        "0002,100,0,47,colon,0.12,,,,,not tallied\n"
        "0002,100,0,47,\"effective dose, male phantom\",0.87,,,1.8e-17,1e-18,\n");
    const frontpanel::ResultsSummary summary = frontpanel::readResultsSummary();
    QVERIFY(!summary.effectiveOverPath.has_value());
    QVERIFY(summary.highestEffectivePerParticle.has_value());
    QCOMPARE(summary.highestEffectivePerParticle->dose, 1.8e-17);
    QCOMPARE(summary.highestDeck, QString("0002"));
    QCOMPARE(summary.coveredWeights, 0.87);
    QCOMPARE(summary.tissues.size(), 1);
    QCOMPARE(summary.tissues[0].dose, 4e-17);
    QVERIFY(frontpanel::summaryText(summary).startsWith(
        "Effective dose per source particle, highest at deck 0002: 1.8e-17 ± 1e-18 Sv"));
  }

  // The stay and strength give dosetable's options; the kept file reads
  // back to the same; an activity without a yield is one photon per decay.
  void doseOptionsRoundTrip_data() {
    QTest::addColumn<int>("stay");
    QTest::addColumn<QString>("stayValue");
    QTest::addColumn<int>("strength");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("yield");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << 0 << "" << 0 << ""
                             << "" << QStringList{};
    QTest::newRow("seconds and activity")
        << 1 << "5" << 1 << "1e9"
        << "0.851" << QStringList{"--dwell-seconds", "5", "--activity", "1e9", "--yield", "0.851"};
    QTest::newRow("speed and rate") << 2 << "10" << 2 << "2e8"
                                    << "" << QStringList{"--speed", "10", "--source-rate", "2e8"};
    QTest::newRow("activity without yield")
        << 0 << "" << 1 << "3.7e10"
        << "" << QStringList{"--activity", "3.7e10", "--yield", "1"};
    QTest::newRow("a kind without its value") << 1 << " " << 2 << ""
                                              << "" << QStringList{};
  }

  void doseOptionsRoundTrip() {
    QFETCH(int, stay);
    QFETCH(QString, stayValue);
    QFETCH(int, strength);
    QFETCH(QString, value);
    QFETCH(QString, yield);
    QFETCH(QStringList, arguments);
    frontpanel::DoseOptions options;
    options.stay = frontpanel::DoseOptions::Stay(stay);
    options.stayValue = stayValue;
    options.strength = frontpanel::DoseOptions::Strength(strength);
    (strength == 1 ? options.activity : options.particleRate) = value;
    options.yield = yield;
    QCOMPARE(frontpanel::doseArguments(options), arguments);
    const frontpanel::DoseOptions back =
        frontpanel::readDoseOptions(frontpanel::doseOptionsText(options));
    QCOMPARE(frontpanel::doseArguments(back), arguments);
  }

  // Lines each deck repeats are said once; others stay where they were.
  void repeatedDeckLines() {
    const QStringList lines{"checking",
                            "0001.i:36: warning: overlap",
                            "0002.i:36: warning: overlap",
                            "0001.i: 0 errors, 1 warning",
                            "0002.i: 0 errors, 1 warning",
                            "0002.i:40: note: own",
                            "deckcheck: done"};
    QCOMPARE(frontpanel::groupedDeckLines(lines, 2),
             (QStringList{"checking", "in all 2 decks: line 36: warning: overlap",
                          "in all 2 decks: 0 errors, 1 warning", "0002.i:40: note: own",
                          "deckcheck: done"}));
    QCOMPARE(frontpanel::groupedDeckLines(lines.mid(1, 2), 5),
             QStringList{"in 2 of 5 decks (0001.i, 0002.i): line 36: warning: overlap"});
  }

private:
  std::unique_ptr<QTemporaryDir> work;
};

QTEST_GUILESS_MAIN(StudyResultsTest)
#include "study_results_test.moc"
