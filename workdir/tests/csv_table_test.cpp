// The dose tables' CSV: fields quoted only where they need it, and read
// back as written, with a quote left open named at its line.

#include "workdir/csv_table.h"

#include "workdir/file_error.h"

#include <gtest/gtest.h>

namespace workdir {
namespace {

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(csvField("stomach (cell 11)"), "stomach (cell 11)");
  EXPECT_EQ(csvField("a, b"), "\"a, b\"");
  EXPECT_EQ(csvField("say \"no\""), "\"say \"\"no\"\"\"");
}

TEST(CsvRecords, QuotedFieldsKeepCommasQuotesAndLineBreaks) {
  const auto records = csvRecords(
      "deck,note\n0001,\"a, b\"\n0002,\"say \"\"x\"\"\"\n0003,\"two\nlines\"\n0004,", "t.csv");
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[1][1], "a, b");
  EXPECT_EQ(records[2][1], "say \"x\"");
  EXPECT_EQ(records[3][1], "two\nlines");
  EXPECT_EQ(records[4], (std::vector<std::string>{"0004", ""}));
  try {
    csvRecords("deck,note\n0001,\"open\n0002,x\n", "t.csv");
    ADD_FAILURE() << "an unclosed quote was taken";
  } catch (const FileError& error) {
    EXPECT_STREQ(error.what(), "t.csv:2: a quoted field is never closed");
  }
}

TEST(CsvRecords, ReadsBackWhatTheWriterWrote) {
  const std::vector<std::string> fields = {"0005", "a, b", "say \"no\"", "two\nlines", "", "x\r"};
  const auto records = csvRecords(csvLine(fields) + csvLine({"0006", "plain"}), "t.csv");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], fields);
  EXPECT_EQ(records[1], (std::vector<std::string>{"0006", "plain"}));
  // Lines ended by a carriage return and a line feed read the same.
  EXPECT_EQ(csvRecords("deck,organ\r\n0005,liver\r\n", "t.csv"),
            (std::vector<std::vector<std::string>>{{"deck", "organ"}, {"0005", "liver"}}));
}

} // namespace
} // namespace workdir
