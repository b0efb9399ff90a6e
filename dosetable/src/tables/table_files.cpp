/*
 * Writes a dose table as CSV or JSON and supplies tableNumber and jsonString, which the path and
 * tissue tables use too. Each row of the table becomes one CSV line or one JSON object, with the
 * decks listed first in the JSON. CSV quoting and deck number text come from workdir, number
 * formatting from cli. A change to a shared helper therefore changes several outputs at once.
 */
#include "dosetable/table_files.h"

#include "cli/text.h"
#include "workdir/csv_table.h"
#include "workdir/deck_numbers.h"

#include <cstdio>

namespace dosetable {

namespace {

// Takes its digits from tableNumber, so the JSON and CSV numbers agree, and differs only in
// writing null for a missing value.
std::string jsonNumber(std::optional<double> value, const char* format) {
  return value ? tableNumber(value, format) : "null";
}

// A tally number of zero means the row has no such tally; the CSV field is then blank, and
// doseJson writes null for the same case.
std::string tallyNumber(int number) {
  return number ? std::to_string(number) : "";
}

// Means keep six significant digits at any size, while errors and positions have a fixed number of
// decimals: 12.3456 cm is written as 12.346.
constexpr const char* kMean = "%.5e";
constexpr const char* kError = "%.4f";
constexpr const char* kPosition = "%.3f";

} // namespace

// The format must take exactly one double, as the value is passed straight to it. A plain double
// can be given as well, since it converts to a filled optional.
std::string tableNumber(std::optional<double> value, const char* format) {
  return value ? cli::formatted(format, *value) : "";
}

// Returns the text with its surrounding quotes, so callers add none. Empty text gives a pair of
// quotes, not null.
std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      // The backslash added before it makes the character part of the text: a\b is written as
      // a\\b.
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string doseCsv(const DoseTable& table, bool withRate) {
  std::string text = "deck,x_cm,y_cm,z_cm,organ,flux_tally,flux_per_cm2,flux_rel_error,"
                     "deposition_tally,deposition_mev_per_g,deposition_rel_error,dose_gy";
  // Heading and field depend on the same flag, so a table has thirteen or fourteen more headings
  // than none only together with its rows.
  text += withRate ? ",dose_rate_gy_per_h" : "";
  text += ",checks,producer,note\n";
  for (const DoseRow& row : table.rows) {
    text += workdir::numberText(row.deck) + "," + tableNumber(row.x, kPosition) + "," +
            tableNumber(row.y, kPosition) + "," + tableNumber(row.z, kPosition) + "," +
            workdir::csvField(row.organ) + "," + tallyNumber(row.fluxTally) + "," +
            tableNumber(row.flux, kMean) + "," + tableNumber(row.fluxError, kError) + "," +
            tallyNumber(row.depositionTally) + "," + tableNumber(row.deposition, kMean) + "," +
            tableNumber(row.depositionError, kError) + "," + tableNumber(row.dose, kMean);
    // With a rate asked for, a row lacking one still gets its comma and a blank field, which keeps
    // the checks column in place.
    if (withRate)
      text += "," + tableNumber(row.doseRate, kMean);
    text += "," + workdir::csvField(row.verdict) + "," + workdir::csvField(row.producer) + "," +
            workdir::csvField(row.note) + "\n";
  }
  return text;
}

std::string doseJson(const DoseTable& table, bool withRate) {
  std::string text =
      "{\n  \"producer\": " + jsonString(tableProvenance(table)) + ",\n  \"decks\": [";
  for (std::size_t i = 0; i < table.decks.size(); ++i) {
    const DeckReport& deck = table.decks[i];
    // The separator is chosen by index: nothing but a line break before the first object, a comma
    // as well before each later one.
    text += i ? ",\n    " : "\n    ";
    // Every deck is listed, also those left out, with its problem text, so a reader can tell why a
    // deck has no doses.
    text += "{\"deck\": " + jsonString(workdir::numberText(deck.deck)) +
            ", \"included\": " + (deck.included ? "true" : "false") +
            ", \"not_run\": " + (deck.notRun ? "true" : "false") +
            ", \"problem\": " + jsonString(deck.problem) +
            ", \"producer\": " + jsonString(deck.producer) + "}";
  }
  text += table.decks.empty() ? "],\n" : "\n  ],\n";
  text += "  \"doses\": [";
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const DoseRow& row = table.rows[i];
    text += i ? ",\n    " : "\n    ";
    text +=
        "{\"deck\": " + jsonString(workdir::numberText(row.deck)) +
        ", \"x_cm\": " + tableNumber(row.x, kPosition) +
        ", \"y_cm\": " + tableNumber(row.y, kPosition) +
        ", \"z_cm\": " + tableNumber(row.z, kPosition) + ", \"organ\": " + jsonString(row.organ) +
        ", \"flux_tally\": " + (row.fluxTally ? std::to_string(row.fluxTally) : "null") +
        ", \"flux_per_cm2\": " + jsonNumber(row.flux, kMean) +
        ", \"flux_rel_error\": " + jsonNumber(row.fluxError, kError) + ", \"deposition_tally\": " +
        (row.depositionTally ? std::to_string(row.depositionTally) : "null") +
        ", \"deposition_mev_per_g\": " + jsonNumber(row.deposition, kMean) +
        ", \"deposition_rel_error\": " + jsonNumber(row.depositionError, kError) +
        ", \"dose_gy\": " + jsonNumber(row.dose, kMean);
    // Without the flag the key is absent; with it a missing rate is null, so the two cases can be
    // told apart.
    if (withRate)
      text += ", \"dose_rate_gy_per_h\": " + jsonNumber(row.doseRate, kMean);
    text += ", \"checks\": " + jsonString(row.verdict) +
            ", \"producer\": " + jsonString(row.producer) + ", \"note\": " + jsonString(row.note) +
            "}";
  }
  // Closes the list and the outer object, with a line feed at the end of the text.
  text += table.rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return text;
}

} // namespace dosetable
