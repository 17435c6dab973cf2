/*
 * Checks that a parentless node is active after one world step.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"

TEST(Smoke, WorldSteps) {
  ph::World w;
  ph::Node* n = ph::Node::Create("a");
  w.Step();
  EXPECT_TRUE(n->ActiveInHierarchy());
}
