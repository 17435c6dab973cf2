// Particle systems: little pictures emitted at a rate (and in bursts) from a shape, living a lifetime,
// moving with a start speed and gravity, coloured over their life. Drawn as one batch of triangles,
// sorted like any renderer by its sorting layer and order.
//
// Time: simulated in LateUpdate by the scaled frame time (after the frame's updates and tweens, so an
// emitter that moved this frame emits from where it is now). Particles emitted in a frame start there,
// age 0. Every random choice goes through ph::Random, so a seeded run repeats exactly.
// Switching the node off clears the particles; switching it on plays again when playOnAwake is set.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderComponent.h"

namespace ph {

class Sprite;

// A value picked uniformly in [min, max] for each particle.
struct ParticleRange {
  float min = 0;
  float max = 0;
  float Pick() const;
};

// A colour (with alpha) at a point of a particle's life, 0 at birth and 1 at death.
struct ParticleColorKey {
  float time = 0;
  Color color = Color::white();
};

// `count` particles at `time` seconds into each cycle.
struct ParticleBurst {
  float time = 0;
  int count = 10;
};

enum class ParticleSpace { Local, World };
enum class ParticleShape { Point, Circle, Box, Sprite };

class ParticleSystem : public RenderComponent {
 public:
  struct Particle {
    Vector2 position;  // in the simulation space
    Vector2 velocity;  // units per second
    float size = 1;    // world units (times the node's scale)
    float rotation = 0;  // degrees
    Color color = Color::white();  // start colour
    int64_t age = 0, lifetime = 1;  // microseconds
  };

  // Cycle
  float duration = 5;  // seconds of one emission cycle
  bool looping = true;
  bool playOnAwake = true;
  // Start values of each particle
  ParticleRange startLifetime{5, 5};  // seconds
  ParticleRange startSpeed{5, 5};     // units per second
  ParticleRange startSize{1, 1};      // units
  ParticleRange startRotation{0, 0};  // degrees
  Color startColor = Color::white();
  // Colour and alpha over life (multiplying the start colour); fewer than two keys: constant.
  std::vector<ParticleColorKey> colorOverLifetime;
  Vector2 gravity;  // world units per second squared
  ParticleSpace simulationSpace = ParticleSpace::Local;
  int maxParticles = 1000;
  // Emission: particles per second, read every frame (0 stops emitting and lets the living ones finish).
  float rateOverTime = 10;
  std::vector<ParticleBurst> bursts;
  // Shape, in the node's space: a point, a circle of `radius`, a box of `boxSize`, or a sprite (points
  // inside its opaque pixels, or anywhere in its rectangle without shapeFromPixels).
  ParticleShape shape = ParticleShape::Point;
  float radius = 1;
  Vector2 boxSize{1, 1};
  std::shared_ptr<Sprite> shapeSprite;
  bool shapeFromPixels = true;
  Vector2 shapeScale{1, 1};
  // Start direction (node space) and the width of the cone around it, in degrees (360: every way).
  Vector2 direction{0, 1};
  float spreadAngle = 30;
  // The picture of each particle; null draws plain squares.
  std::shared_ptr<Sprite> sprite;

  // Starts (or restarts, when stopped) the cycle; nothing when already playing.
  void Play();
  // Stops emitting; clear also removes the living particles at once.
  void Stop(bool clear = false);
  void Clear();
  // Emits `count` particles now (within maxParticles).
  void Emit(int count);
  // From Play until Stop, or until a non-looping cycle has ended and its particles died.
  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return playing_ && emitting_; }
  // Playing or any particle left.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& Particles() const { return particles_; }
  // Seconds into the current cycle.
  float Time() const { return static_cast<float>(time_) / 1e6f; }

  // A particle's world position and its colour now (start colour times colour over life).
  Vector3 WorldPosition(const Particle& p) const;
  Color ColorOf(const Particle& p) const;

  Bounds bounds() const override;
  void Draw(const DrawContext& ctx) const override;
  bool HasContent() const override { return !particles_.empty(); }

 protected:
  void OnRendererEnable() override;
  void OnRendererDisable() override;
  void LateUpdate() override;

 private:
  void Simulate(int64_t deltaMicros);
  void EmitOne();
  Vector2 ShapePoint();
  float SizeScale() const;

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  int64_t time_ = 0;  // microseconds into the cycle
  double carry_ = 0;  // fraction of a particle owed by the rate
  // Opaque pixels of the shape sprite, found once per sprite.
  std::weak_ptr<Sprite> shapeOf_;
  std::vector<uint32_t> shapePixels_;
  mutable std::vector<RenderVertex> vertices_;
  mutable std::vector<int> indices_;
};

}  // namespace ph
