/*
 * Turns a slash-separated resource path into a file under the Resources folder, runs the loader
 * registered for the asset's C++ type, and shares the result by type and path. A load finds the
 * loader, normalizes the path and tries the cache; only then does it search the disk and call the
 * loader, which may itself load further assets. Folder listings yield normalized paths too, so
 * bulk loads use the same cache. All of this shares one static state without locks, so calls must
 * not overlap between threads.
 */
#include "platform/assets/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/assets/AssetsInternal.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace ph {
namespace {

struct Loader {
  std::string kindName;
  std::vector<std::string> extensions;
  std::function<std::shared_ptr<void>(const AssetFile&)> load;
};

struct State {
  std::string root = PLAYHOUSE_SOURCE_DIR "/assets";
  std::unordered_map<std::type_index, Loader> loaders;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
  // Keys are raw addresses, valid because the cache holds a shared_ptr to each asset listed here.
  // An entry must go when its cache entry goes, or a new object at a reused address would inherit
  // the old path.
  std::unordered_map<const void*, std::string> paths;  // asset -> resource path
  std::set<std::pair<std::type_index, std::string>> loading;
  bool builtins = false;
};

State& S() {
  static State s;
  return s;
}

void EnsureBuiltins() {
  State& s = S();
  if (s.builtins) return;
  // Set before registering, so a lookup made during registration returns at once instead of
  // recursing.
  s.builtins = true;
  // Registration does not pass through here, so a text loader may already have been registered
  // before the first lookup; it is kept.
  if (!s.loaders.count(typeid(TextAsset)))
    s.loaders[typeid(TextAsset)] = {"text", {".txt", ".json"}, [](const AssetFile& f) -> std::shared_ptr<void> {
                                      std::string text;
                                      if (!detail::ReadWholeFile(f.filePath, text)) return nullptr;
                                      return std::make_shared<TextAsset>(TextAsset{f.name, std::move(text)});
                                    }};
  detail::RegisterTemplateLoader();
}

// The pointer survives later insertions, since unordered_map does not move its elements, but
// registering the same type again overwrites the Loader it points to.
const Loader* FindLoader(std::type_index type) {
  EnsureBuiltins();
  auto it = S().loaders.find(type);
  return it == S().loaders.end() ? nullptr : &it->second;
}

// Splits a file name at its first dot: "tomato.template.json" -> ("tomato", ".template.json").
std::pair<std::string, std::string> SplitName(const std::string& fileName) {
  size_t dot = fileName.find('.');
  if (dot == std::string::npos) return {fileName, ""};
  return {fileName.substr(0, dot), fileName.substr(dot)};
}

bool Matches(const std::string& ext, const std::vector<std::string>& extensions) {
  return extensions.empty() || std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}

std::string LastPart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

namespace detail {
bool ReadWholeFile(const std::string& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  // For an empty file this inserts nothing and sets failbit on ss, yet str() is simply empty and
  // the call succeeds.
  ss << in.rdbuf();
  out = ss.str();
  return true;
}
}  // namespace detail

void Resources::SetRoot(std::string assetsFolder) {
  while (assetsFolder.size() > 1 && assetsFolder.back() == '/') assetsFolder.pop_back();
  S().root = std::move(assetsFolder);
  // Cache keys hold no root, so assets from the old folder would otherwise answer for the same
  // paths in the new one.
  ClearCache();
}

const std::string& Resources::Root() { return S().root; }

std::string Resources::ResourcesFolder() { return S().root + "/Resources"; }

// Rebuilds the path from its non-empty parts: "/Paint//a/" becomes "Paint/a", while "" and "/"
// give an empty result with true, so callers that need a file must test for empty. On false, out
// may hold the parts before the bad one.
bool Resources::NormalizePath(std::string_view path, std::string& out) {
  out.clear();
  size_t i = 0;
  while (i <= path.size()) {
    size_t slash = path.find('/', i);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(i, slash - i);
    if (!part.empty()) {
      if (part == "." || part == "..") return false;
      for (char c : part)
        if (c == '\\' || c == '\0' || c == ':') return false;
      if (!out.empty()) out += '/';
      out.append(part);
    }
    i = slash + 1;
  }
  return true;
}

std::optional<std::string> Resources::ResolveFile(std::string_view path, const std::vector<std::string>& extensions) {
  std::string norm;
  if (!NormalizePath(path, norm) || norm.empty()) return std::nullopt;
  fs::path base = fs::path(ResourcesFolder()) / norm;
  std::error_code ec;
  if (!extensions.empty()) {
    for (const auto& ext : extensions) {
      fs::path p = base;
      p += ext;
      if (fs::is_regular_file(p, ec)) return p.string();
    }
    return std::nullopt;
  }
  // Any extension: the first matching file name in byte order, so the choice is stable.
  fs::path dir = base.parent_path();
  std::string stem = base.filename().string();
  std::vector<std::string> found;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string fileName = it->path().filename().string();
    if (SplitName(fileName).first == stem) found.push_back(it->path().string());
  }
  if (found.empty()) return std::nullopt;
  std::sort(found.begin(), found.end());
  return found.front();
}

std::vector<std::string> Resources::ListFolder(std::string_view folder, const std::vector<std::string>& extensions) {
  std::vector<std::string> out;
  std::string norm;
  if (!NormalizePath(folder, norm)) return out;
  fs::path dir = fs::path(ResourcesFolder()) / norm;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    auto [stem, ext] = SplitName(it->path().filename().string());
    if (stem.empty() || !Matches(ext, extensions)) continue;
    // rel is "." for a file directly in the folder. Listing "Food", the file
    // "Food/veg/tomato.json" gives rel "veg" and the path "Food/veg/tomato".
    std::string rel = fs::relative(it->path().parent_path(), dir, ec).generic_string();
    std::string path = norm;
    if (!rel.empty() && rel != ".") path += (path.empty() ? "" : "/") + rel;
    path += (path.empty() ? "" : "/") + stem;
    out.push_back(std::move(path));
  }
  std::sort(out.begin(), out.end());
  // tomato.txt and tomato.json both yield "tomato"; the sort has put such twins side by side, as
  // unique needs.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto t = Load<TextAsset>(path);
  if (!t) return std::nullopt;
  return t->text;
}

void Resources::RegisterErased(std::type_index type, std::string kindName, std::vector<std::string> extensions,
                               ErasedLoad load) {
  S().loaders[type] = {std::move(kindName), std::move(extensions), std::move(load)};
  ClearCacheErased(type);
}

bool Resources::HasLoaderErased(std::type_index type) { return FindLoader(type) != nullptr; }

std::string Resources::KindNameOf(std::type_index type) {
  const Loader* l = FindLoader(type);
  return l ? l->kindName : std::string();
}

std::vector<std::string> Resources::ExtensionsOf(std::type_index type) {
  const Loader* l = FindLoader(type);
  return l ? l->extensions : std::vector<std::string>{};
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path) {
  const Loader* loader = FindLoader(type);
  std::string norm;
  if (!loader || !NormalizePath(path, norm) || norm.empty()) return nullptr;
  State& s = S();
  // The type is part of the key, so a text and a template at the same path are cached separately,
  // and one may load the other without counting as a cycle.
  auto key = std::make_pair(type, norm);
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
  if (s.loading.count(key)) {
    Log::Error("Resource '" + norm + "' (" + loader->kindName + ") refers to itself while it loads");
    return nullptr;
  }
  auto file = ResolveFile(norm, loader->extensions);
  if (!file) return nullptr;
  // Copy what we need: a nested load may register loaders or grow the tables.
  auto load = loader->load;
  s.loading.insert(key);
  std::shared_ptr<void> asset = load(AssetFile{norm, *file, LastPart(norm)});
  // Comes before the null check: a failed load is not cached and may be tried again, while a key
  // left here would make that retry look like a cycle.
  s.loading.erase(key);
  if (!asset) return nullptr;
  s.cache[key] = asset;
  s.paths[asset.get()] = norm;
  return asset;
}

std::vector<std::shared_ptr<void>> Resources::LoadAllErased(std::type_index type, std::string_view folder) {
  std::vector<std::shared_ptr<void>> out;
  const Loader* loader = FindLoader(type);
  if (!loader) return out;
  // Copied because a loader run in the loop below may register this type again.
  std::vector<std::string> exts = loader->extensions;
  for (const auto& path : ListFolder(folder, exts))
    if (auto a = LoadErased(type, path)) out.push_back(std::move(a));
  return out;
}

// Matches by address alone, so it needs the pointer the loader returned; one converted to a base
// class may differ. Once the cache is cleared, an asset still held gives "".
std::string Resources::PathOf(const void* asset) {
  auto it = S().paths.find(asset);
  return it == S().paths.end() ? std::string() : it->second;
}

void Resources::ClearCache() {
  S().cache.clear();
  S().paths.clear();
}

void Resources::ClearCacheErased(std::type_index type) {
  State& s = S();
  for (auto it = s.cache.begin(); it != s.cache.end();) {
    if (it->first.first == type) {
      s.paths.erase(it->second.get());
      it = s.cache.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace ph
