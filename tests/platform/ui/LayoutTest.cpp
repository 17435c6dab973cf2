// Layout groups on real trees: grid positions, vertical / horizontal rows, nesting, and doing no work
// when nothing changed.
#include "UIFixture.h"

#include <random>

namespace ph::test {
namespace {

using Layouts = UIFixture;

// Centre of a child relative to the top-left corner of its parent, y down (how grids are drawn).
Vector2 FromTopLeft(const RectTransform& parent, const RectTransform& child) {
  // LocalPosition is where the child's pivot sits in the parent's space, so the child's rect
  // centre is added to reach its middle whatever the pivot. Subtracting from yMax flips y: in a
  // 600 x 400 parent with a centred pivot, a child centred at (-250, 150) gives (50, 50).
  ph::Rect pr = parent.GetRect();
  Vector3 c = child.GetNode()->LocalPosition();
  ph::Rect cr = child.GetRect();
  return {c.x + cr.center().x - pr.xMin(), pr.yMax() - (c.y + cr.center().y)};
}

TEST_F(Layouts, GridPositionsWithAColumnCount) {
  // The painting palette's grid: 100 x 100 cells, 10 apart, columns fixed by the colour count.
  struct Case {
    // Seven children in four columns leave the last row short: child 4 wraps to column 0 of row 1,
    // so its y is 50 + 100 + 10 = 160.
    int children;
    int columns;
    std::vector<Vector2> centres;  // expected cell centres from the top-left corner
  } cases[] = {
      {3, 3, {{50, 50}, {160, 50}, {270, 50}}},
      {7, 4, {{50, 50}, {160, 50}, {270, 50}, {380, 50}, {50, 160}, {160, 160}, {270, 160}}},
      {8, 4, {{50, 50}, {160, 50}, {270, 50}, {380, 50}, {50, 160}, {160, 160}, {270, 160}, {380, 160}}},
  };
  for (const Case& c : cases) {
    // A fresh palette for each case, so that no cell or setting carries over from the case before.
    RectTransform* palette = MakeRect("Palette", nullptr, {0, 0}, {600, 400});
    GridLayoutGroup* grid = palette->GetNode()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 100};
    grid->spacing = {10, 10};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = c.columns;
    std::vector<RectTransform*> kids;
    for (int i = 0; i < c.children; ++i)
      kids.push_back(MakeRect("B" + std::to_string(i), palette->GetNode(), {0, 0}, {30, 30}));
    // The children are made 30 x 30 at the centre; the positions and sizes checked below are set
    // by the layout that runs in this step.
    world.Step();
    for (int i = 0; i < c.children; ++i) {
      Vector2 got = FromTopLeft(*palette, *kids[static_cast<size_t>(i)]);
      EXPECT_NEAR(got.x, c.centres[static_cast<size_t>(i)].x, 1e-3f) << c.children << " #" << i;
      EXPECT_NEAR(got.y, c.centres[static_cast<size_t>(i)].y, 1e-3f) << c.children << " #" << i;
      EXPECT_EQ(kids[static_cast<size_t>(i)]->GetRect().size(), Vector2(100, 100));
    }
    // Axis 0 is the width. It follows from the column count and not from the number of children:
    // four columns give 400 + 30 = 430 for both seven and eight children.
    EXPECT_NEAR(grid->PreferredSize(0), 100.0f * static_cast<float>(c.columns) + 10.0f * static_cast<float>(c.columns - 1), 1e-3f);
    // Destroy takes effect at the end of a frame, so the step after it is what really removes the
    // palette before the next case.
    Destroy(palette->GetNode());
    world.Step();
  }
}

TEST_F(Layouts, GridCornersAxesAndRowsAlignedInTheMiddle) {
  RectTransform* panel = MakeRect("Panel", nullptr, {0, 0}, {500, 500});
  GridLayoutGroup* grid = panel->GetNode()->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 100};
  grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
  // With the rows fixed at two, three children need two columns, the second of them half empty.
  grid->constraintCount = 2;
  grid->startAxis = GridLayoutGroup::Axis::Vertical;  // fill columns first
  grid->startCorner = GridLayoutGroup::Corner::LowerRight;
  grid->childAlignment = TextAnchor::MiddleCenter;
  std::vector<RectTransform*> kids;
  for (int i = 0; i < 3; ++i) kids.push_back(MakeRect("C" + std::to_string(i), panel->GetNode(), {0, 0}, {1, 1}));
  world.Step();
  // Two columns of two rows, centred in the 500 x 500 panel (block 200 x 200 from 150 to 350),
  // filled column by column from the lower right.
  EXPECT_EQ(FromTopLeft(*panel, *kids[0]), Vector2(300, 300));
  // The second child goes one cell up in the same column. The third starts the next column, to the
  // left, at the bottom again, because filling begins at the lower right corner.
  EXPECT_EQ(FromTopLeft(*panel, *kids[1]), Vector2(300, 200));
  EXPECT_EQ(FromTopLeft(*panel, *kids[2]), Vector2(200, 300));
}

TEST_F(Layouts, SwitchedOffGridLeavesChildrenWhereTheyAre) {
  RectTransform* palette = MakeRect("Palette", nullptr, {0, 0}, {600, 400});
  GridLayoutGroup* grid = palette->GetNode()->AddComponent<GridLayoutGroup>();
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 3;
  std::vector<RectTransform*> kids;
  for (int i = 0; i < 5; ++i) kids.push_back(MakeRect("B" + std::to_string(i), palette->GetNode(), {0, 0}, {1, 1}));
  world.Step();
  // Taken after the first layout, so it is the place of the third grid slot and not where the
  // child was created.
  Vector3 third = kids[2]->GetNode()->LocalPosition();
  // With the grid on, hiding button 2 closes the gap; switched off first, the others stay.
  grid->SetEnabled(false);
  // This is the button at index 1. The grid has to be off before this step, or the layout would
  // move the later buttons up.
  kids[1]->GetNode()->SetActive(false);
  world.Step();
  EXPECT_EQ(kids[2]->GetNode()->LocalPosition(), third);
  grid->SetEnabled(true);
  world.Step();
  // The hidden button is no longer laid out and still holds the position of slot 1, so comparing
  // with it shows that the next button moved into that slot.
  EXPECT_EQ(kids[2]->GetNode()->LocalPosition(), kids[1]->GetNode()->LocalPosition());
}

TEST_F(Layouts, VerticalAndHorizontalGroups) {
  // A vertical menu: padding 10 / 20, spacing 5, entries stretched to the width, centred.
  RectTransform* menu = MakeRect("Menu", nullptr, {0, 0}, {300, 400});
  VerticalLayoutGroup* v = menu->GetNode()->AddComponent<VerticalLayoutGroup>();
  // The first two values are the horizontal padding and the last two the vertical: 300 - 10 - 10
  // leaves the entries 280 wide, and the first one starts 20 below the top.
  v->padding = {10, 10, 20, 20};
  v->spacing = 5;
  v->childControlWidth = true;
  // Heights stay those of the entries, 60 and 40. With force expand off, the 255 units left over
  // in the menu are not shared out between them, so B follows A directly after the spacing.
  v->childControlHeight = false;
  v->childForceExpandHeight = false;
  v->childAlignment = TextAnchor::UpperCenter;
  RectTransform* a = MakeRect("A", menu->GetNode(), {0, 0}, {50, 60});
  RectTransform* b = MakeRect("B", menu->GetNode(), {0, 0}, {50, 40});
  world.Step();
  EXPECT_EQ(a->GetRect().size(), Vector2(280, 60));
  EXPECT_EQ(FromTopLeft(*menu, *a), Vector2(150, 20 + 30));
  EXPECT_EQ(FromTopLeft(*menu, *b), Vector2(150, 20 + 60 + 5 + 20));

  // A horizontal row sharing spare width by flexible sizes (1 : 3) after the preferred ones.
  RectTransform* row = MakeRect("Row", nullptr, {0, 300}, {500, 100});
  HorizontalLayoutGroup* h = row->GetNode()->AddComponent<HorizontalLayoutGroup>();
  h->childControlWidth = true;
  h->childControlHeight = true;
  h->childForceExpandWidth = false;
  h->spacing = 20;
  // The 1 x 1 size does not matter here: the row controls both axes, and the widths come from the
  // LayoutElement values.
  RectTransform* left = MakeRect("Left", row->GetNode(), {0, 0}, {1, 1});
  LayoutElement* le = left->GetNode()->AddComponent<LayoutElement>();
  le->preferredWidth = 100;
  le->flexibleWidth = 1;
  RectTransform* right = MakeRect("Right", row->GetNode(), {0, 0}, {1, 1});
  LayoutElement* re = right->GetNode()->AddComponent<LayoutElement>();
  re->preferredWidth = 60;
  re->flexibleWidth = 3;
  world.Step();
  // 500 - 160 - 20 = 320 spare: 80 and 240.
  EXPECT_NEAR(left->GetRect().width, 180, 1e-3f);
  EXPECT_NEAR(right->GetRect().width, 300, 1e-3f);
  EXPECT_NEAR(FromTopLeft(*row, *right).x, 180 + 20 + 150, 1e-3f);
  EXPECT_EQ(left->GetRect().height, 100.0f);

  // Changing a field is noticed at the next frame.
  re->flexibleWidth = 1;
  // The spare 320 is now split 1 : 1, so the left child gets 100 + 160. The field is written
  // directly, with no call to the layout, so the change shows after a step.
  world.Step();
  EXPECT_NEAR(left->GetRect().width, 100 + 160, 1e-3f);
}

TEST_F(Layouts, NestedGroupsAndAContentFitter) {
  // A list (vertical, sized to its content) of rows (horizontal) of fixed-size cells.
  RectTransform* list = MakeRect("List", nullptr, {0, 0}, {400, 10}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1});
  VerticalLayoutGroup* v = list->GetNode()->AddComponent<VerticalLayoutGroup>();
  v->childControlHeight = true;
  v->childControlWidth = true;
  v->childForceExpandHeight = false;
  v->spacing = 10;
  // The fitter sets the list's own height from what the vertical group prefers, replacing the 10
  // given above. That preference is built from the rows, whose heights come from their cells.
  ContentSizeFitter* fit = list->GetNode()->AddComponent<ContentSizeFitter>();
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  std::vector<RectTransform*> rows;
  for (int r = 0; r < 3; ++r) {
    RectTransform* row = MakeRect("Row" + std::to_string(r), list->GetNode(), {0, 0}, {1, 1});
    HorizontalLayoutGroup* h = row->GetNode()->AddComponent<HorizontalLayoutGroup>();
    h->padding = {0, 0, 5, 5};
    // Row r gets r + 1 cells of rising height, so its last cell is the tallest and decides the
    // row's height.
    for (int c = 0; c < r + 1; ++c) MakeRect("Cell", row->GetNode(), {0, 0}, {50, 40 + 10.0f * c});
    rows.push_back(row);
  }
  world.Step();
  // Row heights: 10 + the tallest cell (40, 50, 60); list: 50 + 60 + 70 + 2 * 10.
  EXPECT_NEAR(rows[0]->GetRect().height, 50, 1e-3f);
  EXPECT_NEAR(rows[2]->GetRect().height, 70, 1e-3f);
  EXPECT_NEAR(list->GetRect().height, 200, 1e-3f);
  EXPECT_NEAR(FromTopLeft(*list, *rows[2]).y, 50 + 10 + 60 + 10 + 35, 1e-3f);

  // A cell grows: the row and the list follow in the same layout.
  RectTransform* cell = RectTransform::Of(rows[0]->GetNode()->GetChild(0));
  cell->SetSizeDelta({50, 100});
  world.Step();
  // The cell went from 40 to 100, so the row is 100 + 10 and the list 110 + 60 + 70 + 20. A single
  // step has to carry the change up both levels.
  EXPECT_NEAR(rows[0]->GetRect().height, 110, 1e-3f);
  EXPECT_NEAR(list->GetRect().height, 260, 1e-3f);
  // A row switched off drops out of the list.
  rows[1]->GetNode()->SetActive(false);
  world.Step();
  // Two rows remain, so one gap of 10 is counted and not two.
  EXPECT_NEAR(list->GetRect().height, 110 + 70 + 10, 1e-3f);
}

TEST_F(Layouts, AnUnchangedFrameDoesNoLayoutWork) {
  RectTransform* list = MakeRect("List", nullptr, {0, 0}, {400, 400});
  list->GetNode()->AddComponent<VerticalLayoutGroup>();
  std::vector<RectTransform*> items;
  for (int i = 0; i < 5; ++i) items.push_back(MakeRect("I", list->GetNode(), {0, 0}, {100, 30}));
  // A second, unrelated layout: if a change in the list also ran this one, the count below would
  // rise by more than one.
  RectTransform* other = MakeRect("Other", nullptr, {0, 0}, {400, 400});
  other->GetNode()->AddComponent<HorizontalLayoutGroup>();
  MakeRect("J", other->GetNode(), {0, 0}, {100, 30});
  // Lets the first layouts finish before the baseline is read. The counter keeps adding up, so the
  // checks compare it with this value.
  world.StepFrames(2);
  int64_t runs = UI::Stats().layoutRuns;
  world.StepFrames(10);
  EXPECT_EQ(UI::Stats().layoutRuns, runs);
  // One change rebuilds that one layout once.
  items[2]->SetSizeDelta({100, 60});
  // Several frames, to show that the rebuild happens once and is not repeated while nothing else
  // changes.
  world.StepFrames(3);
  EXPECT_EQ(UI::Stats().layoutRuns, runs + 1);
  // Moving a child by hand is not a layout change (the group puts it back only when it next runs).
  items[0]->SetAnchoredPosition({5, 5});
  world.StepFrames(2);
  EXPECT_EQ(UI::Stats().layoutRuns, runs + 1);
}

TEST_F(Layouts, TextTellsGroupsItsSize) {
  RectTransform* row = MakeRect("Row", nullptr, {0, 0}, {1000, 100});
  HorizontalLayoutGroup* h = row->GetNode()->AddComponent<HorizontalLayoutGroup>();
  h->childControlWidth = true;
  h->childForceExpandWidth = false;
  RectTransform* label = MakeRect("Label", row->GetNode(), {0, 0}, {10, 10});
  Text* t = label->GetNode()->AddComponent<Text>();
  t->fontSize = 40;
  t->text = "Play";
  world.Step();
  float w1 = label->GetRect().width;
  // Without a font the text has no width and nothing here could be measured, so the test is
  // skipped instead of failing.
  if (t->PreferredWidth() <= 0) GTEST_SKIP() << "no font on this machine";
  EXPECT_NEAR(w1, t->PreferredWidth(), 1e-3f);
  t->text = "Play again";
  world.Step();
  // Ten characters against four. The bound is loose because glyph widths depend on the font.
  EXPECT_GT(label->GetRect().width, w1 * 1.8f);
}

// Incremental layout must land where laying everything out again lands, whatever changed.
TEST_F(Layouts, IncrementalLayoutMatchesAFullOne) {
  RectTransform* list = MakeRect("List", nullptr, {0, 0}, {900, 10}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1});
  auto* v = list->GetNode()->AddComponent<VerticalLayoutGroup>();
  v->childControlWidth = v->childControlHeight = true;
  v->childForceExpandHeight = false;
  list->GetNode()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  // Holds the list, rows, cells and grid children, 61 rects in all, so containers are compared as
  // well as their contents. The leaves below are the 24 cells that the random steps edit.
  std::vector<RectTransform*> all{list};
  std::vector<RectTransform*> leaves;
  std::vector<LayoutElement*> elements;
  std::vector<HorizontalLayoutGroup*> rows;
  std::vector<Text*> texts;
  for (int r = 0; r < 6; ++r) {
    RectTransform* row = MakeRect("Row", list->GetNode(), {0, 0}, {10, 10});
    auto* h = row->GetNode()->AddComponent<HorizontalLayoutGroup>();
    // The two remainders mix the modes: row 0 controls and expands widths, row 3 only expands,
    // rows 2 and 4 only control, rows 1 and 5 do neither.
    h->childControlWidth = r % 2 == 0;
    h->childControlHeight = true;
    h->childForceExpandWidth = r % 3 == 0;
    rows.push_back(h);
    all.push_back(row);
    for (int c = 0; c < 4; ++c) {
      RectTransform* cell = MakeRect("Cell", row->GetNode(), {0, 0}, {40.0f + 10 * c, 20.0f + 5 * r});
      all.push_back(cell);
      if (c == 3) {
        // A grid inside the row, flexible, so its height follows its width.
        auto* g = cell->GetNode()->AddComponent<GridLayoutGroup>();
        g->cellSize = {20, 20};
        for (int k = 0; k < 5; ++k) all.push_back(MakeRect("G", cell->GetNode(), {0, 0}, {1, 1}));
      } else if (c == 2) {
        Text* t = cell->GetNode()->AddComponent<Text>();
        t->text = "Cell";
        t->fontSize = 12;
        texts.push_back(t);
      } else {
        LayoutElement* le = cell->GetNode()->AddComponent<LayoutElement>();
        le->preferredWidth = 50.0f + 7 * c;
        le->flexibleWidth = static_cast<float>(c);
        elements.push_back(le);
      }
      leaves.push_back(cell);
    }
  }
  world.Step();

  // Six floats per rect in the order of the list above, so a failing value i belongs to rect i /
  // 6, component i % 6. Value 8, for example, is the rect x of the first row.
  auto snapshot = [&] {
    std::vector<float> out;
    for (RectTransform* rt : all) {
      Vector3 p = rt->GetNode()->LocalPosition();
      ph::Rect r = rt->GetRect();
      out.insert(out.end(), {p.x, p.y, r.x, r.y, r.width, r.height});
    }
    return out;
  };
  // The fixed seed gives the same sequence of changes on each run, so a reported step number can
  // be reached again.
  std::mt19937 rng(7);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  int64_t fullRects = 0;
  // Changes pile up from step to step, so later ones meet hidden, reordered and resized cells.
  for (int step = 0; step < 300; ++step) {
    switch (rng() % 6) {
      case 0: {
        RectTransform* leaf = leaves[pick(leaves.size())];
        leaf->SetSizeDelta({static_cast<float>(20 + rng() % 80), static_cast<float>(10 + rng() % 60)});
        break;
      }
      case 1:
        elements[pick(elements.size())]->preferredWidth = static_cast<float>(20 + rng() % 100);
        break;
      case 2: {
        Node* n = leaves[pick(leaves.size())]->GetNode();
        // Toggles, so a cell may be edited while hidden and come back later with its new values.
        n->SetActive(!n->ActiveSelf());
        break;
      }
      case 3:
        rows[pick(rows.size())]->spacing = static_cast<float>(rng() % 12);
        break;
      case 4: {
        Node* n = leaves[pick(leaves.size())]->GetNode();
        n->SetSiblingIndex(static_cast<int>(rng() % 4));
        break;
      }
      case 5:
        texts[pick(texts.size())]->text = std::string(1 + rng() % 12, 'w');
        break;
    }
    world.Step();
    // Must be copied before the forced rebuild, which writes its results into the same tree.
    std::vector<float> incremental = snapshot();
    // Read after the step, so the difference counts the rects of the forced rebuild alone.
    int64_t before = UI::Stats().layoutRects;
    LayoutRebuilder::ForceRebuildLayoutImmediate(list);
    fullRects += UI::Stats().layoutRects - before;
    std::vector<float> full = snapshot();
    // Guards the indexing below. The asserts stop at the first mismatch, since the steps after it
    // build on the same tree.
    ASSERT_EQ(incremental.size(), full.size());
    for (size_t i = 0; i < full.size(); ++i)
      ASSERT_NEAR(incremental[i], full[i], 1e-3f) << "step " << step << " value " << i;
  }
  // If the forced rebuild had laid out nothing, each comparison would have matched a snapshot with
  // itself; this shows that it did work.
  EXPECT_GT(fullRects, 0);
}

}  // namespace
}  // namespace ph::test
