/*
 * Sizes rectangles from their content and places the children of layout groups. Elements, groups
 * and fitters register on their RectTransform when enabled and mark it; marking flags the path of
 * groups upwards and queues the outermost one as a root. RunPendingLayout then runs the queued
 * roots, widths before heights, and on each axis it gathers sizes from the children up before
 * placing from the root down. Rectangles resized during a run are flagged again through
 * RectChanged, and the flags stay set until ClearRunFlags at the very end.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace ph {

namespace {
float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void Set(Vector2& v, int axis, float f) { (axis == 0 ? v.x : v.y) = f; }
}  // namespace

// ---- LayoutElement ----

LayoutElement::~LayoutElement() {
  UISystem::Remove(UISystem::S().elements, this);
  // The slot is cleared only if it still holds this element, so another one that has taken it over
  // since stays registered.
  if (RectTransform* rt = registeredOn_.Get(); rt && rt->element_ == this) rt->element_ = nullptr;
}

void LayoutElement::OnEnable() {
  RectTransform* rt = RectTransform::GetOrAdd(GetNode());
  // Takes the slot even if another element holds it: the last one enabled counts.
  rt->element_ = this;
  registeredOn_ = rt;
  UISystem::Add(UISystem::S().elements, this);
  // Records the current values as seen, so the next poll does not report them as a change on top
  // of the mark below.
  PollChanged();
  UISystem::S().MarkLayout(rt);
}

void LayoutElement::OnDisable() {
  UISystem::Remove(UISystem::S().elements, this);
  if (RectTransform* rt = registeredOn_.Get()) {
    if (rt->element_ == this) rt->element_ = nullptr;
    UISystem::S().MarkLayout(rt);
  }
  registeredOn_.Reset();
}

bool LayoutElement::PollChanged() {
  float now[6] = {minWidth, minHeight, preferredWidth, preferredHeight, flexibleWidth, flexibleHeight};
  // Compares the bytes and not the numbers, so a NaN that stays the same is not reported as a
  // change at every poll.
  bool changed = std::memcmp(now, seen_, sizeof(now)) != 0 || ignoreLayout != seenIgnore_;
  std::memcpy(seen_, now, sizeof(now));
  seenIgnore_ = ignoreLayout;
  return changed;
}

// ---- LayoutUtility ----

namespace {
// Layout elements win where they set a value; otherwise the largest of what the group and the content say.
float Property(const RectTransform& rt, int axis, int which) {
  // `which` selects 0 minimum, 1 preferred, 2 flexible. A negative field means unset and falls
  // through to the group and the content; 0 is a set value and hides both.
  if (LayoutElement* le = rt.Element()) {
    float v = which == 0 ? (axis == 0 ? le->minWidth : le->minHeight)
              : which == 1 ? (axis == 0 ? le->preferredWidth : le->preferredHeight)
                           : (axis == 0 ? le->flexibleWidth : le->flexibleHeight);
    if (v >= 0) return v;
  }
  // Starting from 0 turns a negative answer into 0, such as the flexible size of -1 a grid gives
  // or the -1 of a graphic without a preference.
  float best = 0;
  if (LayoutGroup* g = rt.Group()) {
    float v = which == 0 ? g->MinSize(axis) : which == 1 ? g->PreferredSize(axis) : g->FlexibleSize(axis);
    if (v > best) best = v;
  }
  if (which == 1)
    if (Graphic* c = rt.LayoutContent()) {
      float v = c->PreferredSize(axis);
      if (v > best) best = v;
    }
  return best;
}
}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rt, int axis) { return Property(rt, axis, 0); }
float LayoutUtility::GetPreferredSize(const RectTransform& rt, int axis) {
  // A preferred size is never below the minimum: minimum 80 and preferred 50 give 80.
  return std::max(Property(rt, axis, 0), Property(rt, axis, 1));
}
float LayoutUtility::GetFlexibleSize(const RectTransform& rt, int axis) { return Property(rt, axis, 2); }

// ---- LayoutGroup ----

LayoutGroup::~LayoutGroup() {
  UISystem::Remove(UISystem::S().groups, this);
  if (RectTransform* rt = registeredOn_.Get(); rt && rt->group_ == this) rt->group_ = nullptr;
}

void LayoutGroup::OnEnable() {
  RectTransform* rt = RectTransform::GetOrAdd(GetNode());
  rt->group_ = this;
  registeredOn_ = rt;
  UISystem::Add(UISystem::S().groups, this);
  PollSettings();
  RefreshChildren();
  UISystem::S().MarkLayout(rt);
}

void LayoutGroup::OnDisable() {
  UISystem::Remove(UISystem::S().groups, this);
  // Makes the next RefreshChildren take the list afresh, as children may come and go while the
  // group is off.
  childrenKnown_ = false;
  // The children stay where they are; a parent group no longer hears this group's sizes.
  if (RectTransform* rt = registeredOn_.Get()) {
    if (rt->group_ == this) rt->group_ = nullptr;
    UISystem::S().MarkLayout(rt);
  }
  registeredOn_.Reset();
}

RectTransform* LayoutGroup::OwnRect() const {
  if (RectTransform* rt = registeredOn_.Get()) return rt;
  return RectTransform::Of(GetNode());
}

// These three read what LayoutPass::ReadInputs stored, not live values, so a child must have been
// through the input pass on this axis before its group calculates or places.
float LayoutGroup::ChildMin(const RectTransform* c, int axis) { return c->layoutMin_[axis]; }
float LayoutGroup::ChildPreferred(const RectTransform* c, int axis) { return c->layoutPreferred_[axis]; }
float LayoutGroup::ChildFlexible(const RectTransform* c, int axis) { return c->layoutFlexible_[axis]; }

bool LayoutGroup::PollSettings() {
  bool changed = !(padding == seenPadding_) || childAlignment != seenAlignment_;
  seenPadding_ = padding;
  seenAlignment_ = childAlignment;
  return changed;
}

void UISystem::NoteGroupInCanvas(LayoutGroup* g, Canvas& c) {
  // A build serial taken from one canvas means nothing for another, so the child list is forgotten
  // when the group changes canvas.
  if (g->canvas_.Get() != &c) {
    g->canvas_ = &c;
    g->childrenKnown_ = false;
  }
}

void UISystem::ChildrenChanged(Node* parent) {
  RectTransform* prt = RectTransform::Of(parent);
  if (!prt || !prt->Group()) return;
  prt->Group()->childrenKnown_ = false;
  S().MarkLayout(prt);
}

// Any change of the active tree (a node switched, moved, added or removed) rebuilds the canvas's
// cache; a group in a tree that was not rebuilt since it last read its children has the same ones.
// Groups outside canvases read them at every poll.
bool LayoutGroup::ChildrenMayHaveChanged() const {
  if (!childrenKnown_) return true;
  Canvas* c = canvas_.Get();
  return !c || !c->IsActiveAndEnabled() || UISystem::S().CacheOf(*c).buildSerial != canvasBuild_;
}

bool LayoutGroup::RefreshChildren() {
  static std::vector<RectTransform*> scratch;
  // The buffer is shared by all groups and only lends its capacity; the result is copied into
  // children_. Inactive, dying and ignoring children are left out, and the rest keep the node
  // order, which becomes the placing order.
  scratch.clear();
  Node* n = GetNode();
  for (int i = 0, c = n->ChildCount(); i < c; ++i) {
    Node* ch = n->GetChild(i);
    if (!ch->ActiveInHierarchy() || ch->IsDestroyPending()) continue;
    RectTransform* rt = RectTransform::Of(ch);
    if (!rt) continue;
    if (LayoutElement* le = rt->Element(); le && le->ignoreLayout) continue;
    scratch.push_back(rt);
  }
  // Remembers which build of the canvas cache this list belongs to, for ChildrenMayHaveChanged to
  // compare with.
  if (Canvas* c = canvas_.Get()) canvasBuild_ = UISystem::S().CacheOf(*c).buildSerial;
  // Order counts in the comparison, so swapping two siblings is a change too. After childrenKnown_
  // was reset the answer is true even for an equal list.
  if (childrenKnown_ && scratch == children_) return false;
  childrenKnown_ = true;
  children_ = scratch;
  return true;
}

void LayoutGroup::SetLayoutInput(int axis, float min, float preferred, float flexible) {
  min_[axis] = min;
  preferred_[axis] = preferred;
  flexible_[axis] = flexible;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  // The value is read as row times three plus column: 5 is row 1, column 2, which gives 1 on x and
  // 0.5 on y. On y, 0 is the top.
  int a = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpace) const {
  // With a width of 300, padding left 10 and right 20, and 170 required, the surplus is 100;
  // centred, the content starts at 10 + 50 = 60. If the content is too large the surplus is
  // negative, and centred content sticks out on both sides.
  float required = requiredSpace + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  float available = Get(OwnRect()->Size(), axis);
  float surplus = available - required;
  return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) const {
  SetChildAlongAxis(child, axis, pos, Get(child->Size(), axis));
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const {
  // Anchored to the top-left corner on this axis: 0 for x, 1 for y.
  Vector2 mn = child->AnchorMin(), mx = child->AnchorMax();
  float anchor = axis == 0 ? 0.0f : 1.0f;
  Set(mn, axis, anchor);
  Set(mx, axis, anchor);
  child->SetAnchors(mn, mx);
  Vector2 sd = child->SizeDelta();
  // Now that both anchors coincide on this axis, the size delta is the size itself.
  Set(sd, axis, size);
  child->SetSizeDelta(sd);
  Vector2 ap = child->AnchoredPosition();
  float p = Get(child->Pivot(), axis);
  // `pos` is the distance from the left or top edge to the child's near edge, while the anchored
  // position is that of the pivot, with y pointing up. With pos 10, size 40 and pivot 0.5, x
  // becomes 30 and y becomes -30.
  Set(ap, axis, axis == 0 ? pos + size * p : -pos - size * (1 - p));
  child->SetAnchoredPosition(ap);
}

// ---- Horizontal / vertical ----

bool HorizontalOrVerticalLayoutGroup::PollSettings() {
  // Called before the other comparisons and kept in a variable, so the base class updates its seen
  // values in any case.
  bool base = LayoutGroup::PollSettings();
  uint8_t flags = static_cast<uint8_t>((childForceExpandWidth ? 1 : 0) | (childForceExpandHeight ? 2 : 0) |
                                       (childControlWidth ? 4 : 0) | (childControlHeight ? 8 : 0) |
                                       (reverseArrangement ? 16 : 0));
  bool changed = base || spacing != seenSpacing_ || flags != seenFlags_;
  seenSpacing_ = spacing;
  seenFlags_ = flags;
  return changed;
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, bool control, bool forceExpand,
                                                 float& min, float& preferred, float& flexible) const {
  // Without control the child's present size is both minimum and preferred, so the group never
  // shrinks or grows it.
  if (!control) {
    min = Get(child->Size(), axis);
    preferred = min;
    flexible = 0;
  } else {
    min = ChildMin(child, axis);
    preferred = ChildPreferred(child, axis);
    flexible = ChildFlexible(child, axis);
  }
  // Force expand gives a weight of at least 1 even to a child that is not controlled: its cell
  // grows, and the child is aligned inside it.
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMin = pad, totalPreferred = pad, totalFlexible = 0;
  // True across the group's direction: a vertical group on x or a horizontal one on y. There the
  // largest child decides; along the direction the children add up.
  bool alongOther = isVertical ^ (axis == 1);
  const auto& kids = RectChildren();
  for (RectTransform* child : kids) {
    float mn, pr, fl;
    ChildSizes(child, axis, control, expand, mn, pr, fl);
    if (alongOther) {
      totalMin = std::max(mn + pad, totalMin);
      totalPreferred = std::max(pr + pad, totalPreferred);
      totalFlexible = std::max(fl, totalFlexible);
    } else {
      totalMin += mn + spacing;
      totalPreferred += pr + spacing;
      totalFlexible += fl;
    }
  }
  if (!alongOther && !kids.empty()) {
    // The loop added a gap after every child, so the last one is taken off. Padding 10, spacing 5
    // and three children of 20 give 10 + 75 - 5 = 80.
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInput(axis, totalMin, totalPreferred, totalFlexible);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  float size = Get(OwnRect()->Size(), axis);
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float alignment = AlignmentOnAxis(axis);
  bool alongOther = isVertical ^ (axis == 1);
  const auto& kids = RectChildren();
  const int count = static_cast<int>(kids.size());
  if (alongOther) {
    float inner = size - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    for (RectTransform* child : kids) {
      float mn, pr, fl;
      ChildSizes(child, axis, control, expand, mn, pr, fl);
      // A child without flexible weight stops at its preferred size, one with it fills the inner
      // space. With size 220, inner 200, minimum 50 and preferred 120, the first gets 120 and the
      // second 200.
      float required = std::clamp(inner, mn, fl > 0 ? size : std::max(mn, pr));
      float start = StartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(child, axis, start, required);
      } else {
        float offsetInCell = (required - Get(child->Size(), axis)) * alignment;
        SetChildAlongAxis(child, axis, start + offsetInCell);
      }
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float itemFlexibleMultiplier = 0;
  // PreferredSize already contains the padding, so it is compared with the full size. The values
  // come from CalculateLayoutInput on the same axis, which must have run before.
  float surplus = size - PreferredSize(axis);
  if (surplus > 0) {
    // With no flexible child the whole block is moved by the alignment; the padding is subtracted
    // because StartOffset adds it again. Otherwise the surplus is shared by weight: 100 over
    // weights 1 and 3 gives 25 and 75.
    if (FlexibleSize(axis) == 0)
      pos = StartOffset(axis, PreferredSize(axis) -
                                  static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical()));
    else if (FlexibleSize(axis) > 0)
      itemFlexibleMultiplier = surplus / FlexibleSize(axis);
  }
  float minMaxLerp = 0;
  // Between minimum and preferred, children grow in step: totals of 100 and 200 in a size of 150
  // give 0.5, so a child with minimum 40 and preferred 80 gets 60. Equal totals are skipped, as
  // they would divide by zero.
  if (MinSize(axis) != PreferredSize(axis))
    minMaxLerp = Mathf::Clamp01((size - MinSize(axis)) / (PreferredSize(axis) - MinSize(axis)));
  for (int k = 0; k < count; ++k) {
    // Reversing changes only the order in which children are taken; positions still run from the
    // left or top.
    RectTransform* child = kids[static_cast<size_t>(reverseArrangement ? count - 1 - k : k)];
    float mn, pr, fl;
    ChildSizes(child, axis, control, expand, mn, pr, fl);
    float childSize = mn + (pr - mn) * minMaxLerp + fl * itemFlexibleMultiplier;
    if (control) {
      SetChildAlongAxis(child, axis, pos, childSize);
    } else {
      float offsetInCell = (childSize - Get(child->Size(), axis)) * alignment;
      SetChildAlongAxis(child, axis, pos + offsetInCell);
    }
    // Advances by the cell and not by the child's own size, so an uncontrolled child smaller than
    // its cell keeps its free space.
    pos += childSize + spacing;
  }
}

// ---- Grid ----

bool GridLayoutGroup::PollSettings() {
  bool base = LayoutGroup::PollSettings();
  bool changed = base || startCorner != seenCorner_ || startAxis != seenAxis_ || cellSize != seenCell_ ||
                 spacing != seenSpacing_ || constraint != seenConstraint_ || constraintCount != seenCount_;
  seenCorner_ = startCorner;
  seenAxis_ = startAxis;
  seenCell_ = cellSize;
  seenSpacing_ = spacing;
  seenConstraint_ = constraint;
  seenCount_ = constraintCount;
  return changed;
}

namespace {
// Rounds up: 7 children in rows of 3 give (7 + 2) / 3 = 3 rows.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }
}  // namespace

void GridLayoutGroup::CalculateLayoutInput(int axis) {
  const int n = Count();
  const int cc = std::max(1, constraintCount);
  if (axis == 0) {
    int minColumns, preferredColumns;
    if (constraint == Constraint::FixedColumnCount) {
      minColumns = preferredColumns = cc;
    } else if (constraint == Constraint::FixedRowCount) {
      minColumns = preferredColumns = CeilDiv(n, cc);
    } else {
      // A free grid can shrink to one column and prefers to be about square: 10 children give a
      // root of 3.16, so 4 columns.
      minColumns = 1;
      preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    float pad = static_cast<float>(padding.horizontal());
    // Each column counts with its gap and the last gap is taken off: padding 10, cells of 100,
    // spacing 5 and 3 columns give 10 + 315 - 5 = 320.
    SetLayoutInput(0, pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                   pad + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x, -1);
    return;
  }
  int minRows;
  if (constraint == Constraint::FixedColumnCount) {
    minRows = CeilDiv(n, cc);
  } else if (constraint == Constraint::FixedRowCount) {
    minRows = cc;
  } else {
    // The row count depends on the real width, so the width pass must have placed this rectangle
    // before heights are calculated.
    float width = OwnRect()->Size().x;
    // The small addition absorbs float error when the columns fit exactly: at width 320 in the
    // example above, (310 + 5) / 105 must not fall just below 3 and lose a column.
    int perRow = std::max(1, static_cast<int>(std::floor((width - static_cast<float>(padding.horizontal()) +
                                                          spacing.x + 0.001f) /
                                                         (cellSize.x + spacing.x))));
    minRows = CeilDiv(n, perRow);
  }
  float pad = static_cast<float>(padding.vertical());
  float h = pad + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
  SetLayoutInput(1, h, h, -1);
}

void GridLayoutGroup::SetLayout(int axis) {
  const auto& kids = RectChildren();
  const int n = Count();
  if (axis == 0) {
    // Sizes first (both axes), positions in the vertical pass once every width is known.
    for (RectTransform* child : kids) {
      child->SetAnchors({0, 1}, {0, 1});
      child->SetSizeDelta(cellSize);
    }
    return;
  }
  if (n == 0) return;
  Vector2 size = OwnRect()->Size();
  int cellsX = 1, cellsY = 1;
  const int cc = std::max(1, constraintCount);
  if (constraint == Constraint::FixedColumnCount) {
    cellsX = cc;
    if (n > cellsX) cellsY = CeilDiv(n, cellsX);
  } else if (constraint == Constraint::FixedRowCount) {
    cellsY = cc;
    if (n > cellsY) cellsX = CeilDiv(n, cellsY);
  } else {
    auto fit = [](float avail, float cell, float gap) {
      // A stride of zero or less cannot be divided by; the huge count stands for no limit and is
      // cut down to the number of children below.
      if (cell + gap <= 0) return 1 << 30;
      return std::max(1, static_cast<int>(std::floor((avail + gap + 0.001f) / (cell + gap))));
    };
    cellsX = fit(size.x - static_cast<float>(padding.horizontal()), cellSize.x, spacing.x);
    cellsY = fit(size.y - static_cast<float>(padding.vertical()), cellSize.y, spacing.y);
  }
  // The remainder is 1 for a right corner and the quotient is 1 for a bottom one.
  int cornerX = static_cast<int>(startCorner) % 2;
  int cornerY = static_cast<int>(startCorner) / 2;
  int perMain, actualX, actualY;
  if (startAxis == Axis::Horizontal) {
    // perMain is how many children go in one line before the next begins. The actual counts cover
    // only cells in use, so 3 children in a row with room for 4 are aligned as 3 columns.
    perMain = cellsX;
    actualX = std::clamp(cellsX, 1, n);
    actualY = std::clamp(cellsY, 1, CeilDiv(n, perMain));
  } else {
    perMain = cellsY;
    actualY = std::clamp(cellsY, 1, n);
    actualX = std::clamp(cellsX, 1, CeilDiv(n, perMain));
  }
  Vector2 required{static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
                   static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y};
  Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
  for (int i = 0; i < n; ++i) {
    int px, py;
    if (startAxis == Axis::Horizontal) {
      // With 4 per row, child 5 lands in column 1 of row 1.
      px = i % perMain;
      py = i / perMain;
    } else {
      px = i / perMain;
      py = i % perMain;
    }
    // A right or bottom start mirrors the index within the used cells: of 4 columns, column 1
    // becomes 2.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    RectTransform* child = kids[static_cast<size_t>(i)];
    SetChildAlongAxis(child, 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(px), cellSize.x);
    SetChildAlongAxis(child, 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(py), cellSize.y);
  }
}

// ---- ContentSizeFitter ----

ContentSizeFitter::~ContentSizeFitter() {
  UISystem::Remove(UISystem::S().fitters, this);
  if (RectTransform* rt = registeredOn_.Get(); rt && rt->fitter_ == this) rt->fitter_ = nullptr;
}

void ContentSizeFitter::OnEnable() {
  RectTransform* rt = RectTransform::GetOrAdd(GetNode());
  rt->fitter_ = this;
  registeredOn_ = rt;
  UISystem::Add(UISystem::S().fitters, this);
  PollChanged();
  UISystem::S().MarkLayout(rt);
}

void ContentSizeFitter::OnDisable() {
  // Unlike the other two components this marks no layout, so the rectangle keeps the size it was
  // last fitted to.
  UISystem::Remove(UISystem::S().fitters, this);
  if (RectTransform* rt = registeredOn_.Get(); rt && rt->fitter_ == this) rt->fitter_ = nullptr;
  registeredOn_.Reset();
}

bool ContentSizeFitter::PollChanged() {
  bool changed = horizontalFit != seenH_ || verticalFit != seenV_;
  seenH_ = horizontalFit;
  seenV_ = verticalFit;
  return changed;
}

void ContentSizeFitter::Apply(int axis) {
  FitMode fit = axis == 0 ? horizontalFit : verticalFit;
  if (fit == FitMode::Unconstrained) return;
  RectTransform* rt = RectTransform::Of(GetNode());
  if (!rt) return;
  float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
  rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

// ---- the layout runs ----
//
// A run lays out one root (an outermost group chain) incrementally: the input pass visits only the
// dirty paths (what was marked and the groups above it) and recomputes sizes bottom-up; the set pass
// re-places the children of groups that were marked, whose children's sizes changed, or whose own
// rectangle changed, and descends only into those. A rectangle that only moves is not laid out again.
// Widths first (inputs, then placing), then heights, which may depend on the widths.

RectTransform* UISystem::LayoutRootOf(RectTransform* rt) {
  RectTransform* root = rt;
  for (;;) {
    // The climb ends at the first parent without a group, so a group higher up beyond such a gap
    // is a root of its own.
    RectTransform* prt = RectTransform::Of(root->GetNode()->Parent());
    if (!prt || !prt->Group()) return root;
    root = prt;
  }
}

void UISystem::TouchRect(RectTransform* rt) {
  // The flag keeps a rectangle from being listed twice. Whatever sets a run flag must come through
  // here, since ClearRunFlags resets only what is listed.
  if (rt->layoutTouched_) return;
  rt->layoutTouched_ = true;
  touchedRects.emplace_back(rt);
}

void UISystem::MarkLayout(RectTransform* rt) {
  if (!rt) return;
  // Only the marked rectangle is dirty itself; the ones above get subtreeDirty_, which lets the
  // passes find their way down without placing every group on the path again.
  rt->layoutDirty_ = true;
  RectTransform* r = rt;
  for (;;) {
    r->subtreeDirty_ = true;
    TouchRect(r);
    RectTransform* prt = RectTransform::Of(r->GetNode()->Parent());
    if (!prt || !prt->Group()) break;
    r = prt;
  }
  // However many rectangles are marked below one root, it is queued once.
  if (r->layoutQueued_) return;
  r->layoutQueued_ = true;
  pendingLayout.push_back(r);
}

void UISystem::RectChanged(RectTransform* rt, bool sizeChanged) {
  if (inLayout && LayoutRootOf(rt) == layoutRoot) {
    // Placed by the run going on: its own group re-places its children, and the height pass looks
    // at it again (a wrapped text's height follows its width).
    rt->resizedInRun_ = true;
    // The climb can stop at a rectangle already flagged, because flagging starts there too and
    // goes on to the root.
    for (RectTransform* r = rt; r && !r->subtreeDirty_;) {
      r->subtreeDirty_ = true;
      TouchRect(r);
      RectTransform* prt = RectTransform::Of(r->GetNode()->Parent());
      r = prt && prt->Group() ? prt : nullptr;
    }
    // Needed even when the loop did nothing, so that resizedInRun_ is cleared later.
    TouchRect(rt);
    return;
  }
  // Its group places its children by it; its own sizes may follow its size (a wrapped text's height,
  // a flexible grid), which its fitter and a parent group read; and a parent group reads its size.
  RectTransform* prt = RectTransform::Of(rt->GetNode()->Parent());
  bool inGroup = prt && prt->Group();
  if (rt->Group() || (sizeChanged && (rt->Fitter() || inGroup))) MarkLayout(rt);
  // Marking the child leaves its parent with subtreeDirty_ only, which does not make Place lay it
  // out again, so the parent is marked as well.
  if (sizeChanged && inGroup) MarkLayout(prt);
}

struct LayoutPass {
  // What groups read of `rt` on `axis`; true when it differs from what they read last time.
  static bool ReadInputs(RectTransform* rt, int axis) {
    float mn = Property(*rt, axis, 0);
    float pr = std::max(mn, Property(*rt, axis, 1));
    float fl = Property(*rt, axis, 2);
    bool changed = !rt->inputsKnown_[axis] || mn != rt->layoutMin_[axis] || pr != rt->layoutPreferred_[axis] ||
                   fl != rt->layoutFlexible_[axis];
    rt->layoutMin_[axis] = mn;
    rt->layoutPreferred_[axis] = pr;
    rt->layoutFlexible_[axis] = fl;
    rt->inputsKnown_[axis] = true;
    return changed;
  }

  static bool Inputs(UISystem& ui, RectTransform* rt, int axis) {
    // A clean path whose sizes are known is skipped and reported as unchanged, which keeps a run
    // small.
    if (!ui.layoutForceAll && !rt->subtreeDirty_ && rt->inputsKnown_[axis]) return false;
    rt->EnsureParent();
    rt->verified_ = ui.layoutSerial;
    ++ui.stats.layoutRects;
    LayoutGroup* g = rt->Group();
    bool childChanged = false;
    if (g) {
      if (rt->layoutDirty_ || !g->childrenKnown_) g->RefreshChildren();
      // The |= does not short-circuit: every child is visited even after one has changed, or the
      // later ones would keep old sizes.
      for (RectTransform* c : g->children_) childChanged |= Inputs(ui, c, axis);
      if (childChanged) {
        // Left for Place, which reads it to decide whether the children must be set again on this
        // axis.
        rt->childInputsChanged_[axis] = true;
        ui.TouchRect(rt);
      }
      // The sizes of the children are up to date by now. resizedInRun_ is included because a
      // height can depend on the width just placed.
      if (ui.layoutForceAll || childChanged || rt->layoutDirty_ || rt->resizedInRun_ || !rt->inputsKnown_[axis])
        g->CalculateLayoutInput(axis);
    }
    return ReadInputs(rt, axis);
  }

  static void Place(UISystem& ui, RectTransform* rt, int axis) {
    rt->EnsureParent();
    rt->verified_ = ui.layoutSerial;
    bool need = ui.layoutForceAll || rt->layoutDirty_ || rt->childInputsChanged_[axis] || rt->resizedInRun_ ||
                !rt->placed_[axis];
    // The fitter goes before the group, so that the children are placed in the final size.
    if (ContentSizeFitter* f = rt->Fitter(); f && need) f->Apply(axis);
    // Looks again because the fitter may just have resized the rectangle, which RectChanged notes
    // in resizedInRun_.
    need = need || rt->resizedInRun_;
    rt->placed_[axis] = true;
    LayoutGroup* g = rt->Group();
    if (!g) return;
    if (need) g->SetLayout(axis);
    // Checked after SetLayout, so children it has just resized are entered too. A group that needs
    // no placing itself still leads down to dirty children.
    for (RectTransform* c : g->children_)
      if (ui.layoutForceAll || c->subtreeDirty_ || c->resizedInRun_ || !c->placed_[axis]) Place(ui, c, axis);
  }
};

void UISystem::RunLayout(RectTransform* root, bool all) {
  ++layoutSerial;
  ++stats.layoutRuns;
  inLayout = true;
  layoutForceAll = all;
  layoutRoot = root;
  // Inputs and Place stamp the rectangles they visit with this serial. It is new for each run and
  // set back to 0 afterwards, so stamps from earlier runs do not match.
  RectTransform::trustedSerial_ = layoutSerial;
  for (int axis = 0; axis < 2; ++axis) {
    // Sizes of the whole tree must be known before placing, and widths must be placed before
    // heights are read; swapping these steps would place with old sizes.
    LayoutPass::Inputs(*this, root, axis);
    LayoutPass::Place(*this, root, axis);
  }
  RectTransform::trustedSerial_ = 0;
  layoutRoot = nullptr;
  layoutForceAll = false;
  inLayout = false;
}

void UISystem::ClearRunFlags() {
  for (auto& r : touchedRects)
    if (RectTransform* rt = r.Get()) {
      rt->layoutDirty_ = rt->subtreeDirty_ = rt->resizedInRun_ = rt->layoutTouched_ = false;
      rt->childInputsChanged_[0] = rt->childInputsChanged_[1] = false;
    }
  touchedRects.clear();
}

void UISystem::RunPendingLayout() {
  // A call from inside a run returns at once; what was marked stays queued for the loop already
  // going on.
  if (pendingLayout.empty() || inLayout) return;
  static std::vector<Ref<RectTransform>> batch;
  for (int round = 0; round < 16 && !pendingLayout.empty(); ++round) {
    batch.swap(pendingLayout);
    pendingLayout.clear();
    // Released before the first run, so that a root marked again by any run of this batch can
    // queue for the next round.
    for (auto& r : batch)
      if (RectTransform* rt = r.Get()) rt->layoutQueued_ = false;
    for (auto& r : batch)
      if (RectTransform* rt = r.Get()) RunLayout(rt);
    batch.clear();
  }
  if (!pendingLayout.empty()) {
    Log::Warning("ui: layout did not settle after 16 rounds (a fitter and a group fighting?)");
    // The leftover roots are dropped, but their queued flags must be reset, or later marks could
    // never queue them again.
    for (auto& r : pendingLayout)
      if (RectTransform* rt = r.Get()) rt->layoutQueued_ = false;
    pendingLayout.clear();
  }
  // Cleared only after the last round: the list also holds flags set during a run for roots still
  // waiting, and clearing between rounds would make their runs skip the work.
  ClearRunFlags();
}

// ---- LayoutRebuilder ----

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) { UISystem::S().MarkLayout(rect); }

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
  if (!rect) return;
  UISystem& ui = UISystem::S();
  if (ui.inLayout) return;
  // Takes in fields changed since the last poll before sizes are read. The run then starts at the
  // outermost group, since the given rectangle's size may depend on its parents, and visits
  // everything below it.
  ui.Poll();
  ui.RunLayout(UISystem::LayoutRootOf(rect), true);
  ui.RunPendingLayout();
  // RunPendingLayout returns early when nothing is queued, which would leave the flags of the
  // forced run set.
  ui.ClearRunFlags();
}

}  // namespace ph
