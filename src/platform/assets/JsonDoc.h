// Internal: the document type behind JsonIn / JsonOut. Members keep file order, so fields are applied
// and written in the order they were authored.
#pragma once

#include <nlohmann/json.hpp>

namespace ph {
using JsonDoc = nlohmann::ordered_json;
}  // namespace ph
