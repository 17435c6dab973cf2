/*
 * Runs the logo, the intro of the start screen and its twin room. Start_Anim starts the services
 * through replaceable hooks and plays the logo; animFinished then leads to EndOfLogo, which starts
 * the music and the intro. Main_Start shares that intro but replays it when the room is enabled
 * again, so it first records where the pieces rest. Intro takes each piece's current place as the
 * end of its tween, so the pieces must stand at rest when it begins.
 */
#include "building/StartScreen.h"

#include "ads/AdMobBannerAds.h"
#include "ads/AdMobInterstitialAds.h"
#include "ads/UMPController.h"

#include "parents/MyFlurry.h"
#include "parents/MyVersionChecker.h"
#include "placement/MoveCam.h"
#include "placement/MyCollButton.h"
#include "platform/assets/Registry.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "promo/CPNS.h"
#include "rooms/AudioManager.h"
#include "shell/DontDestory.h"

// ---- the services

void StartServices::Reset() {
  ATT_OnReady = [](std::function<void(bool)> done) { WexaFWK::ATT::OnReady(done); };
  InitAdmobUMP = [](bool isplay) { AdMobInterstitialAds::InitAdmobUMP(isplay); };
  PromoIconManager_DoInit = [] {
    DorvoFMK::DorvoFMKUtils::Init();
    DorvoFMK::PromoIconManager::AutoLoad();
    if (CPNS::CPManager* m = CPNS::CPManager::Instance()) m->DoInit();
  };
  LoadingCpManager_DoInit = [] {
    if (CPNS::LoadingCpManager* m = CPNS::LoadingCpManager::Instance()) m->DoInit();
  };
  InitInterstitialAds = [](int count) { AdMobInterstitialAds::Instances()->InitInterstitialAds(count); };
  LoadBanner = [] { AdMobBannerAds::Instances()->LoadBanner(); };
  HideBanner = [] { AdMobBannerAds::Instances()->HideBanner(); };
  CheckVersion = [] { MyVersionChecker::Instances()->CheckVersion(); };
}

namespace {
// Fills the hooks during static initialisation. They are inline members defined in the header
// included above, so they are constructed before this line assigns to them.
const bool kServicesSet = (StartServices::Reset(), true);

// An empty hook is skipped; calling it would throw std::bad_function_call.
template <class F, class... A>
void Call(const F& hook, A... a) {
  if (hook) hook(a...);
}

void Show(ph::Armature* a, bool shown) {
  if (a) a->GetNode()->SetActive(shown);
}
}  // namespace

// ---- the logo

void GameStartAnim::InitAnim() {
  // Start and PlayAnim both come through here; without the guard each piece would get its listener
  // twice.
  if (isInit) return;
  isInit = true;
  (void)kServicesSet;
  ph::World* world = ph::World::Current();
  if (world && !world->FindFirst<ph::AudioListener>()) GetNode()->AddComponent<ph::AudioListener>();
  Show(UAC_qiu.Get(), false);
  Show(UAC_paopaotu.Get(), false);
  Show(UAC_wexaword.Get(), false);
  for (ph::Armature* piece : {UAC_paopaoqiu.Get(), UAC_qiu.Get(), UAC_paopaotu.Get(), UAC_wexaword.Get()})
    if (piece) piece->onComplete.AddListener([this, piece](const std::string&) { OnPieceComplete(piece); }, this);
}

// One handler serves the whole chain and picks the successor by pointer: UAC_paopaoqiu,
// UAC_paopaotu, UAC_wexaword, then Finish. UAC_qiu has no successor and is only hidden.
void GameStartAnim::OnPieceComplete(ph::Armature* piece) {
  Show(piece, false);
  if (piece == UAC_paopaoqiu.Get()) {
    Show(UAC_paopaotu.Get(), true);
    if (ph::Armature* next = UAC_paopaotu.Get()) next->Play("hd", 1);
  } else if (piece == UAC_paopaotu.Get()) {
    Show(UAC_wexaword.Get(), true);
    if (ph::Armature* next = UAC_wexaword.Get()) next->Play("hd", 1);
  } else if (piece == UAC_wexaword.Get()) {
    Finish();
  }
}

void GameStartAnim::Finish() {
  // The logo is switched off before the event, so listeners find it already gone.
  GetNode()->SetActive(false);
  animFinished.Invoke();
}

namespace {
ph::Routine LogoAfterDelay(GameStartAnim* self) {
  co_await ph::WaitForSeconds(0.1f);
  if (ph::Armature* first = self->UAC_paopaoqiu.Get()) {
    first->GetNode()->SetActive(true);
    first->Play("hd_1", 1);
  } else {
    // Without its first piece the chain could never end: the start screen must not wait for ever.
    ph::Log::Warning("The logo has no first piece: the start screen comes at once");
    self->animFinished.Invoke();
  }
  // Outside the branch, so the sound starts with or without a first piece.
  if (auto* sound = self->GetNode()->GetComponent<ph::AudioSource>()) {
    sound->SetEnabled(true);
    sound->Play();
  }
}
}  // namespace

void GameStartAnim::PlayAnim() {
  // Start_Anim may call PlayAnim before the logo's own Start has run, and the completion listeners
  // must be in place before the first piece plays.
  InitAnim();
  StartRoutine(LogoAfterDelay(this));
}

// ---- the intro

void StartIntro::Remember() {
  // The first call wins. It comes before the tweens of Intro, so the values are not those of a
  // half-played entrance.
  if (remembered_) return;
  remembered_ = true;
  ph::Node* animals[4] = {shizi_Tf.Get(), tuzi_Tf.Get(), mao_Tf.Get(), lu_Tf.Get()};
  for (int i = 0; i < 4; ++i)
    if (animals[i]) authoredX_[i] = animals[i]->LocalPosition().x;
  if (ph::Node* sign = ban_Tf.Get()) signY_ = sign->Position().y;
  if (ph::Node* button = startBtn_Tf.Get()) buttonScale_ = button->LocalScale();
}

ph::Routine StartIntro::Intro() {
  Remember();
  // Starting x in the order of the array below: two come from the left, two from the right. The
  // third, for example, slides from local x 14 to where it stands in 1 second.
  static constexpr float kFrom[4] = {-16, -14, 14, 16};
  ph::Node* animals[4] = {shizi_Tf.Get(), tuzi_Tf.Get(), mao_Tf.Get(), lu_Tf.Get()};
  for (int i = 0; i < 4; ++i) {
    if (!animals[i]) continue;
    animals[i]->SetActive(true);
    ph::Tweens::LocalMoveX(animals[i], animals[i]->LocalPosition().x, 1.0f).From(kFrom[i]);
  }
  co_await ph::WaitForSeconds(1.0f);
  if (ph::Node* sign = ban_Tf.Get()) {
    sign->SetActive(true);
    ph::Tweens::MoveY(sign, sign->Position().y, 1.0f).From(9.0f).SetEase(ph::Ease::OutBounce);
  }
  // The sign's tween lasts 1 second, so the button appears, 1.6 seconds after the start, while the
  // sign is still bouncing.
  co_await ph::WaitForSeconds(0.6f);
  if (ph::Node* button = startBtn_Tf.Get()) {
    button->SetActive(true);
    ph::Vector3 rest = button->LocalScale();
    tweener.Kill();
    // The node may be gone when the half-second tween ends; then no pulse starts. Otherwise the
    // scale swings between rest and 0.9 without end, and the handle goes into tweener so that the
    // pulse can be killed.
    ph::Ref<ph::Node> b(button);
    ph::Tween* pulse = &tweener;
    ph::Tweens::Scale(button, rest, 0.5f).From(ph::Vector3{0, 0, 0}).OnComplete([b, pulse] {
      if (ph::Node* n = b.Get())
        *pulse = ph::Tweens::Scale(n, 0.9f, 0.5f).SetEase(ph::Ease::InOutQuad).SetLoops(-1, ph::LoopType::Yoyo);
    });
  }
}

// ---- "Start"

void Start_Anim::Start() {
  if (ph::Node* button = startBtn_Tf.Get()) {
    if (auto* click = button->GetComponent<MyCollButton>()) click->OnMouseClick.AddListener(this, &Start_Anim::LoadScene);
    else ph::Log::Error("The start button \"" + button->Path() + "\" has no MyCollButton");
  }
  GameStartAnim* logo = GameStartAnim::Instances();
  // Listeners go on before the work that may raise their events: animFinished before PlayAnim, the
  // log event before the promotion hooks.
  logo->animFinished.AddListener(this, &Start_Anim::EndOfLogo);
  CPNS::CPNSData::OnLogEvent.AddListener(this, &Start_Anim::OnLogEvent);
  // InitAdmobUMP waits for the callback, so it may run later than the hooks below; nothing here
  // waits for it.
  Call(StartServices::ATT_OnReady, [](bool allowed) { Call(StartServices::InitAdmobUMP, allowed); });
  Call(StartServices::PromoIconManager_DoInit);
  Call(StartServices::LoadingCpManager_DoInit);
  logo->PlayAnim();
  Call(StartServices::InitInterstitialAds, 1);
  Call(StartServices::LoadBanner);
  Call(StartServices::CheckVersion);
}

void Start_Anim::EndOfLogo() {
  AudioManager* audio = AudioManager::Instances();
  audio->PlayMusic(SoundType::apartment_Bg, true);
  audio->PlaySound(SoundType::welcome_, true, false);
  StartRoutine(Intro());
  if (ph::Node* c = canvas.Get()) c->SetActive(true);
}

void Start_Anim::LoadScene() { DontDestory::Instances()->AsyncLoad(SceneNameType::Apartment); }

void Start_Anim::OnLogEvent(const std::string& evtName) { MyFlurry::LogEvent(evtName); }

// ---- the start-screen room

void Main_Start::Start() {
  Remember();
  // A missing node gives (0, 0), which is not applied later because OnEnable skips missing nodes
  // as well.
  auto at = [](const ph::Ref<ph::Node>& n) {
    ph::Node* node = n.Get();
    return node ? ph::Vector2{node->Position().x, node->Position().y} : ph::Vector2{};
  };
  shizi_TfposX = at(shizi_Tf);
  tuzi_TfposX = at(tuzi_Tf);
  mao_TfposX = at(mao_Tf);
  lu_TfposX = at(lu_Tf);
  ban_Tfpos = at(ban_Tf);
  if (ph::Node* button = startBtn_Tf.Get()) {
    if (auto* click = button->GetComponent<MyCollButton>()) click->OnMouseClick.AddListener(this, &Main_Start::Leave);
  }
  // Until this is set no place has been recorded, so OnEnable leaves the pieces alone and the
  // first intro comes from here; later ones come from OnEnable.
  isstar = true;
  StartRoutine(Intro());
}

void Main_Start::OnEnable() {
  MoveCam::Instances()->canUse = false;
  if (isstar) {
    // Leaving the room in mid-intro can strand a piece on its way, and Intro would take that spot
    // as the new end.
    auto put = [](const ph::Ref<ph::Node>& n, ph::Vector2 p) {
      if (ph::Node* node = n.Get()) node->SetPosition({p.x, p.y, 0});
    };
    put(shizi_Tf, shizi_TfposX);
    put(tuzi_Tf, tuzi_TfposX);
    put(mao_Tf, mao_TfposX);
    put(lu_Tf, lu_TfposX);
    put(ban_Tf, ban_Tfpos);
    // The pulse must stop before the scale is set, or it would overwrite it. Without the reset, a
    // button caught at 0.95 would have 0.95 as its new rest scale in Intro.
    tweener.Kill();
    if (ph::Node* button = startBtn_Tf.Get()) button->SetLocalScale({1.1f, 1.1f, 1.1f});
    StartRoutine(Intro());
  }
  Call(StartServices::HideBanner);
}

// Undoes the camera lock of OnEnable if there is still a camera to unlock.
void Main_Start::OnDisable() {
  if (MoveCam* cam = MoveCam::Existing()) cam->canUse = true;
}

void Main_Start::Leave() {
  // Back to the room the carousel left; with nothing to go back to, the hall (never "no room").
  DontDestory* hub = DontDestory::Instances();
  hub->LoadSceneFakeAsync(hub->sceneNameLayer.empty() ? SceneNameType::Apartment : SceneNameType::none, false);
}

PH_COMPONENT(GameStartAnim) {
  Field("UAC_paopaoqiu", &GameStartAnim::UAC_paopaoqiu);
  Field("UAC_qiu", &GameStartAnim::UAC_qiu);
  Field("UAC_paopaotu", &GameStartAnim::UAC_paopaotu);
  Field("UAC_wexaword", &GameStartAnim::UAC_wexaword);
  Field("animFinished", &GameStartAnim::animFinished);
  Method("PlayAnim", &GameStartAnim::PlayAnim);
}
// Only the scene references are registered; tweener and the remembered values are run-time state.
PH_COMPONENT(StartIntro) {
  Field("shizi_Tf", &StartIntro::shizi_Tf);
  Field("tuzi_Tf", &StartIntro::tuzi_Tf);
  Field("mao_Tf", &StartIntro::mao_Tf);
  Field("lu_Tf", &StartIntro::lu_Tf);
  Field("ban_Tf", &StartIntro::ban_Tf);
  Field("startBtn_Tf", &StartIntro::startBtn_Tf);
  Field("canvas", &StartIntro::canvas);
}
PH_COMPONENT(Start_Anim) {
  Base<StartIntro>();
  Method("LoadScene", &Start_Anim::LoadScene);
}
PH_COMPONENT(Main_Start) {
  Base<StartIntro>();
  Method("Leave", &Main_Start::Leave);
}
