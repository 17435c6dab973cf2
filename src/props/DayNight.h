// Day and night for every room, the dark overlay the lamps answer to, the speaking clock and the small
// light effects. The day flag (DontDestory::isDay) is shared by all rooms for the run; a room shown
// again catches up in InitDay.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "placement/MyCollButton.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "shell/Enums.h"
#include "shell/MonoSingleton.h"

// One per room: its day and night pictures and the sun/moon that switches them.
class ChangeWeather : public ph::Component {
 public:
  std::vector<ph::Ref<ph::SpriteRenderer>> day;
  std::vector<ph::Ref<ph::SpriteRenderer>> night;  // night[i] pairs with day[i]
  std::vector<int32_t> day_order;                  // the day pictures' sorting orders at creation
  bool haveSunMoon = true;
  std::shared_ptr<ph::Sprite> sun_Spr, moon_Spr;
  ph::Ref<ph::Node> sun_Tf;
  ph::Vector3 sunStartPos;
  bool isFinished = true;  // no switch is running: taps are taken

  // The tap: switches day and night for every room.
  void ChangeDay();
  // Shows the current day or night at once.
  void InitDay();

 protected:
  void Awake() override;

 private:
  void SendSun(std::shared_ptr<ph::Sprite> face);
  void KillTweens();
  ph::Sequence sunMove_;
  std::vector<ph::Tween> fades_;
};

// The full-screen dark overlay: night darkness on top of each room's own lamp darkness.
class MyGlobalLight : public MonoSingleton<MyGlobalLight> {
 public:
  ph::Ref<ph::Image> darkImg;
  float stepA = 0.05f;           // one step of darkness
  float dayNightMultiple = 6;    // steps night adds
  float endFade = 0;             // the overlay's target alpha
  ph::Tween fadeTwen;
  std::map<SceneNameType, ph::Color> eachSceneLight;  // per room, for the run

  void ChangeSunLight(bool toNight);
  // Adds or removes `multiple` steps (a lamp: 1).
  void ChangeLight(bool addDark, float multiple);
  void InitLight(bool toNight);
  float Alpha() const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void BuildOverlay();
  void Fade();
  void OnGetMyData();
  void OnLoadSceneDone(SceneNameType room);
};

// Speaks the time, one word clip after another ("time/en_sd_<word>").
class TellingTime : public MonoSingleton<TellingTime> {
 public:
  bool isFinished = true;  // not speaking

  void TellTime();
  // The words for a local time: "now", the hour (1..12 from 13 on), the minutes, "am" / "pm".
  static std::vector<std::string> Words(int hour, int minute);
  // The words of the last announcement, in order (what was asked for, spoken or not).
  const std::vector<std::string>& LastWords() const { return lastWords_; }

 protected:
  void OnDisable() override;

 private:
  ph::Routine Speak(std::vector<std::string> words);
  std::vector<std::string> lastWords_;
};

class Clock : public MyCollButton {
 protected:
  void Start() override;
};

// A sign that bounces when touched, and takes no touch until it rests.
class NeonLight : public MyCollButton {
 public:
  float downY = 0, upY = 0;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  ph::Sequence bounce_;
};

// Shows its children one after another, 0.5 s each, for ever.
class ColorfulLight : public ph::Component {
 public:
  int32_t index_ = 0;

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  ph::Routine Cycle();
  bool started_ = false;
  ph::RoutineHandle cycle_;
};

// A car light that flashes through its colours while switched on.
class Driving_LightColor : public MyCollButton {
 public:
  ph::Ref<ph::SpriteRenderer> light_SR;
  std::vector<ph::Color> lightColors;
  int32_t nowLightIndex = 0;
  bool isLightFlicker = false;

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  ph::Routine LightFlicker();
  ph::RoutineHandle flicker_;
};

// Inverts its children's active states on start: the even ones, then the odd ones.
class LightFlip : public ph::Component {
 protected:
  void Start() override;
};
