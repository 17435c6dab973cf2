// Automatic layout: groups that place their children, elements that tell groups what size they want,
// and a fitter that sizes a rectangle to its content.
//
// Layout runs only when something it reads changed: a rectangle's size, a group's or element's
// settings, a text or sprite under a group, the set of active children. It runs before the UI is drawn
// or hit (and on ForceRebuildLayoutImmediate); an unchanged frame does no layout work. Settings are
// plain fields; changes are noticed at the next layout point.
//
// A group drives its children: it sets their anchors to its top-left corner, their anchored positions and,
// where it controls size, their size deltas. Switching a group off leaves the children where they are.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/Text.h"

namespace ph {

class Canvas;
class RectTransform;

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  bool operator==(const RectOffset& o) const {
    return left == o.left && right == o.right && top == o.top && bottom == o.bottom;
  }
};

// Sizes a group reads for one child (canvas units). Negative values are unset.
class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;  // groups skip this child and leave it alone
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;  // share of leftover space

  ~LayoutElement() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct UISystem;
  friend struct LayoutPass;
  bool PollChanged();
  Ref<RectTransform> registeredOn_;
  float seen_[6] = {};
  bool seenIgnore_ = false;
};

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // The children being laid out (active, with a RectTransform, not ignoring layout), in order.
  const std::vector<RectTransform*>& RectChildren() const { return children_; }
  // What this group needs along an axis (0 x, 1 y), as of the last layout.
  float MinSize(int axis) const { return min_[axis]; }
  float PreferredSize(int axis) const { return preferred_[axis]; }
  float FlexibleSize(int axis) const { return flexible_[axis]; }

  ~LayoutGroup() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

  // Layout steps, per axis: inputs from the children (children first), then placing them.
  virtual void CalculateLayoutInput(int axis) = 0;
  virtual void SetLayout(int axis) = 0;
  // True when the group's own settings changed since the last call (the base checks its own fields).
  virtual bool PollSettings();

  void SetLayoutInput(int axis, float min, float preferred, float flexible);
  // Offset from the start edge (left / top) for content of `requiredSpace` (without padding).
  float StartOffset(int axis, float requiredSpace) const;
  float AlignmentOnAxis(int axis) const;
  // Places a child: anchors to the top-left corner, `pos` from the start edge, optionally its size.
  void SetChildAlongAxis(RectTransform* child, int axis, float pos) const;
  void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const;
  RectTransform* OwnRect() const;
  // A child's sizes as the running layout read them (valid inside CalculateLayoutInput / SetLayout).
  static float ChildMin(const RectTransform* child, int axis);
  static float ChildPreferred(const RectTransform* child, int axis);
  static float ChildFlexible(const RectTransform* child, int axis);

 private:
  friend struct UISystem;
  friend struct LayoutPass;
  // Re-reads the children; true when the list changed.
  bool RefreshChildren();
  // Whether the children may have changed since the last RefreshChildren.
  bool ChildrenMayHaveChanged() const;
  Ref<RectTransform> registeredOn_;
  Ref<Canvas> canvas_;         // the canvas whose tree it was last seen in
  uint64_t canvasBuild_ = 0;   // the build of that tree its children were last read at
  std::vector<RectTransform*> children_;
  std::vector<uint8_t> childrenIgnore_;
  float min_[2] = {}, preferred_[2] = {}, flexible_[2] = {};
  RectOffset seenPadding_;
  TextAnchor seenAlignment_ = TextAnchor::UpperLeft;
  bool childrenKnown_ = false;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = false;   // set the children's widths (else they keep theirs)
  bool childControlHeight = false;
  bool reverseArrangement = false;

 protected:
  bool PollSettings() override;
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void ChildSizes(RectTransform* child, int axis, bool control, bool forceExpand, float& min, float& preferred,
                  float& flexible) const;
  float seenSpacing_ = 0;
  uint8_t seenFlags_ = 0;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 protected:
  void CalculateLayoutInput(int axis) override { CalcAlongAxis(axis, false); }
  void SetLayout(int axis) override { SetChildrenAlongAxis(axis, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 protected:
  void CalculateLayoutInput(int axis) override { CalcAlongAxis(axis, true); }
  void SetLayout(int axis) override { SetChildrenAlongAxis(axis, true); }
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;  // fill rows first (Horizontal) or columns first
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;  // columns (FixedColumnCount) or rows (FixedRowCount), at least 1

 protected:
  bool PollSettings() override;
  void CalculateLayoutInput(int axis) override;
  void SetLayout(int axis) override;

 private:
  int Count() const { return static_cast<int>(RectChildren().size()); }
  Corner seenCorner_ = Corner::UpperLeft;
  Axis seenAxis_ = Axis::Horizontal;
  Vector2 seenCell_{100, 100}, seenSpacing_;
  Constraint seenConstraint_ = Constraint::Flexible;
  int seenCount_ = 2;
};

// Sizes its own rectangle to what its content wants (a group on the same node, or a text / image).
class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  ~ContentSizeFitter() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct UISystem;
  friend struct LayoutPass;
  void Apply(int axis);
  bool PollChanged();
  Ref<RectTransform> registeredOn_;
  FitMode seenH_ = FitMode::Unconstrained, seenV_ = FitMode::Unconstrained;
};

// Reading layout sizes the way groups do (layout elements first, then groups, texts and images).
struct LayoutUtility {
  static float GetMinSize(const RectTransform& rect, int axis);
  static float GetPreferredSize(const RectTransform& rect, int axis);  // never below the min size
  static float GetFlexibleSize(const RectTransform& rect, int axis);
};

struct LayoutRebuilder {
  // Queues the layout that `rect` takes part in (its outermost group chain) for the next layout point.
  static void MarkLayoutForRebuild(RectTransform* rect);
  // Lays out that layout now.
  static void ForceRebuildLayoutImmediate(RectTransform* rect);
};

}  // namespace ph
