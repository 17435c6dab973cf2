/*
 * Turns a picture's layer files into nodes and runs the painting on them. InitPaint leads to
 * Inited and Build, which gives each numbered region a FillColor and restores saved progress. A
 * tap on a region of the selected number goes through FillColor_ to the game's fill event and on
 * to FillOne, which hides a finished colour's palette button and lets HitNextArea select another
 * number, whose regions then pulse. A region counts as painted once its label node is hidden, and
 * FillOne, OnHit and the tap check all rest on that. LimitedPos needs the box that Build stores in
 * coll2D.
 */
#include "painting/PaintSvgs.h"

#include <algorithm>
#include <cmath>

#include "painting/ColorBtn.h"
#include "platform/anim/VectorShapeCollider.h"
#include "platform/assets/Registry.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "rooms/AudioManager.h"
#include "rooms/SaveReadInfo.h"
#include "shell/DontDestory.h"

namespace {
void PlayOnce(SoundType type) { AudioManager::Instances()->PlaySound(type, true, false); }

NumPaintGlobal* GameOf(const ph::Component* c) { return c->GetNode()->GetComponentInParent<NumPaintGlobal>(true); }

// Layers sit a little in front of the picture's own catch box, so a tap on a region finds the region,
// and each a hair in front of the one before, so a tap finds the region drawn on top.
constexpr float kLayerZ = -0.05f;
// Layer 20, for example, lies at z = -0.05 - 20 * 0.0005 = -0.06.
constexpr float kLayerStep = -0.0005f;
}  // namespace

// ---- PaintSvgs

void PaintSvgs::Start() {
  if (NumPaintGlobal* game = GameOf(this)) {
    game->InitPaint.AddListener(this, &PaintSvgs::Inited);
    game->OnFillOne.AddListener(this, &PaintSvgs::FillOne);
  }
}

void PaintSvgs::OnDestroy() {
  if (NumPaintGlobal* game = GameOf(this)) {
    game->InitPaint.RemoveListener(this, &PaintSvgs::Inited);
    game->OnFillOne.RemoveListener(this, &PaintSvgs::FillOne);
  }
}

void PaintSvgs::Inited() {
  std::string error;
  if (Build(error)) return;
  NumPaintGlobal* game = GameOf(this);
  ph::Log::Error("Number painting: picture \"" + (game ? game->selectPaintGoodsName : std::string()) +
                 "\" can't be built: " + error);
  Abandon();
  if (game) game->LoadScene();  // back to the room; the record is untouched
}

// The refs are tested because a node may already have been destroyed elsewhere. Both maps are
// cleared with the nodes, since they point at renderers on them.
void PaintSvgs::Abandon() {
  for (auto& n : made_)
    if (n) ph::DestroyImmediate(n.Get());
  made_.clear();
  plane_SVG.clear();
  num_SVG.clear();
  if (auto* c = coll2D.Get()) ph::Destroy(c);
}

// Works in two halves: first everything that can fail, then the node building. Each return of
// false comes before the first makeLayer call, so a new check belongs in the first half too.
bool PaintSvgs::Build(std::string& error) {
  NumPaintGlobal* game = GameOf(this);
  ColorBtn* palette = game ? game->GetColorBtn() : nullptr;
  if (!game || !palette) {
    error = "the picture is not inside a painting node with a palette";
    return false;
  }
  const std::string& picture = game->selectPaintGoodsName;
  const std::string folder = paint::FolderOf(picture);
  auto infos = ph::Resources::Load<ph::TextAsset>(folder + "/infos");
  if (!infos) {
    error = "no " + folder + "/infos";
    return false;
  }
  if (!paint::ParseInfo(infos->text, dataInfo, error)) {
    error = folder + "/infos: " + error;
    return false;
  }
  // Load every layer before making a node, so a missing one leaves nothing behind.
  auto asset = [&](const paint::ItemInfo& item) { return ph::Resources::Load<ph::VectorAsset>(folder + "/" + item.Name()); };
  std::vector<std::shared_ptr<ph::VectorAsset>> assets;
  for (const auto& item : dataInfo.items) assets.push_back(asset(item));
  auto lineAsset = asset(dataInfo.line);
  // The line art goes last, so index items.size() means the line; the error text below relies on
  // that. With 12 items, index 12 is the line.
  assets.push_back(lineAsset);
  for (size_t i = 0; i < assets.size(); ++i)
    if (!assets[i]) {
      error = "no layer " + folder + "/" + (i < dataInfo.items.size() ? dataInfo.items[i] : dataInfo.line).Name() + ".svg";
      return false;
    }
  const std::vector<int> nums = paint::ColourNumbers(dataInfo);
  // Colour n uses button n - 1, and the picture ends when no button is active, so every colour
  // must start with an active button of its own.
  if (palette->colorBtns.size() < nums.size() || palette->ActiveCount() < static_cast<int>(nums.size())) {
    error = std::to_string(nums.size()) + " colours but " + std::to_string(palette->ActiveCount()) + " palette buttons";
    return false;
  }

  ph::Node* self = GetNode();
  auto makeLayer = [&](const paint::ItemInfo& item, const std::shared_ptr<ph::VectorAsset>& a, int order) {
    ph::Node* n = ph::Node::Create(item.Name(), self);
    // Layer offsets are divided by 100 to get local units: x = 250 becomes 2.5.
    n->SetLocalPosition({item.x / 100.0f, item.y / 100.0f, kLayerZ + kLayerStep * static_cast<float>(order)});
    auto* r = n->AddComponent<ph::VectorRenderer>();
    r->asset = a;
    r->sortingOrder = order;
    made_.emplace_back(n);
    return r;
  };
  // The line art gets an order above all items: with 12 items they take 0 to 11 and the line takes
  // 22.
  makeLayer(dataInfo.line, lineAsset, static_cast<int>(dataInfo.items.size()) + 10);
  std::string ignored;
  for (size_t i = 0; i < dataInfo.items.size(); ++i) {
    ph::VectorRenderer* r = makeLayer(dataInfo.items[i], assets[i], static_cast<int>(i));
    paint::LayerName layer;
    paint::ParseLayerName(dataInfo.items[i].Name(), layer, ignored);
    if (layer.kind == paint::LayerKind::Region) plane_SVG[layer.num].emplace_back(r);
    if (layer.kind == paint::LayerKind::Label) num_SVG[layer.num].emplace_back(r);
  }

  const std::vector<std::string>* painted = SaveReadInfo::Instances()->DataInfo().finishenArea.Get(picture);
  // With no record for this picture the pointer is null and the list stays empty, so nothing is
  // restored.
  const std::vector<std::string> restore = painted ? *painted : std::vector<std::string>();
  float maxX = 0, maxY = 0;
  std::vector<FillColor*> toRestore;
  for (auto& [n, regions] : plane_SVG) {
    for (size_t k = 0; k < regions.size(); ++k) {
      ph::Node* region = regions[k]->GetNode();
      auto* collider = region->AddComponent<ph::VectorShapeCollider>();
      ph::Bounds b = collider->Bounds();
      maxX = std::max(maxX, b.max().x);
      maxY = std::max(maxY, b.max().y);
      auto* fill = region->AddComponent<FillColor>();
      fill->num = n;
      // The k-th region of a number is paired with its k-th label, so the picture must list a
      // label for each region, both in the same order.
      fill->num_Obj = num_SVG[n][k]->GetNode();
      // Saved progress is a list of region node names, so renaming a layer loses its saved paint.
      if (std::find(restore.begin(), restore.end(), region->Name()) != restore.end()) toRestore.push_back(fill);
    }
  }
  // Restoring waits until every region has its FillColor, number and label, because a completed
  // colour makes the game announce the next number to all of them.
  for (FillColor* fill : toRestore)
    if (ColorBtnItem* button = palette->Button(fill->num - 1)) fill->FillColor_(button->ThisColor(), true);

  ph::Vector3 p = self->Position();
  ph::Vector3 s = self->LossyScale();
  auto* box = self->AddComponent<ph::BoxCollider2D>();
  // World extent divided by scale gives the local size: far corner 9, origin 1 and scale 2 give w
  // = 4 and an offset of 2. This must happen before the new scale is set below, as the bounds were
  // measured at the old one.
  const float w = (maxX - p.x) / (s.x != 0 ? s.x : 1), h = (maxY - p.y) / (s.y != 0 ? s.y : 1);
  box->offset = {w / 2, h / 2};
  box->size = {w, h};
  coll2D = box;
  self->AddComponent<ph::BoxCollider2D>()->size = {100, 100};  // catches pans that start beside the picture

  const bool pad = NumberPaint::Instances()->ispadBg;
  const SceneNameType from = DontDestory::Instances()->lastSceneName;
  const bool smallRoom = from == SceneNameType::Space_Room || from == SceneNameType::Royal_Room ||
                         from == SceneNameType::Ice_Room || from == SceneNameType::Bopu_Room;
  float scale = 1;
  // The room is looked at before the picture name: off the pad, g10 gets 0.85 when coming from one
  // of the four small rooms and 1.4 otherwise.
  if (pad) scale = smallRoom ? 0.6f : 1.0f;
  else scale = smallRoom ? 0.85f : (picture == "g23" || picture == "g10" ? 1.4f : 1.0f);
  startScale = {scale, scale, 1};
  self->SetLocalScale(startScale);
  // The zoom limits follow the starting scale: 0.85 allows 0.68 to 8.5.
  game->LimtScale(0.8f * scale, 10 * scale);
  // Set only after the restore loop, so that FillOne does not end a first build half way; the
  // ActiveCount test below covers a picture that was already complete.
  built = true;
  game->state = NumPaintGlobal::State::Painting;
  StartRoutine(Centre());
  HitNextArea(1);
  if (palette->ActiveCount() == 0) game->FinishAllPaint();  // every region came back painted
  return true;
}

// Shifts the picture by the gap between the centre of its box and the midpoint of the two frame
// corners, keeping z. A box centre at x = 3 with the midpoint at 0 moves the node 3 to the left.
// Everything is looked up after the wait, when nodes may have gone.
ph::Routine PaintSvgs::Centre() {
  co_await ph::WaitForSeconds(0.1f);
  NumPaintGlobal* game = GameOf(this);
  ph::Node* l = game ? game->leftDown_Tf.Get() : nullptr;
  ph::Node* r = game ? game->rightUp_Tf.Get() : nullptr;
  if (!l || !r || !coll2D) co_return;
  ph::Vector3 centre = coll2D->Bounds().center;
  ph::Vector3 mid = (l->Position() + r->Position()) * 0.5f;
  ph::Vector3 p = GetNode()->Position();
  GetNode()->SetPosition({p.x + mid.x - centre.x, p.y + mid.y - centre.y, p.z});
  startCenterPos = GetNode()->Position();
}

// Selects the nearest colour still on the palette, searching upwards from nowNum first and then
// downwards. With 5 colours, nowNum 3 and only 1 and 2 left, it tries 3, 4, 5, 3 and then takes 2.
// With none left the selection stays as it was.
void PaintSvgs::HitNextArea(int nowNum) {
  NumPaintGlobal* game = GameOf(this);
  ColorBtn* palette = game ? game->GetColorBtn() : nullptr;
  if (!palette) return;
  const int n = static_cast<int>(plane_SVG.size());
  auto active = [&](int i) {
    // Colour numbers start at 1, palette indexes at 0.
    ColorBtnItem* b = palette->Button(i - 1);
    return b && b->GetNode()->ActiveSelf();
  };
  int chosen = 0;
  for (int i = nowNum; i <= n && !chosen; ++i)
    if (active(i)) chosen = i;
  for (int i = std::min(nowNum, n); i >= 1 && !chosen; --i)
    if (active(i)) chosen = i;
  if (!chosen) return;
  // Colour and number must change together and before the announcement: a tap compares its region
  // with the number and paints with the colour.
  NumPaintGlobal::selectColor = palette->Button(chosen - 1)->ThisColor();
  game->selectColorNum = chosen;
  game->_OnHitPaintArea(chosen);
}

void PaintSvgs::FillOne(NumPaintGlobal::Fill fill) {
  NumPaintGlobal* game = GameOf(this);
  if (!game) return;
  SaveReadInfo* save = SaveReadInfo::Instances();
  if (save->DataInfo().hitScale) {
    // The flag is cleared and CreateJson called before the hint starts, so later fills don't start
    // it again.
    save->DataInfo().hitScale = false;
    save->CreateJson();
    StartRoutine(HintScale());
  }
  auto labels = num_SVG.find(fill.num);
  if (labels != num_SVG.end())
    for (auto& label : labels->second)
      if (label && label->GetNode()->ActiveSelf()) return;
  if (!fill.isInit) PlayOnce(SoundType::finishOneKind);
  ColorBtn* palette = game->GetColorBtn();
  if (ColorBtnItem* button = palette ? palette->Button(fill.num - 1) : nullptr) button->GetNode()->SetActive(false);
  // The button of this number is already hidden, so the search moves on to the next higher number
  // first.
  HitNextArea(fill.num);
  if (built && palette && palette->ActiveCount() == 0) game->FinishAllPaint();
}

// Shows the hand until the x scale differs from its starting value by more than 0.2 either way.
// From 1.0, a zoom to 1.15 keeps it and one to 1.25 removes it.
ph::Routine PaintSvgs::HintScale() {
  ph::Node* self = GetNode();
  const float from = self->LocalScale().x;
  NumberPaint::Instances()->PaintVoiceHint(SoundType::zoomIn_);
  NumPaintGlobal* game = GameOf(this);
  auto hand = ph::Resources::Load<ph::Template>("Hand/HitHands");
  if (!hand || !game) {
    ph::Log::Warning("Number painting: no Hand/HitHands for the zoom hint");
    co_return;
  }
  ph::Ref<ph::Node> shown = ph::Instantiate(hand, {0, 0, self->Position().z - 1}, ph::Quaternion(), game->GetNode());
  // The ref turns empty if something else destroys the hand, which ends the loop; it is tested
  // again after the wait for the same reason.
  while (shown) {
    co_await ph::WaitForSeconds(0.2f);
    if (std::fabs(self->LocalScale().x - from) > 0.2f) {
      if (shown) ph::Destroy(shown.Get());
      co_return;
    }
  }
}

// ---- FillColor

void FillColor::Awake() {
  if (NumPaintGlobal* game = GameOf(this)) game->OnHitPaintArea.AddListener(this, &FillColor::OnHit);
}

void FillColor::OnDestroy() {
  if (NumPaintGlobal* game = GameOf(this)) game->OnHitPaintArea.RemoveListener(this, &FillColor::OnHit);
}

// Runs on every region when a number is selected. The old pulse is killed before the colour goes
// back to white, or it would keep writing over it; painted regions leave early and keep their
// paint.
void FillColor::OnHit(int n) {
  if (Painted()) return;
  hitTween.Kill();
  ph::VectorRenderer* r = Renderer();
  if (!r) return;
  r->color = ph::Color::white();
  if (n != num) return;
  NumPaintGlobal* game = GameOf(this);
  ph::Color to = game ? game->HintColor() : ph::Color::white();
  // The tween holds a ref rather than the raw pointer, so a renderer destroyed during the endless
  // pulse is skipped.
  ph::Ref<ph::VectorRenderer> ref(r);
  hitTween = ph::Tweens::To([ref] { return ref ? ref->color : ph::Color::white(); },
                            [ref](ph::Color c) {
                              if (ref) ref.Get()->color = c;
                            },
                            to, 0.5f)
                 .SetEase(ph::Ease::InOutQuad)
                 .SetLoops(-1, ph::LoopType::Yoyo)
                 .SetTarget(GetNode());
}

void FillColor::OnMouseDown() { startTouchPos = ph::Input::MousePosition(); }

void FillColor::OnMouseUpAsButton() {
  NumPaintGlobal* game = GameOf(this);
  if (!game || game->state != NumPaintGlobal::State::Painting || Painted()) return;
  // The pointer must be released where it was pressed, so a pan that ends on the same region
  // paints nothing.
  if (!(ph::Input::MousePosition() == startTouchPos) || num != game->selectColorNum) return;
  PlayOnce(SoundType::paint);
  FillColor_(NumPaintGlobal::selectColor, false);
}

// Paints the region for a tap or, with isInit, for restored progress. The pulse is killed first so
// it can't overwrite the paint, and the collider is switched off so the region takes no more taps.
void FillColor::FillColor_(ph::Color color, bool isInit) {
  hitTween.Kill();
  if (ph::VectorRenderer* r = Renderer()) r->color = color;
  if (auto* c = GetComponent<ph::Collider2D>()) c->SetEnabled(false);
  if (ph::Node* label = num_Obj.Get()) label->SetActive(false);
  NumPaintGlobal* game = GameOf(this);
  if (!game) return;
  if (!isInit) {
    std::vector<std::string>& painted = SaveReadInfo::Instances()->DataInfo().finishenArea[game->selectPaintGoodsName];
    // A restored name is already in the record; a tapped one is added once, however often it is
    // reported.
    if (std::find(painted.begin(), painted.end(), GetNode()->Name()) == painted.end()) painted.push_back(GetNode()->Name());
  }
  // Reported last, because FillOne reads the labels to see whether the colour is finished.
  game->_OnFillOne(num, isInit);
}

// ---- LimitedPos

void LimitedPos::KillTween() {
  moveX_Tween.Kill();
  moveY_Tween.Kill();
}

// A new press stops the glides and the timed checks, so they don't pull against the finger.
void LimitedPos::MouseDown() {
  KillTween();
  StopRoutine(limited_);
}

void LimitedPos::MouseUp() {
  if (!limited) return;
  KillTween();
  StopRoutine(limited_);
  limited_ = StartRoutine(Limited());
  LimitPos();
}

// Checks again every 0.1 s, 40 times, so a picture that still moves in the 4 seconds after the
// lift is brought back too.
ph::Routine LimitedPos::Limited() {
  for (int i = 0; i < 40; ++i) {
    co_await ph::WaitForSeconds(0.1f);
    LimitPos();
  }
}

void LimitedPos::LimitPos() {
  if (!limited) return;
  auto* picture = GetComponent<PaintSvgs>();
  NumPaintGlobal* game = GameOf(this);
  ph::BoxCollider2D* box = picture ? picture->coll2D.Get() : nullptr;
  ph::Node* l = game ? game->leftDown_Tf.Get() : nullptr;
  ph::Node* r = game ? game->rightUp_Tf.Get() : nullptr;
  if (!box || !l || !r) return;
  ph::Bounds b = box->Bounds();
  ph::Vector3 mn = b.min(), mx = b.max(), lp = l->Position(), rp = r->Position();
  ph::Node* self = GetNode();
  float dx = 0, dy = 0;
  // The overlap with the frame is measured from each side. With the frame's left edge at -5 and
  // the box's right edge at -4 the overlap is 1, so dx = 2 - 1 = 1 moves the picture right. Both
  // axes are handled separately.
  if (mx.x - lp.x < kMargin) dx = kMargin - (mx.x - lp.x);
  else if (rp.x - mn.x < kMargin) dx = -(kMargin - (rp.x - mn.x));
  if (mx.y - lp.y < kMargin) dy = kMargin - (mx.y - lp.y);
  else if (rp.y - mn.y < kMargin) dy = -(kMargin - (rp.y - mn.y));
  // A move under way already heads for the place; let it end, so each glide takes its 0.3 s.
  if (dx != 0 && !moveX_Tween.IsActive()) {
    moveX_Tween = ph::Tweens::MoveX(self, self->Position().x + dx, 0.3f).SetTarget(self);
  }
  if (dy != 0 && !moveY_Tween.IsActive()) {
    moveY_Tween = ph::Tweens::MoveY(self, self->Position().y + dy, 0.3f).SetTarget(self);
  }
}

// ---- HintScale

void HintScale::Start() {
  // An empty list means that the node's children are the frames, in child order.
  if (hands.empty())
    for (int i = 0; i < GetNode()->ChildCount(); ++i) hands.emplace_back(GetNode()->GetChild(i));
  StartRoutine(Animate());
}

void HintScale::HideAll() {
  for (auto& h : hands)
    if (h) h->SetActive(false);
}

ph::Routine HintScale::Animate() {
  // Leaving here also keeps the modulo below from dividing by zero.
  if (hands.empty()) co_return;
  HideAll();
  index = 0;
  if (hands[0]) hands[0]->SetActive(true);
  for (;;) {
    co_await ph::WaitForSeconds(0.3f);
    HideAll();
    // Wraps round: three hands show as 0, 1, 2, 0. An entry whose node is gone leaves its 0.3 s
    // blank.
    index = (index + 1) % static_cast<int>(hands.size());
    if (hands[static_cast<size_t>(index)]) hands[static_cast<size_t>(index)]->SetActive(true);
  }
}

PH_COMPONENT(PaintSvgs) {}
PH_COMPONENT(LimitedPos) {
  Field("limited", &LimitedPos::limited);
  Method("MouseDown", &LimitedPos::MouseDown);
  Method("MouseUp", &LimitedPos::MouseUp);
}
PH_COMPONENT(HintScale) { Field("hands", &HintScale::hands); }
