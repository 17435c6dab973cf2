// The drawing board on a real tree: brushes, strokes, the edges and the eraser.
#include "../placement/PlacementTestSupport.h"
#include "painting/FreeDrawing.h"
#include "platform/core/Random.h"

namespace placetest {
namespace {

// Fixture with a painter, a 4 x 2 unit board at the origin and two brushes placed above it, clear
// of the board's collider. The board texture holds 100 pixels per unit, so the world point (1.5,
// 0) is pixel (350, 100).
class Drawing : public Room {
 protected:
  Drawing() {
    WriteWav(assets_ / "Resources" / "Sounds" / "eraser.wav", 0.2);
    ph::Resources::ClearCache();
    ph::Node* holder = ph::Node::Create("Painter", room.Get());
    // The holder stays inactive while the tree is built, so colours, sizes and colliders are set
    // before the components under it go live.
    holder->SetActive(false);
    painter = holder->AddComponent<MyPainter>();
    ph::Node* b = ph::Node::Create("Board", holder);
    b->SetPosition({0, 0, 0});
    b->AddComponent<ph::BoxCollider2D>()->size = {4, 2};
    board = b->AddComponent<Paint>();
    board->size = {4, 2};
    red = MakeBrush("Red", {-3, 2, 0}, {1, 0, 0, 1}, 10);
    eraser = MakeBrush("Eraser", {3, 2, 0}, ph::Color::white(), 20);
    holder->SetActive(true);
    world->Step();
  }
  Brush* MakeBrush(const char* name, ph::Vector3 at, ph::Color c, int size) {
    ph::Node* n = ph::Node::Create(name, painter->GetNode());
    n->SetPosition(at);
    n->AddComponent<ph::BoxCollider2D>()->size = {0.8f, 0.8f};
    Brush* brush = n->AddComponent<Brush>();
    brush->color = c;
    brush->brushSize = size;
    return brush;
  }
  void Tap(ph::Vector3 at) {
    Finger(0, ph::TouchPhase::Began, at);
    Finger(0, ph::TouchPhase::Ended, at);
  }
  // The texture pixel under a world point of the board.
  ph::Color At(ph::Vector3 w) const { return board->MyTex->GetPixel(static_cast<int>(w.x * 100 + 200), static_cast<int>(w.y * 100 + 100)); }
  // Sends evenly spaced moves, the last one on `to`. Three steps from -1.5 to 1.5 land at -0.5,
  // 0.5 and 1.5, which leaves gaps the board has to fill itself.
  void Stroke(ph::Vector3 from, ph::Vector3 to, int steps) {
    Finger(0, ph::TouchPhase::Began, from);
    for (int i = 1; i <= steps; ++i) Finger(0, ph::TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / steps));
    Finger(0, ph::TouchPhase::Ended, to);
  }

  MyPainter* painter = nullptr;
  Paint* board = nullptr;
  Brush* red = nullptr;
  Brush* eraser = nullptr;
};

TEST_F(Drawing, ABrushDrawsItsColourAlongTheStrokeAndTappedAgainStops) {
  EXPECT_EQ(board->mWidth, 400);
  Stroke({-1.5f, 0, 0}, {1.5f, 0, 0}, 3);  // no brush yet: nothing
  EXPECT_EQ(At({0, 0, 0}).a, 0.0f);

  Tap(red->GetNode()->Position());
  EXPECT_TRUE(board->canDraw);
  EXPECT_NEAR(red->GetNode()->Position().y, 2 + Brush::kLift, 1e-4f);
  Stroke({-1.5f, 0, 0}, {1.5f, 0, 0}, 3);
  // -0.77, 0.0 and 0.31 lie between the reported finger positions, so red there proves the stroke
  // is joined up rather than dotted.
  for (float x : {-1.5f, -0.77f, 0.0f, 0.31f, 1.5f}) EXPECT_EQ(At({x, 0, 0}), ph::Color(1, 0, 0, 1)) << x;
  EXPECT_EQ(At({0, 0.3f, 0}).a, 0.0f);  // 10 px around the line, no more

  // The position is read again because the chosen brush now sits kLift higher.
  Tap(red->GetNode()->Position());  // put down: drawing off
  EXPECT_FALSE(board->canDraw);
  EXPECT_NEAR(red->GetNode()->Position().y, 2, 1e-4f);
  Stroke({-1.5f, 0.5f, 0}, {1.5f, 0.5f, 0}, 3);
  EXPECT_EQ(At({0, 0.5f, 0}).a, 0.0f);
}

TEST_F(Drawing, AStrokeFromOutsideDrawsOnceInsideAndStopsAtTheEdge) {
  Tap(red->GetNode()->Position());
  ph::BoxCollider2D* box = board->GetComponent<ph::BoxCollider2D>();
  box->size = {8, 4};  // the finger lands beside the drawing
  // The moves are at -2.5, -2, -1.5 and -1, so the stroke begins a full unit left of the texture
  // and crosses its edge on the way in.
  Stroke({-3, 0.5f, 0}, {-1.0f, 0.5f, 0}, 4);
  EXPECT_EQ(At({-1.0f, 0.5f, 0}), ph::Color(1, 0, 0, 1));
  EXPECT_EQ(At({-1.99f, 0.5f, 0}), ph::Color(1, 0, 0, 1));  // cut at the edge, drawn to it
  Stroke({1.0f, 0.98f, 0}, {1.9f, 0.98f, 0}, 2);  // along the top edge
  // Row 199 is the last of 200. The stroke runs at row 198 with a 10 px brush, so its stamps reach
  // past the top and must be cut there.
  EXPECT_EQ(At({1.5f, 0.99f, 0}), ph::Color(1, 0, 0, 1));
}

TEST_F(Drawing, TheWhiteBrushErasesWithItsSoundFromPressToRelease) {
  Tap(red->GetNode()->Position());
  Stroke({-1, 0, 0}, {1, 0, 0}, 2);
  Tap(eraser->GetNode()->Position());
  // Choosing the eraser puts the red brush down without a second tap on it.
  EXPECT_FALSE(red->isChoosed);
  EXPECT_NEAR(red->GetNode()->Position().y, 2, 1e-4f);
  // Counted relative to what is already playing, so that other sounds don't upset the check.
  size_t before = BusySounds();
  Finger(0, ph::TouchPhase::Began, {0, 0, 0});
  EXPECT_EQ(BusySounds(), before + 1);
  world->StepFrames(30);  // longer than the clip: it loops
  EXPECT_EQ(BusySounds(), before + 1);
  Finger(0, ph::TouchPhase::Ended, {0, 0, 0});
  EXPECT_EQ(BusySounds(), before);
  EXPECT_EQ(At({0, 0, 0}), ph::Color::white());
  // The eraser reaches 20 px, or 0.2 units, from the centre, so the red at 0.9 survives.
  EXPECT_EQ(At({0.9f, 0, 0}), ph::Color(1, 0, 0, 1));
}

// The span fill writes exactly the pixels a pixel-by-pixel walk of the disk test does, edges included.
TEST_F(Drawing, StampsMatchThePixelByPixelDisk) {
  // A fixed seed gives the same 300 stamps on each run.
  ph::Random::InitState(3);
  board->choosedColor = {0, 0, 1, 1};
  auto reference = std::make_shared<ph::Texture2D>(400, 200);
  reference->Fill({0, 0, 0, 0});
  for (int k = 0; k < 300; ++k) {
    // The ranges go 15 and 10 px past the board's half size, so some centres fall outside it.
    const float x = ph::Random::Range(-215.0f, 215.0f), y = ph::Random::Range(-110.0f, 110.0f);
    const int r = ph::Random::Range(1, 60);
    board->brushSize = r;
    board->Stamp(x, y);
    // A centre on or beyond the border draws nothing, even where its disk would reach the board: x
    // 210 with radius 60 leaves no pixel.
    if (!(x > -200 && x < 200 && y > -100 && y < 100)) continue;
    // The walked square is placed by the truncated centre, while the disk test gets the exact one.
    // Mixing these up shifts the rim by a pixel.
    const int X = static_cast<int>(x), Y = static_cast<int>(y);
    for (int i = X - r; i <= X + r - 1; ++i)
      for (int j = Y - r; j <= Y + r - 1; ++j)
        if (Paint::InDisk(i, j, x, y, r) && i >= -200 && i <= 200 && j >= -100 && j <= 100)
          reference->SetPixel(i + 200, j + 100, {0, 0, 1, 1});
  }
  EXPECT_TRUE(reference->GetPixels() == board->MyTex->GetPixels());
}

}  // namespace
}  // namespace placetest
