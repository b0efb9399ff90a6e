/*
 * Writes a dose table as CSV or as JSON, one line or object per row, with the dose rate only on
 * request. Both writers share the number formats and the helpers at the top, so a value has the
 * same digits in either form. They differ in how a missing value looks: an empty field in CSV,
 * null in JSON. Text goes through csvField or jsonString, which quote what would otherwise break
 * the format.
 */
#include "dosetable/table_files.h"

#include <cstdio>

namespace dosetable {

namespace {

// A missing value gives empty text, which leaves a CSV field blank instead of showing a false
// zero.
std::string number(std::optional<double> value, const char* format) {
  if (!value)
    return "";
  char text[40];
  std::snprintf(text, sizeof text, format, *value);
  return text;
}

// JSON has no empty value, so a missing number must become the word null to keep the object
// readable.
std::string jsonNumber(std::optional<double> value, const char* format) {
  return value ? number(value, format) : "null";
}

// Zero stands for no tally and leaves the field blank.
std::string tallyNumber(int number) {
  return number ? std::to_string(number) : "";
}

// These formats set the digits of both outputs: 0.000123456 is written as 1.23456e-04 with kMean,
// and 0.01234 as 0.0123 with kError.
constexpr const char* kMean = "%.5e";
constexpr const char* kError = "%.4f";
constexpr const char* kPosition = "%.3f";

} // namespace

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      // A quote or backslash gets a backslash in front, since either would otherwise end the
      // string or start an escape.
      out += '\\';
      // The cast matters where char is signed: bytes of 0x80 and above would be negative there and
      // be taken for control characters. With it they pass through unchanged, so UTF-8 text
      // survives.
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

std::string csvField(const std::string& text) {
  // Only a comma, a quote or a line break forces quotes; other text is returned as it is.
  if (text.find_first_of(",\"\n\r") == std::string::npos)
    return text;
  // Inner quotes are doubled, so the text a"b becomes "a""b".
  std::string out = "\"";
  for (char c : text)
    out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string doseCsv(const DoseTable& table, bool withRate) {
  std::string text = "deck,x_cm,y_cm,z_cm,organ,flux_tally,flux_per_cm2,flux_rel_error,"
                     "deposition_tally,deposition_mev_per_g,deposition_rel_error,dose_gy";
  // The extra heading stands between dose_gy and checks. The loop below adds the rate at the same
  // place under the same condition, or the columns would shift.
  text += withRate ? ",dose_rate_gy_per_h" : "";
  text += ",checks,producer,note\n";
  for (const DoseRow& row : table.rows) {
    text += numberText(row.deck) + "," + number(row.x, kPosition) + "," + number(row.y, kPosition) +
            "," + number(row.z, kPosition) + "," + csvField(row.organ) + "," +
            tallyNumber(row.fluxTally) + "," + number(row.flux, kMean) + "," +
            number(row.fluxError, kError) + "," + tallyNumber(row.depositionTally) + "," +
            number(row.deposition, kMean) + "," + number(row.depositionError, kError) + "," +
            number(row.dose, kMean);
    if (withRate)
      text += "," + number(row.doseRate, kMean);
    text += "," + csvField(row.verdict) + "," + csvField(row.producer) + "," + csvField(row.note) +
            "\n";
  }
  return text;
}

std::string doseJson(const DoseTable& table, bool withRate) {
  std::string text =
      "{\n  \"producer\": " + jsonString(tableProvenance(table)) + ",\n  \"decks\": [";
  for (std::size_t i = 0; i < table.decks.size(); ++i) {
    const DeckReport& deck = table.decks[i];
    // The comma goes before every object but the first, so none trails after the last one, which
    // JSON forbids.
    text += i ? ",\n    " : "\n    ";
    text += "{\"deck\": " + jsonString(numberText(deck.deck)) +
            ", \"included\": " + (deck.included ? "true" : "false") +
            ", \"not_run\": " + (deck.notRun ? "true" : "false") +
            ", \"problem\": " + jsonString(deck.problem) +
            ", \"producer\": " + jsonString(deck.producer) + "}";
  }
  // An empty list closes on its own line as [], while a filled one closes on a new line.
  text += table.decks.empty() ? "],\n" : "\n  ],\n";
  text += "  \"doses\": [";
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const DoseRow& row = table.rows[i];
    text += i ? ",\n    " : "\n    ";
    // Positions go through number and not jsonNumber, so they need a value: empty text after the
    // colon would not be JSON.
    text += "{\"deck\": " + jsonString(numberText(row.deck)) +
            ", \"x_cm\": " + number(row.x, kPosition) + ", \"y_cm\": " + number(row.y, kPosition) +
            ", \"z_cm\": " + number(row.z, kPosition) + ", \"organ\": " + jsonString(row.organ) +
            ", \"flux_tally\": " + (row.fluxTally ? std::to_string(row.fluxTally) : "null") +
            ", \"flux_per_cm2\": " + jsonNumber(row.flux, kMean) +
            ", \"flux_rel_error\": " + jsonNumber(row.fluxError, kError) +
            ", \"deposition_tally\": " +
            (row.depositionTally ? std::to_string(row.depositionTally) : "null") +
            ", \"deposition_mev_per_g\": " + jsonNumber(row.deposition, kMean) +
            ", \"deposition_rel_error\": " + jsonNumber(row.depositionError, kError) +
            ", \"dose_gy\": " + jsonNumber(row.dose, kMean);
    if (withRate)
      text += ", \"dose_rate_gy_per_h\": " + jsonNumber(row.doseRate, kMean);
    text += ", \"checks\": " + jsonString(row.verdict) +
            ", \"producer\": " + jsonString(row.producer) + ", \"note\": " + jsonString(row.note) +
            "}";
  }
  text += table.rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return text;
}

} // namespace dosetable
