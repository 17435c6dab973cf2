/*
 * Simulates, emits and draws flat particles. Each step first ages and moves the living ones and
 * drops the expired, then emits bursts and the particles owed by the rate, so new ones are drawn
 * at age 0. Both kinds of emission pass through Emit, which holds the particle limit, and EmitOne,
 * which picks a start in node space and converts it if the simulation runs in world space. Bounds
 * and drawing share WorldPosition and SizeScale, so they agree on where a particle is. Emission
 * can end while the system still counts as playing, until the last particle dies.
 */
#include "platform/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Registry.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Sprite.h"

namespace ph {
namespace {

int64_t SecondsToMicros(float s) {
  // Written as a negation so that NaN also gives 0. The cap of 1e6 seconds keeps the product well
  // inside int64_t.
  if (!(s > 0)) return 0;
  return static_cast<int64_t>(std::llround(static_cast<double>(std::min(s, 1e6f)) * 1e6));
}

// Turns counterclockwise with y up: (1, 0) by 90 degrees becomes (0, 1).
Vector2 Rotate(Vector2 v, float degrees) {
  float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Alpha at or above this counts as part of a sprite shape.
constexpr uint32_t kOpaque = 128;

}  // namespace

float ParticleRange::Pick() const {
  // A fixed or reversed range returns min without drawing a random number, so widening a fixed
  // range shifts every later draw of a seeded run.
  if (!(max > min)) return min;
  return Random::Range(min, max);
}

// ---- control ----

void ParticleSystem::Play() {
  // This also holds while a finished cycle waits for its last particles: until they die, Play does
  // not restart it unless Stop comes first.
  if (playing_) return;
  playing_ = true;
  emitting_ = true;
  time_ = 0;
  carry_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  // Without clear, the living particles go on moving and ageing, since Simulate handles them
  // before it looks at playing_.
  playing_ = false;
  emitting_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::OnRendererEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnRendererDisable() { Stop(true); }

void ParticleSystem::Emit(int count) {
  // The limit is checked before each particle. Those that do not fit are dropped, not emitted
  // later, and a negative maxParticles counts as 0.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < std::max(0, maxParticles); ++i) EmitOne();
}

// ---- simulation ----

void ParticleSystem::LateUpdate() { Simulate(Time::DeltaMicros()); }

void ParticleSystem::Simulate(int64_t dt) {
  if (dt < 0) dt = 0;
  const float f = static_cast<float>(dt) / 1e6f;
  if (!particles_.empty()) {
    Vector2 g = gravity;
    if (simulationSpace == ParticleSpace::Local) {
      // Gravity is a world direction: take it into the node's axes.
      Vector3 local = GetNode()->WorldToLocal().MultiplyVector({gravity.x, gravity.y, 0});
      g = {local.x, local.y};
    }
    for (Particle& p : particles_) {
      p.age += dt;
      // Velocity changes first and the new velocity moves the particle: from rest, gravity -10
      // over 0.1 s gives velocity -1 and a move of -0.1.
      p.velocity += g * f;
      p.position += p.velocity * f;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  }
  if (!playing_) return;
  if (emitting_) {
    // At least one microsecond, because the loop below ends by subtracting the cycle from the time
    // left; a cycle of 0 would never shrink it.
    const int64_t cycle = std::max<int64_t>(SecondsToMicros(duration), 1);
    int64_t from = time_, to = time_ + dt;
    // Bursts due in [from, to), cycle by cycle (a long frame may cross the end of one).
    while (true) {
      // With a cycle of 1000000, a step of 16667 from 990000 covers [990000, 1000000), then [0,
      // 6667), and leaves time_ at 6667.
      int64_t end = std::min(to, cycle);
      for (const ParticleBurst& b : bursts) {
        int64_t at = SecondsToMicros(b.time);
        // The half-open window fires a burst once per cycle, even when a step ends exactly on its
        // time. As end never exceeds the cycle, a burst timed at or after the duration does not
        // fire.
        if (at >= from && at < end && (at > 0 || from == 0)) Emit(b.count);
      }
      if (to < cycle) break;
      if (!looping) {
        emitting_ = false;
        break;
      }
      from = 0;
      to -= cycle;
      // A step ending exactly on the cycle's end leaves time_ at 0, so the bursts at 0 wait for
      // the next step and are not fired twice.
      if (to == 0) break;
    }
    time_ = emitting_ ? to : cycle;
    if (rateOverTime > 0) {
      // At 10 per second a step of 16667 owes 0.16667 of a particle; the sixth step reaches
      // 1.00002, emits one and keeps 0.00002.
      carry_ += static_cast<double>(rateOverTime) * static_cast<double>(dt) / 1e6;
      // A hair of slack: 60 frames of 1/60 s at 10 per second owe exactly 10, not 9.999999.
      auto n = static_cast<int64_t>(std::floor(carry_ + 1e-6));
      // The slack can round up a carry just below a whole number, which would leave a tiny
      // negative rest; it is raised to 0.
      carry_ = std::max(0.0, carry_ - static_cast<double>(n));
      // Limited before the narrowing to int. The whole of n has already left carry_, so what the
      // limits cut off is not owed again.
      Emit(static_cast<int>(std::min<int64_t>(n, 1 << 20)));
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

Vector2 ParticleSystem::ShapePoint() {
  switch (shape) {
    case ParticleShape::Point:
      return {};
    case ParticleShape::Circle: {
      // Uniform over the disc.
      float r = radius * std::sqrt(Random::Value());
      return Rotate({r, 0}, Random::Range(0.0f, 360.0f));
    }
    case ParticleShape::Box:
      return {Random::Range(-0.5f, 0.5f) * boxSize.x, Random::Range(-0.5f, 0.5f) * boxSize.y};
    case ParticleShape::Sprite:
      break;
  }
  const Sprite* s = shapeSprite.get();
  if (!s || !s->GetTexture()) return {};
  const Texture2D& tex = *s->GetTexture();
  const Rect rect = s->GetRect();
  // The scan runs again only when a different sprite is set; a texture repainted in place keeps
  // its old list. The weak pointer lets the cache remember the sprite without keeping it alive.
  if (shapeFromPixels && shapeOf_.lock() != shapeSprite) {
    shapeOf_ = shapeSprite;
    shapePixels_.clear();
    int x0 = static_cast<int>(rect.x), x1 = static_cast<int>(rect.xMax());
    // The sprite's rectangle counts from the bottom, the rows from the top: in a texture 64 high,
    // a rectangle from y 0 to 16 covers rows 48 to 63.
    int yTop0 = tex.Height() - static_cast<int>(rect.yMax()), yTop1 = tex.Height() - static_cast<int>(rect.y);
    x0 = std::max(0, x0);
    yTop0 = std::max(0, yTop0);
    x1 = std::min(tex.Width(), x1);
    yTop1 = std::min(tex.Height(), yTop1);
    for (int y = yTop0; y < yTop1; ++y)
      for (int x = x0; x < x1; ++x)
        if ((tex.RawRows()[static_cast<size_t>(y) * tex.Width() + x] >> 24) >= kOpaque)
          shapePixels_.push_back(static_cast<uint32_t>(y) * static_cast<uint32_t>(tex.Width()) + static_cast<uint32_t>(x));
  }
  // A texel position (bottom-left based, inside the sprite's rectangle).
  float u, v;
  if (shapeFromPixels && !shapePixels_.empty()) {
    uint32_t k = shapePixels_[static_cast<size_t>(Random::Range(0, static_cast<int>(shapePixels_.size())))];
    // Undoes row * width + column: at width 64, index 130 is column 2 of row 2. The random
    // fractions added below spread the points over the pixel's area instead of its corner.
    int x = static_cast<int>(k % static_cast<uint32_t>(tex.Width())), yTop = static_cast<int>(k / static_cast<uint32_t>(tex.Width()));
    u = static_cast<float>(x) + Random::Value();
    v = static_cast<float>(tex.Height() - 1 - yTop) + Random::Value();
  } else {
    // Also the way out when no pixel is opaque enough, so such a sprite emits from its whole
    // rectangle.
    u = rect.x + Random::Value() * rect.width;
    v = rect.y + Random::Value() * rect.height;
  }
  float ppu = s->PixelsPerUnit();
  Vector2 pivot = s->Pivot();
  // Measured from the pivot, in units: for a sprite 100 pixels wide with pivot 0.5 and 100 pixels
  // per unit, the right edge is at 0.5.
  Vector2 local{(u - rect.x - pivot.x * rect.width) / ppu, (v - rect.y - pivot.y * rect.height) / ppu};
  return {local.x * shapeScale.x, local.y * shapeScale.y};
}

void ParticleSystem::EmitOne() {
  Particle p;
  // Never 0, because ColorOf divides by the lifetime.
  p.lifetime = std::max<int64_t>(SecondsToMicros(startLifetime.Pick()), 1);
  Vector2 at = ShapePoint();
  // The angle is the full width of the cone, so 30 gives up to 15 degrees to either side.
  float spread = std::clamp(spreadAngle, 0.0f, 360.0f) * 0.5f;
  Vector2 dir = Rotate(direction.Normalized(), spread > 0 ? Random::Range(-spread, spread) : 0.0f);
  Vector2 vel = dir * startSpeed.Pick();
  // World particles are converted once, at birth, and do not follow the node's later moves in x
  // and y. Local ones stay in node space and are transformed whenever they are drawn.
  if (simulationSpace == ParticleSpace::World) {
    const Matrix4& m = GetNode()->LocalToWorld();
    Vector3 w = m.MultiplyPoint({at.x, at.y, 0});
    Vector3 wd = GetNode()->TransformDirection({vel.x, vel.y, 0});
    at = {w.x, w.y};
    vel = {wd.x, wd.y};
  }
  p.position = at;
  p.velocity = vel;
  p.size = startSize.Pick();
  p.rotation = startRotation.Pick();
  p.color = startColor;
  particles_.push_back(p);
}

// ---- drawing ----

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
  if (simulationSpace == ParticleSpace::World) return {p.position.x, p.position.y, GetNode()->Position().z};
  return GetNode()->TransformPoint({p.position.x, p.position.y, 0});
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  Color c = p.color;
  if (colorOverLifetime.size() < 2) return colorOverLifetime.empty() ? c : c * colorOverLifetime.front().color;
  float t = static_cast<float>(static_cast<double>(p.age) / static_cast<double>(p.lifetime));
  // Finds the keys around t: a is the last one before it, b the first at or after it, so the keys
  // must be in time order. With keys at 0, 0.5 and 1, t = 0.75 blends the last two by half. Before
  // the first key or past the last, a and b are the same key, the span is 0 and its colour holds.
  const ParticleColorKey* a = &colorOverLifetime.front();
  const ParticleColorKey* b = a;
  for (const ParticleColorKey& k : colorOverLifetime) {
    b = &k;
    if (k.time >= t) break;
    a = &k;
  }
  float span = b->time - a->time;
  float k = span > 0 ? Mathf::Clamp01((t - a->time) / span) : 1.0f;
  return c * Color::Lerp(a->color, b->color, k);
}

// Only the x scale counts, for width and height alike; the absolute value keeps a mirrored node
// from giving negative sizes.
float ParticleSystem::SizeScale() const { return std::fabs(GetNode()->LossyScale().x); }

Bounds ParticleSystem::bounds() const {
  if (particles_.empty()) return Bounds(GetNode()->Position(), Vector3::zero());
  const float scale = SizeScale();
  float aspect = 1;
  if (sprite && sprite->GetRect().height > 0) aspect = sprite->GetRect().width / sprite->GetRect().height;
  Vector3 mn{INFINITY, INFINITY, 0}, mx{-INFINITY, -INFINITY, 0};
  float z = GetNode()->Position().z;
  for (const Particle& p : particles_) {
    Vector3 c = WorldPosition(p);
    // Half the diagonal covers any rotation.
    float h = 0.5f * p.size * scale * std::sqrt(1 + aspect * aspect);
    mn = Vector3::Min(mn, {c.x - h, c.y - h, z});
    mx = Vector3::Max(mx, {c.x + h, c.y + h, z});
  }
  return Bounds::FromMinMax(mn, mx);
}

void ParticleSystem::Draw(const DrawContext& ctx) const {
  if (particles_.empty()) return;
  Texture2D* tex = sprite ? sprite->GetTexture().get() : nullptr;
  float u0 = 0, u1 = 1, vTop = 0, vBottom = 1, aspect = 1;
  if (tex) {
    Rect r = sprite->GetRect();
    float w = static_cast<float>(tex->Width()), h = static_cast<float>(tex->Height());
    u0 = r.x / w;
    u1 = r.xMax() / w;
    // Texture v runs down from the top: for a height of 100 and a rectangle from y 20 to 50, vTop
    // is 0.5 and vBottom 0.8.
    vTop = (h - r.yMax()) / h;
    vBottom = (h - r.y) / h;
    if (r.height > 0) aspect = r.width / r.height;
  }
  const float scale = SizeScale();
  // Clearing keeps the capacity, so the buffers are reused from frame to frame; they are mutable
  // because Draw is const.
  vertices_.clear();
  indices_.clear();
  vertices_.reserve(particles_.size() * 4);
  indices_.reserve(particles_.size() * 6);
  for (const Particle& p : particles_) {
    Color c = ColorOf(p);
    if (c.a <= 0) continue;
    Vector3 centre = WorldPosition(p);
    // A particle's size is its height; the width follows from the picture's aspect.
    float hy = 0.5f * p.size * scale, hx = hy * aspect;
    Vector2 ax = Rotate({hx, 0}, p.rotation), ay = Rotate({0, hy}, p.rotation);
    // Top left, top right, bottom right, bottom left. The uv list must keep this order, and the
    // two triangles share the diagonal from corner 0 to corner 2.
    Vector3 corners[4] = {centre - ax + ay, centre + ax + ay, centre + ax - ay, centre - ax - ay};
    Vector2 uv[4] = {{u0, vTop}, {u1, vTop}, {u1, vBottom}, {u0, vBottom}};
    // Read from the buffer, not from the particle's number, because fully transparent particles
    // add no vertices.
    int base = static_cast<int>(vertices_.size());
    for (int k = 0; k < 4; ++k) vertices_.push_back({ctx.ToTarget(corners[k]), uv[k], c});
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
  }
  if (indices_.empty()) return;
  ctx.Backend().DrawTriangles(tex, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                              static_cast<int>(indices_.size()));
}

// ---- content ----

namespace {
// Setting up this constant makes the call during static initialisation; the comma expression then
// yields true.
[[maybe_unused]] const bool kSpritesLoadable = (RegisterRenderAssets(), true);
}  // namespace

PH_STRUCT(ParticleRange) {
  Field("min", &ParticleRange::min);
  Field("max", &ParticleRange::max);
}
PH_STRUCT(ParticleColorKey) {
  Field("time", &ParticleColorKey::time);
  Field("color", &ParticleColorKey::color);
}
PH_STRUCT(ParticleBurst) {
  Field("time", &ParticleBurst::time);
  Field("count", &ParticleBurst::count);
}
PH_ENUM(ParticleSpace, {"Local", ParticleSpace::Local}, {"World", ParticleSpace::World});
PH_ENUM(ParticleShape, {"Point", ParticleShape::Point}, {"Circle", ParticleShape::Circle},
        {"Box", ParticleShape::Box}, {"Sprite", ParticleShape::Sprite});

// Only the members listed here are registered, so a new setting needs its own line.
PH_COMPONENT(ParticleSystem) {
  Field("sortingLayer", &ParticleSystem::sortingLayer);
  Field("sortingOrder", &ParticleSystem::sortingOrder);
  Field("duration", &ParticleSystem::duration);
  Field("looping", &ParticleSystem::looping);
  Field("playOnAwake", &ParticleSystem::playOnAwake);
  Field("startLifetime", &ParticleSystem::startLifetime);
  Field("startSpeed", &ParticleSystem::startSpeed);
  Field("startSize", &ParticleSystem::startSize);
  Field("startRotation", &ParticleSystem::startRotation);
  Field("startColor", &ParticleSystem::startColor);
  Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
  Field("gravity", &ParticleSystem::gravity);
  Field("simulationSpace", &ParticleSystem::simulationSpace);
  Field("maxParticles", &ParticleSystem::maxParticles);
  Field("rateOverTime", &ParticleSystem::rateOverTime);
  Field("bursts", &ParticleSystem::bursts);
  Field("shape", &ParticleSystem::shape);
  Field("radius", &ParticleSystem::radius);
  Field("boxSize", &ParticleSystem::boxSize);
  Field("shapeSprite", &ParticleSystem::shapeSprite);
  Field("shapeFromPixels", &ParticleSystem::shapeFromPixels);
  Field("shapeScale", &ParticleSystem::shapeScale);
  Field("direction", &ParticleSystem::direction);
  Field("spreadAngle", &ParticleSystem::spreadAngle);
  Field("sprite", &ParticleSystem::sprite);
  Method("Play", &ParticleSystem::Play);
  Method("Stop", &ParticleSystem::Stop);
  Method("Clear", &ParticleSystem::Clear);
}

}  // namespace ph
