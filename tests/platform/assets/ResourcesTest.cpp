/*
 * Checks how resource paths become files: what a folder listing holds and in which order, which
 * paths are refused, and when two loads share one object. Sharing is seen by comparing pointers.
 * The last test also registers a loader for its own type and counts its runs in g_iconLoads, so a
 * load served from the cache leaves the count unchanged.
 */
#include <fstream>
#include <string>
#include <vector>

#include "AssetsTestSupport.h"

using namespace ph;
using phtest::AssetsTest;

namespace {
using Paths = std::vector<std::string>;

// Holds the first line of the file it came from, which tells the tests which extension was chosen.
struct Icon {
  std::string text;
};
int g_iconLoads = 0;

// The loader makes a new Icon on every run, so two equal pointers can only come from the cache.
void RegisterIcons() {
  Resources::RegisterLoader<Icon>("icon", {".svg", ".png"}, [](const AssetFile& f) {
    ++g_iconLoads;
    std::ifstream in(f.filePath);
    auto icon = std::make_shared<Icon>();
    std::getline(in, icon->text);
    return icon;
  });
}
}  // namespace

TEST_F(AssetsTest, FolderListingIsRecursiveSortedByPathAndOnePerResource) {
  // Byte order: upper case first; "a" (a.json and a.template.json) once; sub-folders in place.
  EXPECT_EQ(Resources::ListFolder("Text"), (Paths{"Text/Z", "Text/a", "Text/a_1", "Text/b", "Text/sub/c"}));
  // "a" drops out because its files are .json and .template.json. The slash at the end of the
  // folder makes no difference.
  EXPECT_EQ(Resources::ListFolder("Text/", {".txt"}), (Paths{"Text/Z", "Text/a_1", "Text/b", "Text/sub/c"}));
  EXPECT_EQ(Resources::ListFolder("Text", {".template.json"}), (Paths{"Text/a"}));
  EXPECT_TRUE(Resources::ListFolder("Nowhere").empty());

  std::vector<std::string> names;
  // The name is only the last part of the path, so Text/sub/c appears as "c".
  for (auto& t : Resources::LoadAll<TextAsset>("Text")) names.push_back(t->name + "=" + t->text);
  EXPECT_EQ(names, (Paths{"Z=zed", "a={\"x\": 1}", "a_1=a one", "b=bee", "c=sea"}));
}

TEST_F(AssetsTest, TextResourcesAreReadOnceAndTemplatesAreNotText) {
  EXPECT_EQ(Resources::LoadText("Text/a").value_or("?"), "{\"x\": 1}");
  EXPECT_EQ(Resources::LoadText("Text/sub/c").value_or("?"), "sea");
  EXPECT_FALSE(Resources::LoadText("Text/none").has_value());
  auto first = Resources::Load<TextAsset>("Text/b");
  // The trailing slash is removed before the cache is searched, so both spellings give the same
  // object.
  EXPECT_EQ(first, Resources::Load<TextAsset>("Text/b/"));
  EXPECT_EQ(Resources::PathOf(first.get()), "Text/b");
  EXPECT_TRUE(Resources::Exists("Text/a"));
  EXPECT_TRUE(Resources::Exists("Text/a", {".template.json"}));
  EXPECT_FALSE(Resources::Exists("Text/b", {".json"}));
}

TEST_F(AssetsTest, PathsThatCouldLeaveTheResourcesAreRefused) {
  // "Text/../Text/b" would lead back to a real file and is still refused: the parts of a path are
  // judged, not where it ends.
  for (const char* bad : {"../Scenes/First", "Text/../Text/b", "Text/./b", "Text\\b", "C:/x"}) {
    std::string norm;
    EXPECT_FALSE(Resources::NormalizePath(bad, norm)) << bad;
    EXPECT_FALSE(Resources::LoadText(bad).has_value()) << bad;
    EXPECT_TRUE(Resources::ListFolder(bad).empty()) << bad;
  }
  std::string norm;
  // Extra slashes are dropped rather than refused.
  EXPECT_TRUE(Resources::NormalizePath("//Text//b/", norm));
  EXPECT_EQ(norm, "Text/b");
}

TEST_F(AssetsTest, TypedLoadersChooseTheExtensionAndAreCachedByKindAndPath) {
  RegisterIcons();
  g_iconLoads = 0;
  auto star = Resources::Load<Icon>("Icons/star");
  ASSERT_TRUE(star);
  EXPECT_EQ(star->text, "svg star");  // .svg before .png
  EXPECT_EQ(Resources::Load<Icon>("Icons/moon")->text, "png moon");
  EXPECT_EQ(Resources::Load<Icon>("Icons/star"), star);
  // Star, moon and star again are three requests but two loader runs.
  EXPECT_EQ(g_iconLoads, 2);

  std::vector<std::string> all;
  for (auto& i : Resources::LoadAll<Icon>("Icons")) all.push_back(i->text);
  EXPECT_EQ(all, (Paths{"png moon", "svg star"}));  // notes.txt is no icon
  EXPECT_EQ(g_iconLoads, 2);
  EXPECT_EQ(Resources::KindName<Icon>(), "icon");

  Resources::ClearCache<Icon>();
  // The old star is still held here, so its address cannot be reused and a different pointer
  // proves a new load.
  EXPECT_NE(Resources::Load<Icon>("Icons/star"), star);
  EXPECT_EQ(g_iconLoads, 3);
  EXPECT_EQ(star->text, "svg star");  // holders keep theirs
  EXPECT_FALSE(Resources::Load<Icon>("Icons/none"));
  // A type with no registered loader gives null, even where a file exists at the path.
  struct NoLoader {};
  EXPECT_FALSE(Resources::Load<NoLoader>("Icons/star"));
}
