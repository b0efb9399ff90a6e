/*
 * Passes a value quoted in a diagnostic to cli::shownText with one common length,
 * kShownValueLength.
 */
#include "deck/input_error.h"

#include "cli/shown_text.h"

namespace deck {

std::string shownValue(std::string_view value) {
  return cli::shownText(value, kShownValueLength);
}

} // namespace deck
