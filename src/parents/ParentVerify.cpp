/*
 * Asks an adult to solve a sum before something opens, and holds the small components of the
 * parents' page. Show stores a callback and puts up a question; Answer either hides the gate and
 * reports true, or lets WrongThenNext lead to a new sum, while Back hides it and reports false.
 * The canCheck flag is on only while a question waits for its answer. The remaining components
 * open links, swap in a sprite or hide a node by system language.
 */
#include "parents/ParentVerify.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/system/System.h"

namespace CPNS {

std::string ProductName() { return "Playhouse"; }

// ---- the gate

void ParentVerify::Start() { Bind(); }

// Called by both Start and Show, whichever comes first. The flag prevents second listeners, with
// which one press of Back would report twice.
void ParentVerify::Bind() {
  if (bound_) return;
  bound_ = true;
  if (ph::Button* back = btnBack.Get()) back->onClick.AddListener(this, &ParentVerify::Back);
  if (ph::Node* o = options.Get()) {
    for (int j = 0; j < o->ChildCount(); ++j) {
      if (auto* b = o->GetChild(j)->GetComponent<ph::Button>()) {
        ph::Ref<ParentVerify> self(this);
        b->onClick.AddListener([self, j] {
          if (ParentVerify* me = self.Get()) me->Answer(j);
        }, this);
      }
    }
  }
}

void ParentVerify::Show(std::function<void(bool)> checkedCallback) {
  onChecked = std::move(checkedCallback);
  GetNode()->SetActive(true);
  Bind();
  NewQuestion();
}

void ParentVerify::NewQuestion() {
  if (ph::Text* t = answerTxt.Get()) t->text.clear();
  canCheck = false;
  int a = 0, b = 0;
  // A child guessing again must face a new sum, not the one it just saw.
  do {
    a = ph::Random::Range(40, 80);
    // The total is drawn first and then split: a = 60 and b = 25 ask "25 + 35 = ".
    b = ph::Random::Range(10, a - 10);
  } while (questions_ > 0 && a == addA_ + addB_ && b == addA_);
  addA_ = b;
  addB_ = a - b;
  ++questions_;
  if (ph::Text* q = qTxt.Get()) q->text = std::to_string(addA_) + " + " + std::to_string(addB_) + " = ";

  ph::Node* o = options.Get();
  int count = o ? o->ChildCount() : 0;
  std::vector<int> values{a};
  // The wrong choices differ from the answer and from each other. The loop needs enough numbers to
  // draw from, so options must have far fewer than 95 children.
  while (static_cast<int>(values.size()) < count) {
    int v = ph::Random::Range(0, 95);
    if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
  }
  std::vector<std::pair<int, int>> keyed;  // (random byte, value)
  for (int v : values) keyed.emplace_back(ph::Random::Range(0, 256), v);
  // Sorting by random keys shuffles the choices: keys 200, 13, 90 for 60, 7, 31 give 7, 31, 60,
  // and answerIndex becomes 2 for the answer 60.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (int i = 0; i < count; ++i) {
    ph::Node* button = o->GetChild(i);
    if (button->ChildCount() > 0)
      if (auto* label = button->GetChild(0)->GetComponent<ph::Text>()) label->text = std::to_string(keyed[i].second);
    if (keyed[i].second == a) answerIndex = i;
  }
  canCheck = count > 0;
}

void ParentVerify::Answer(int j) {
  if (!canCheck) return;
  // Locked at once, so further taps during the pause and shake after a wrong answer do nothing.
  canCheck = false;
  ph::Node* o = options.Get();
  if (ph::Text* shown = answerTxt.Get(); shown && o && j >= 0 && j < o->ChildCount() && o->GetChild(j)->ChildCount())
    if (auto* label = o->GetChild(j)->GetChild(0)->GetComponent<ph::Text>()) shown->text = label->text;
  if (j == answerIndex) {
    GetNode()->SetActive(false);
    // Calls a copy, because the callback may call Show, which replaces onChecked while it runs.
    if (auto cb = onChecked) cb(true);
    return;
  }
  wrong_ = StartRoutine(WrongThenNext());
}

// A new sum comes after a 0.5 s pause and a 1 s shake; without a container to shake, a plain wait
// takes the same time.
ph::Routine ParentVerify::WrongThenNext() {
  co_await ph::WaitForSeconds(0.5f);
  if (ph::Node* c = qContainer.Get()) {
    ph::Ref<ParentVerify> self(this);
    shake_ = ph::Tweens::ShakePosition(c, {20, 0, 0}, 1.0f, 8, 80, true).OnComplete([self] {
      if (ParentVerify* me = self.Get()) me->NewQuestion();
    });
  } else {
    co_await ph::WaitForSeconds(1.0f);
    NewQuestion();
  }
}

// Stops the pause and the shake first, so a wrong answer still being shown can't put up a new
// question after the gate has closed.
void ParentVerify::Back() {
  StopRoutine(wrong_);
  shake_.Kill();
  canCheck = false;
  GetNode()->SetActive(false);
  if (auto cb = onChecked) cb(false);
}

// ---- the parents' page

void ForParents::Start() {
  if (ph::Button* b = btnHome.Get()) b->onClick.AddListener(this, &ForParents::Hide);
}
void ForParents::Show() { GetNode()->SetActive(true); }
void ForParents::Hide() { GetNode()->SetActive(false); }

// ---- links and locale

void LinkButton::Start() {
  suffix.clear();
  if (GetNode()->Name() == "btnPrivacy") {
    suffix = ProductName();
    // Makes the name fit for a URL: "My Game" would become "My%20Game".
    for (size_t at = suffix.find(' '); at != std::string::npos; at = suffix.find(' ')) suffix.replace(at, 1, "%20");
  }
  if (ph::Button* b = GetComponent<ph::Button>()) b->onClick.AddListener(this, &LinkButton::OnClick);
}
void LinkButton::OnClick() { ph::System::OpenUrl(link + suffix); }

void OpenUrl::OpenURL(const std::string& url) { ph::System::OpenUrl(url); }

void ExLocale::Start() {
  // A UI image is also resized to its new sprite; a sprite renderer is tried only when there is no
  // image.
  if (auto* image = GetComponent<ph::Image>()) {
    image->sprite = enSp;
    image->SetNativeSize();
  } else if (auto* sr = GetComponent<ph::SpriteRenderer>()) {
    sr->sprite = enSp;
  }
}

void ZhOnly::Start() {
  // Matches part of the name, so every language whose name contains "Chinese" keeps the node.
  if (std::string(ph::SystemLanguageName(ph::System::Language())).find("Chinese") == std::string::npos)
    GetNode()->SetActive(false);
}

}  // namespace CPNS

using CPNS::ExLocale;
using CPNS::ForParents;
using CPNS::LinkButton;
using CPNS::OpenUrl;
using CPNS::ParentVerify;
using CPNS::ZhOnly;

PH_COMPONENT(ParentVerify) {
  Field("btnBack", &ParentVerify::btnBack);
  Field("qTxt", &ParentVerify::qTxt);
  Field("answerTxt", &ParentVerify::answerTxt);
  Field("qContainer", &ParentVerify::qContainer);
  Field("options", &ParentVerify::options);
  Method("Back", &ParentVerify::Back);
}
PH_COMPONENT(ForParents) {
  Field("btnHome", &ForParents::btnHome);
  Method("Show", &ForParents::Show);
  Method("Hide", &ForParents::Hide);
}
PH_COMPONENT(LinkButton) {
  Field("link", &LinkButton::link);
  Method("OnClick", &LinkButton::OnClick);
}
PH_COMPONENT(OpenUrl) { Method("OpenURL", &OpenUrl::OpenURL); }
PH_COMPONENT(ExLocale) { Field("enSp", &ExLocale::enSp); }
PH_COMPONENT(ZhOnly) {}
