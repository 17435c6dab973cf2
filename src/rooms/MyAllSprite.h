// Authoring helpers for sprites and skeleton positions.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/Sprite.h"
#include "shell/MonoSingleton.h"

namespace ph {
class SpriteRenderer;
}

// The skeleton description read by JSONPos.
struct CSName {
  std::string name;
};
struct CSSlot {
  std::string name, bones, attachment;
};
struct CSPos {
  float x = 0, y = 0;  // pixels
  int32_t width = 0, height = 0;
};
struct CSSkins {
  std::map<std::string, std::map<std::string, CSPos>> default_;  // "default": slot -> attachment -> place
};
struct CSJson {
  std::map<std::string, std::string> skeleton;
  std::vector<CSName> bones;
  std::vector<CSSlot> slots;
  CSSkins skins;
  std::map<std::string, std::map<std::string, std::string>> animations;
};
// False (and `error`) when the text is no JSON object; members of the wrong kind are left empty.
bool CSJsonFromText(std::string_view text, CSJson& out, std::string* error = nullptr);

using SpriteList = std::vector<std::shared_ptr<ph::Sprite>>;

class MyAllSprite : public MonoSingleton<MyAllSprite> {
 public:
  std::vector<ph::Ref<ph::Node>> Renwus;  // the characters
  ph::Vector3 offsetPos;
  SpriteList spriteYF, CLArm, CRArm, CLLeg, CRLeg, CLLegS, CRLegS, CWing, CCape;
  std::shared_ptr<ph::TextAsset> json;

  // Gives sr the first sprite of the list whose clothes name (up to its first "_") is `name`, logging
  // each name it looks at; no match leaves sr as it was.
  void OnSprite(std::string_view name, ph::SpriteRenderer* sr, const SpriteList& sprites);
  void OnSprite(ph::SpriteRenderer* sr, std::shared_ptr<ph::Sprite> sprite);
  // The default skin's place of attachment `name` in slot `name`, in world units (pixels / 100, z 0).
  // (0, 0, 0) with a logged error when the description has no such place or does not parse.
  static ph::Vector3 JSONPos(std::string_view name, const ph::TextAsset* json);
};

// Configuration holder for authoring scenes; no behaviour.
class SceneAllSprite : public ph::Component {
 public:
  SpriteList sprites;
  std::shared_ptr<ph::TextAsset> textAsset;
  bool isrest = false;
  ph::Ref<ph::Node> demoItem;
};
