// The house format of content files (scenes, templates, armatures, replays), and `playhouse content fmt`.
//
// Two-space indent. A value goes on one line when it is a scalar, or a list or object of scalars and
// short number lists (vectors, sizes, colours), and the line stays within 100 columns; a long list of
// numbers is packed, several to a line. Nodes keep the order name, instance, active, tag, layer,
// position, rotation, scale, overrides, components, children, then any other key as written;
// components type, enabled, fields, then the rest. Fields and every other object keep the file's order
// (the loader applies fields in that order). Numbers and strings keep their text as written, and one
// blank line is kept where the author left blank lines between the items of a list or object.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/Options.h"

namespace ph::app {

enum class ContentShape { Generic, Template, Scene };

// A template is "*.template.json", a scene a ".json" in a folder named "Scenes"; anything else is
// formatted as plain JSON.
ContentShape ShapeOfFile(const std::filesystem::path& file);

struct FormatResult {
  bool ok = false;
  std::string text;   // the formatted file, ending with a newline
  std::string error;  // why the text is not JSON, with its place
};
FormatResult FormatContent(std::string_view text, ContentShape shape);

// The content files named by `paths` (files, or folders searched for *.json), or under the assets
// folder when empty; sorted, each once. A path that does not exist is added to `missing`.
std::vector<std::filesystem::path> ContentFiles(const std::vector<std::string>& paths,
                                                std::vector<std::string>& missing);

// `content fmt [--check] [PATH...]`: words after "fmt". Rewrites unformatted files (or, with --check,
// lists them and rewrites nothing). Exit code: 0 all formatted, 1 a file unformatted under --check or
// not readable JSON, 2 a wrong command line.
int RunContentFmt(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ph::app
