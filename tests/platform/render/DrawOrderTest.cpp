// Draw order, sorting groups, culling and the viewport, proven by pixels of rendered frames.
#include "RenderFixture.h"

#include "platform/render/RenderComponent.h"

namespace ph::test {
namespace {

using DrawOrder = RenderFixture;

TEST_F(DrawOrder, OrderLayerAndDepthDecideWhatIsOnTop) {
  struct Case {
    const char* what;
    int layerA, orderA;
    float zA;
    int layerB, orderB;
    float zB;
    bool redOnTop;  // A is red, B (enabled later) is blue
  };
  const Case cases[] = {
      {"higher order on top", 0, 1, 0, 0, 0, 0, true},
      {"lower order below", 0, 0, 0, 0, 1, 0, false},
      {"same order: the nearer (smaller z) on top", 0, 0, 0, 0, 0, 1, true},
      {"same order: the farther is drawn first", 0, 0, 2, 0, 0, -1, false},
      {"order beats depth", 0, 5, 3, 0, 4, -3, true},
      {"layer beats order", 1, -5, 0, 0, 10, 0, true},
      {"a full tie keeps the enable order", 0, 0, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* a = AddSprite("A", {-0.2f, 0, c.zA}, Color::red(), c.orderA);
    a->sortingLayer = c.layerA;
    auto* b = AddSprite("B", {0.2f, 0, c.zB}, Color::blue(), c.orderB);
    b->sortingLayer = c.layerB;
    world.Step();
    if (c.redOnTop)
      EXPECT_RGB(Probe(160, 90), 255, 0, 0, 1);
    else
      EXPECT_RGB(Probe(160, 90), 0, 0, 255, 1);
    EXPECT_RGB(Probe(100, 90), 255, 0, 0, 1);  // only A reaches here
    EXPECT_RGB(Probe(220, 90), 0, 0, 255, 1);  // only B
    DestroyImmediate(a->GetNode());
    DestroyImmediate(b->GetNode());
  }
}

TEST_F(DrawOrder, TieOrderIsStableAcrossFrames) {
  AddSprite("A", {0, 0, 0}, Color::red());
  AddSprite("B", {0, 0, 0}, Color::green());
  for (int i = 0; i < 3; ++i) {
    world.Step();
    EXPECT_RGB(Probe(160, 90), 0, 255, 0, 1);
  }
}

TEST_F(DrawOrder, SortingGroupSortsItsChildrenAsOneUnit) {
  Node* group = Node::Create("Group");
  auto* sg = group->AddComponent<SortingGroup>();
  auto* inner = AddSprite("Inner", {0, 0, 0}, Color::red(), 100, group);
  auto* inner2 = AddSprite("Inner2", {0.3f, 0, 0}, Color::green(), 101, group);
  AddSprite("Outside", {-0.3f, 0, 0}, Color::blue(), 50);

  world.Step();
  // Group order 0 < 50: both members under the outside sprite, whatever their own orders.
  EXPECT_RGB(Probe(150, 90), 0, 0, 255, 1);
  // Inside the group its members keep their own order: green (101) over red (100).
  EXPECT_RGB(Probe(200, 90), 0, 255, 0, 1);

  sg->sortingOrder = 60;
  world.Step();
  EXPECT_RGB(Probe(150, 90), 0, 255, 0, 1);
  EXPECT_RGB(Probe(125, 90), 255, 0, 0, 1);

  // The group is placed by its own depth: pushed behind, it goes under an outside sprite of equal order.
  sg->sortingOrder = 50;
  group->SetPosition({0, 0, 5});
  world.Step();
  EXPECT_RGB(Probe(150, 90), 0, 0, 255, 1);
  (void)inner;
  (void)inner2;

  // Disabling the group lets its members sort on their own again.
  sg->SetEnabled(false);
  world.Step();
  EXPECT_RGB(Probe(150, 90), 0, 255, 0, 1);
}

TEST_F(DrawOrder, NestedGroupsSortInsideTheirParentGroup) {
  Node* outer = Node::Create("Outer");
  outer->AddComponent<SortingGroup>()->sortingOrder = 10;
  Node* inner = Node::Create("Inner", outer);
  inner->AddComponent<SortingGroup>()->sortingOrder = -1;  // below its siblings inside Outer
  AddSprite("Deep", {0, 0, 0}, Color::red(), 1000, inner);
  AddSprite("Sibling", {0, 0, 0}, Color::green(), 0, outer);
  AddSprite("Under", {0, 0, 0}, Color::blue(), 9);
  world.Step();
  EXPECT_RGB(Probe(160, 90), 0, 255, 0, 1);
}

TEST_F(DrawOrder, CullingByNearFarMaskAndView) {
  camera->farClipPlane = 5;  // camera at z -10: draws z in [-9.7, -5]
  struct Case {
    const char* what;
    Vector3 pos;
    int layer;
    bool drawn;
  };
  const Case cases[] = {
      {"inside the depth range", {0, 0, -6}, 0, true},
      {"beyond the far plane", {0, 0, 0}, 0, false},
      {"in front of the near plane", {0, 0, -9.8f}, 0, false},
      {"on a layer the camera does not draw", {0, 0, -6}, 3, false},
      {"outside the view rectangle", {3, 0, -6}, 0, false},
  };
  camera->cullingMask = ~(1u << 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* s = AddSprite("S", c.pos, Color::white());
    s->GetNode()->SetLayer(c.layer);
    world.Step();
    const RenderStats& st = Renderer::LastFrameStats();
    EXPECT_EQ(st.drawn, c.drawn ? 1 : 0);
    EXPECT_EQ(st.culled, c.drawn ? 0 : 1);
    if (c.pos.x == 0) EXPECT_RGB(Probe(160, 90), c.drawn ? 255 : 0, c.drawn ? 255 : 0, c.drawn ? 255 : 0, 1);
    DestroyImmediate(s->GetNode());
  }
}

TEST_F(DrawOrder, ViewportRectangleIsHonoured) {
  // A banner of 30 pixels at the top: the game camera keeps (180 - 30) / 180 of the height.
  camera->rect = Rect(0, 0, 1, 150.0f / 180.0f);
  camera->backgroundColor = Color::green();
  AddSprite("High", {0, 0.6f, 0}, Color::white());
  world.Step();
  EXPECT_RGB(Probe(160, 10), 0, 0, 0, 0);       // the banner strip is not drawn on
  EXPECT_RGB(Probe(5, 170), 0, 255, 0, 0);      // the game's background below it
  // The view is centred in the viewport, whose centre is at pixel row 30 + 75 = 105.
  EXPECT_RGB(Probe(160, 105), 0, 255, 0, 0);
  EXPECT_RGB(Probe(160, 31), 255, 255, 255, 0);  // the sprite runs up to the strip...
  EXPECT_RGB(Probe(160, 29), 0, 0, 0, 0);        // ...and is cut there

  // A camera on the right half: the origin is drawn at the centre of that half.
  camera->rect = Rect(0.5f, 0, 0.5f, 1);
  Node* n = AddSprite("Tiny", {0, 0, 0}, Color::red())->GetNode();
  n->SetLocalScale({0.1f, 0.1f, 1});
  world.Step();
  EXPECT_RGB(Probe(240, 90), 255, 0, 0, 0);
  EXPECT_RGB(Probe(60, 90), 0, 0, 0, 0);
}

TEST_F(DrawOrder, CamerasDrawInDepthOrderAndMayKeepWhatIsThere) {
  AddSprite("Back", {0, 0, 0}, Color::red());
  Node* n2 = Node::Create("Overlay Camera");
  n2->SetPosition({0, 0, -10});
  auto* top = n2->AddComponent<Camera>();
  top->orthographicSize = 0.9f;
  top->depth = 5;
  top->clearColor = false;          // draws over the main camera's picture
  top->cullingMask = 1u << 4;       // only layer 4
  auto* hud = AddSprite("Hud", {0.5f, 0, 0}, Color::blue());
  hud->GetNode()->SetLayer(4);
  camera->cullingMask = ~(1u << 4);
  world.Step();
  EXPECT_RGB(Probe(150, 90), 255, 0, 0, 1);
  EXPECT_RGB(Probe(200, 90), 0, 0, 255, 1);

  top->clearColor = true;
  top->backgroundColor = Color::gray();
  world.Step();
  EXPECT_RGB(Probe(150, 90), 128, 128, 128, 1);
}

}  // namespace
}  // namespace ph::test
