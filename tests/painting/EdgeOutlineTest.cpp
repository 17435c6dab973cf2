// Boundary edges of small meshes: the outline the developer overlay draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "painting/EdgeTest.h"

namespace {

std::pair<int, int> Key(const Edge& e) {
  return {std::min(e.vertexIndex[0], e.vertexIndex[1]), std::max(e.vertexIndex[0], e.vertexIndex[1])};
}

std::set<std::pair<int, int>> Undirected(const std::vector<Edge>& edges) {
  std::set<std::pair<int, int>> out;
  for (const Edge& e : edges) out.insert(Key(e));
  return out;
}

EdgeMesh Mesh(int vertices, std::vector<int> triangles) {
  EdgeMesh m;
  m.vertices.resize(static_cast<size_t>(vertices));
  m.triangles = std::move(triangles);
  return m;
}

TEST(EdgeOutline, AQuadKeepsItsRimAndDropsTheSharedDiagonal) {
  const EdgeMesh quad = Mesh(4, {0, 1, 2, 0, 2, 3});
  const std::vector<Edge> all = BuildEdges(4, quad.triangles);
  ASSERT_EQ(all.size(), 5u);
  auto diagonal = std::find_if(all.begin(), all.end(), [](const Edge& e) { return Key(e) == std::pair{0, 2}; });
  ASSERT_NE(diagonal, all.end());
  // found by the triangle that walks it upwards (0 -> 2), paired by the one walking it back
  EXPECT_EQ(diagonal->faceIndex[0], 1);
  EXPECT_EQ(diagonal->faceIndex[1], 0);
  EXPECT_EQ(Undirected(BuildManifoldEdges(quad)), (std::set<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {0, 3}}));
}

TEST(EdgeOutline, BoundariesOfOtherShapes) {
  struct Case {
    const char* what;
    EdgeMesh mesh;
    std::set<std::pair<int, int>> boundary;
  };
  const Case cases[] = {
      {"no triangle", Mesh(3, {0, 1}), {}},
      {"one triangle", Mesh(3, {0, 1, 2}), {{0, 1}, {1, 2}, {0, 2}}},
      {"a closed tetrahedron", Mesh(4, {0, 1, 2, 0, 3, 1, 1, 3, 2, 0, 2, 3}), {}},
      // a fan of three around vertex 0: only the rim and the two open sides stay
      {"a fan", Mesh(5, {0, 1, 2, 0, 2, 3, 0, 3, 4}), {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0, 4}}},
      // both triangles walk 0 -> 1: not a shared edge of one surface, so both copies are rim
      {"a flipped neighbour", Mesh(4, {0, 1, 2, 0, 1, 3}), {{0, 1}, {1, 2}, {0, 2}, {1, 3}, {0, 3}}},
      // an index past the vertices drops its triangle instead of running off the chains
      {"a broken index", Mesh(3, {0, 1, 2, 0, 2, 7}), {{0, 1}, {1, 2}, {0, 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Undirected(BuildManifoldEdges(c.mesh)), c.boundary) << c.what;
  // the flipped neighbour's two copies of 0-1 are both there
  const auto flipped = BuildManifoldEdges(Mesh(4, {0, 1, 2, 0, 1, 3}));
  EXPECT_EQ(std::count_if(flipped.begin(), flipped.end(), [](const Edge& e) { return Key(e) == std::pair{0, 1}; }), 2);
}

}  // namespace
