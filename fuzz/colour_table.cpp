// The colour table: the first line of the input names the picture, the rest is the table. Any table
// gives a line or none, and a line that is found either has colours or says why not.
#include "FuzzSupport.h"
#include "painting/PaintData.h"

PH_FUZZ_TARGET(colour_table) {
  std::string text = ph::fuzz::Text(data, size);
  size_t end = text.find('\n');
  std::string picture = text.substr(0, end);
  std::string table = end == std::string::npos ? std::string() : text.substr(end + 1);
  paint::ColourLine line = paint::FindColours(table, picture);
  if (!line.found) PH_FUZZ_CHECK(line.colours.empty(), "colours given for a picture not in the table");
  if (!line.error.empty()) PH_FUZZ_CHECK(line.colours.empty(), "colours given with an error");
}
