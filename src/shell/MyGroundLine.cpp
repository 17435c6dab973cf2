/*
 * Gives the height of the ground at a world x by walking a polyline of nodes. InitGroundLine has
 * to run first, and again whenever the line's children change.
 */
#include "shell/MyGroundLine.h"

#include "platform/assets/Registry.h"

void MyGroundLine::InitGroundLine(ph::Node* groundLine) {
  GroundLine = groundLine;
  groundPoint.clear();
  if (!groundLine) return;
  for (int i = 0; i < groundLine->ChildCount(); ++i) groundPoint.emplace_back(groundLine->GetChild(i));
}

float MyGroundLine::PointFromGround(ph::Vector3 worldPos) const {
  if (groundPoint.size() < 2) return 0;
  for (size_t j = 1; j < groundPoint.size(); ++j) {
    ph::Node* b = groundPoint[j].Get();
    ph::Node* a = groundPoint[j - 1].Get();
    if (!a || !b) return 0;  // a point of a line that is gone
    ph::Vector3 pb = b->Position();
    if (worldPos.x <= pb.x) {
      ph::Vector3 pa = a->Position();
      if (pb.x == pa.x) return pb.y;
      // Linear interpolation: between (0, 2) and (4, 4), x = 1 gives 2 + 2 * 1 / 4 = 2.5. An x
      // left of the first point extends the first segment.
      return pa.y + (pb.y - pa.y) * (worldPos.x - pa.x) / (pb.x - pa.x);
    }
  }
  return 0;
}

PH_COMPONENT(MyGroundLine) {
  Field("GroundLine", &MyGroundLine::GroundLine);
  Field("inGroundMoveUp", &MyGroundLine::inGroundMoveUp);
}
