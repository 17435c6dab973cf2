// Outline of a triangle mesh for the developer overlay: the edges used by one triangle only are the
// mesh's boundary, drawn as lines in the node's local space while the overlay is up. Nothing of it
// runs or draws in the game itself.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace ph {
class ScreenDraw;
class Camera;
}  // namespace ph

struct Edge {
  int vertexIndex[2];
  int faceIndex[2];  // equal while only one triangle uses the edge
};

struct EdgeMesh {
  std::vector<ph::Vector3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle
};

// Every edge once, in the order met: first the edges each triangle walks from a lower to a higher
// vertex index, then the others, each paired with the first unpaired edge it reverses.
std::vector<Edge> BuildEdges(int vertexCount, const std::vector<int>& triangles);
// The boundary: the edges of one triangle only.
std::vector<Edge> BuildManifoldEdges(const EdgeMesh& mesh);

class EdgeTest : public ph::Component {
 public:
  EdgeMesh mesh;
  ph::Color lineColor{1, 0.2f, 0.8f, 1};

  // Draws the boundary of every active EdgeTest through `camera` (the developer overlay calls it).
  static void DrawAll(ph::ScreenDraw& draw, const ph::Camera& camera);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
