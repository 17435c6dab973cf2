// The cover-flow scroller: cards on v follow the curves, wrap at the ends, snap in the drag's
// direction, a click brings a card to the middle, and bigger cards are drawn last.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/World.h"
#include "props/ScrollFlow.h"

namespace {

class ScrollFlow : public ::testing::Test {
 protected:
  ScrollFlow() {
    ph::Node* n = ph::Node::Create("Flow");
    flow = n->AddComponent<UI_Control_ScrollFlow>();
    flow->Rect_ = n;
    flow->PositionCurve = ph::AnimationCurve::Linear(0, -1, 1, 1);
    flow->ScaleCurve = ph::AnimationCurve({{0, 0.5f}, {0.5f, 1}, {1, 0.5f}});
    flow->ApaCurve = ph::AnimationCurve::Linear(0, 1, 1, 1);
    for (int i = 0; i < 5; ++i) {
      ph::Node* card = ph::Node::Create("Card" + std::to_string(i), n);
      card->AddComponent<ph::Image>();
      cards.push_back(card->AddComponent<UI_Control_ScrollFlow_Item>());
    }
    flow->Refresh();
    world.Step();  // its start begins the opening sweep: stopped here, cards back on their slots
    EXPECT_TRUE(flow->anim);
    flow->anim = false;
    for (size_t i = 0; i < cards.size(); ++i) cards[i]->Drag(0.1f + 0.2f * static_cast<float>(i) - cards[i]->v);
    flow->MoveEnd.AddListener([this](UI_Control_ScrollFlow_Item* c) { ended.push_back(c); });
  }
  void DragBy(float dx) {
    ph::PointerEventData e;
    e.position = {500, 300};
    e.pressPosition = e.position;
    flow->OnBeginDrag(e);
    e.delta = {dx, 0};
    e.position.x += dx;
    flow->OnDrag(e);
    flow->OnEndDrag(e);
  }
  std::vector<float> Vs() const {
    std::vector<float> out;
    for (auto& c : flow->Items) out.push_back(c->v);
    return out;
  }
  void Settle() {
    for (int i = 0; i < 400 && flow->anim; ++i) world.StepSeconds(1.0 / 60);
  }
  ph::World world;
  UI_Control_ScrollFlow* flow = nullptr;
  std::vector<UI_Control_ScrollFlow_Item*> cards;
  std::vector<UI_Control_ScrollFlow_Item*> ended;
};

TEST_F(ScrollFlow, TheMiddleCardIsCurrentAndADragLeftWrapsTheFirstToTheEnd) {
  EXPECT_EQ(flow->Current.Get(), cards[2]);
  EXPECT_NEAR(flow->VMax, 0.9f, 1e-6f);
  EXPECT_NEAR(cards[2]->GetNode()->LocalPosition().x, 0, 1e-3f);
  EXPECT_NEAR(cards[2]->sv, 1, 1e-5f);
  DragBy(-70);         // v −0.14: the first card goes below 0 and wraps
  ASSERT_EQ(flow->Items.back().Get(), cards[0]);
  EXPECT_NEAR(cards[0]->v, cards[4]->v + 0.2f, 1e-5f);
  // The release passed a slot going left: it snaps back to the previous one (all v on the grid).
  Settle();
  for (float v : Vs()) EXPECT_NEAR(std::remainder(v - 0.1f, 0.2f), 0, 1e-4f) << v;
  EXPECT_EQ(flow->Current.Get(), cards[3]);
  ASSERT_FALSE(ended.empty());
  EXPECT_EQ(ended.back(), cards[3]);
}

TEST_F(ScrollFlow, ASmallDragRightSnapsForwardAndAClickBringsACardToTheMiddle) {
  DragBy(20);  // v +0.04 and finger moved right: on to the next slot
  Settle();
  EXPECT_NEAR(cards[1]->v, 0.5f, 1e-4f);
  EXPECT_EQ(flow->Current.Get(), cards[1]);

  ph::PointerEventData click;
  click.position = click.pressPosition = {10, 10};
  click.pointerPress = cards[3]->GetNode();
  click.position.x += 5;  // moved more than a unit: a drag, not a click
  flow->OnPointerClick(click);
  EXPECT_FALSE(flow->anim);
  click.position = click.pressPosition;
  flow->OnPointerClick(click);
  Settle();
  EXPECT_NEAR(cards[3]->v, 0.5f, 1e-4f);
  EXPECT_EQ(flow->Current.Get(), cards[3]);
}

TEST_F(ScrollFlow, BiggerCardsAreDrawnOverSmallerOnes) {
  DragBy(30);
  world.StepSeconds(1.0 / 60);
  for (auto& a : flow->Items)
    for (auto& b : flow->Items) {
      bool shown = a->v >= 0.1f && a->v <= 0.9f && b->v >= 0.1f && b->v <= 0.9f;
      if (shown && a->sv < b->sv) {
        EXPECT_LT(a->GetNode()->SiblingIndex(), b->GetNode()->SiblingIndex());
      }
    }
}

TEST_F(ScrollFlow, TheOpeningSweepMovesOneFullWidthInTwoSeconds) {
  flow->AnimToEnd(-1);
  for (int i = 0; i < 150; ++i) world.StepSeconds(1.0 / 60);
  EXPECT_FALSE(flow->anim);
  EXPECT_NEAR(flow->Vtotal, -1, 1e-5f);
  EXPECT_EQ(ended.size(), 1u);
}

}  // namespace
