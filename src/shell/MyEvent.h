// The event hub where parts of the game that do not know each other meet. Survives engine scene loads.
//
// Listeners are called in the order added. Add them with their owner (the member-function form, or the
// owner argument) so that a listener whose component is gone is never called: the hub outlives the main
// scene, and most listeners never remove themselves.
#pragma once

#include "platform/core/Event.h"
#include "shell/Enums.h"
#include "shell/MonoSingleton.h"

class MyEvent : public MonoSingleton<MyEvent> {
 public:
  ph::Event<SceneNameType> LoadSceneDone;  // the room now shown
  ph::Event<> GetMyData;                   // rooms store their per-room data (1.5 s into a switch)
  ph::Event<> BackScene_Click;
  ph::Event<> StoolAddChara;
  ph::Event<> TableAddSth;
  ph::Event<> FinishOnePinTu;
  ph::Event<bool> BaoJing;  // isBaojing
  ph::Event<> CloseRewardedAds;
  ph::Event<> CloseInterstitialAds;
  // Invoked directly by the banner with its height in pixels.
  ph::Event<float> BannerHeightInPixel;

  void _LoadSceneDone(SceneNameType room) { LoadSceneDone.Invoke(room); }
  void _GetMyData() { GetMyData.Invoke(); }
  void _BackScene_Click() { BackScene_Click.Invoke(); }
  void _StoolAddChara() { StoolAddChara.Invoke(); }
  void _TableAddSth() { TableAddSth.Invoke(); }
  void _FinishOnePintu() { FinishOnePinTu.Invoke(); }
  void _BaoJing(bool isBaojing) { BaoJing.Invoke(isBaojing); }
  void _CloseRewardedAds() { CloseRewardedAds.Invoke(); }
  void _CloseInterstitialAds() { CloseInterstitialAds.Invoke(); }

 protected:
  void Start() override { ph::World::Current()->KeepAcrossLoads(GetNode()); }
};
