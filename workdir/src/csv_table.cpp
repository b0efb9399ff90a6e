/*
 * Writes and reads comma-separated text held in memory. csvLine joins fields that csvField has
 * quoted where needed, and csvRecords undoes this in one pass over the characters, so commas,
 * quotes and line breaks inside a field survive the round trip. The reader lets records differ in
 * length and refuses a quote left open.
 */
#include "workdir/csv_table.h"

#include "workdir/file_error.h"

namespace workdir {

std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos)
    return text;
  std::string out = "\"";
  for (char c : text)
    out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string csvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i)
    line += (i ? "," : "") + csvField(fields[i]);
  return line + "\n";
}

std::vector<std::vector<std::string>> csvRecords(const std::string& text, const std::string& file) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false, any = false;
  // quoteLine keeps where the open quote began, because line moves on with each break inside the
  // field.
  long line = 1, quoteLine = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        // A doubled quote stands for one: a""b inside quotes gives a"b, and the extra step skips
        // the second.
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        line += c == '\n';
        field += c;
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
      quoteLine = line;
      any = true;
    } else if (c == ',') {
      record.push_back(field);
      field.clear();
      any = true;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // The carriage return of a CRLF line end; one inside quotes is the
      // field's own.
    } else if (c == '\n') {
      record.push_back(field);
      records.push_back(record);
      record.clear();
      field.clear();
      any = false;
      ++line;
    } else {
      field += c;
      any = true;
    }
  }
  if (quoted)
    throw FileError(file, quoteLine, "a quoted field is never closed");
  // Keeps a last line without a newline: "0004," gives "0004" and an empty field, while nothing
  // after a final newline adds no record.
  if (any) {
    record.push_back(field);
    records.push_back(record);
  }
  return records;
}

} // namespace workdir
