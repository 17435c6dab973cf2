// The grown-ups' corner: the parental gate (an addition a small child is unlikely to solve), the
// parents' page, and small link and locale components.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace CPNS {

// On the gate panel. Show() asks a new question; the right answer hides the gate and reports true, the
// back button hides it and reports false, a wrong answer shakes the question and asks another.
class ParentVerify : public ph::Component {
 public:
  ph::Ref<ph::Button> btnBack;
  ph::Ref<ph::Text> qTxt;
  ph::Ref<ph::Text> answerTxt;
  ph::Ref<ph::Node> qContainer;
  ph::Ref<ph::Node> options;  // its children are the answer buttons; each one's first child has the label
  int answerIndex = 0;
  std::function<void(bool)> onChecked;
  bool canCheck = false;

  void Show(std::function<void(bool)> checkedCallback);
  // A press of answer button j (what its click does).
  void Answer(int j);
  void Back();
  // The question's two addends and the values on the buttons, for tests and the state dump.
  int AddendA() const { return addA_; }
  int AddendB() const { return addB_; }
  int Questions() const { return questions_; }

 protected:
  void Start() override;

 private:
  void NewQuestion();
  ph::Routine WrongThenNext();
  void Bind();
  int addA_ = 0, addB_ = 0;
  int questions_ = 0;
  bool bound_ = false;
  ph::Tween shake_;
  ph::RoutineHandle wrong_;
};

// The parents' page; its home button closes it.
class ForParents : public ph::Component {
 public:
  ph::Ref<ph::Button> btnHome;
  void Show();
  void Hide();

 protected:
  void Start() override;
};

// A button that opens `link` (plus the product name on the privacy button) through the safe opener.
class LinkButton : public ph::Component {
 public:
  std::string link;
  std::string suffix;
  void OnClick();

 protected:
  void Start() override;
};

// Bound to buttons in content: opens a web or store address (the system refuses anything else).
class OpenUrl : public ph::Component {
 public:
  void OpenURL(const std::string& url);
};

// Swaps in the non-Chinese picture when the interface is not Chinese (the game's is never Chinese).
class ExLocale : public ph::Component {
 public:
  std::shared_ptr<ph::Sprite> enSp;

 protected:
  void Start() override;
};

// Switches its node off unless the device language is a Chinese one.
class ZhOnly : public ph::Component {
 protected:
  void Start() override;
};

// The product name the privacy addresses carry.
std::string ProductName();

}  // namespace CPNS
