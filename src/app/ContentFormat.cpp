/*
 * Rewrites content JSON into the house layout without changing the text of any number or string.
 * FormatContent first lets nlohmann accept or refuse the text, then Parser reads it again into a
 * Value tree of raw tokens, and Write prints that tree, choosing for each value between one line
 * and several. A Ctx travels down with the recursion and tells Ordered which key order applies to
 * an object. RunContentFmt drives this for each path found by ContentFiles, and compares the
 * result with the original bytes to decide whether a file needs rewriting or listing.
 */
#include "app/ContentFormat.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>

#include "platform/assets/Resources.h"

namespace ph::app {
namespace {

// Compared with std::string sizes, so it counts bytes: an accented letter in UTF-8 takes two of
// the 100.
constexpr size_t kWidth = 100;

// A parsed value that keeps the text of its scalars as written.
struct Value {
  enum class Kind { Scalar, Array, Object } kind = Kind::Scalar;
  std::string raw;  // scalars: the token as written ("0.10", "\"a\\u00e9\"", "true")
  bool isNumber = false;
  bool blankBefore = false;  // the author left a blank line before this item
  std::string key;           // as a member: the key's token as written, quotes included
  std::string keyText;       // the key without quotes (for ordering)
  std::vector<Value> items;  // elements, or members in file order
};

// Runs after nlohmann has accepted the text and checks only the structure it needs: a bare word
// would pass here as a scalar. It keeps a view, so the text must outlive the parser, while each
// Value copies its tokens and may outlive both.
class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  bool Parse(Value& out) {
    SkipWs();
    if (!ParseValue(out, 0)) return false;
    SkipWs();
    // Anything left after the root value makes the parse fail.
    return pos_ == s_.size();
  }

 private:
  // Returns the newlines skipped.
  int SkipWs() {
    int lines = 0;
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == '\n') ++lines;
      else if (c != ' ' && c != '\t' && c != '\r') break;
      ++pos_;
    }
    return lines;
  }

  bool ParseString(std::string& raw) {
    // pos_ stands on the opening quote here. A backslash skips two characters, so an escaped quote
    // does not end the string; a backslash at the very end carries pos_ past the size, which the
    // next check catches.
    size_t start = pos_++;
    while (pos_ < s_.size() && s_[pos_] != '"') pos_ += s_[pos_] == '\\' ? 2 : 1;
    if (pos_ >= s_.size()) return false;
    ++pos_;
    raw.assign(s_.substr(start, pos_ - start));
    return true;
  }

  bool ParseValue(Value& v, int depth) {
    // The root has depth 0. The limit bounds the recursion, and a file nested deeper is refused
    // with the plain "malformed JSON" message of FormatContent.
    if (depth > 512 || pos_ >= s_.size()) return false;
    char c = s_[pos_];
    if (c == '{' || c == '[') {
      bool object = c == '{';
      v.kind = object ? Value::Kind::Object : Value::Kind::Array;
      ++pos_;
      int lines = SkipWs();
      if (pos_ < s_.size() && s_[pos_] == (object ? '}' : ']')) {
        ++pos_;
        return true;
      }
      while (true) {
        Value item;
        // `lines` holds the newlines since the opening bracket or the previous item, counted on
        // both sides of the comma. One newline only ends the line; two mean an empty line between:
        // "1,\n\n2" gives 2, so the second item is marked.
        item.blankBefore = lines >= 2;
        if (object) {
          if (pos_ >= s_.size() || s_[pos_] != '"' || !ParseString(item.key)) return false;
          // Decoded by nlohmann so that a key written with escapes still matches the names in
          // KeyOrder and ItemCtx; `key` keeps the written form for output.
          item.keyText = nlohmann::json::parse(item.key).get<std::string>();
          lines += SkipWs();
          if (pos_ >= s_.size() || s_[pos_++] != ':') return false;
          SkipWs();
        }
        if (!ParseValue(item, depth + 1)) return false;
        v.items.push_back(std::move(item));
        lines = SkipWs();
        if (pos_ >= s_.size()) return false;
        if (s_[pos_] == ',') {
          ++pos_;
          lines += SkipWs();
          continue;
        }
        if (s_[pos_] != (object ? '}' : ']')) return false;
        ++pos_;
        return true;
      }
    }
    v.kind = Value::Kind::Scalar;
    if (c == '"') return ParseString(v.raw);
    size_t start = pos_;
    while (pos_ < s_.size() && std::string_view(",]} \t\r\n").find(s_[pos_]) == std::string_view::npos) ++pos_;
    v.raw.assign(s_.substr(start, pos_ - start));
    // Among valid JSON scalars only numbers start with a minus or a digit, so the first character
    // is enough.
    v.isNumber = !v.raw.empty() && (v.raw[0] == '-' || (v.raw[0] >= '0' && v.raw[0] <= '9'));
    return !v.raw.empty();
  }

  std::string_view s_;
  size_t pos_ = 0;
};

// Which kind of object is being written. SceneTop leads to Node through "roots", Node to itself
// through "children" and to Component through "components"; everything below other keys is Generic
// and keeps its order.
enum class Ctx { Generic, Node, Component, SceneTop };

const std::vector<std::string>& KeyOrder(Ctx ctx) {
  static const std::vector<std::string> node = {"name",  "instance",  "active",     "tag",     "layer", "position",
                                                "rotation", "scale", "overrides", "components", "children"};
  static const std::vector<std::string> component = {"type", "enabled", "fields"};
  static const std::vector<std::string> scene = {"roots"};
  static const std::vector<std::string> none;
  switch (ctx) {
    case Ctx::Node: return node;
    case Ctx::Component: return component;
    case Ctx::SceneTop: return scene;
    default: return none;
  }
}

// What the items of member `key` of an object in `ctx` are.
Ctx ItemCtx(Ctx ctx, const std::string& key) {
  if (ctx == Ctx::Node && key == "children") return Ctx::Node;
  if (ctx == Ctx::Node && key == "components") return Ctx::Component;
  if (ctx == Ctx::SceneTop && key == "roots") return Ctx::Node;
  return Ctx::Generic;
}

// An empty list is not a number list, so Write never packs one.
bool IsNumberList(const Value& v) {
  return v.kind == Value::Kind::Array && !v.items.empty() &&
         std::all_of(v.items.begin(), v.items.end(),
                     [](const Value& i) { return i.kind == Value::Kind::Scalar && i.isNumber; });
}

bool AllScalars(const Value& v) {
  return std::all_of(v.items.begin(), v.items.end(), [](const Value& i) { return i.kind == Value::Kind::Scalar; });
}

// Scalars, lists or objects of scalars and of short number lists, and lists of objects of scalars.
bool MayInline(const Value& v) {
  // Empty lists and objects count as inline whatever their context, and come out as [] or {}.
  if (v.kind == Value::Kind::Scalar || v.items.empty()) return true;
  bool list = v.kind == Value::Kind::Array;
  return std::all_of(v.items.begin(), v.items.end(), [&](const Value& i) {
    // Nesting stops at one level: [{"a": 1}] may go on one line, {"b": {"a": 1}} may not, since an
    // object is accepted only as an element of a list. Length is not judged here; Write measures
    // the finished line.
    return i.kind == Value::Kind::Scalar || (i.kind == Value::Kind::Array && AllScalars(i)) ||
           (list && i.kind == Value::Kind::Object && AllScalars(i));
  });
}

// Returns pointers into v.items, so v must stay alive and unchanged while they are used.
std::vector<const Value*> Ordered(const Value& v, Ctx ctx) {
  std::vector<const Value*> members;
  for (const Value& m : v.items) members.push_back(&m);
  const std::vector<std::string>& order = KeyOrder(ctx);
  if (order.empty()) return members;
  auto rank = [&](const Value* m) {
    auto it = std::find(order.begin(), order.end(), m->keyText);
    // A key not in the list ranks after all listed ones. The stable sort then leaves such keys,
    // and duplicates, in file order: a component with "x", "fields", "type" ranks 3, 2, 0 and is
    // written type, fields, x.
    return static_cast<size_t>(it - order.begin());
  };
  std::stable_sort(members.begin(), members.end(), [&](const Value* a, const Value* b) { return rank(a) < rank(b); });
  return members;
}

void Inline(const Value& v, Ctx self, Ctx elems, std::string& out) {
  if (v.kind == Value::Kind::Scalar) {
    out += v.raw;
    return;
  }
  bool object = v.kind == Value::Kind::Object;
  out += object ? '{' : '[';
  std::vector<const Value*> items = Ordered(v, object ? self : Ctx::Generic);
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    if (object) out += items[i]->key + ": ";
    Inline(*items[i], object ? Ctx::Generic : elems, Ctx::Generic, out);
  }
  out += object ? '}' : ']';
}

// Writes v (an item of context `self`, whose own items are of context `elems`); `column` is where it
// starts on the current line, `tail` what follows it there (a comma).
void Write(const Value& v, Ctx self, Ctx elems, size_t indent, size_t column, size_t tail, std::string& out,
           bool top = false) {
  // A whole file is never one line, nor a list of nodes or components, nor items the author grouped
  // with blank lines.
  bool grouped = std::any_of(v.items.begin(), v.items.end(), [](const Value& i) { return i.blankBefore; });
  // A non-empty list of nodes or components is always broken up, but each element is judged by its
  // own call, so a small node can still fill a single line.
  bool nodes = elems != Ctx::Generic && !v.items.empty();
  if (MayInline(v) && !(top && !v.items.empty()) && !grouped && !nodes) {
    std::string line;
    Inline(v, self, elems, line);
    // A scalar cannot be split, so it is written however long it is. Otherwise the comma counts
    // too: starting at column 90, 9 characters and a comma make 100 and fit, 10 do not.
    if (v.kind == Value::Kind::Scalar || column + line.size() + tail <= kWidth) {
      out += line;
      return;
    }
  }
  std::string pad(indent + 2, ' ');
  if (IsNumberList(v)) {
    out += "[\n" + pad;
    size_t col = pad.size();
    for (size_t i = 0; i < v.items.size(); ++i) {
      const std::string& n = v.items[i].raw;
      bool last = i + 1 == v.items.size();
      // Counts the space before the number and the comma after it, which the last number lacks. At
      // column 95, "1.25" with its comma needs 95 + 1 + 4 + 1 = 101 and moves to the next line.
      // The first number never wraps.
      if (i && col + 1 + n.size() + (last ? 0 : 1) > kWidth) {
        out += "\n" + pad;
        col = pad.size();
      } else if (i) {
        out += ' ';
        ++col;
      }
      out += n;
      col += n.size();
      if (!last) {
        out += ',';
        ++col;
      }
    }
    out += "\n" + std::string(indent, ' ') + "]";
    return;
  }
  bool object = v.kind == Value::Kind::Object;
  std::vector<const Value*> items;
  if (object) items = Ordered(v, self);
  else
    for (const Value& i : v.items) items.push_back(&i);
  out += object ? "{\n" : "[\n";
  for (size_t i = 0; i < items.size(); ++i) {
    const Value& item = *items[i];
    // The mark moves with its member when Ordered rearranges keys; whichever item ends up first
    // gets no blank line.
    if (i && item.blankBefore) out += '\n';
    out += pad;
    size_t col = pad.size();
    size_t tailHere = i + 1 < items.size() ? 1 : 0;
    if (object) {
      out += item.key + ": ";
      col += item.key.size() + 2;
      // The member's value is itself Generic; the context found from its key is handed on for the
      // elements inside, where the list branch below turns it into their own.
      Write(item, Ctx::Generic, ItemCtx(self, item.keyText), indent + 2, col, tailHere, out);
    } else {
      Write(item, elems, Ctx::Generic, indent + 2, col, tailHere, out);
    }
    if (tailHere) out += ',';
    out += '\n';
  }
  out += std::string(indent, ' ') + (object ? "}" : "]");
}

}  // namespace

ContentShape ShapeOfFile(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  auto ends = [&](std::string_view s) {
    return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
  };
  // Tested first, so a template inside a Scenes folder is still a Template. For scenes only the
  // immediate parent counts: Scenes/Sub/A.json is Generic.
  if (ends(".template.json")) return ContentShape::Template;
  if (ends(".json") && file.parent_path().filename() == "Scenes") return ContentShape::Scene;
  return ContentShape::Generic;
}

FormatResult FormatContent(std::string_view text, ContentShape shape) {
  FormatResult r;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark is not kept
  try {
    nlohmann::json checked = nlohmann::json::parse(text.begin(), text.end());
    (void)checked;
  } catch (const std::exception& e) {
    std::string what = e.what();
    // nlohmann's messages start with a bracketed exception id; the cut keeps what follows it,
    // including the line and column.
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    r.error = "malformed JSON: " + what;
    return r;
  }
  Value root;
  if (!Parser(text).Parse(root)) {
    r.error = "malformed JSON";
    return r;
  }
  // A root that is a list or a scalar stays Generic whatever the shape, as the key orders only
  // concern objects.
  Ctx ctx = Ctx::Generic;
  if (root.kind == Value::Kind::Object) {
    if (shape == ContentShape::Template) ctx = Ctx::Node;
    if (shape == ContentShape::Scene) ctx = Ctx::SceneTop;
  }
  Write(root, ctx, Ctx::Generic, 0, 0, 0, r.text, true);
  r.text += '\n';
  r.ok = true;
  return r;
}

}  // namespace ph::app

namespace ph::app {

std::vector<std::filesystem::path> ContentFiles(const std::vector<std::string>& paths,
                                                std::vector<std::string>& missing) {
  namespace fs = std::filesystem;
  // The set sorts the files and drops repeats. Paths are normalised first, so "a/../b.json" and
  // "b.json" count once, but a relative and an absolute path to the same file remain two entries.
  std::set<fs::path> files;
  auto addFolder = [&](const fs::path& dir) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file(ec) && it->path().extension() == ".json") files.insert(it->path().lexically_normal());
  };
  if (paths.empty()) addFolder(Resources::Root());
  for (const std::string& p : paths) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) addFolder(p);
    else if (fs::is_regular_file(p, ec)) files.insert(fs::path(p).lexically_normal());
    else missing.push_back(p);
  }
  return {files.begin(), files.end()};
}

int RunContentFmt(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bool check = false;
  std::vector<std::string> paths;
  for (const std::string& a : args) {
    // Options are checked before any file is opened, so a wrong command line returns 2 with
    // nothing rewritten.
    if (a == "--check") check = true;
    else if (!a.empty() && a[0] == '-') {
      err << "playhouse: content fmt: unknown option '" << a << "' (see --help)\n";
      return 2;
    } else paths.push_back(a);
  }
  std::vector<std::string> missing;
  std::vector<std::filesystem::path> files = ContentFiles(paths, missing);
  // Goes from 0 to 1 and never back: a bad file does not stop the others from being handled. A
  // successful rewrite leaves it at 0.
  int code = 0;
  for (const std::string& m : missing) {
    err << m << ": no such file or folder\n";
    code = 1;
  }
  int unformatted = 0;
  for (const auto& file : files) {
    // Binary, so the comparison below sees the exact bytes.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Catches a file that did not open. An empty file sets the fail bit on `text`, not on `in`, so
    // it goes on and is reported as malformed JSON.
    if (!in) {
      err << file.string() << ": cannot read the file\n";
      code = 1;
      continue;
    }
    std::string original = text.str();
    FormatResult r = FormatContent(original, ShapeOfFile(file));
    if (!r.ok) {
      err << file.string() << ": " << r.error << "\n";
      code = 1;
      continue;
    }
    if (r.text == original) continue;
    ++unformatted;
    if (check) {
      out << file.string() << "\n";
      code = 1;
      continue;
    }
    // Written beside and renamed over, so a failed write never leaves half a file.
    std::filesystem::path tmp = file;
    // In the same folder as the target, so the rename stays within one file system.
    tmp += ".fmt-tmp";
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o << r.text;
    // Closed before the test of `o`, because buffered data may fail to be written only at this
    // point.
    o.close();
    std::error_code ec;
    if (!o) {
      std::filesystem::remove(tmp, ec);
      err << file.string() << ": cannot write the file\n";
      code = 1;
      continue;
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
      std::filesystem::remove(tmp, ec);
      err << file.string() << ": cannot replace the file: " << ec.message() << "\n";
      code = 1;
      continue;
    }
    out << "formatted " << file.string() << "\n";
  }
  if (check && unformatted)
    err << unformatted << " of " << files.size() << " content files are not formatted (playhouse content fmt)\n";
  return code;
}

}  // namespace ph::app
