// The number-paint game. NumberPaint lives on the number-paint room for the whole run: it makes the
// painting node of each game, plays the voice hints and praise, and remembers the picture finished last
// for the silhouette that reveals its suite. NumPaintGlobal lives on the painting node, one per game:
// the picture, its room, the selected colour, the game's events and the completion.
#pragma once

#include <string>

#include "platform/assets/Content.h"
#include "platform/assets/Resources.h"
#include "platform/core/Event.h"
#include "platform/core/Node.h"
#include "shell/Enums.h"
#include "shell/MonoSingleton.h"
#include "shell/SoundType.h"

class AudioSourceItem;
class ColorBtn;
class PaintSvgs;
namespace ph {
class TouchGestures;
}

class NumberPaint : public MonoSingleton<NumberPaint> {
 public:
  ph::Ref<ph::Node> paintGlobal_Go;  // the painting node of the game under way
  ph::TemplatePtr paintGlobal_Res;   // "Paint/PaintGlobal"
  ph::TemplatePtr suiteStar;         // the sparkle a revealed suite gets
  std::string paintFinishedSuite;    // picture finished last; the silhouette reads and clears it
  ph::Ref<AudioSourceItem> sourceItem;
  bool ispadBg = false;  // tablet layout: width / height below 1.7

  // Starts painting `goodsName` of `nameType`. False, with a log line, when the picture can't be
  // painted (no template, or its files are missing or broken); nothing is made then.
  bool StartPaint(const std::string& goodsName, SceneNameType nameType);
  // Whether the picture's folder, infos, layers and colours are all there; `why` says what is not.
  static bool CanPaint(const std::string& goodsName, std::string& why);
  // Cuts off a voice hint still playing and plays this one.
  AudioSourceItem* PaintVoiceHint(SoundType soundType);
  void BiaoYang();  // one of the three praises

  // The game's NumberPaint, found on its room even while that room is switched off; null when the
  // loaded scenes have none.
  static NumberPaint* Find();

  static bool IsPadAspect(float width, float height) { return height > 0 && width / height < 1.7f; }

  void Init() override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnLoadSceneDone(SceneNameType room);
  ph::Routine TutorialVoice();
};

class NumPaintGlobal : public MonoSingleton<NumPaintGlobal> {
 public:
  std::string selectPaintGoodsName;
  SceneNameType PaintSceneName = SceneNameType::Apartment;
  std::shared_ptr<ph::TextAsset> color_Str;  // "Paint/colors"
  static inline ph::Color selectColor{1, 0, 0, 1};
  int selectColorNum = 0;
  ph::Ref<ph::Node> leftDown_Tf, rightUp_Tf;  // the painting frame's corners
  ph::Ref<ph::Node> back_Btn;
  ph::Ref<ph::Node> win_Effect;
  ph::Ref<ph::Node> board_Pad, board_phone;
  ph::Color _hintColor = ph::Color::white();

  struct Fill {
    int num;
    bool isInit;  // restored from the record, not painted now
  };
  ph::Event<Fill> OnFillOne;
  ph::Event<int> OnHitPaintArea;
  ph::Event<> InitPaint;

  enum class State { Building, Painting, Finishing };
  State state = State::Building;

  PaintSvgs* GetPaintSvgs();
  ColorBtn* GetColorBtn();
  ph::Color HintColor();

  void StartPaint(const std::string& goodsName, SceneNameType nameType);
  void _OnFillOne(int num, bool isInit) { OnFillOne.Invoke(Fill{num, isInit}); }
  void _OnHitPaintArea(int num) { OnHitPaintArea.Invoke(num); }
  void FinishAllPaint();
  void LoadScene();
  void LimtScale(float minScale, float maxScale);
  // The colour table, read once.
  const std::string& ColourTable();

  static std::string RoomLabel(SceneNameType room);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  ph::Routine RaiseInit();
  ph::Routine LeaveLater();
  ph::Ref<PaintSvgs> paintSvgs_;
  ph::Ref<ColorBtn> colorBtn_;
  bool leaving_ = false;
  bool initPending_ = false;  // a picture was given before the node first ran
};
