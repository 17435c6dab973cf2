#include "shell/MyGroundLine.h"

#include "platform/assets/Registry.h"

void MyGroundLine::InitGroundLine(ph::Node* groundLine) {
  GroundLine = groundLine;
  groundPoint.clear();
  if (!groundLine) return;
  for (int i = 0; i < groundLine->ChildCount(); ++i) groundPoint.emplace_back(groundLine->GetChild(i));
}

PH_COMPONENT(MyGroundLine) {
  Field("GroundLine", &MyGroundLine::GroundLine);
  Field("inGroundMoveUp", &MyGroundLine::inGroundMoveUp);
}
