/*
 * Walks the JSON resources under Paint and collects a problem for each picture that lies in the
 * wrong folder or that CanPaint refuses.
 */
#include "painting/PictureCheck.h"

#include "painting/NumberPaint.h"
#include "painting/PaintData.h"
#include "platform/assets/Resources.h"

namespace paint {

std::vector<std::pair<std::string, std::string>> CheckPictures() {
  std::vector<std::pair<std::string, std::string>> problems;
  for (const std::string& path : ph::Resources::ListFolder("Paint", {".json"})) {
    const std::string suffix = "/infos";
    if (path.size() <= suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    const std::string folder = path.substr(0, path.size() - suffix.size());
    // Paint/x/g10/infos gives the folder Paint/x/g10 and the picture g10.
    const std::string picture = folder.substr(folder.find_last_of('/') + 1);
    std::string why;
    if (FolderOf(picture) != folder) {
      problems.push_back({path, "the picture \"" + picture + "\" belongs in " + FolderOf(picture)});
      // CanPaint gets only the name, so it can't judge a misplaced folder.
      continue;
    }
    if (!NumberPaint::CanPaint(picture, why)) problems.push_back({path, why});
  }
  return problems;
}

}  // namespace paint
