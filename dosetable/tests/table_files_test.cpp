#include "dosetable/table_files.h"

#include "dosetable/file_error.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

namespace dosetable {
namespace {

int entriesIn(const char* path) {
  int count = 0;
  DIR* dir = opendir(path);
  while (dirent* entry = readdir(dir))
    count += entry->d_name[0] != '.';
  closedir(dir);
  return count;
}

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(csvField("stomach (cell 11)"), "stomach (cell 11)");
  EXPECT_EQ(csvField("a, b"), "\"a, b\"");
  EXPECT_EQ(csvField("say \"no\""), "\"say \"\"no\"\"\"");
}

TEST(WriteFileWhole, ReplacesTheFileOrLeavesItAsItWas) {
  testing_support::WorkDir dir;
  testing_support::writeFile("doses.csv", "old\n");
  writeFileWhole("doses.csv", "new table\n");
  EXPECT_EQ(testing_support::readFile("doses.csv"), "new table\n");
  struct stat status {};
  ASSERT_EQ(stat("doses.csv", &status), 0);
  EXPECT_NE(status.st_mode & S_IRGRP, 0u); // not left private like a temporary file
  EXPECT_EQ(entriesIn("."), 1);

  // A directory in the way: nothing replaced, no temporary file left behind.
  ASSERT_EQ(mkdir("doses.json", 0755), 0);
  EXPECT_THROW(writeFileWhole("doses.json", "{}\n"), FileError);
  EXPECT_EQ(entriesIn("."), 2);
  EXPECT_THROW(writeFileWhole("no-such-dir/doses.csv", "x"), FileError);
}

TEST(DoseJson, EscapesTextAndWritesMissingValuesAsNull) {
  DoseTable table;
  DoseRow row;
  row.deck = 3;
  row.organ = "a \"quoted\" organ";
  row.depositionTally = 6;
  row.deposition = 1e-6;
  row.depositionError = 0.01;
  row.dose = 1e-6 * kGrayPerMevPerGram;
  row.verdict = "passed";
  table.rows.push_back(row);
  table.decks.push_back({3, true, false, ""});
  table.decks.push_back({4, false, true, "0004.o: missing: deck 0004 not run"});
  const std::string json = doseJson(table, false);
  EXPECT_NE(json.find("\"organ\": \"a \\\"quoted\\\" organ\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"flux_tally\": null, \"flux_per_cm2\": null"), std::string::npos) << json;
  EXPECT_NE(json.find("\"dose_gy\": 1.60218e-16"), std::string::npos) << json;
  EXPECT_NE(json.find("{\"deck\": \"0004\", \"included\": false, \"not_run\": true"),
            std::string::npos)
      << json;
  EXPECT_EQ(json.find("dose_rate"), std::string::npos);
}

} // namespace
} // namespace dosetable
