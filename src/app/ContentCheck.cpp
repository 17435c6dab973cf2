/*
 * Checks scenes, templates and armatures as data and gathers what it finds as a list of problems.
 * RunContentCheck sets up a world, simulated audio and the asset types, then CheckContent runs one
 * Checker. Its Run goes over the files first; along the way the scene and template checks collect
 * the effects and room folders that later steps need. Effects are therefore judged after the
 * files, and the sound catalogue and unused-file checks follow only when no paths were given. The
 * list is sorted by file at the end.
 */
#include "app/ContentCheck.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "app/ContentFormat.h"
#include "painting/NumberPaint.h"
#include "painting/PictureCheck.h"
#include "props/SuiteShadow.h"
#include "platform/anim/ArmatureData.h"
#include "platform/assets/Content.h"
#include "platform/assets/ContentFile.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/World.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Sprite.h"
#include "placement/Goods.h"
#include "props/Character.h"
#include "placement/MyTitle.h"
#include "placement/Widgets.h"
#include "shell/Destroy.h"
#include "shell/MyGlobal.h"
#include "shell/ScenePlaceholders.h"
#include "shell/SoundType.h"

namespace ph::app {
namespace fs = std::filesystem;

// The node path is left out for problems that concern a whole file, giving "file: problem" instead
// of "file: node: problem".
std::string ContentProblem::Message() const {
  std::string s = file + ": ";
  if (!nodePath.empty()) s += nodePath + ": ";
  return s + problem;
}

namespace {

// The folders whose clips the audio manager catalogues by SoundType name.
const char* const kSoundFolders[] = {"Sounds", "Sounds_en"};

bool EndsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string Label(const fs::path& file) {
  fs::path root = fs::path(Resources::Root()).lexically_normal();
  fs::path rel = file.lexically_normal().lexically_relative(root);
  // A relative path that is empty or starts with ".." lies outside the root, so the file is shown
  // by its own path instead.
  if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
  return file.generic_string();
}

// "Effect/Smoke_Food" for <Resources>/Effect/Smoke_Food.template.json; "" outside the resources.
std::string ResourcePathOf(const fs::path& file) {
  fs::path rel = file.lexically_normal().lexically_relative(fs::path(Resources::ResourcesFolder()).lexically_normal());
  if (rel.empty() || *rel.begin() == "..") return {};
  std::string s = rel.generic_string();
  size_t slash = s.find_last_of('/');
  // Looks for the first dot after the last slash: ".template.json" goes as a whole, and a dot in a
  // folder name does no harm, as "a.b/c.png" gives "a.b/c".
  size_t dot = s.find('.', slash == std::string::npos ? 0 : slash + 1);
  return dot == std::string::npos ? s : s.substr(0, dot);
}

bool ReadFile(const fs::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

std::string Num(float v) {
  std::ostringstream s;
  // Rounds to thousandths so that float noise stays out of the messages: 1.23456 becomes 1235 /
  // 1000 and prints as 1.235.
  s << std::round(v * 1000.0f) / 1000.0f;
  return s.str();
}

std::string TypeName(const Component* c) {
  const TypeInfo* t = ComponentRegistry::TypeOf(c);
  // A component whose type is not registered still gets a readable name in the message.
  return t ? t->Name() : std::string("component");
}

class Checker {
 public:
  explicit Checker(const CheckOptions& o) : options_(o) {}

  // Good for one run: the collected maps are not reset and the problem list is moved out at the
  // end.
  std::vector<ContentProblem> Run() {
    std::vector<std::string> missing;
    std::vector<fs::path> files = ContentFiles(options_.paths, missing);
    for (const std::string& m : missing) Add(m, "", "no such file or folder");
    // Only files named directly get this complaint; other JSON found inside a named folder is
    // passed over silently.
    for (const std::string& p : options_.paths) {
      std::error_code ec;
      fs::path f(p);
      if (fs::is_regular_file(f, ec) && !EndsWith(f.filename().string(), ".armature.json") &&
          ShapeOfFile(f) == ContentShape::Generic)
        Add(Label(f), "", "not a scene, template or armature file: nothing to check");
    }
    for (const fs::path& f : files) {
      std::string name = f.filename().string();
      if (EndsWith(name, ".armature.json")) CheckArmature(f);
      else if (ShapeOfFile(f) == ContentShape::Template) CheckTemplate(f);
      else if (ShapeOfFile(f) == ContentShape::Scene) CheckScene(f);
    }
    // Last, when every button that makes an effect is known.
    for (auto& [path, tpl] : pooledEffects_) effects_.emplace(path, tpl);
    // Effects named by buttons were merged in by path, so one that is also a file under Effect/ is
    // judged once. The count tells LintEffect whether a button makes it, which decides if a
    // looping effect is excused.
    for (auto& [path, tpl] : effects_)
      LintEffect(tpl->Root(), "Resources/" + path + ".template.json", pooledEffects_.count(path) > 0);
    // These checks need the whole content: with a few paths given, nearly every other resource
    // would look unused.
    if (options_.paths.empty()) {
      for (auto& [path, problem] : paint::CheckPictures()) Add("Resources/" + path + ".json", "", problem);
      CheckSoundCatalogue();
      if (!options_.codeFolder.empty()) CheckUnused(files);
    }
    // The stable sort groups problems by file and keeps the order in which they were found within
    // each.
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const ContentProblem& a, const ContentProblem& b) { return a.file < b.file; });
    // A member is not moved by a plain return, so the move is written out to avoid copying the
    // list.
    return std::move(problems_);
  }

 private:
  void Add(std::string file, std::string nodePath, std::string problem) {
    problems_.push_back({std::move(file), std::move(nodePath), std::move(problem)});
  }

  // Paths from the file's roots, as the loader names them.
  static std::string PathIn(const Node* n, const Node* top) {
    // Climbs from the node and puts each parent's name in front, stopping below top: for a Slot
    // inside Room under the holder the result is "Room/Slot".
    std::string p = n->Name();
    for (const Node* a = n->Parent(); a && a != top; a = a->Parent()) p = a->Name() + "/" + p;
    return p;
  }

  void CheckArmature(const fs::path& f) {
    std::string text, error;
    if (!ReadFile(f, text)) return Add(Label(f), "", "cannot read the file");
    if (!ArmatureData::Parse(text, f.filename().string(), error)) Add(Label(f), "", error);
  }

  void CheckTemplate(const fs::path& f) {
    ContentError error;
    TemplatePtr t = Content::LoadTemplateFile(f.string(), &error);
    // The loader's error already carries its file and node, so it is passed on as it is and the
    // lints are skipped.
    if (!t) return Add(error.file, error.nodePath, error.problem);
    std::string label = Label(f);
    Node* root = t->Root();
    // The root's parent serves as top, so the root itself is linted and its name starts the paths.
    LintTree(root, root->Parent(), label);
    for (SuiteShadow* suite : root->GetComponentsInChildren<SuiteShadow>(true)) {
      std::string why;
      if (!NumberPaint::CanPaint(suite->GetNode()->Name(), why))
        Add(label, PathIn(suite->GetNode(), root->Parent()), "a suite silhouette whose picture can't be painted: " + why);
    }
    std::string path = ResourcePathOf(f);
    // A prefix test. Templates under Effect/ are judged even when no button names them.
    if (path.rfind("Effect/", 0) == 0) effects_.emplace(path, t);
  }

  void CheckScene(const fs::path& f) {
    detail::ContentFile file;
    // Both reading steps must succeed before Build; the first failure is reported and nothing is
    // built.
    if (!file.OpenFile(f.string(), detail::ContentFile::Shape::Scene) || !file.ReadAllFields()) {
      const ContentError& e = file.Error();
      return Add(e.file, e.nodePath, e.problem);
    }
    // Built under a switched-off holder: nothing of it wakes up.
    Node* holder = Node::Create("[content check]");
    holder->SetActive(false);
    file.Build(holder);
    std::string label = Label(f);
    // The holder is passed as both node and top, so it is not linted itself and its name stays out
    // of the paths.
    LintTree(holder, holder, label);
    for (MyGlobal* hub : holder->GetComponentsInChildren<MyGlobal>(true)) LintRooms(hub, holder, label);
    // The keys point at components under the holder, so the map is emptied before they are
    // destroyed.
    roomParts_.clear();
    DestroyImmediate(holder);
  }

  // Slot points and start items, and the effects buttons make, for every node under top.
  void LintTree(Node* node, const Node* top, const std::string& label) {
    if (node != top) {
      // A character speaks with the voice its name names when it leaves the tray.
      if (node->GetComponent<Character>()) {
        std::string voice(node->Name());
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which non-ASCII bytes can be where char is signed.
        for (char& ch : voice) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (!ParseSoundType(voice))
          Add(label, PathIn(node, top), "Character: its name in lower case ('" + voice + "') names no voice (SoundType)");
      }
      for (MyTitle* slot : node->GetComponents<MyTitle>()) LintSlot(slot, PathIn(node, top), label);
      for (ClickToCreateEffect* button : node->GetComponents<ClickToCreateEffect>())
        if (button->effect) {
          // Only noted here: another file may name the same effect, and Run judges each path once.
          // An effect without a resource path cannot be keyed and is skipped.
          std::string path = button->effect->ResourcePath();
          if (!path.empty()) pooledEffects_.emplace(path, button->effect);
        }
    }
    // Children are visited with the same top, so paths keep starting at the file's roots however
    // deep the node lies.
    for (int i = 0; i < node->ChildCount(); ++i) LintTree(node->GetChild(i), top, label);
  }

  void LintSlot(MyTitle* slot, const std::string& path, const std::string& label) {
    Node* n = slot->GetNode();
    // The larger count decides, since both are measured against the same leading children:
    // XPointCount 3 with YPointCount 1 needs three of them.
    int points = std::max(slot->XPointCount, slot->YPointCount);
    int children = n->ChildCount();
    int leading = 0;  // children before the first prop: what can serve as points
    while (leading < children && !n->GetChild(leading)->GetComponent<Goods>()) ++leading;
    std::string type = TypeName(slot);
    std::string counts = "(XPointCount " + std::to_string(slot->XPointCount) + ", YPointCount " +
                         std::to_string(slot->YPointCount) + ")";
    if (points > leading) {
      // Two wordings for the same shortage: without any prop the total number of children is
      // given, otherwise the first prop is named, because a child behind it does not count as a
      // point.
      if (leading == children)
        Add(label, path, type + ": names " + std::to_string(points) + " positioning points " + counts + " but has " +
                             std::to_string(children) + (children == 1 ? " child" : " children"));
      else
        Add(label, path, type + ": names " + std::to_string(points) + " positioning points " + counts + " but has " +
                             std::to_string(leading) + " children before its first prop '" +
                             n->GetChild(leading)->Name() + "'");
    }
    // A full slot pushes out the child at (children - items): the props it holds must be its last
    // children, and no more of them than it takes.
    if (slot->maxCount >= 1 && leading < children) {
      // Counts from the first prop on. With five children, two of them leading, and maxCount 2,
      // the three props are one too many. A maxCount below 1 skips this part altogether.
      int props = 0;
      for (int i = leading; i < children; ++i) {
        Node* item = n->GetChild(i);
        if (item->GetComponent<Goods>()) {
          ++props;
          continue;
        }
        Add(label, path, type + ": its child '" + item->Name() + "' is not a prop but comes after the prop '" +
                             n->GetChild(leading)->Name() + "'; when the slot is full it would be pushed out");
      }
      if (props > slot->maxCount)
        Add(label, path, type + ": starts with " + std::to_string(props) + " props but holds at most " +
                             std::to_string(slot->maxCount));
    }
  }

  // The child `name` of a room root, as the room will have it: a room part of that name takes its place.
  struct Part {
    const Node* node = nullptr;
    const Node* room = nullptr;  // set when the node is a part template's root: its points are local to the room
    // Empty for a node of the scene itself; LintRooms adds it to messages so that the file to edit
    // can be found.
    std::string from;            // the part's resource path
  };
  Part ChildOf(const Node* room, const std::string& name) const {
    // Parts are searched before the room's own children, so a part wins over a child of the same
    // name.
    for (const auto& [rc, parts] : roomParts_) {
      if (!std::count(rc->rooms.begin(), rc->rooms.end(), ph::Ref<ph::Node>(room))) continue;
      // at() finds its entry because LintRooms stores one, perhaps an empty list, for every
      // non-null room of each RoomContent before it calls ChildOf.
      for (const TemplatePtr& p : parts.at(room->Name()))
        if (p->Root() && p->Name() == name) return {p->Root(), room, p->ResourcePath()};
    }
    for (int i = 0; i < room->ChildCount(); ++i)
      if (room->GetChild(i)->Name() == name) return {room->GetChild(i), nullptr, {}};
    // A null node tells the caller that neither a part nor a child has the name.
    return {};
  }
  static Vector3 WorldOf(const Part& part, const Node* n) {
    // A part template does not stand in the room, so its points go through the room's transform to
    // be comparable with limits taken from the scene.
    return part.room ? part.room->TransformPoint(n->Position()) : n->Position();
  }

  void LintRooms(MyGlobal* hub, Node* holder, const std::string& label) {
    // Works in two passes: the first loads the parts of each filled room, the second checks the
    // hub's rooms, because ChildOf needs the parts to be complete.
    roomParts_.clear();
    for (RoomContent* rc : holder->GetComponentsInChildren<RoomContent>(true)) {
      auto& parts = roomParts_[rc];
      for (auto& ref : rc->rooms)
        if (Node* r = ref.Get()) {
          parts[r->Name()] = Resources::LoadAll<Template>(rc->folder + "/" + r->Name());
          // Kept across scenes, unlike roomParts_, since CheckUnused needs the folders from all of
          // them.
          roomFolders_.insert(rc->folder + "/" + r->Name());
        }
    }
    for (auto& ref : hub->sceneObj) {
      Node* room = ref.Get();
      if (!room) continue;
      std::string roomPath = PathIn(room, holder);
      Part left = ChildOf(room, "Left"), right = ChildOf(room, "Right"), line = ChildOf(room, "GroundLine");
      if (!left.node) continue;  // not a room with limits: the previous room's stay
      if (!right.node) {
        Add(label, roomPath, "has a Left limit but no Right");
        continue;
      }
      std::string from = line.from.empty() ? "" : " (from " + line.from + ")";
      std::string linePath = roomPath + "/GroundLine";
      if (!line.node) {
        Add(label, roomPath, "has Left and Right limits but no GroundLine; the previous room's line would stay");
        continue;
      }
      int n = line.node->ChildCount();
      // The comparisons below read the first and last child, so a line with fewer than two points
      // ends here.
      if (n < 2) {
        Add(label, linePath, "a ground line needs two points or more, it has " + std::to_string(n) + from);
        continue;
      }
      // Stops at the first pair that goes backwards, giving one message a line. With points at x
      // 0, 4 and 3 it reports 3 after 4; equal x values pass.
      bool ordered = true;
      for (int i = 1; i < n && ordered; ++i) {
        float a = WorldOf(line, line.node->GetChild(i - 1)).x, b = WorldOf(line, line.node->GetChild(i)).x;
        if (b < a) {
          Add(label, linePath,
              "points are not in increasing x: '" + line.node->GetChild(i)->Name() + "' at x " + Num(b) +
                  " comes after '" + line.node->GetChild(i - 1)->Name() + "' at x " + Num(a) + from);
          ordered = false;
        }
      }
      // The span check takes the first and last point as the extremes, which holds only for an
      // ordered line.
      if (!ordered) continue;
      constexpr float kSlack = 0.001f;
      float first = WorldOf(line, line.node->GetChild(0)).x, last = WorldOf(line, line.node->GetChild(n - 1)).x;
      float l = WorldOf(left, left.node).x, r = WorldOf(right, right.node).x;
      // The slack absorbs rounding: with Left at -5, a first point at -4.9995 passes and one at
      // -4.9 is reported.
      if (first > l + kSlack || last < r - kSlack)
        Add(label, linePath,
            "spans x " + Num(first) + " to " + Num(last) + " but the room's limits are Left " + Num(l) + " to Right " +
                Num(r) + "; props dropped beyond it land at the floor" + from);
    }
  }

  // What counts as an ending: an Effect (switches the node off, which gives it back to the pool, or
  // destroys it) or a Destroy on the root, or a particle system that stops its node itself.
  void LintEffect(Node* root, const std::string& label, bool pooled) {
    if (!root) return;
    // Only enabled components count; a disabled Effect or Destroy does not end anything.
    for (Effect* e : root->GetComponents<Effect>())
      if (e->Enabled()) return;
    for (::Destroy* d : root->GetComponents<::Destroy>())
      if (d->Enabled()) return;
    if (HasStopAction(root)) return;
    std::vector<ParticleSystem*> systems = root->GetComponentsInChildren<ParticleSystem>(true);
    // One looping system anywhere in the tree is enough. That excuses only an effect no button
    // makes; a non-looping one without an ending is reported either way.
    bool loops = std::any_of(systems.begin(), systems.end(), [](ParticleSystem* p) { return p->looping; });
    if (loops && !pooled) return;  // carried and ended by its owner
    Add(label, root->Name(),
        "effect never ends: nothing switches it off or gives it back to the pool (add an Effect with a delayTime "
        "on its root)");
  }

  // A particle stop action, should the particle system have one ("stopAction" other than None).
  static bool HasStopAction(Node* root) {
    // Read through the JSON form, so it works whether or not the component has such a field.
    // Parsing is told not to throw; a bad result is not an object and counts as no stop action.
    nlohmann::json j = nlohmann::json::parse(Content::ToJson(root), nullptr, false);
    if (!j.is_object() || !j.contains("components")) return false;
    for (auto& c : j["components"]) {
      if (!c.contains("fields") || !c["fields"].contains("stopAction")) continue;
      const auto& v = c["fields"]["stopAction"];
      if (v.is_string() && v != "None" && v != "none") return true;
    }
    return false;
  }

  std::vector<std::string> AudioExtensions() const {
    std::vector<std::string> ext = Resources::ExtensionsOf(typeid(AudioClip));
    return ext;
  }

  void CheckSoundCatalogue() {
    std::vector<std::string> ext = AudioExtensions();
    for (std::string_view name : kSoundTypeNames) {
      // A clip in either folder is enough, so a sound found only in Sounds_en passes.
      bool found = false;
      for (const char* folder : kSoundFolders)
        found = found || Resources::Exists(std::string(folder) + "/" + std::string(name), ext);
      if (!found)
        Add("Resources/Sounds", "", "SoundType '" + std::string(name) + "' has no clip (Sounds/" + std::string(name) +
                                        " or Sounds_en/" + std::string(name) + ")");
    }
  }

  // Unused resources. A file counts as used when a content file names its resource path (a field, an
  // instance), a string in the code names its path or a folder it lies in (folder loads), or a
  // RoomContent fills rooms from its folder. Clips right in Sounds/ and Sounds_en/ are the audio
  // catalogue: used when named after a SoundType (other clips there are never played).
  void CheckUnused(const std::vector<fs::path>& contentFiles) {
    std::set<std::string> named;  // exact resource paths named by content
    for (const fs::path& f : contentFiles) {
      std::string text;
      if (!ReadFile(f, text)) continue;
      // A file that does not parse gives a discarded value, from which CollectStrings takes
      // nothing.
      nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
      CollectStrings(j, named);
    }
    const std::set<std::string>& folders = roomFolders_;  // filled rooms: every part counts as used
    std::set<std::string> literals = CodeLiterals();
    std::set<std::string> codeNamed;
    for (const std::string& lit : literals) {
      std::string norm;
      // Literals that do not normalise to a path are dropped; an empty one must not get in, as it
      // names no resource.
      if (lit.empty() || !Resources::NormalizePath(lit, norm) || norm.empty()) continue;
      codeNamed.insert(norm);
    }

    std::vector<std::string> art = Resources::ExtensionsOf(typeid(Sprite));
    std::vector<std::string> audio = AudioExtensions();
    fs::path res = fs::path(Resources::ResourcesFolder()).lexically_normal();
    std::error_code ec;
    std::vector<fs::path> all;
    for (auto it = fs::recursive_directory_iterator(res, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file(ec)) all.push_back(it->path());
    std::sort(all.begin(), all.end());
    for (const fs::path& file : all) {
      std::string name = file.filename().string();
      // Taken from the first dot, because extension() would give only ".json" for a
      // ".template.json" file.
      std::string ext = name.find('.') == std::string::npos ? "" : name.substr(name.find('.'));
      bool isArt = std::find(art.begin(), art.end(), ext) != art.end();
      bool isSound = std::find(audio.begin(), audio.end(), ext) != audio.end();
      bool isTemplate = ext == ".template.json", isArmature = ext == ".armature.json";
      // Other kinds of file are not judged at all, so they are never called unused.
      if (!isArt && !isSound && !isTemplate && !isArmature) continue;
      std::string path = ResourcePathOf(file);
      // An exact name settles it before the catalogue rule, so a clip named by its path counts as
      // used whatever it is called.
      if (named.count(path) || codeNamed.count(path)) continue;
      // Everything before the last slash, or empty for a file right in the resources folder:
      // "Effect/Smoke_Food" gives "Effect".
      std::string folder = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
      // The folder must match exactly; a clip in a subfolder of Sounds follows the ordinary rules
      // below.
      bool catalogue = isSound && std::find_if(std::begin(kSoundFolders), std::end(kSoundFolders), [&](const char* f) {
                                    return folder == f;
                                  }) != std::end(kSoundFolders);
      if (catalogue) {
        if (ParseSoundType(file.filename().string().substr(0, name.find('.')))) continue;
        Add(Label(file), "", "unused: named after no SoundType, so the sound catalogue leaves it out");
        continue;
      }
      // Tries the folder and then each parent: for "Art/Rooms/Bath" that is the folder itself,
      // "Art/Rooms" and "Art". The empty string ends the walk, so the resources folder itself is
      // not tried.
      bool inFolder = false;
      for (std::string f = folder; !f.empty() && !inFolder; f = f.substr(0, f.find_last_of('/') == std::string::npos
                                                                             ? 0
                                                                             : f.find_last_of('/')))
        inFolder = folders.count(f) || codeNamed.count(f);
      if (inFolder) continue;
      const char* what = isTemplate ? "template" : isArmature ? "armature" : isSound ? "sound" : "art";
      Add(Label(file), "", std::string("unused ") + what + ": no scene, template, armature or code names it");
    }
  }

  // Iterating a JSON object yields its values, so object keys are not collected. Any string that
  // normalises is kept, as the fields that hold paths are not told apart.
  static void CollectStrings(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_string()) {
      std::string norm;
      if (Resources::NormalizePath(j.get<std::string>(), norm)) out.insert(norm);
    } else if (j.is_array() || j.is_object()) {
      for (const auto& v : j) CollectStrings(v, out);
    }
  }

  // The string literals of the code (comments included: naming a path there keeps it, which errs on
  // the side of "used").
  std::set<std::string> CodeLiterals() const {
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(options_.codeFolder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      std::string ext = it->path().extension().string();
      if (!it->is_regular_file(ec) || (ext != ".cpp" && ext != ".h" && ext != ".hpp")) continue;
      std::string text;
      if (!ReadFile(it->path(), text)) continue;
      // A small scanner rather than a C++ parser: it jumps over character literals, since the
      // quote in one would otherwise open a string, and collects what stands between double
      // quotes.
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'') {
          // A character literal ('"', '\''); an apostrophe in a comment is left alone.
          if (i + 2 < text.size() && text[i + 2] == '\'') i += 2;
          else if (i + 3 < text.size() && text[i + 1] == '\\' && text[i + 3] == '\'') i += 3;
          continue;
        }
        if (text[i] != '"') continue;
        std::string lit;
        size_t j = i + 1;
        // Stops at a line end, so an unpaired quote in a comment cannot swallow the rest of the
        // file.
        for (; j < text.size() && text[j] != '"' && text[j] != '\n'; ++j) {
          // The backslash is dropped and the next character taken as it is, so an escaped quote
          // does not end the literal.
          if (text[j] == '\\' && j + 1 < text.size()) ++j;
          lit += text[j];
        }
        // Kept only when a closing quote was found.
        if (j < text.size() && text[j] == '"') out.insert(lit);
        // Leaves i on the closing quote, and the loop's increment steps past it; otherwise that
        // quote would open a new literal.
        i = j;
      }
    }
    return out;
  }

  // A reference, so the options must outlive the checker; CheckContent's temporary one ends within
  // the call.
  const CheckOptions& options_;
  std::vector<ContentProblem> problems_;
  // Effects that buttons make, by resource path, gathered over all files before any is judged.
  std::map<std::string, TemplatePtr> pooledEffects_;
  std::map<std::string, TemplatePtr> effects_;  // by resource path
  // The room parts of the scene being checked, by RoomContent and room name.
  std::map<const RoomContent*, std::map<std::string, std::vector<TemplatePtr>>> roomParts_;
  std::set<std::string> roomFolders_;
};

}  // namespace

std::vector<ContentProblem> CheckContent(const CheckOptions& options) { return Checker(options).Run(); }

// Returns 0 when no problem was found, 1 when there are some and 2 for an unknown option, which
// stops before anything is loaded.
int RunContentCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CheckOptions o;
  for (const std::string& a : args) {
    if (!a.empty() && a[0] == '-') {
      err << "playhouse: content check: unknown option '" << a << "' (see --help)\n";
      return 2;
    }
    o.paths.push_back(a);
  }
  std::error_code ec;
  // The code folder is looked for beside the assets root: "game/assets" leads to "game/src" once
  // normalised.
  fs::path code = fs::path(Resources::Root()) / ".." / "src";
  // Without a code folder the unused check is left out, since resources named only in code would
  // be reported wrongly.
  if (fs::is_directory(code, ec)) o.codeFolder = code.lexically_normal();
  else if (o.paths.empty()) err << "playhouse: no code folder beside the assets: unused files are not looked for\n";

  // Declared outside the block so that the list outlives the world; it holds only strings, no
  // nodes.
  std::vector<ContentProblem> problems;
  {
    World world(60);
    Audio::Open(AudioMode::Simulated);
    // Registered before the check, which loads templates and asks Resources for the extensions of
    // sprites and clips.
    RegisterRenderAssets();
    RegisterAudioAssets();
    RegisterArmatureAssets();
    problems = CheckContent(o);
    Audio::Close();
  }
  // Problems go to out and the count to err, so redirected output holds just the list.
  for (const ContentProblem& p : problems) out << p.Message() << "\n";
  if (!problems.empty()) err << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " found\n";
  return problems.empty() ? 0 : 1;
}

}  // namespace ph::app
