// Rectangle transforms of UI nodes: anchors in the parent's rectangle, a pivot, an anchored position and
// a size delta, and the rectangle that results.
//
// The node's local position is the one truth for where a UI node is: the anchored position is the
// pivot's offset from the anchor reference point (the point of the parent's rectangle that the anchors
// and the pivot pick), so AnchoredPosition() == LocalPosition().xy - reference at all times. Moving the
// node as a world object (SetPosition, tweens, SetParent) moves its anchored position with it; setting
// the anchored position moves the node. When the parent's rectangle changes, children keep their
// anchored positions (their nodes move) and stretched children change size.
//
// A node whose parent has no RectTransform measures from the parent's origin (a zero rectangle there).
// Units are the parent's local units (canvas units under a canvas).
#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace ph {

class Camera;
class LayoutGroup;
class ContentSizeFitter;
class LayoutElement;
class Graphic;

class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Bottom, Top };

  // The node's RectTransform, or null (cheap: no dynamic_cast).
  static RectTransform* Of(const Node* node);
  // The node's RectTransform, added when missing.
  static RectTransform* GetOrAdd(Node* node);

  // Normalized points of the parent's rectangle (0,0 bottom left, 1,1 top right).
  Vector2 AnchorMin() const { return anchorMin_; }
  Vector2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  // Normalized point of the own rectangle that the node's position is (0.5, 0.5 the centre).
  Vector2 Pivot() const { return pivot_; }
  void SetPivot(Vector2 v);
  // Size minus the anchors' span of the parent (the size itself when both anchors are equal).
  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);
  // Changing anchors or pivot keeps the anchored position (the node moves); SetSizeDelta keeps the pivot.
  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(Vector2 v);
  Vector3 AnchoredPosition3D() const;
  void SetAnchoredPosition3D(Vector3 v);
  // Corners of the own rectangle relative to the lower-left / upper-right anchor points.
  Vector2 OffsetMin() const;
  Vector2 OffsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);

  // The rectangle in local space (its origin is the pivot). Valid until the next change.
  Rect GetRect() const;
  Vector2 Size() const { return GetRect().size(); }
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one edge of the parent, `inset` from it, `size` along that axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Corners in the order bottom-left, top-left, top-right, bottom-right.
  void GetLocalCorners(Vector3 out[4]) const;
  void GetWorldCorners(Vector3 out[4]) const;
  // Bumped whenever the local rectangle (size or pivot) changes.
  uint64_t RectVersion() const { return rectVersion_; }

  // Layout machinery (layout components register here so lookups need no component scans).
  LayoutGroup* Group() const;
  ContentSizeFitter* Fitter() const;
  LayoutElement* Element() const;
  Graphic* LayoutContent() const;

 private:
  friend struct UISystem;
  friend struct LayoutPass;
  friend class LayoutGroup;
  friend class ContentSizeFitter;
  friend class LayoutElement;
  friend class Graphic;
  friend class Canvas;

  Rect ParentRectNow() const;
  Vector2 ReferenceFor(const Rect& parentRect) const;
  // Re-reads the parent when the node moved to another one (the node stays where it is).
  void EnsureParent() const;
  // Recomputes the rectangle from the parent rectangle last seen; tells children and layout.
  void UpdateRect();
  void OnParentRectChanged(const Rect& parentRect);
  void MoveTo(Vector2 anchored);
  void NotifyChildren();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  // Cached against the parent last seen (mutable: refreshed lazily by const readers).
  mutable Ref<Node> parent_;
  mutable bool parentKnown_ = false;
  mutable Rect parentRect_;
  mutable Vector2 reference_;
  mutable Rect rect_{-50, -50, 100, 100};
  mutable uint64_t rectVersion_ = 1;
  // Layout registrations.
  Ref<LayoutGroup> group_;
  Ref<ContentSizeFitter> fitter_;
  Ref<LayoutElement> element_;
  Ref<Graphic> content_;
  uint64_t layoutStamp_ = 0;  // the layout run that last took this rectangle in
  bool layoutQueued_ = false;
};

// Conversions between screen points and rectangles. `camera` is the camera that sees the rectangle's
// canvas; null for screen-space overlay canvases (world units there are screen pixels). The forms
// without a camera take the event camera of the rectangle's canvas.
struct RectTransformUtility {
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen, Vector2& local);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen);
  // The camera that sees the rectangle's canvas (null: overlay, or no canvas above it).
  static const Camera* EventCameraOf(const RectTransform& rect);

  // The point of the rectangle's plane under `screen`, in its local space. False when the ray misses it.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen, const Camera* camera,
                                                 Vector2& local);
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen, const Camera* camera,
                                                 Vector3& world);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const Camera* camera);
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
};

}  // namespace ph
