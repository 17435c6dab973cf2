/*
 * Converts leaf field values between JSON and engine types, with the text forms of map keys
 * alongside. A reader checks the JSON, reports a mismatch through ctx.Fail and returns that
 * result, so the calling codec can stop and pass the failure up. Vectors, colours, rects, curve
 * keys and rotation lists share ReadFloats, which keeps their length and number checks in one
 * place. Enum names come from ComponentRegistry and asset kinds from Resources, so those types
 * must be registered before content using them can be read. Nothing is kept here between calls.
 */
#include "platform/assets/Codecs.h"

#include <charconv>
#include <cmath>

#include "platform/assets/Registry.h"

namespace ph::codec {
namespace {

// Entries the list leaves out keep what the caller put in `out`, which is how a missing z becomes
// 0 and a missing alpha 1. `out` needs room for maxCount floats. Entries before a bad one are
// already stored when the read fails, so callers pass a local array and assign their result only
// on success.
bool ReadFloats(JsonIn j, ParseCtx& ctx, float* out, size_t minCount, size_t maxCount, const char* what) {
  // For curve keys (2 to 4) this says "2 or 4"; a list of 3 passes here and is turned down by
  // ReadCurve.
  std::string want = minCount == maxCount ? std::to_string(minCount) : std::to_string(minCount) + " or " + std::to_string(maxCount);
  if (!j.IsArray() || j.Size() < minCount || j.Size() > maxCount)
    return ctx.Fail(std::string("expected ") + what + " as a list of " + want + " numbers, got " + j.Dump());
  for (size_t i = 0; i < j.Size(); ++i) {
    if (!j[i].IsNumber()) return ctx.Fail(std::string("expected ") + what + " as a list of numbers, got " + j.Dump());
    out[i] = static_cast<float>(j[i].Number());
  }
  return true;
}

void WriteFloats(const float* v, size_t n, JsonOut out) {
  out.MakeArray();
  for (size_t i = 0; i < n; ++i) out.Push().Float(v[i]);
}

const char* WrapName(CurveWrap w) {
  switch (w) {
    case CurveWrap::Clamp: return "Clamp";
    case CurveWrap::Loop: return "Loop";
    case CurveWrap::PingPong: return "PingPong";
  }
  // Reached only by a value outside the three enumerators; the fallback is a name ReadWrap
  // accepts.
  return "Clamp";
}

bool ReadWrap(JsonIn j, ParseCtx& ctx, CurveWrap& out) {
  const std::string& s = j.String();
  // Each branch tests IsString too, because the text was fetched before the kind was known.
  if (j.IsString() && s == "Clamp") out = CurveWrap::Clamp;
  else if (j.IsString() && s == "Loop") out = CurveWrap::Loop;
  else if (j.IsString() && s == "PingPong") out = CurveWrap::PingPong;
  else return ctx.Fail("a curve wrap mode is \"Clamp\", \"Loop\" or \"PingPong\", got " + j.Dump());
  return true;
}

}  // namespace

bool ReadBool(JsonIn j, ParseCtx& ctx, bool& out) {
  if (!j.IsBool()) return ctx.Fail("expected true or false, got " + j.KindName());
  out = j.Bool();
  return true;
}

// Both limits are inclusive. A wrong kind is reported by its name, a fraction such as 3.5 by its
// value, and `out` is set only on success.
bool ReadInteger(JsonIn j, ParseCtx& ctx, int64_t lo, uint64_t hi, int64_t& out) {
  if (!j.IsNumber()) return ctx.Fail("expected a whole number, got " + j.KindName());
  if (!j.IsInteger()) return ctx.Fail("expected a whole number, got " + j.Dump());
  int64_t v = j.Integer();
  // The v > 0 guard matters because the cast would turn -1 into 18446744073709551615, which
  // exceeds any smaller hi; negatives are judged by lo alone. A number held as a float is also
  // refused beyond 9e18, just short of where int64_t ends (about 9.22e18).
  if (v < lo || (v > 0 && static_cast<uint64_t>(v) > hi) || (j.GetKind() == JsonIn::Kind::Float && std::fabs(j.Number()) > 9e18))
    return ctx.Fail(j.Dump() + " is out of range");
  out = v;
  return true;
}

bool ReadUnsigned(JsonIn j, ParseCtx& ctx, uint64_t hi, uint64_t& out) {
  int64_t v = 0;
  // The lower limit of 0 keeps the cast below from wrapping a negative into a huge value.
  if (!ReadInteger(j, ctx, 0, hi, v)) return false;
  out = static_cast<uint64_t>(v);
  return true;
}

bool ReadNumber(JsonIn j, ParseCtx& ctx, double& out) {
  if (!j.IsNumber()) return ctx.Fail("expected a number, got " + j.KindName());
  out = j.Number();
  return true;
}

bool ReadString(JsonIn j, ParseCtx& ctx, std::string& out) {
  if (!j.IsString()) return ctx.Fail("expected a string, got " + j.KindName());
  out = j.String();
  return true;
}

bool ReadVector2(JsonIn j, ParseCtx& ctx, Vector2& out) {
  float v[2] = {};
  if (!ReadFloats(j, ctx, v, 2, 2, "a Vector2")) return false;
  out = {v[0], v[1]};
  return true;
}

// [1, 2] gives (1, 2, 0), as the array starts at zero.
bool ReadVector3(JsonIn j, ParseCtx& ctx, Vector3& out) {
  float v[3] = {};
  if (!ReadFloats(j, ctx, v, 2, 3, "a Vector3")) return false;
  out = {v[0], v[1], v[2]};
  return true;
}

bool ReadVector4(JsonIn j, ParseCtx& ctx, Vector4& out) {
  float v[4] = {};
  if (!ReadFloats(j, ctx, v, 4, 4, "a Vector4")) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// A lone number turns about z only, so 90 means Euler(0, 0, 90). A list needs all three angles:
// [15] fails.
bool ReadRotation(JsonIn j, ParseCtx& ctx, Quaternion& out) {
  if (j.IsNumber()) {
    out = Quaternion::Euler(0, 0, static_cast<float>(j.Number()));
    return true;
  }
  float v[3] = {};
  // Tested ahead of ReadFloats so that the message offers both forms.
  if (!j.IsArray()) return ctx.Fail("expected a rotation (z degrees, or [x, y, z] degrees), got " + j.KindName());
  if (!ReadFloats(j, ctx, v, 3, 3, "a rotation")) return false;
  out = Quaternion::Euler(v[0], v[1], v[2]);
  return true;
}

bool ReadColor(JsonIn j, ParseCtx& ctx, Color& out) {
  if (j.IsString()) {
    if (!Color::TryParseHtml(j.String().c_str(), out))
      return ctx.Fail("'" + j.String() + "' is not a colour (\"#RRGGBB\" or \"#RRGGBBAA\")");
    return true;
  }
  // A list of three numbers keeps this alpha of 1, so the colour is opaque.
  float v[4] = {0, 0, 0, 1};
  if (!ReadFloats(j, ctx, v, 3, 4, "a colour")) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool ReadRect(JsonIn j, ParseCtx& ctx, Rect& out) {
  float v[4] = {};
  if (!ReadFloats(j, ctx, v, 4, 4, "a Rect [x, y, width, height]")) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// Either key may be absent, and its vector then stays default constructed. A misspelt key fails
// instead of being ignored.
bool ReadBounds(JsonIn j, ParseCtx& ctx, Bounds& out) {
  if (!j.IsObject()) return ctx.Fail("expected Bounds {\"center\": [..], \"size\": [..]}, got " + j.KindName());
  Vector3 center, size;
  for (auto& [key, value] : j.Members()) {
    ParseCtx::Scope scope(ctx, key);
    if (key == "center") {
      if (!ReadVector3(value, ctx, center)) return false;
    } else if (key == "size") {
      if (!ReadVector3(value, ctx, size)) return false;
    } else {
      return ctx.Fail("unknown key (Bounds have 'center' and 'size')");
    }
  }
  out = Bounds(center, size);
  return true;
}

bool ReadCurve(JsonIn j, ParseCtx& ctx, AnimationCurve& out) {
  JsonIn keys = j;
  CurveWrap pre = CurveWrap::Clamp, post = CurveWrap::Clamp;
  if (j.IsObject()) {
    // In the object form only a "keys" member supplies the list; without one the list test below
    // reports the error.
    keys = JsonIn();
    for (auto& [key, value] : j.Members()) {
      ParseCtx::Scope scope(ctx, key);
      if (key == "keys") keys = value;
      else if (key == "preWrap") {
        if (!ReadWrap(value, ctx, pre)) return false;
      } else if (key == "postWrap") {
        if (!ReadWrap(value, ctx, post)) return false;
      } else {
        return ctx.Fail("unknown key (a curve has 'keys', 'preWrap' and 'postWrap')");
      }
    }
  }
  if (!keys.IsArray()) return ctx.Fail("expected a curve: a list of keys [time, value, inTangent, outTangent]");
  std::vector<Keyframe> frames;
  for (size_t i = 0; i < keys.Size(); ++i) {
    ParseCtx::Scope scope(ctx, "[" + std::to_string(i) + "]");
    // Tangents start at 0, so the key [0, 1] becomes {0, 1, 0, 0}.
    float v[4] = {};
    if (!ReadFloats(keys[i], ctx, v, 2, 4, "a key [time, value, inTangent, outTangent]")) return false;
    if (keys[i].Size() == 3) return ctx.Fail("a key has both tangents or neither");
    frames.push_back({v[0], v[1], v[2], v[3]});
  }
  // The wrap modes are set after this assignment, since it replaces the whole curve. An empty list
  // is accepted and gives a curve without keys.
  out = AnimationCurve(std::move(frames));
  out.preWrapMode = pre;
  out.postWrapMode = post;
  return true;
}

bool ReadEnum(JsonIn j, ParseCtx& ctx, std::type_index type, int64_t& out) {
  const EnumInfo* e = ComponentRegistry::FindEnum(type);
  if (!e) return ctx.Fail("this enum type has no registered names");
  if (!j.IsString()) return ctx.Fail("expected a " + e->name + " name, got " + j.KindName());
  if (!e->Parse(j.String(), out)) return ctx.Fail("unknown " + e->name + " value '" + j.String() + "'");
  return true;
}

// False has two meanings: a failure, or a null or empty string standing for "no asset". The caller
// tells them apart with ctx.Failed().
bool ReadAssetPath(JsonIn j, ParseCtx& ctx, std::string& out) {
  out.clear();
  if (j.IsNull()) return false;
  if (!j.IsString()) return ctx.Fail("expected a resource path, got " + j.KindName());
  if (j.String().empty()) return false;
  if (!Resources::NormalizePath(j.String(), out) || out.empty())
    return ctx.Fail("'" + j.String() + "' is not a resource path");
  return true;
}

// Called after a load gave nothing, to pick the message: no loader for the type, a file that is
// there but did not load, or no file. The loader is checked first because the file test needs the
// type's extensions.
bool FailMissingAsset(ParseCtx& ctx, const std::string& path, std::type_index type) {
  std::string kind = Resources::KindNameOf(type);
  if (kind.empty()) return ctx.Fail("no loader is registered for this asset type ('" + path + "')");
  if (Resources::Exists(path, Resources::ExtensionsOf(type)))
    return ctx.Fail(kind + " '" + path + "' cannot be loaded (the log says why)");
  return ctx.Fail("missing " + kind + " '" + path + "'");
}

void WriteVector2(Vector2 v, JsonOut out) {
  float f[2] = {v.x, v.y};
  WriteFloats(f, 2, out);
}
void WriteVector3(Vector3 v, JsonOut out) {
  float f[3] = {v.x, v.y, v.z};
  WriteFloats(f, 3, out);
}
void WriteVector4(Vector4 v, JsonOut out) {
  float f[4] = {v.x, v.y, v.z, v.w};
  WriteFloats(f, 4, out);
}

void WriteRotation(Quaternion q, JsonOut out) {
  Vector3 e = q.EulerAngles();
  auto tidy = [](float a) {
    // Euler angles come back in [0, 360): keep what reads best.
    float r = std::round(a * 1e4f) / 1e4f;
    // Rounding can reach the full turn: 359.99997 becomes 360 and is written as 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
  };
  e = {tidy(e.x), tidy(e.y), tidy(e.z)};
  // The rounding above lets this exact test work: angles (0.00001, 0, 15) round to (0, 0, 15) and
  // are written as just 15.
  if (e.x == 0 && e.y == 0) out.Float(e.z);
  else WriteVector3(e, out);
}

void WriteColor(Color c, JsonOut out) {
  float f[4] = {c.r, c.g, c.b, c.a};
  WriteFloats(f, 4, out);
}

void WriteRect(Rect r, JsonOut out) {
  float f[4] = {r.x, r.y, r.width, r.height};
  WriteFloats(f, 4, out);
}

void WriteBounds(const Bounds& b, JsonOut out) {
  WriteVector3(b.center, out.Member("center"));
  WriteVector3(b.size(), out.Member("size"));
}

// With both wraps at Clamp the curve is the bare list; otherwise it is an object that names both
// wraps, even if one is Clamp. Each key gets four numbers, so ReadCurve never meets the refused
// length of 3.
void WriteCurve(const AnimationCurve& c, JsonOut out) {
  bool plain = c.preWrapMode == CurveWrap::Clamp && c.postWrapMode == CurveWrap::Clamp;
  JsonOut keys = plain ? out : out.Member("keys");
  keys.MakeArray();
  for (const Keyframe& k : c.Keys()) {
    float f[4] = {k.time, k.value, k.inTangent, k.outTangent};
    WriteFloats(f, 4, keys.Push());
  }
  if (!plain) {
    out.Member("preWrap").String(WrapName(c.preWrapMode));
    out.Member("postWrap").String(WrapName(c.postWrapMode));
  }
}

// A value without a registered name is written as its number.
void WriteEnum(std::type_index type, int64_t value, JsonOut out) {
  const EnumInfo* e = ComponentRegistry::FindEnum(type);
  const std::string* n = e ? e->NameOf(value) : nullptr;
  if (n) out.String(*n);
  else out.Integer(value);
}

// A null node and a node for which ctx has no path both become null.
void WriteNodeRef(const Node* n, JsonOut out, WriteCtx& ctx) {
  std::string path;
  if (n && ctx.PathOf(n, path)) out.String(path);
  else out.Null();
}

std::string EnumKind(std::type_index type) {
  const EnumInfo* e = ComponentRegistry::FindEnum(type);
  return e ? e->name : "enum";
}

// Cannot fail; it takes a ParseCtx to match the other key readers.
bool ReadKey(const std::string& text, ParseCtx&, std::string& out) {
  out = text;
  return true;
}

bool ReadKeyInteger(const std::string& text, ParseCtx& ctx, int64_t& out) {
  auto res = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text must be consumed: "12a" stops at the letter and fails, as do "", "+5" and a
  // value too large for int64_t.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size())
    return ctx.Fail("'" + text + "' is not a whole-number key");
  return true;
}

bool ReadKeyEnum(const std::string& text, ParseCtx& ctx, std::type_index type, int64_t& out) {
  const EnumInfo* e = ComponentRegistry::FindEnum(type);
  if (!e) return ctx.Fail("this enum type has no registered names");
  if (!e->Parse(text, out)) return ctx.Fail("unknown " + e->name + " value '" + text + "'");
  return true;
}

std::string KeyText(std::type_index enumType, int64_t value) {
  const EnumInfo* e = ComponentRegistry::FindEnum(enumType);
  const std::string* n = e ? e->NameOf(value) : nullptr;
  return n ? *n : std::to_string(value);
}

}  // namespace ph::codec
