/*
 * Builds a small demonstration scene in code, with sprites, tweens, sound, a skeletal animation,
 * particles and text. BuildShowcase loads the sprites first, reporting progress after each, and
 * then creates the nodes that use them. What moves afterwards runs by itself: the sun's endless
 * tween, the flower's animation, the smoke, and BallKicker's routine, which throws the ball again
 * and again.
 */
#include "app/Showcase.h"

#include <string>
#include <vector>

#include "platform/anim/Armature.h"
#include "platform/anim/ArmatureData.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/assets/Resources.h"
#include "platform/audio/Audio.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text.h"
#include "platform/tween/Tween.h"

namespace ph::app {
namespace {
class BallKicker : public Component {
 protected:
  void Start() override { StartRoutine(Kick()); }
  Routine Kick() {
    Node* ball = GetNode();
    auto* source = GetComponent<AudioSource>();
    for (;;) {
      // Each round starts from the same spot. The longest tween takes 2.4 s and the wait is 3.0 s,
      // so the ball rests about 0.6 s and no tween is still running when the next round moves it.
      ball->SetLocalPosition({-4.5f, 2.5f, 0});
      Tweens::MoveY(ball, -2.6f, 1.2f).SetEase(Ease::OutBounce);
      Tweens::MoveX(ball, 4.5f, 2.4f).SetEase(Ease::Linear);
      // -720 degrees is two full turns, so the ball ends at the angle it began with.
      Tweens::Rotate(ball, {0, 0, -720}, 2.4f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
      if (source) source->Play();
      co_await WaitForSeconds(3.0f);
    }
  }
};
}  // namespace

void BuildShowcase(const std::function<void(int, int)>& progress) {
  // The order matters: the sprites are picked by index below, so a new entry belongs at the end.
  const std::vector<std::string> art = {"Showcase/sky", "Showcase/house", "Showcase/tree", "Showcase/sun",
                                        "Showcase/ball", "Showcase/puff"};
  std::vector<std::shared_ptr<Sprite>> sprites;
  for (size_t i = 0; i < art.size(); ++i) {
    sprites.push_back(Resources::Load<Sprite>(art[i]));
    // Counts from 1, so the last call reports 6 of 6.
    progress(static_cast<int>(i + 1), static_cast<int>(art.size()));
  }

  Node* camNode = Node::Create("Main Camera");
  camNode->SetTag("MainCamera");
  camNode->SetPosition({0, 0, -20});
  auto* cam = camNode->AddComponent<Camera>();
  cam->orthographicSize = 5.4f;
  cam->backgroundColor = Color::FromBytes(40, 60, 90);

  auto sprite = [&](const char* name, int index, Vector3 pos, int order, Vector3 scale = {1, 1, 1}) {
    Node* n = Node::Create(name);
    n->SetPosition(pos);
    n->SetLocalScale(scale);
    auto* r = n->AddComponent<SpriteRenderer>();
    r->sprite = sprites[static_cast<size_t>(index)];
    r->sortingOrder = order;
    return n;
  };
  sprite("Sky", 0, {0, 0, 50}, -100);
  // Same sorting order: the nearer tree (smaller z) is drawn over the house.
  sprite("House", 1, {-1.5f, -2.6f, 5}, 0);
  sprite("Tree", 2, {0.2f, -2.6f, 1}, 0);
  // The same picture at 0.7 scale; with z 9 against the house's 5 it is drawn behind it.
  sprite("Tree far", 2, {-3.6f, -2.6f, 9}, 0, {0.7f, 0.7f, 1});
  Node* sun = sprite("Sun", 3, {6.5f, 3.6f, 40}, -50);
  // -1 loops without end, and Yoyo runs every second pass backwards: one second growing to 1.12,
  // one second back.
  Tweens::Scale(sun, 1.12f, 1.0f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);

  Node* ball = sprite("Ball", 4, {-4.5f, 2.5f, 0}, 10);
  auto* source = ball->AddComponent<AudioSource>();
  // BallKicker plays the sound at each throw, so it must not also start by itself.
  source->SetPlayOnAwake(false);
  source->SetClip(AudioClip::Load("Sounds/tableFootball"));
  ball->AddComponent<BallKicker>();

  // A flower swaying on its two bones (skeletal animation).
  Node* flower = Node::Create("Flower");
  flower->SetPosition({2.8f, -2.7f, 2});
  auto* armature = flower->AddComponent<Armature>();
  armature->SetData(Resources::Load<ArmatureData>("Showcase/flower"));
  armature->Play("sway");

  // Smoke from the chimney (particles).
  Node* smoke = Node::Create("Chimney smoke");
  smoke->SetPosition({-0.6f, 1.05f, 6});
  auto* puffs = smoke->AddComponent<ParticleSystem>();
  puffs->sprite = sprites[5];
  // Four puffs a second living 2.0 to 2.6 s keep roughly 8 to 10 in the air.
  puffs->rateOverTime = 4;
  puffs->startLifetime = {2.0f, 2.6f};
  puffs->startSpeed = {0.5f, 0.8f};
  puffs->startSize = {0.3f, 0.5f};
  puffs->spreadAngle = 20;
  puffs->colorOverLifetime = {{0, Color{1, 1, 1, 0.8f}}, {1, Color{1, 1, 1, 0}}};
  // Between the house at 0 and the ball at 10, so the ball passes in front of the smoke.
  puffs->sortingOrder = 5;

  Node* title = Node::Create("Title");
  title->SetPosition({0, 4.2f, 0});
  auto* text = title->AddComponent<TextMesh>();
  text->text = "playhouse";
  text->fontSize = 80;
  text->color = Color::FromBytes(60, 60, 120);
  text->sortingOrder = 100;
}

}  // namespace ph::app
