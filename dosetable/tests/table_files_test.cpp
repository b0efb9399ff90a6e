/*
 * Pins the text forms of a dose table: the quoting of one CSV field, and the JSON written for rows
 * and decks. The JSON is searched for exact fragments, so spacing and number format count too.
 */
#include "dosetable/table_files.h"

#include <gtest/gtest.h>

namespace dosetable {
namespace {

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(csvField("stomach (cell 11)"), "stomach (cell 11)");
  EXPECT_EQ(csvField("a, b"), "\"a, b\"");
  // An inner quote is doubled and the whole field wrapped, hence three quotes at the end: two for
  // the inner one, one closing.
  EXPECT_EQ(csvField("say \"no\""), "\"say \"\"no\"\"\"");
}

TEST(DoseJson, EscapesTextAndWritesMissingValuesAsNull) {
  DoseTable table;
  // The flux members stay unset here; they are what must come out as null.
  DoseRow row;
  row.deck = 3;
  row.organ = "a \"quoted\" organ";
  row.depositionTally = 6;
  row.deposition = 1e-6;
  row.depositionError = 0.01;
  row.dose = 1e-6 * kGrayPerMevPerGram;
  row.verdict = "passed";
  table.rows.push_back(row);
  table.decks.push_back({3, true, false, "", "MCNP"});
  table.decks.push_back({4, false, true, "0004.o: missing: deck 0004 not run", ""});
  const std::string json = doseJson(table, false);
  EXPECT_NE(json.find("\"organ\": \"a \\\"quoted\\\" organ\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"flux_tally\": null, \"flux_per_cm2\": null"), std::string::npos) << json;
  EXPECT_NE(json.find("\"dose_gy\": 1.60218e-16"), std::string::npos) << json;
  EXPECT_NE(json.find("{\"deck\": \"0004\", \"included\": false, \"not_run\": true"),
            std::string::npos)
      << json;
  // With false passed above, the key must be absent, not null.
  EXPECT_EQ(json.find("dose_rate"), std::string::npos);
}

} // namespace
} // namespace dosetable
