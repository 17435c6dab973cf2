// Internal to the assets module.
#pragma once

#include <string>

namespace ph::detail {
bool ReadWholeFile(const std::string& file, std::string& out);
// Registers the loader of templates (".template.json"); called once by Resources.
void RegisterTemplateLoader();
}  // namespace ph::detail
