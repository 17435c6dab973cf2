/*
 * Runs the day and night switch, the dark overlay that follows it, the spoken time and several
 * small light effects. A tap reaches ChangeDay, which crossfades the room's picture pairs, flips
 * the shared day flag and passes the new state to the overlay; InitDay brings a room in line with
 * that flag without animation. The overlay works towards a target alpha, saves a room's own share
 * of it on GetMyData and restores it on LoadSceneDone. Flags such as isFinished and canClick keep
 * a running effect from being started twice, so work that is cut short has to reset them.
 */
#include "props/DayNight.h"

#include <algorithm>

#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/physics/Collider.h"
#include "platform/system/System.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "rooms/AudioManager.h"
#include "shell/DontDestory.h"
#include "shell/MyEvent.h"
#include "shell/MyGlobal.h"

namespace {

// The picture is held through a Ref and checked at each step, so a fade that outlives its renderer
// does nothing.
ph::Tween FadeAlpha(ph::SpriteRenderer* r, float alpha, float seconds) {
  ph::Ref<ph::SpriteRenderer> ref(r);
  return ph::Tweens::Alpha([ref] { return ref ? ref->color : ph::Color::white(); },
                           [ref](ph::Color c) {
                             if (ref) ref->color = c;
                           },
                           alpha, seconds)
      .SetTarget(r);
}

// Resets the tint to white along with the alpha, and skips an empty slot.
void SetAlpha(ph::SpriteRenderer* r, float alpha) {
  if (r) r->color = ph::Color(1, 1, 1, alpha);
}

}  // namespace

// ---- ChangeWeather

void ChangeWeather::Awake() {
  if (haveSunMoon && sun_Tf) sunStartPos = sun_Tf->LocalPosition();
  day_order.clear();
  // An empty slot gets 0, so the indexes stay in line with day.
  for (auto& d : day) day_order.push_back(d ? d->sortingOrder : 0);
  // The sun takes the tap where there is one, otherwise the component's own node does.
  ph::Node* tapped = haveSunMoon && sun_Tf ? sun_Tf.Get() : GetNode();
  if (auto* button = tapped->GetComponent<MyCollButton>())
    button->OnMouseClick.AddListener(this, &ChangeWeather::ChangeDay);
  // The room passed in is ignored: the shared flag may have been flipped from another room, so the
  // pictures catch up after any load.
  MyEvent::Instances()->LoadSceneDone.AddListener([this](SceneNameType) { InitDay(); }, this);
  InitDay();
}

void ChangeWeather::KillTweens() {
  sunMove_.Kill();
  for (ph::Tween& t : fades_) t.Kill();
  fades_.clear();
}

void ChangeWeather::InitDay() {
  // A switch cut short (the room left under it) ends here, with the sun home and tappable.
  KillTweens();
  // The fade whose callback would set this may just have been killed.
  isFinished = true;
  const bool isDay = DontDestory::isDay;
  if (haveSunMoon && sun_Tf) {
    sun_Tf->SetLocalPosition(sunStartPos);
    if (auto* c = sun_Tf->GetComponent<ph::Collider2D>()) c->SetEnabled(true);
    if (auto* r = sun_Tf->GetComponent<ph::SpriteRenderer>()) r->sprite = isDay ? sun_Spr : moon_Spr;
  }
  for (size_t i = 0; i < day.size(); ++i) {
    SetAlpha(day[i].Get(), isDay ? 1.0f : 0.0f);
    if (i < night.size()) SetAlpha(night[i].Get(), isDay ? 0.0f : 1.0f);
  }
}

void ChangeWeather::ChangeDay() {
  if (!isFinished) return;
  isFinished = false;
  AudioManager::Instances()->PlaySound(SoundType::changeWeather, true, false);
  // Read before the flag flips below: the fades and the sun's new face belong to the state being
  // entered.
  const bool toNight = DontDestory::isDay;
  if (haveSunMoon && sun_Tf) SendSun(toNight ? moon_Spr : sun_Spr);
  fades_.clear();
  bool waiting = false;
  for (size_t i = 0; i < day.size(); ++i) {
    if (day[i]) fades_.push_back(FadeAlpha(day[i].Get(), toNight ? 0.0f : 1.0f, 1.0f));
    if (i >= night.size() || !night[i]) continue;
    ph::Tween t = FadeAlpha(night[i].Get(), toNight ? 1.0f : 0.0f, 1.0f);
    // Only the first night fade reports the end; the others run for the same 1 s.
    if (!waiting) {
      waiting = true;
      t.OnComplete([this] { isFinished = true; });
    }
    fades_.push_back(t);
  }
  // Without a night picture nothing would say the switch is over.
  if (!waiting) fades_.push_back(ph::Tweens::Wait(1.0f).SetTarget(this).OnComplete([this] { isFinished = true; }));
  DontDestory::isDay = !DontDestory::isDay;
  // The flag has flipped by now, so !isDay is true when night was entered, and the overlay
  // darkens.
  MyGlobalLight::Instances()->ChangeSunLight(!DontDestory::isDay);
}

// Sends the sun out to x -14 in 0.8 s, then brings it home from x 12 with its new face in 1 s. The
// fades end after 1 s and reopen ChangeDay, but the collider is off from 0.8 s to 1.8 s, so the
// sun takes no tap until it is home.
void ChangeWeather::SendSun(std::shared_ptr<ph::Sprite> face) {
  ph::Node* sun = sun_Tf.Get();
  const float z = sun->LocalPosition().z;
  ph::Ref<ph::Node> ref(sun);
  sunMove_.Kill();
  sunMove_ = ph::Tweens::NewSequence()
                 .Append(ph::Tweens::LocalMove(sun, {-14, 3.5f, z}, 0.8f))
                 .AppendCallback([ref, face, z] {
                   if (!ref) return;
                   ref->SetLocalPosition({12, 3.5f, z});
                   if (auto* c = ref->GetComponent<ph::Collider2D>()) c->SetEnabled(false);
                   if (auto* r = ref->GetComponent<ph::SpriteRenderer>()) r->sprite = face;
                 })
                 .Append(ph::Tweens::LocalMove(sun, sunStartPos, 1.0f))
                 .AppendCallback([ref] {
                   if (!ref) return;
                   if (auto* c = ref->GetComponent<ph::Collider2D>()) c->SetEnabled(true);
                 });
}

// ---- MyGlobalLight

void MyGlobalLight::Awake() {
  darkImg = GetComponent<ph::Image>();
  // BuildOverlay sets darkImg, so the alpha can be read right after.
  if (!darkImg) BuildOverlay();
  endFade = darkImg->color.a;
  MyEvent::Instances()->GetMyData.AddListener(this, &MyGlobalLight::OnGetMyData);
  MyEvent::Instances()->LoadSceneDone.AddListener(this, &MyGlobalLight::OnLoadSceneDone);
}

void MyGlobalLight::BuildOverlay() {
  // Made on demand: a screen-wide black image under the game's own canvases, that takes no touches.
  ph::Node* n = GetNode();
  if (!n->GetComponentInParent<ph::Canvas>()) {
    auto* canvas = n->AddComponent<ph::Canvas>();
    canvas->sortingOrder = -100;
  }
  ph::Node* img = ph::Node::Create("DarkImg", n);
  auto* rt = ph::RectTransform::GetOrAdd(img);
  // Anchors in opposite corners with no size delta make the image follow its parent's size.
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
  ph::Image* image = img->AddComponent<ph::Image>();
  image->color = ph::Color(0, 0, 0, 0);
  image->raycastTarget = false;
  darkImg = image;
  // Only a root node is kept across loads; one with a parent is left to that parent.
  if (ph::World* w = ph::World::Current(); w && !n->Parent()) w->KeepAcrossLoads(n);
}

void MyGlobalLight::Start() {
  // Gives the room active at the start an entry, so a later return to it finds its light.
  if (darkImg) eachSceneLight[MyGlobal::Instances()->ActiveScene_Enum] = darkImg->color;
}

float MyGlobalLight::Alpha() const { return darkImg ? darkImg->color.a : 0.0f; }

// Starts from the alpha shown now and heads for endFade, so quick changes add up: two single steps
// from 0 aim at 0.05, then 0.1, even if the first fade is cut short.
void MyGlobalLight::Fade() {
  fadeTwen.Kill();
  if (!darkImg) return;
  ph::Ref<ph::Image> img = darkImg;
  fadeTwen = ph::Tweens::Alpha([img] { return img ? img->color : ph::Color(); },
                               [img](ph::Color c) {
                                 if (img) img->color = c;
                               },
                               endFade, 0.2f)
                 .SetTarget(darkImg.Get());
}

// Stores the active room's light without night's share, because OnLoadSceneDone adds that again.
// With the default steps night is 0.05 * 6 = 0.3, so a target of 0.35 is stored as 0.05. Storing
// 0.35 would make the room 0.3 darker at each return by night.
void MyGlobalLight::OnGetMyData() {
  if (!darkImg) return;
  if (!DontDestory::isDay) {
    // Taken from the target rather than the image, so a fade still under way counts in full.
    fadeTwen.Kill();
    darkImg->color = ph::Color(0, 0, 0, std::max(0.0f, endFade - stepA * dayNightMultiple));
  }
  eachSceneLight[MyGlobal::Instances()->ActiveScene_Enum] = darkImg->color;
}

// Restores the room's own light at once, then InitLight fades night in on top. A room without an
// entry starts clear. endFade is taken from the restored colour first, or the previous room's
// darkness would carry over.
void MyGlobalLight::OnLoadSceneDone(SceneNameType room) {
  if (!darkImg) return;
  fadeTwen.Kill();
  auto it = eachSceneLight.find(room);
  darkImg->color = it != eachSceneLight.end() ? it->second : ph::Color(0, 0, 0, 0);
  endFade = darkImg->color.a;
  InitLight(!DontDestory::isDay);
}

// By day the target stays as restored, since the stored light holds no night share to take off.
void MyGlobalLight::InitLight(bool toNight) {
  if (toNight) endFade += stepA * dayNightMultiple;
  Fade();
}

void MyGlobalLight::ChangeSunLight(bool toNight) { ChangeLight(toNight, dayNightMultiple); }

void MyGlobalLight::ChangeLight(bool addDark, float multiple) {
  // Going down stops at 0: 0.2 less 0.3 gives 0.
  endFade = addDark ? endFade + stepA * multiple : std::max(0.0f, endFade - stepA * multiple);
  Fade();
}

// ---- TellingTime

std::vector<std::string> TellingTime::Words(int hour, int minute) {
  // Up to 20 a number is one word; above that, tens and units are separate words, with none for a
  // zero unit: 45 gives 40 and 5, 30 gives just 30.
  auto number = [](int n, std::vector<std::string>& out) {
    if (n <= 20) {
      out.push_back(std::to_string(n));
      return;
    }
    out.push_back(std::to_string(n / 10) + "0");
    if (n % 10 != 0) out.push_back(std::to_string(n % 10));
  };
  std::vector<std::string> words{"now"};
  // 21:45 becomes now, 9, 40, 5, pm. Hour 12 stays 12 and counts as pm; hour 0 stays 0.
  number(hour > 12 ? hour - 12 : hour, words);
  number(minute, words);
  words.push_back(hour < 12 ? "am" : "pm");
  return words;
}

void TellingTime::TellTime() {
  if (!isFinished) return;
  const ph::DateTime now = ph::System::Now();
  lastWords_ = Words(now.hour, now.minute);
  // Cleared before the routine starts: with no clips to wait for, the routine could reach its end
  // at once, and clearing the flag afterwards would block later taps.
  isFinished = false;
  StartRoutine(Speak(lastWords_));
}

// The words are taken by value so that the routine owns them across its waits.
ph::Routine TellingTime::Speak(std::vector<std::string> words) {
  std::string missing;
  for (const std::string& word : words) {
    const std::string path = "time/en_sd_" + word;
    ph::AudioClipPtr clip = ph::Resources::Load<ph::AudioClip>(path);
    if (!clip) {
      missing += missing.empty() ? path : ", " + path;
      continue;
    }
    AudioManager::Instances()->PlaySound(clip, true, false);
    // Holds the next word back until this clip has played out.
    co_await ph::WaitForSeconds(static_cast<float>(clip->Length()));
  }
  // One line for the whole announcement; the clock says the rest and stays usable.
  if (!missing.empty()) ph::Log::Warning("Clock: no clip for " + missing + "; those words were left out");
  isFinished = true;
}

// The routine ends with the node and cannot set the flag itself; a clock cut off while speaking
// would refuse every later tap.
void TellingTime::OnDisable() { isFinished = true; }

// ---- Clock

void Clock::Start() {
  MyCollButton::Start();
  OnMouseClick.AddListener([] { TellingTime::Instances()->TellTime(); }, this);
}

// ---- NeonLight

void NeonLight::Start() {
  MyCollButton::Start();
  ph::Node* n = GetNode();
  const float startY = n->LocalPosition().y;
  // Built once, left paused and replayed at each touch: down, up and back to the starting height,
  // 2 s in all. Auto-kill is off because the finished sequence is needed for the next Restart.
  bounce_ = ph::Tweens::NewSequence()
                .Append(ph::Tweens::LocalMoveY(n, downY, 0.3f))
                .Append(ph::Tweens::LocalMoveY(n, upY, 1.0f).SetEase(ph::Ease::InOutQuad))
                .Append(ph::Tweens::LocalMoveY(n, startY, 0.7f).SetEase(ph::Ease::InOutQuad))
                .SetAutoKill(false)
                .OnPlay([this] { canClick = false; })
                .OnComplete([this] { canClick = true; })
                .Pause();
  // canClick also gates touch-downs, so a bouncing sign ignores them.
  OnMouseDown_.AddListener([this] { bounce_.Restart(); }, this);
}

// The sequence stays alive after completing and its callbacks hold this, so it must not outlive
// the sign.
void NeonLight::OnDestroy() { bounce_.Kill(); }

// ---- ColorfulLight

void ColorfulLight::Start() {
  started_ = true;
  cycle_ = StartRoutine(Cycle());
}

// The routine ends with the node; a room shown again cycles on from where it was.
void ColorfulLight::OnEnable() {
  // Does nothing before Start, which launches the first cycle itself. The running check keeps two
  // cycles from advancing index_ together.
  if (started_ && !cycle_.IsRunning()) cycle_ = StartRoutine(Cycle());
}

// index_ is the child to show next: three children go 0, 1, 2, 0. The count is read again each
// round and an index outside it falls back to 0, so children may be added or removed.
ph::Routine ColorfulLight::Cycle() {
  for (;;) {
    ph::Node* n = GetNode();
    const int count = n->ChildCount();
    if (count > 0) {
      for (int i = 0; i < count; ++i) n->GetChild(i)->SetActive(false);
      if (index_ < 0 || index_ >= count) index_ = 0;
      n->GetChild(index_)->SetActive(true);
      index_ = (index_ + 1) % count;
    }
    // Outside the count check, so a node without children also waits instead of spinning for ever.
    co_await ph::WaitForSeconds(0.5f);
  }
}

// ---- Driving_LightColor

void Driving_LightColor::Start() {
  MyCollButton::Start();
  OnMouseClick.AddListener([this] {
    isLightFlicker = !isLightFlicker;
    // Stopped on each tap, so switching on does not leave two flickers running.
    StopRoutine(flicker_);
    if (isLightFlicker) flicker_ = StartRoutine(LightFlicker());
  }, this);
}

// Waits first, so an empty colour list still pauses before each retry. The index moves before the
// colour is set: from 0 with three colours the light shows 1, 2, 0.
ph::Routine Driving_LightColor::LightFlicker() {
  for (;;) {
    co_await ph::WaitForSeconds(0.3f);
    if (lightColors.empty()) continue;
    nowLightIndex = (nowLightIndex + 1) % static_cast<int32_t>(lightColors.size());
    if (light_SR) light_SR->color = lightColors[static_cast<size_t>(nowLightIndex)];
  }
}

void Driving_LightColor::OnDisable() {
  // The routine ends with the node; off, so the next tap switches it on again.
  isLightFlicker = false;
}

// ---- LightFlip

void LightFlip::Start() {
  ph::Node* n = GetNode();
  // Five children flip in the order 0, 2, 4, 1, 3, each once and from its own flag.
  for (int start : {0, 1})
    for (int i = start; i < n->ChildCount(); i += 2) n->GetChild(i)->SetActive(!n->GetChild(i)->ActiveSelf());
}

// ---- content

PH_COMPONENT(ChangeWeather) {
  Field("day", &ChangeWeather::day);
  Field("night", &ChangeWeather::night);
  Field("haveSunMoon", &ChangeWeather::haveSunMoon);
  Field("sun_Spr", &ChangeWeather::sun_Spr);
  Field("moon_Spr", &ChangeWeather::moon_Spr);
  Field("sun_Tf", &ChangeWeather::sun_Tf);
  Method("ChangeDay", &ChangeWeather::ChangeDay);
  Method("InitDay", &ChangeWeather::InitDay);
}
PH_COMPONENT(MyGlobalLight) {
  Field("stepA", &MyGlobalLight::stepA);
  Field("dayNightMultiple", &MyGlobalLight::dayNightMultiple);
}
PH_COMPONENT(TellingTime) { Method("TellTime", &TellingTime::TellTime); }
PH_COMPONENT(Clock) { Base<MyCollButton>(); }
PH_COMPONENT(NeonLight) {
  Base<MyCollButton>();
  Field("downY", &NeonLight::downY);
  Field("upY", &NeonLight::upY);
}
PH_COMPONENT(ColorfulLight) { Field("index_", &ColorfulLight::index_); }
PH_COMPONENT(Driving_LightColor) {
  Base<MyCollButton>();
  Field("light_SR", &Driving_LightColor::light_SR);
  Field("lightColors", &Driving_LightColor::lightColors);
  Field("nowLightIndex", &Driving_LightColor::nowLightIndex);
}
PH_COMPONENT(LightFlip) {}
