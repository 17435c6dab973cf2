// Resources: files under <assets>/Resources/, named by resource path without extension ("Sounds/click1",
// "Effect/Smoke_Food"). The loader of each asset kind chooses the extension. A file's extension is
// everything from the first dot of its name ("Food/tomato.template.json" is "Food/tomato" to the
// template loader), so resource names contain no dots.
//
// Asset kinds register a loader once (render: sprites, audio: clips; this module: text and templates):
//   Resources::RegisterLoader<Sprite>("sprite", {".svg", ".png"}, [](const AssetFile& f) { ... });
//   std::shared_ptr<Sprite> s = Resources::Load<Sprite>("yifu/dress3");
// Loaded assets are cached by (kind, path): each is read once and shared until ClearCache.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace ph {

// What a loader is given.
struct AssetFile {
  std::string resourcePath;  // normalized: "Sounds/click1"
  std::string filePath;      // the file on disk
  std::string name;          // the last part of the resource path: "click1"
};

// A text resource (.txt, .json).
struct TextAsset {
  std::string name;
  std::string text;
};

class Resources {
 public:
  // The assets folder (it holds Resources/ and Scenes/). Default: the source tree's assets/; an installed
  // game points it elsewhere at start-up. Changing it drops the cache.
  static void SetRoot(std::string assetsFolder);
  static const std::string& Root();
  static std::string ResourcesFolder();

  // "Paint/" -> "Paint". False for a path that could leave the folder ("..", "\") or is not text.
  static bool NormalizePath(std::string_view path, std::string& out);

  // A file for `path` with one of `extensions`, tried in order; with none given, any extension.
  static std::optional<std::string> ResolveFile(std::string_view path, const std::vector<std::string>& extensions = {});
  static bool Exists(std::string_view path, const std::vector<std::string>& extensions = {}) {
    return ResolveFile(path, extensions).has_value();
  }
  // Every resource path under `folder` (sub-folders included) that has a file with one of `extensions`
  // (any, when empty), each once, sorted in byte order of the path. Empty folder: the whole tree.
  static std::vector<std::string> ListFolder(std::string_view folder, const std::vector<std::string>& extensions = {});
  // The text of a .txt or .json resource (cached); nothing when there is none.
  static std::optional<std::string> LoadText(std::string_view path);

  template <class T>
  using LoadFn = std::function<std::shared_ptr<T>(const AssetFile&)>;
  // Registers the loader of asset kind T; `kindName` is for messages ("sprite"). A later registration of
  // the same kind replaces the earlier one. The loader returns null (and logs why) when it can't.
  template <class T>
  static void RegisterLoader(std::string kindName, std::vector<std::string> extensions, LoadFn<T> load) {
    RegisterErased(typeid(T), std::move(kindName), std::move(extensions),
                   [load = std::move(load)](const AssetFile& f) -> std::shared_ptr<void> { return load(f); });
  }
  template <class T>
  static bool HasLoader() { return HasLoaderErased(typeid(T)); }
  // "sprite", or "" when T has no loader.
  template <class T>
  static std::string KindName() { return KindNameOf(typeid(T)); }
  static std::string KindNameOf(std::type_index type);
  // The extensions the loader of `type` tries, in order (empty without a loader).
  static std::vector<std::string> ExtensionsOf(std::type_index type);

  // The asset at `path`, loaded on first use; null when there is none (or T has no loader).
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::static_pointer_cast<T>(LoadErased(typeid(T), path));
  }
  // Every asset of kind T under `folder`, in ListFolder order; ones that fail to load are left out.
  template <class T>
  static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& p : LoadAllErased(typeid(T), folder)) out.push_back(std::static_pointer_cast<T>(p));
    return out;
  }
  // The resource path an asset was loaded from, "" for assets made otherwise.
  static std::string PathOf(const void* asset);

  // Drops cached assets (holders keep theirs); the typed form only those of kind T.
  static void ClearCache();
  template <class T>
  static void ClearCache() { ClearCacheErased(typeid(T)); }

 private:
  using ErasedLoad = std::function<std::shared_ptr<void>(const AssetFile&)>;
  static void RegisterErased(std::type_index type, std::string kindName, std::vector<std::string> extensions,
                             ErasedLoad load);
  static bool HasLoaderErased(std::type_index type);
  static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path);
  static std::vector<std::shared_ptr<void>> LoadAllErased(std::type_index type, std::string_view folder);
  static void ClearCacheErased(std::type_index type);
};

}  // namespace ph
