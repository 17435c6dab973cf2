/*
 * Describes the painting parts of the game: the number painting in progress, saved progress, the
 * suites with their shadows, the drawing board, the mirror and the photo camera. PaintState fills
 * one object part by part; AllOf finds the components in the loaded scenes, and singletons are
 * asked for only when they already exist. A part with no component to describe stays null or
 * empty.
 */
#include "app/StateDumpPaint.h"

#include "painting/ColorBtn.h"
#include "painting/FreeDrawing.h"
#include "painting/MirrorAndPhoto.h"
#include "painting/NumberPaint.h"
#include "painting/PaintSvgs.h"
#include "platform/assets/Registry.h"
#include "platform/core/World.h"
#include "platform/camera/Camera.h"
#include "platform/render/CameraFeed.h"
#include "platform/render/SpriteRenderer.h"
#include "rooms/GameObjectPool.h"
#include "props/SuiteShadow.h"
#include "rooms/SaveReadInfo.h"
#include "shell/FindHelper.h"

namespace ph::app {

using json = nlohmann::json;

namespace {
const char* StateName(NumPaintGlobal::State s) {
  switch (s) {
    case NumPaintGlobal::State::Building: return "Building";
    case NumPaintGlobal::State::Painting: return "Painting";
    case NumPaintGlobal::State::Finishing: return "Finishing";
  }
  // Reached only by a value outside the three enumerators; the switch has no default, so a
  // compiler can warn when a new state is added.
  return "";
}

// Searches from the roots of each loaded scene and includes inactive nodes, so callers that care
// about activity must test it themselves.
template <class T>
std::vector<T*> AllOf(const World& world) {
  std::vector<T*> out;
  for (Scene* scene : world.LoadedScenes())
    for (Node* root : scene->Roots())
      for (T* c : root->GetComponentsInChildren<T>(true)) out.push_back(c);
  return out;
}
}  // namespace

json PaintState(const World& world) {
  json out = json::object();
  json game = nullptr;
  for (NumPaintGlobal* g : AllOf<NumPaintGlobal>(world)) {
    // A game that is being destroyed or is switched off must not hide the running one. There is no
    // break, so if several pass, the last one found is written.
    if (g->IsDestroyPending() || !g->GetNode()->ActiveInHierarchy()) continue;
    game = {{"picture", g->selectPaintGoodsName},
            {"room", ComponentRegistry::EnumName(g->PaintSceneName)},
            {"state", StateName(g->state)},
            {"selectColorNum", g->selectColorNum}};
    if (PaintSvgs* svgs = g->GetPaintSvgs()) {
      int painted = 0, regions = 0;
      for (auto& [num, list] : svgs->plane_SVG)
        for (auto& r : list) {
          // The region is counted before its ref is tested. Three regions, one of them a dead ref
          // and one painted, give regions 3 and painted 1.
          ++regions;
          if (auto* fill = r ? r->GetComponent<FillColor>() : nullptr; fill && fill->Painted()) ++painted;
        }
      game["painted"] = painted;
      game["regions"] = regions;
      game["scale"] = svgs->GetNode()->LocalScale().x;
    }
    json palette = json::array();
    if (ColorBtn* p = g->GetColorBtn())
      for (auto& b : p->colorBtns)
        if (b && b->GetNode()->ActiveSelf()) palette.push_back(b->num);
    game["palette"] = palette;
  }
  out["game"] = game;

  json progress = json::object(), unlocked = json::object();
  // Both objects stay empty when no save exists or its data has not been read.
  if (SaveReadInfo* save = SaveReadInfo::HasInstance() ? SaveReadInfo::Instances() : nullptr; save && save->dataInfo) {
    for (auto& [picture, regions] : save->dataInfo->finishenArea) progress[picture] = regions.size();
    for (auto& [room, names] : save->dataInfo->unlockSuites) unlocked[ComponentRegistry::EnumName(room)] = names;
  }
  out["progress"] = progress;
  out["unlocked"] = unlocked;
  NumberPaint* np = NumberPaint::HasInstance() ? NumberPaint::Find() : nullptr;
  out["finishedSuite"] = np ? np->paintFinishedSuite : std::string();

  json suites = json::object();
  for (SuiteShadow* s : AllOf<SuiteShadow>(world)) {
    Node* suite = s->unlockSuite.Get();
    auto* shadow = s->GetComponent<SpriteRenderer>();
    // The suite counts as standing only at nearly full size: at a scale of 0.5 it is still
    // reported as false, and the margin below 1 absorbs rounding.
    bool furniture = suite && suite->ActiveInHierarchy() && suite->LocalScale().x > 0.99f;
    // When the shadow lies under the suite's own node, the suite cannot be switched off without
    // the shadow, so its sprite being enabled has to decide as well.
    if (suite && s->GetNode()->IsChildOf(suite))
      if (auto* r = suite->GetComponent<SpriteRenderer>()) furniture = furniture && r->Enabled();
    // The node name stands in for an empty suiteName. Names are keys here, so a second shadow with
    // the same name overwrites the first.
    const std::string name = s->suiteName.empty() ? s->GetNode()->Name() : s->suiteName;
    suites[name] = {{"furniture", furniture},
                    {"shadow", s->GetNode()->ActiveInHierarchy() && shadow && shadow->Enabled()},
                    {"active", s->GetNode()->Parent() && s->GetNode()->Parent()->ActiveInHierarchy()}};
  }
  out["suites"] = suites;

  json board = nullptr;
  for (Paint* p : AllOf<Paint>(world)) {
    int inked = 0;
    if (p->MyTex)
      for (int y = 0; y < p->MyTex->Height(); ++y)
        for (int x = 0; x < p->MyTex->Width(); ++x) {
          const Pixel32 px = p->MyTex->GetPixel32(x, y);
          // The top byte is alpha. A clear pixel such as 0x00ffffff and opaque white 0xffffffff
          // add 0; 0xff0000ff adds 1.
          inked += (px >> 24) != 0 && px != 0xffffffffu;  // the eraser leaves opaque white
        }
    json brush = nullptr;
    // Brushes are looked for among everything under the board's parent, and a board without a
    // parent gets an empty list. If several are chosen, the last one found is named.
    for (Brush* b : p->GetNode()->Parent() ? p->GetNode()->Parent()->GetComponentsInChildren<Brush>(true) : std::vector<Brush*>{})
      if (b->isChoosed) brush = b->GetNode()->Name();
    board = {{"canDraw", p->canDraw}, {"brush", brush}, {"inked", inked}};
    break;
  }
  out["board"] = board;
  json mirror = nullptr;
  for (Mirror* m : AllOf<Mirror>(world)) {
    Camera* cam = m->mirrorCamera.Get();
    // Live needs the whole chain: mirror and camera both enabled, a texture present, and the
    // camera drawing into that very texture and not into another target.
    mirror = {{"live", m->IsActiveAndEnabled() && cam && cam->IsActiveAndEnabled() && m->renderTexture &&
                           cam->targetTexture == m->renderTexture.get()}};
    break;
  }
  out["mirror"] = mirror;
  json photo = nullptr;
  for (TakePicture* t : AllOf<TakePicture>(world)) {
    int photos = 0;
    if (GameObjectPool* pool = GameObjectPool::HasInstance() ? GameObjectPool::Instances() : nullptr)
      if (auto it = pool->cache.find("picture"); it != pool->cache.end())
        for (const Ref<Node>& n : it->second) photos += n && n->ActiveSelf();
    ph::CameraFeed* feed = t->viewfinder.Get();
    photo = {{"viewfinder", feed && feed->Live()}, {"photos", photos}};
    break;
  }
  out["photoCamera"] = photo;
  return out;
}

}  // namespace ph::app
