/*
 * Finds the boundary edges of triangle meshes and draws them as thin quads on the screen. Enabled
 * outlines enter themselves in a shared list; DrawAll walks it, rebuilds each boundary from its
 * mesh on every call and projects both ends through the camera. BuildEdges pairs an edge with the
 * neighbour that walks it the other way; what stays unpaired is boundary.
 */
#include "painting/EdgeTest.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Registry.h"
#include "platform/camera/Camera.h"
#include "platform/render/Renderer.h"

namespace {
std::vector<EdgeTest*>& Live() {
  static std::vector<EdgeTest*> all;
  return all;
}
}  // namespace

std::vector<Edge> BuildEdges(int vertexCount, const std::vector<int>& triangles) {
  std::vector<Edge> edges;
  if (triangles.size() < 3 || vertexCount <= 0) return edges;
  const int triangleCount = static_cast<int>(triangles.size() / 3);
  // Chains of edges by their first vertex: heads, then one link per edge.
  std::vector<int> first(static_cast<size_t>(vertexCount), -1);
  std::vector<int> next;
  auto valid = [vertexCount](int v) { return v >= 0 && v < vertexCount; };
  // The rising edges must all be stored before falling ones look for partners. Triangles 0,1,2 and
  // 2,1,3 first store (0,1), (1,2) and (1,3); then (2,1) pairs with (1,2), while (2,0) and (3,2)
  // are added alone: five edges, four of them boundary.
  for (int pass = 0; pass < 2; ++pass) {
    for (int t = 0; t < triangleCount; ++t) {
      const int a = triangles[3 * t], b = triangles[3 * t + 1], c = triangles[3 * t + 2];
      if (!valid(a) || !valid(b) || !valid(c)) continue;  // a broken index would run off the chains
      const int pairs[3][2] = {{c, a}, {a, b}, {b, c}};
      for (const auto& p : pairs) {
        const int i1 = p[0], i2 = p[1];
        if (pass == 0) {
          // Equal indices are skipped here and in the second pass, so a repeated vertex adds no
          // edge to itself.
          if (i1 >= i2) continue;
          edges.push_back({{i1, i2}, {t, t}});
          // next grows in step with edges, so one index serves both.
          next.push_back(first[static_cast<size_t>(i1)]);
          first[static_cast<size_t>(i1)] = static_cast<int>(edges.size()) - 1;
        } else {
          if (i1 <= i2) continue;
          bool paired = false;
          for (int e = first[static_cast<size_t>(i2)]; e != -1; e = next[static_cast<size_t>(e)]) {
            Edge& edge = edges[static_cast<size_t>(e)];
            // Equal faces mean still unpaired. With three triangles on one edge, one is left
            // without a partner and counts as boundary.
            if (edge.vertexIndex[1] == i1 && edge.faceIndex[0] == edge.faceIndex[1]) {
              edge.faceIndex[1] = t;
              paired = true;
              break;
            }
          }
          if (!paired) {
            edges.push_back({{i1, i2}, {t, t}});
            next.push_back(-1);  // never walked: chains only hold edges that go up
          }
        }
      }
    }
  }
  return edges;
}

std::vector<Edge> BuildManifoldEdges(const EdgeMesh& mesh) {
  std::vector<Edge> edges = BuildEdges(static_cast<int>(mesh.vertices.size()), mesh.triangles);
  std::erase_if(edges, [](const Edge& e) { return e.faceIndex[0] != e.faceIndex[1]; });
  return edges;
}

// The list holds plain pointers, so an outline must leave it through OnDisable before it is
// destroyed.
void EdgeTest::OnEnable() { Live().push_back(this); }
void EdgeTest::OnDisable() { std::erase(Live(), this); }

void EdgeTest::DrawAll(ph::ScreenDraw& draw, const ph::Camera& camera) {
  constexpr float kHalfWidth = 1.0f;  // screen pixels
  for (EdgeTest* outline : Live()) {
    const ph::Matrix4 toWorld = outline->GetNode()->LocalToWorld();
    const auto& v = outline->mesh.vertices;
    for (const Edge& e : BuildManifoldEdges(outline->mesh)) {
      ph::Vector3 p = camera.WorldToScreenPoint(toWorld.MultiplyPoint(v[static_cast<size_t>(e.vertexIndex[0])]));
      ph::Vector3 q = camera.WorldToScreenPoint(toWorld.MultiplyPoint(v[static_cast<size_t>(e.vertexIndex[1])]));
      const float dx = q.x - p.x, dy = q.y - p.y, len = std::sqrt(dx * dx + dy * dy);
      if (len <= 0) continue;
      // The line is 2 pixels wide: from (0,0) to (10,0) the normal is (0,1) and the corners lie at
      // y = 1 and y = -1. Zero lengths are skipped above, as they would divide by zero.
      const float nx = -dy / len * kHalfWidth, ny = dx / len * kHalfWidth;
      const ph::RenderVertex quad[4] = {{{p.x + nx, p.y + ny}, {0, 0}, outline->lineColor},
                                        {{q.x + nx, q.y + ny}, {1, 0}, outline->lineColor},
                                        {{q.x - nx, q.y - ny}, {1, 1}, outline->lineColor},
                                        {{p.x - nx, p.y - ny}, {0, 1}, outline->lineColor}};
      const int indices[6] = {0, 1, 2, 0, 2, 3};
      draw.DrawTriangles(nullptr, quad, 4, indices, 6);
    }
  }
}

PH_STRUCT(EdgeMesh) {
  Field("vertices", &EdgeMesh::vertices);
  Field("triangles", &EdgeMesh::triangles);
}
PH_COMPONENT(EdgeTest) {
  Field("mesh", &EdgeTest::mesh);
  Field("lineColor", &EdgeTest::lineColor);
}
