#include "props/SuiteShadow.h"

#include <algorithm>

#include "placement/MyCollButton.h"
#include "platform/assets/Registry.h"
#include "platform/render/SpriteRenderer.h"
#include "rooms/SaveReadInfo.h"
#include "shell/DontDestory.h"
#include "shell/MyGlobal.h"

void SuiteShadow::Awake() {
  suiteName = GetNode()->Name();
  if (!unlockSuite) unlockSuite = GetNode()->Parent();
  if (auto* button = GetComponent<MyCollButton>()) button->OnMouseClick.AddListener(this, &SuiteShadow::OnTap);
}

void SuiteShadow::OnEnable() { ShowState(); }

bool SuiteShadow::Unlocked() const {
  MyDataInfo& record = SaveReadInfo::Instances()->DataInfo();
  const auto* list = record.unlockSuites.Get(MyGlobal::Instances()->ActiveScene_Enum);
  return list && std::find(list->begin(), list->end(), suiteName) != list->end();
}

void SuiteShadow::ShowState() {
  const bool unlocked = Unlocked();
  if (ph::Node* suite = unlockSuite.Get()) {
    if (GetNode()->IsChildOf(suite)) {
      // The furniture holds its silhouette: only its own picture goes, or the silhouette would go too.
      if (auto* r = suite->GetComponent<ph::SpriteRenderer>()) r->SetEnabled(unlocked);
    } else {
      suite->SetActive(unlocked);
    }
  }
  if (auto* r = GetComponent<ph::SpriteRenderer>()) r->SetEnabled(!unlocked);
  if (auto* c = GetComponent<ph::ColliderBase>()) c->SetEnabled(!unlocked);
}

void SuiteShadow::OnTap() {
  ++SaveReadInfo::Instances()->DataInfo().InPaintSceneTimes;
  LoadPaintScene();
}

void SuiteShadow::LoadPaintScene() {
  const SceneNameType room = MyGlobal::Instances()->ActiveScene_Enum;
  DontDestory::Instances()->LoadSceneFakeAsync(SceneNameType::NumPaint, true);
  if (startPaint) {
    startPaint(suiteName, room);
  } else {
    ph::Log::Info("SuiteShadow " + suiteName + ": no painting game to paint it");
  }
}

PH_COMPONENT(SuiteShadow) {
  Field("unlockSuite", &SuiteShadow::unlockSuite);
  Method("LoadPaintScene", &SuiteShadow::LoadPaintScene);
}
