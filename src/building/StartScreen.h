// The logo, the start screen of "Start" and its twin, the start-screen room of "Main".
#pragma once

#include <functional>
#include <string>

#include "platform/anim/Armature.h"
#include "platform/core/Event.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/tween/Tween.h"
#include "shell/MonoSingleton.h"

// The services the start screen starts, in launch order. Each hook calls the facade of its name;
// the promotion ones are placeholders until that work lands (they only log), and tests swap hooks
// for recorders.
struct StartServices {
  // ATT.OnReady: the tracking-permission step; calls back with whether consent may be asked.
  static inline std::function<void(std::function<void(bool)>)> ATT_OnReady;
  static inline std::function<void(bool)> InitAdmobUMP;
  static inline std::function<void()> PromoIconManager_DoInit;
  static inline std::function<void()> LoadingCpManager_DoInit;
  static inline std::function<void(int)> InitInterstitialAds;
  static inline std::function<void()> LoadBanner;
  static inline std::function<void()> HideBanner;
  static inline std::function<void()> CheckVersion;
  // Puts every hook back to its facade.
  static void Reset();
};

// The logo: four skeletal pieces chained by their completion; animFinished when the last has ended.
class GameStartAnim : public MonoSingleton<GameStartAnim> {
 public:
  ph::Ref<ph::Armature> UAC_paopaoqiu, UAC_qiu, UAC_paopaotu, UAC_wexaword;
  ph::Event<> animFinished;
  bool isInit = false;

  void InitAnim();
  void PlayAnim();

 protected:
  void Start() override { InitAnim(); }

 private:
  void OnPieceComplete(ph::Armature* piece);
  void Finish();
};

// The four animals, the sign and the pulsing start button, coming in one after the other.
class StartIntro : public ph::Component {
 public:
  ph::Ref<ph::Node> shizi_Tf, tuzi_Tf, mao_Tf, lu_Tf;  // lion, rabbit, cat, deer
  ph::Ref<ph::Node> ban_Tf;                            // the sign
  ph::Ref<ph::Node> startBtn_Tf;                       // carries a MyCollButton
  ph::Ref<ph::Node> canvas;                            // may be absent
  ph::Tween tweener;                                   // the button's pulse

 protected:
  ph::Routine Intro();
  // Authored local x of the animals, world y of the sign and the button's scale, taken once.
  void Remember();
  float authoredX_[4] = {0, 0, 0, 0};
  float signY_ = 0;
  ph::Vector3 buttonScale_{1, 1, 1};
  bool remembered_ = false;
};

// The start screen in "Start": starts the services, plays the logo, then the intro; the button loads
// the building.
class Start_Anim : public StartIntro {
 public:
  void LoadScene();
  void OnLogEvent(const std::string& evtName);
  void EndOfLogo();

 protected:
  void Start() override;
};

// The start screen as a room of "Main", entered from the room carousel: the button goes back.
class Main_Start : public StartIntro {
 public:
  ph::Vector2 shizi_TfposX, tuzi_TfposX, mao_TfposX, lu_TfposX, ban_Tfpos;
  bool isstar = false;

  void Leave();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
};
