/*
 * Renders finished check reports as text, without printing anything itself. The readable form
 * handles one report, so it can be shown as soon as its deck is done. The JSON form takes the
 * whole list and builds it by hand from small helpers for strings, numbers, findings and volumes.
 * Text from a deck has to pass through the string helper and measured values through the number
 * helper, or the result might not parse.
 */
#include "report.h"

#include <cmath>
#include <cstdio>

namespace deckcheck {
namespace {

using geometry::CellVolume;
using geometry::CheckReport;
using geometry::Finding;
using geometry::Severity;

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string jsonNumber(double value) {
  // JSON has no notation for infinity or NaN.
  if (!std::isfinite(value))
    return "null";
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", value == 0 ? 0.0 : value); // no "-0"
  return text;
}

// The fields point and volume are left out when the finding has none, so a reader must not expect
// them.
std::string jsonFinding(const Finding& f) {
  std::string out = "{";
  out += "\"severity\": " + jsonString(f.severity == Severity::error ? "error" : "warning");
  out += ", \"kind\": " + jsonString(f.kind);
  out += ", \"line\": " + std::to_string(f.line);
  out += ", \"message\": " + jsonString(f.message);
  out += ", \"cells\": [";
  for (std::size_t c = 0; c < f.cells.size(); ++c)
    out += (c ? ", " : "") + std::to_string(f.cells[c]);
  out += "]";
  if (f.point)
    out += ", \"point\": [" + jsonNumber(f.point->x) + ", " + jsonNumber(f.point->y) + ", " +
           jsonNumber(f.point->z) + "]";
  if (f.volume)
    out += ", \"volume\": " + jsonNumber(*f.volume);
  return out + "}";
}

// Unlike the optional fields of a finding, card is always written, as null when the cell has no
// value on the vol card.
std::string jsonVolume(const CellVolume& v) {
  return "{\"cell\": " + std::to_string(v.cell) + ", \"volume\": " + jsonNumber(v.volume) +
         ", \"sigma\": " + jsonNumber(v.sigma) +
         ", \"card\": " + (v.card ? jsonNumber(*v.card) : "null") +
         ", \"mass\": " + jsonNumber(v.mass) + ", \"tallied\": " + (v.tallied ? "true" : "false") +
         "}";
}

} // namespace

std::string reportText(const CheckReport& report) {
  std::string text;
  for (const Finding& f : report.findings) {
    text += report.deck;
    // A line of 0 or less means that the finding belongs to no particular line; the text then
    // reads "DECK: error: ...".
    if (f.line > 0)
      text += ":" + std::to_string(f.line);
    text += f.severity == Severity::error ? ": error: " : ": warning: ";
    text += f.message + "\n";
  }
  const int errors = report.count(Severity::error), warnings = report.count(Severity::warning);
  text += report.deck + ": " + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
          std::to_string(warnings) + (warnings == 1 ? " warning\n" : " warnings\n");
  return text;
}

// The separator goes before each report but the first, so no comma is left at the end. An empty
// list gives "[]".
std::string reportJson(const std::vector<CheckReport>& reports) {
  std::string out = "[";
  for (std::size_t r = 0; r < reports.size(); ++r) {
    const CheckReport& report = reports[r];
    out += r ? ",\n {" : "\n {";
    out += "\"schema\": " + std::to_string(kReportSchema);
    out += ", \"deck\": " + jsonString(report.deck);
    out += ", \"errors\": " + std::to_string(report.count(Severity::error));
    out += ", \"warnings\": " + std::to_string(report.count(Severity::warning));
    out += ", \"findings\": [";
    for (std::size_t i = 0; i < report.findings.size(); ++i)
      out += (i ? ", " : "") + jsonFinding(report.findings[i]);
    out += "], \"volumes\": [";
    for (std::size_t i = 0; i < report.volumes.size(); ++i)
      out += (i ? ", " : "") + jsonVolume(report.volumes[i]);
    out += "]}";
  }
  out += reports.empty() ? "]\n" : "\n]\n";
  return out;
}

} // namespace deckcheck
