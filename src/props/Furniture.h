// The furniture characters use: chairs (legs bend), stools and tables that stack in depth, beds (eyes
// closed, a "Z", a quilt pulled up and down), a bathtub that runs water while used, a toilet seat that
// blocks the flush while occupied, and a paper roll that hands out one sheet at a time. Seats and beds
// are slots reacting to their child-added and child-removed lists.
#pragma once

#include "placement/MyCollButton.h"
#include "placement/MyTitle.h"
#include "platform/assets/Content.h"
#include "props/HomeSounds.h"

class Character;

class Chair : public Vessel {
 public:
  Chair();
  void CharacterSitDown(ph::Node* item, bool isSitDown);

 protected:
  void Start() override;
};

// Lower stools are drawn in front; what sits on one is stacked towards the viewer.
class Stool : public ph::Component {
 public:
  void PutCharacter();

 protected:
  void Start() override;
};

class Table : public ph::Component {
 public:
  void PutSth();

 protected:
  void Start() override;
};

class Bed_Bed : public ph::Component {
 public:
  ph::Ref<ph::Node> quilt;  // optional
  ph::Vector3 openScale{1, 1, 1};
  bool isOpened = false;
  ph::Ref<MyCollButton> myCollButton;
  ph::Ref<ph::Node> z_Particle;  // "Z_Particle"

 protected:
  void Start() override;

 private:
  void LieDown(ph::Node* item);
  void GetUp(ph::Node* item);
  void Tap();
};

class Quilt : public ph::Component {
 public:
  ph::Vector3 openScale{1, 1, 1};
  bool isOPened = false;
  ph::Vector3 closeScale{1, 1, 1};
  ph::Tween scale_Tween;

 protected:
  void Start() override;

 private:
  void Tap();
};

class BathTub : public ph::Component {
 public:
  ph::Ref<ph::Node> bubble_Part, water_Part;  // "Bubble" (optional), "Waterdrops"
  ph::Ref<MyTitle> vessel;
  LoopingSound sourceItem;  // the running water
  ph::Ref<MyCollButton> pentou;  // the shower head

  void OpenCloseWater(bool isOpen);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
};

// The flush button among its parents cannot be pressed while someone sits on it.
class ToiletChair : public ph::Component {
 protected:
  void Start() override;

 private:
  void Block();
};

class ToiletPaper : public ph::Component {
 public:
  ph::TemplatePtr toCreate_Obj;  // a sheet
  ph::Vector3 startLocalPos, endLocalPos;
  int32_t maxCount = 10;
  ph::Ref<ph::Node> createdPaper;  // the sheet hanging at the roll, or none
  int32_t createdCount = 0;

  void CreatePaper();
  void AddPaper();

 protected:
  void Start() override;
};

class ToiletPaperItem : public ph::Component {
 public:
  ph::Ref<ToiletPaper> toiltePaper;
  bool canCreatePaper = true;

 protected:
  void OnEnable() override;
  void Start() override;

 private:
  friend class ToiletPaper;
  void TouchDown();
  void InTrash();
  bool listening_ = false;
};
