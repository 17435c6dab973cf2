// With every library of the game linked, each content type is described exactly once.
#include <gtest/gtest.h>

#include "platform/assets/Registry.h"

TEST(RegistryTest, EveryTypeOfTheWholeGameIsRegisteredOnceWithoutProblems) {
  std::vector<std::string> problems = ph::ComponentRegistry::Problems();
  for (const std::string& p : problems) ADD_FAILURE() << p;
  for (const char* name : {"BoxCollider", "PolygonCollider2D", "TweenAnimation", "SpriteRenderer", "Armature",
                           "ParticleSystem", "Canvas", "Button", "MyGlobal", "DontDestory", "TouchItem", "Food"})
    EXPECT_NE(ph::ComponentRegistry::Find(name), nullptr) << name;
}
