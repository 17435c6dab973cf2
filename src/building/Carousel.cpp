/*
 * Turns pointer events into a looping row of cards that drags, flings, settles on a middle card
 * and passes on a tap. Two lists hold the same cards: children keeps the authored order that
 * curIndex counts in, while movingList is rotated as cards wrap and so runs from left to right.
 * Press, drag and release move the row through DoMove, and UpEndPos settles it before the list's
 * own Tapped acts. BuildCards must come first, since it sets the gaps and both lists. Cards also
 * offer their rooms to SelectRoomMag, from which the recommendation panel draws one.
 */
#include "building/Carousel.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "placement/MoveCam.h"
#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "promo/BigMap.h"
#include "promo/MoreApps.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "rooms/SelectRoomMag.h"
#include "shell/DontDestory.h"
#include "shell/FindHelper.h"
#include "shell/MyEvent.h"
#include "shell/MyGlobal.h"

namespace {

constexpr float kLineY = -10;

ph::RectTransform* RectOf(const ph::Node* n) { return n ? n->GetComponent<ph::RectTransform>() : nullptr; }

void SetCardX(ph::Node* card, float x) {
  if (ph::RectTransform* rt = RectOf(card)) rt->SetAnchoredPosition({x, kLineY});
  else card->SetLocalPosition({x, kLineY, 0});
}

ph::Node* Child(ph::Node* n, std::string_view name) {
  if (!n) return nullptr;
  for (int i = 0; i < n->ChildCount(); ++i)
    if (n->GetChild(i)->Name() == name) return n->GetChild(i);
  return nullptr;
}

SceneNameType ActiveRoom() {
  MyGlobal* hub = MyGlobal::Existing();
  return hub ? hub->ActiveScene_Enum : SceneNameType::none;
}

// The promoted app shown on the card (child `index` of the holder), opened as its own button would.
void OpenPromotedApp(ph::Node* holder, int index) {
  // The index is drawn from a fixed range, whatever the number of views, so it is checked against
  // the holder here.
  ph::Node* view = holder && index >= 0 && index < holder->ChildCount() ? holder->GetChild(index) : nullptr;
  auto* app = view ? view->GetComponent<CPNS::RecItem2025>() : nullptr;
  if (!app) {
    ph::Log::Warning("The recommendation card shows no promoted app: the tap does nothing");
    return;
  }
  app->BtnClick();
}

}  // namespace

// ---- cards

namespace {
void CollectPictures(ph::Node* n, std::string_view name, std::vector<std::shared_ptr<ph::Sprite>>& out) {
  if (n->Name() == name)
    if (auto* img = n->GetComponent<ph::Image>(); img && img->sprite) out.push_back(img->sprite);
  for (int i = 0; i < n->ChildCount(); ++i) CollectPictures(n->GetChild(i), name, out);
}
}  // namespace

void SelectItem::Start() {
  // Skipped once sprites holds something, so ResetLock can call this early and the later start
  // adds no duplicates. Pictures named SceneSpr come before those named SceneSpr1, and
  // backRec::Draw shows the first.
  if (sprites.empty())
    for (const char* name : {"SceneSpr", "SceneSpr1"}) CollectPictures(GetNode(), name, sprites);
}

void SelectItem::ResetLock() {
  Start();  // the carousel may start before its cards: the pictures are needed now
  if (!Play) Play = Child(GetNode(), "Play");
  if (ph::Node* mark = Play.Get()) mark->SetActive(true);
  // A card without a room still gets its play mark but is not offered to the selector.
  if (SceneName == SceneNameType::none) return;
  SelectRoomMag* mag = SelectRoomMag::Instances();
  // Both entries are added only if missing, so a second call, or a second card for the same room,
  // neither lists the room twice nor replaces its pictures.
  if (std::find(mag->startRandomScenes.begin(), mag->startRandomScenes.end(), SceneName) == mag->startRandomScenes.end())
    mag->startRandomScenes.push_back(SceneName);
  if (!mag->startScene.contains(SceneName)) mag->startScene[SceneName] = SceneClass{SceneName, sprites};
}

void SelectItem::PlayAni() {
  ani.Kill();
  ph::Node* mark = Play.Get();
  if (!mark) return;
  ph::Ref<ph::Node> m(mark);
  // The second stage is stored through this pointer into ani, so EndAni can stop whichever stage
  // is running. The mark is held by a Ref because it may be gone when the first stage ends.
  ph::Tween* slot = &ani;
  ani = ph::Tweens::Scale(mark, 1.3f, 0.3f).SetEase(ph::Ease::Linear).OnComplete([m, slot] {
    if (ph::Node* n = m.Get())
      *slot = ph::Tweens::Scale(n, 1.0f, 0.15f).SetEase(ph::Ease::Linear).SetLoops(3, ph::LoopType::Yoyo);
  });
}

// Shrinks the mark to nothing but leaves it active, so PlayAni can bring it back by scale alone.
void SelectItem::EndAni() {
  ani.Kill();
  if (ph::Node* mark = Play.Get()) ani = ph::Tweens::Scale(mark, 0.0f, 0.2f);
}

// ---- the carousel

void CarouselBase::Start() {}

// Lays the cards in a row from one width left of the middle: cards 400 wide start at -400, 0, 400,
// 800 and so on, which puts index 1 in the middle. Call it once, since each call adds another
// listener to the close button.
void CarouselBase::BuildCards() {
  startScale = 1;
  ph::Node* self = GetNode();
  if (self->ChildCount() == 0) {
    ph::Log::Warning("Carousel \"" + self->Path() + "\" has no cards");
    return;
  }
  if (ph::RectTransform* first = RectOf(self->GetChild(0))) {
    itemWidth = first->Size().x * startScale;
    if (IsRoomList()) itemHeight = first->Size().y;
  }
  hGap = itemWidth;
  leftX = -itemWidth;
  rightX = itemWidth;
  float w = static_cast<float>(ph::Screen::Width()), h = static_cast<float>(ph::Screen::Height());
  // Half the screen's width in units of a 1920 by 1080 layout. A 2400 by 1080 screen has factors
  // 1.25 and 1, so the result is 2400 / 1 * 0.5 = 1200. Up measures drags and speeds against it.
  halfSize = w / std::min(w / 1920.0f, h / 1080.0f) * 0.5f;
  children.clear();
  movingList.clear();
  float x = -itemWidth;
  for (int i = 0; i < self->ChildCount(); ++i) {
    ph::Node* card = self->GetChild(i);
    children.push_back(card);
    movingList.push_back(card);
    SetCardX(card, x);
    x += hGap;
    ResizeItem(card);
    if (auto* item = card->GetComponent<SelectItem>()) item->ResetLock();
  }
  if (CloseBtn) {
    ph::Ref<ph::Node> panel(self->Parent());
    CloseBtn->onClick.AddListener([panel] {
      if (ph::Node* p = panel.Get()) p->SetActive(false);
    }, this);
  }
  // A full turn ends where it began: five cards 400 wide move by -2000.
  move = -static_cast<float>(CardCount()) * itemWidth;
}

float CarouselBase::CardX(const ph::Node* card) const {
  if (ph::RectTransform* rt = RectOf(card)) return rt->AnchoredPosition().x;
  return card->LocalPosition().x;
}

void CarouselBase::ResizeItem(ph::Node* card) {
  // Full size in the middle, 0.8 from one gap away onwards: at half a gap t is 0.5 and the scale
  // 0.9. A zero gap, from cards with no width, counts as far away and avoids the division.
  float t = hGap > 0 ? std::min(1.0f, std::fabs(CardX(card) / hGap)) : 1.0f;
  float s = startScale * (0.8f + 0.2f * (1 - t));
  card->SetLocalScale({s, s, s});
}

// Shifts the row, then keeps it endless by taking the card at the leading end and placing it one
// gap beyond the trailing end.
void CarouselBase::DoMove(float dx) {
  if (movingList.empty()) return;
  for (auto& ref : movingList)
    if (ph::Node* card = ref.Get()) {
      SetCardX(card, CardX(card) + dx);
      ResizeItem(card);
    }
  ph::Node* first = movingList.front().Get();
  ph::Node* last = movingList.back().Get();
  if (!first || !last) return;
  if (dx > 0) {
    if (CardX(first) > leftX) {
      SetCardX(last, CardX(first) - hGap);
      ResizeItem(last);
      // The order must follow the move, since the next call takes front and back as the leftmost
      // and rightmost cards. A, B, C becomes C, A, B.
      std::rotate(movingList.rbegin(), movingList.rbegin() + 1, movingList.rend());
    }
  } else if (CardX(last) < rightX) {
    SetCardX(first, CardX(last) + hGap);
    ResizeItem(first);
    std::rotate(movingList.begin(), movingList.begin() + 1, movingList.end());
  }
}

ph::Node* CarouselBase::GetWithOffset(int k) {
  int n = CardCount();
  if (n == 0) return nullptr;
  // Adding n makes negative sums wrap: with five cards, index 0 and k = -1 give -1, then 4.
  return children[static_cast<size_t>(((curIndex + k) % n + n) % n)].Get();
}

void CarouselBase::EndAllMarks() {
  for (auto& ref : children) {
    ph::Node* card = ref.Get();
    if (!card) continue;
    if (auto* item = card->GetComponent<SelectItem>()) item->EndAni();
    else if (ph::Node* mark = Child(card, "aniItem")) ph::Tweens::Scale(mark, 0.0f, 0.2f);
  }
}

void CarouselBase::Down(ph::Vector2 local, int32_t pointerId) {
  // While one finger holds the row, a second is ignored. A press must also fall within half a
  // card's height of the line: at height 607, y from -313.5 to 293.5.
  if (isSliding || std::fabs(local.y - kLineY) > itemHeight / 2) return;
  // Under the loading cover a room switch is already on its way.
  if (MyGlobal* hub = MyGlobal::Existing())
    if (hub->LoadingMask && hub->LoadingMask->GetNode()->ActiveInHierarchy()) return;
  if (IsRoomList()) EndAllMarks();
  MoveT.Kill();
  isSliding = true;
  curFingerId = pointerId;
  speed = 0;
  // pressedX stays for the whole gesture and gives its length at release, while touchedX follows
  // the finger from event to event.
  touchedX = pressedX = local.x;
  lastStamp = static_cast<float>(ph::Time::TimeSinceStart());
}

void CarouselBase::Drag(ph::Vector2 local, int32_t pointerId) {
  if (!isSliding || pointerId != curFingerId) return;
  float dx = local.x - touchedX;
  DoMove(dx);
  touchedX = local.x;
  float now = static_cast<float>(ph::Time::TimeSinceStart());
  // Two events in one frame carry no time: the speed of the last one measured stands.
  if (now > lastStamp) speed = dx / (now - lastStamp);
  lastStamp = now;
}

void CarouselBase::Up(ph::Vector2 local, int32_t pointerId) {
  if (!isSliding || pointerId != curFingerId) return;
  isSliding = false;
  curFingerId = -1000;
  int n = CardCount();
  if (n == 0) return;
  float d = std::fabs(local.x - pressedX);
  int step = 0;
  bool tap = false;
  // Tests the release point against a box around the card. The share shrinks the box for side
  // cards, which are drawn at 0.8 of full size.
  auto within = [&](ph::Node* card, float share) {
    return card && std::fabs(local.x - CardX(card)) <= share * itemWidth / 2 &&
           std::fabs(local.y - kLineY) <= share * itemHeight / 2;
  };
  // A long or fast drag turns the row, a slow one under 10 units may be a tap, and a slow one in
  // between returns to the card it started from. With halfSize 960, a slow pull from 500 to -100
  // covers 600, above 480, so the step is 1; the same pull to the right gives -1.
  if (d > 0.5f * halfSize || std::fabs(speed) > halfSize) {
    step = d > halfSize ? 2 : 1;
    if (local.x > pressedX) step = -step;
  } else if (d < 10) {
    if (within(GetWithOffset(0), 1.0f)) {
      tap = true;
    } else if (within(GetWithOffset(-1), 0.8f)) {
      step = -1;
      tap = true;
    } else if (within(GetWithOffset(1), 0.8f)) {
      step = 1;
      tap = true;
    }
  }
  curIndex = ((curIndex + step) % n + n) % n;
  // A slow release goes straight to its card. After a fast one the index set above is provisional:
  // ResetcurIndex picks the card nearest the middle once the fling ends.
  if (std::fabs(speed) <= halfSize) {
    UpEndPos(tap);
    return;
  }
  flingVelocity_ = speed;
  float floor = 0.1f * std::fabs(speed);
  // The tween's own value is unused: it is a one-second clock whose updates move the row. The
  // speed loses a tenth per update but stops at a tenth of its start: 2000 goes to 1800, 1620 and
  // so on down to 200. The copysign keeps the direction.
  MoveT = ph::Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f)
              .SetEase(ph::Ease::Linear)
              .SetTarget(this)
              .OnUpdate([this, floor] {
                DoMove(flingVelocity_ * ph::Time::DeltaTime());
                flingVelocity_ *= 0.9f;
                if (std::fabs(flingVelocity_) < floor) flingVelocity_ = std::copysign(floor, flingVelocity_);
              })
              .OnComplete([this, tap] {
                ResetcurIndex();
                UpEndPos(tap);
              });
}

// The tween gives totals but DoMove takes steps, so done remembers how far the row has gone:
// values 30 then 75 move it by 30, then 45. It is shared because the callbacks outlive this call.
ph::Tween CarouselBase::Slide(float dx, float seconds) {
  auto done = std::make_shared<float>(0.0f);
  return ph::Tweens::To([done] { return *done; },
                        [this, done](float v) {
                          DoMove(v - *done);
                          *done = v;
                        },
                        dx, seconds)
      .SetEase(ph::Ease::Linear)
      .SetTarget(this);
}

void CarouselBase::ResetcurIndex() {
  int best = -1;
  float bestX = 0;
  for (int i = 0; i < CardCount(); ++i) {
    ph::Node* card = children[static_cast<size_t>(i)].Get();
    // Cards a full gap or more from the middle are passed over. If no card is nearer, curIndex
    // stays as it was.
    if (!card || std::fabs(CardX(card)) >= hGap) continue;
    float x = std::fabs(card->Position().x - GetNode()->Position().x);
    if (best < 0 || x < bestX) best = i, bestX = x;
  }
  if (best >= 0) curIndex = best;
  ph::Log::Debug("ResetcurIndex---->" + std::to_string(curIndex));
}

void CarouselBase::UpEndPos(bool tap) {
  ph::Node* card = GetWithOffset(0);
  if (!card) return;
  // Moving by minus the card's own offset brings it to 0. The tap is passed on last, because
  // Tapped may switch the list off.
  Slide(-CardX(card), 0.2f).OnComplete([this, tap] {
    isSliding = false;
    AfterSnap();
    if (tap)
      if (ph::Node* c = GetWithOffset(0)) Tapped(c);
  });
}

void CarouselBase::Pulse(ph::Node* card, int loops) {
  if (ph::Node* item = Child(card, "MoveItem"))
    ph::Tweens::Scale(item, 1.1f, 0.2f).SetEase(ph::Ease::Linear).SetLoops(loops, ph::LoopType::Yoyo);
}

// Brings card b to where card a is now, then pulses b. With a equal to b nothing moves, and the
// call is a half-second wait before the pulse, as UpdateCurrent uses it.
void CarouselBase::PlayMove(int a, int b) {
  int n = CardCount();
  if (n == 0) return;
  a = (a % n + n) % n, b = (b % n + n) % n;
  float dx = CardX(children[static_cast<size_t>(a)].Get()) - CardX(children[static_cast<size_t>(b)].Get());
  Slide(dx, 0.5f).OnComplete([this, b] {
    ResetcurIndex();
    Pulse(children[static_cast<size_t>(b)].Get(), 4);
  });
}

void CarouselBase::UpdateCurrent() {
  // From here on OnEnable may spin the row; an enable before the first spin must not, as the cards
  // may not be laid out yet.
  isStart = true;
  if (CardCount() == 0) return;
  bool rooms = IsRoomList();
  Slide(move, rooms ? 0.51f : 0.5f).OnComplete([this, rooms] {
    if (rooms) {
      PlayMove(0, 0);
      if (ph::Node* c = GetWithOffset(0))
        if (auto* item = c->GetComponent<SelectItem>()) item->PlayAni();
    } else {
      Pulse(GetWithOffset(0), 2);
    }
  });
}

void CarouselBase::OnEnable() {
  if (ph::Node* holder = tuijianItem.Get()) {
    tuijianIndex = ph::Random::Range(0, 3);
    // The index is kept so that a tap opens the view on show. An index past the last view hides
    // them all.
    for (int i = 0; i < holder->ChildCount(); ++i) holder->GetChild(i)->SetActive(i == tuijianIndex);
  }
  if (isStart) UpdateCurrent();
}

bool CarouselBase::ToLocal(const ph::PointerEventData& e, ph::Vector2& local) const {
  ph::RectTransform* rt = RectOf(GetNode());
  return rt && ph::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, e.position, e.PressEventCamera(), local);
}

// A finger dragging the cards must not pan the room behind them as well.
void CarouselBase::HoldCamera(bool hold) {
  // canUse belongs to MoveCam, so it is written only when this list's own hold changes. Disabling
  // a list that holds nothing leaves it alone.
  if (hold == holdsCamera_) return;
  holdsCamera_ = hold;
  MoveCam::Instances()->canUse = !hold;
}

void CarouselBase::OnPointerDown(ph::PointerEventData& e) {
  HoldCamera(true);
  if (ph::Vector2 p; ToLocal(e, p)) Down(p, e.pointerId);
}
void CarouselBase::OnDrag(ph::PointerEventData& e) {
  if (ph::Vector2 p; ToLocal(e, p)) Drag(p, e.pointerId);
}
void CarouselBase::OnPointerUp(ph::PointerEventData& e) {
  HoldCamera(false);
  if (ph::Vector2 p; ToLocal(e, p)) Up(p, e.pointerId);
}

// A list hidden under a finger may get no release, and the camera would then stay held.
void CarouselBase::OnDisable() { HoldCamera(false); }

// ---- the room list

void RoomList::Start() {
  BuildCards();
  if (OpenStart) OpenStart->onClick.AddListener([] { DontDestory::Instances()->LoadSceneFakeAsync(SceneNameType::Main_Start, true); }, this);
  SelectRoomMag::CloseLoaidng.AddListener(this, &RoomList::Refresh);
  Refresh();
  // The card laid out in the middle has index 1; with a single card the remainder gives 0. The
  // spin begun by Refresh reads the index when it ends, so setting it here is in time.
  curIndex = 1 % std::max(1, CardCount());
}

void RoomList::Refresh() {
  bool inHall = ActiveRoom() == SceneNameType::Apartment;
  GetNode()->SetActive(inHall);
  if (ph::Node* panel = GetNode()->Parent()) panel->SetActive(inHall);
  SelectRoomMag* mag = SelectRoomMag::Instances();
  if (mag->canRoom && inHall) {
    if (ph::Node* rec = backRec.Get()) rec->SetActive(true);
    // Cleared once used, so the recommendation stays away until canRoom is set again.
    mag->canRoom = false;
  }
  isStart = true;
  EndAllMarks();
  UpdateCurrent();
}

// Down shrank the marks of the whole list, so the card now in the middle gets its mark back.
void RoomList::AfterSnap() {
  ph::Log::Debug("UpEndPos--->curIndex" + std::to_string(curIndex));
  if (ph::Node* c = GetWithOffset(0))
    if (auto* item = c->GetComponent<SelectItem>()) item->PlayAni();
}

void RoomList::Tapped(ph::Node* card) {
  // The case of the name matters: this list's promotion card is "TuiJian", the game list's is
  // "tuijian".
  if (card->Name() == "TuiJian") {
    OpenPromotedApp(tuijianItem.Get(), tuijianIndex);
    return;
  }
  auto* item = card->GetComponent<SelectItem>();
  if (!item || item->SceneName == SceneNameType::none) {
    ph::Log::Warning("Room card \"" + card->Path() + "\" names no room: the tap does nothing");
    return;
  }
  SelectRoomMag::Instances()->NowSceneT = item->SceneName;
  DontDestory::Instances()->LoadSceneFakeAsync(item->SceneName, true);
  GetNode()->SetActive(false);
}

// ---- the game list

void GameList::Start() {
  curIndex = 1;
  BuildCards();
  curIndex = 1 % std::max(1, CardCount());
  MyEvent::Instances()->LoadSceneDone.AddListener(this, &GameList::OnLoadSceneDone);
}

// Entering a room closes the games panel, but arriving in the hall does not open it again.
void GameList::OnLoadSceneDone(SceneNameType room) {
  if (room == SceneNameType::Apartment) return;
  if (ph::Node* panel = GetNode()->Parent()) panel->SetActive(false);
}

void GameList::Tapped(ph::Node* card) {
  if (card->Name() == "tuijian") OpenPromotedApp(tuijianItem.Get(), tuijianIndex);
  if (card->Name() == "Map") {
    if (CPNS::BigMap* map = CPNS::BigMap::Find()) {
      // The whole panel goes (its close button's parent holds the backdrop too).
      ph::Node* panel = CloseBtn ? CloseBtn->GetNode()->Parent() : GetNode()->Parent();
      if (panel) panel->SetActive(false);
      map->ShowBigMap();
    } else
      ph::Log::Warning("The map card finds no big map in the scene");
  }
}

// ---- the recommendation panel

void backRec::Start() {
  if (ph::Button* b = button.Get()) b->onClick.AddListener(this, &backRec::Go);
}

void backRec::OnEnable() { Draw(); }

void backRec::Draw() {
  SelectRoomMag* mag = SelectRoomMag::Instances();
  // A room is drawn anew each time the panel is enabled. One without pictures leaves the previous
  // picture in place.
  SceneName = mag->RandomScene();
  if (const SceneClass* cls = mag->startScene.Get(SceneName); cls && !cls->sprite.empty())
    if (ph::Image* img = RoomImage.Get()) img->sprite = cls->sprite.front();
  if (ph::Node* mark = Child(RoomItem.Get(), "Play")) mark->SetActive(true);
  // Room names are no text keys: the title is the room's own name.
  if (canResetSceneName)
    if (ph::Text* t = text.Get()) t->text = std::string(EnumName(SceneName));
}

void backRec::Go() {
  if (SceneName == SceneNameType::none) return;
  SelectRoomMag::Instances()->NowSceneT = SceneName;
  DontDestory::Instances()->LoadSceneFakeAsync(SceneName, true);
  ClosePanel();
}

void backRec::ClosePanel() { GetNode()->SetActive(false); }

void backRec::RandomAll() {
  // Either draws another room or switches to the small picture. The images' parents are switched,
  // so whatever lies beside the images goes with them.
  if (ph::Random::Range(0, 2) == 0) {
    Draw();
    return;
  }
  if (ph::Image* mini = miniImage1.Get()) mini->SetNativeSize();
  if (ph::Image* img = RoomImage1.Get())
    if (ph::Node* p = img->GetNode()->Parent()) p->SetActive(false);
  if (ph::Image* img = miniImage.Get())
    if (ph::Node* p = img->GetNode()->Parent()) p->SetActive(true);
}

void GameCard::Play() {
  if (game == SceneNameType::none) {
    ph::Log::Warning("Game card \"" + GetNode()->Path() + "\" names no game: the tap does nothing");
    return;
  }
  DontDestory::Instances()->LoadSceneFakeAsync(game, true);
  if (ph::Node* p = panel.Get()) p->SetActive(false);
}

PH_COMPONENT(GameCard) {
  Field("game", &GameCard::game);
  Field("panel", &GameCard::panel);
  Method("Play", &GameCard::Play);
}
// The sprites are not listed, because SelectItem::Start fills them from the card's own images.
PH_COMPONENT(SelectItem) {
  Field("SceneName", &SelectItem::SceneName);
  Field("text", &SelectItem::text);
  Field("Play", &SelectItem::Play);
  Field("SpriteNames", &SelectItem::SpriteNames);
}
PH_COMPONENT(CarouselBase) {
  Field("CloseBtn", &CarouselBase::CloseBtn);
  Field("tuijianItem", &CarouselBase::tuijianItem);
}
PH_COMPONENT(RoomList) {
  Base<CarouselBase>();
  Field("backRec", &RoomList::backRec);
  Field("OpenStart", &RoomList::OpenStart);
}
PH_COMPONENT(GameList) {
  Base<CarouselBase>();
  // Only the game list takes its height from here: BuildCards replaces a room list's with that of
  // its first card.
  Field("itemHeight", &GameList::itemHeight);
}
PH_COMPONENT(backRec) {
  Field("RoomImage", &backRec::RoomImage);
  Field("RoomImage1", &backRec::RoomImage1);
  Field("miniImage", &backRec::miniImage);
  Field("miniImage1", &backRec::miniImage1);
  Field("button", &backRec::button);
  Field("roomList", &backRec::roomList);
  Field("text", &backRec::text);
  Field("RoomItem", &backRec::RoomItem);
  Field("canResetSceneName", &backRec::canResetSceneName);
  Method("ClosePanel", &backRec::ClosePanel);
  Method("RandomAll", &backRec::RandomAll);
}
