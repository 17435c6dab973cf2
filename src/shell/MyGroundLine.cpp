#include "shell/MyGroundLine.h"

void MyGroundLine::InitGroundLine(ph::Node* groundLine) {
  GroundLine = groundLine;
  groundPoint.clear();
  if (!groundLine) return;
  for (int i = 0; i < groundLine->ChildCount(); ++i) groundPoint.emplace_back(groundLine->GetChild(i));
}
