/*
 * Writes effective doses as CSV. Each dose gives one line per tissue, then a line for the
 * remainder and one for the effective dose, all with the same position and producer. Numbers go
 * through tableNumber, so a missing one leaves its field blank.
 */
#include "dosetable/table_files.h"

#include "cli/text.h"
#include "dosetable/icrp_tables.h"
#include "workdir/csv_table.h"
#include "workdir/deck_numbers.h"

#include <cstdio>

namespace dosetable {

namespace {

std::string number(const std::optional<double>& value, const char* format = "%.5e") {
  return tableNumber(value, format);
}

} // namespace

std::string tissueDoseCsv(const std::vector<EffectiveDose>& doses) {
  std::string text = "deck,x_cm,y_cm,z_cm,tissue,tissue_weight,absorbed_gy,absorbed_sigma_gy,"
                     "equivalent_sv,equivalent_sigma_sv,producer,note\n";
  for (const EffectiveDose& dose : doses) {
    // position and producer both end with a comma, so the pieces between them join without one.
    const std::string position = workdir::numberText(dose.deck) + "," + number(dose.x, "%.3f") +
                                 "," + number(dose.y, "%.3f") + "," + number(dose.z, "%.3f") + ",";
    const std::string producer = workdir::csvField(dose.producer) + ",";
    // A remainder tissue shows the word remainder as its weight, since the weight belongs to the
    // group and stands on the line that follows the tissues.
    for (const TissueDose& tissue : dose.tissues)
      text += position + workdir::csvField(tissue.tissue) + "," +
              (tissue.remainder ? std::string("remainder") : number(tissue.weight, "%.2f")) + "," +
              number(tissue.absorbed) + "," + number(tissue.absorbedSigma) + "," +
              number(tissue.equivalent) + "," + number(tissue.equivalentSigma) + "," + producer +
              workdir::csvField(tissue.note) + "\n";
    // The three commas leave both absorbed columns blank, so the value falls under equivalent_sv.
    // The comma ending producer leaves an empty note.
    text += position + "remainder," + number(kRemainderWeight, "%.2f") + ",,," +
            number(dose.remainder) + "," + number(dose.remainderSigma) + "," + producer + "\n";
    // The weight column holds the covered weight here, and the notes are joined into one field.
    text += position + workdir::csvField(workdir::kEffectiveDoseName) + "," +
            number(dose.coveredWeight, "%.2f") + ",,," + number(dose.effective) + "," +
            number(dose.sigma) + "," + producer + workdir::csvField(cli::joined(dose.notes, "; ")) +
            "\n";
  }
  return text;
}

} // namespace dosetable
