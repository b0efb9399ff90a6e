#pragma once

// The fields of text lines, read as the MCNP readers read them.

#include "mcnp/text_fields.h"

namespace dosetable {
using mcnp::nextReal;
using mcnp::nextWord;
using mcnp::parseInteger;
using mcnp::parseReal;
using mcnp::startsWith;
using mcnp::trimmed;
} // namespace dosetable
