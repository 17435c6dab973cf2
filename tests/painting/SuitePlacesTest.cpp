// The silhouettes of the real rooms: none lies over something else the player taps or drags in the
// same room, so a tap on a gadget never opens a picture by mistake (and the reverse).
#include <sstream>

#include "../app/MainSceneSupport.h"
#include "platform/physics/Collider.h"
#include "props/SuiteShadow.h"
#include "shell/DontDestory.h"

namespace apptest {
namespace {

class SuitePlaces : public GameFixture {};

bool Under(const ph::Node* n, const ph::Node* top) {
  for (; n; n = n->Parent())
    if (n == top) return true;
  return false;
}

bool Overlap(const ph::Bounds& a, const ph::Bounds& b) {
  return a.min().x < b.max().x && b.min().x < a.max().x && a.min().y < b.max().y && b.min().y < a.max().y;
}

TEST_F(SuitePlaces, NoSilhouetteLiesOverSomethingTappable) {
  ASSERT_TRUE(OpenMain());
  const SceneNameType rooms[] = {SceneNameType::Bopu_Room,     SceneNameType::Ice_Room,   SceneNameType::Ins_Room,
                                 SceneNameType::Ocean_Room,    SceneNameType::Princess_Room, SceneNameType::Royal_Room,
                                 SceneNameType::Space_Room,    SceneNameType::Sports_Room};
  int silhouettes = 0;
  for (SceneNameType room : rooms) {
    ph::Node* root = Root(room);
    ASSERT_TRUE(root) << EnumName(room);
    const auto colliders = root->GetComponentsInChildren<ph::ColliderBase>(true);
    for (SuiteShadow* shadow : root->GetComponentsInChildren<SuiteShadow>(true)) {
      ++silhouettes;
      ph::ColliderBase* own = shadow->GetNode()->GetComponent<ph::ColliderBase>();
      ASSERT_TRUE(own) << shadow->GetNode()->Path();
      const ph::Node* suite = shadow->unlockSuite.Get();
      for (ph::ColliderBase* c : colliders) {
        const ph::Node* n = c->GetNode();
        if (c == own || (suite && Under(n, suite))) continue;
        if (!Overlap(own->Bounds(), c->Bounds())) continue;
        std::ostringstream why;
        why << shadow->GetNode()->Path() << " overlaps " << n->Path();
        ADD_FAILURE() << why.str();
      }
    }
  }
  EXPECT_EQ(silhouettes, 16);
}

}  // namespace
}  // namespace apptest
