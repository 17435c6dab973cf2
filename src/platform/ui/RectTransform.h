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

  ~RectTransform() override;

  // Layout machinery (layout components register here so lookups need no component scans).
  LayoutGroup* Group() const { return group_; }
  ContentSizeFitter* Fitter() const { return fitter_; }
  LayoutElement* Element() const { return element_; }
  Graphic* LayoutContent() const { return content_; }

 private:
  friend struct UISystem;
  friend struct LayoutPass;
  friend class LayoutGroup;
  friend class ContentSizeFitter;
  friend class LayoutElement;
  friend class Graphic;
  friend class Canvas;

  void OnEnable() override;
  void OnDisable() override;
  Rect ParentRectNow() const;
  Vector2 ReferenceFor(const Rect& parentRect) const;
  // Re-reads the parent when the node moved to another one (the node stays where it is).
  void EnsureParent() const {
    if (verified_ != trustedSerial_ || verified_ == 0) Reparented();
  }
  void Reparented() const;
  bool ParentUnchanged() const;
  // Inside a layout run no game code runs, so parents checked once at its start stay checked.
  static uint64_t trustedSerial_;
  mutable uint64_t verified_ = 0;
  // Recomputes the rectangle from the parent rectangle last seen; tells children and layout.
  void UpdateRect();
  void OnParentRectChanged(const Rect& parentRect);
  void MoveTo(Vector2 anchored);
  void NotifyChildren();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  // Cached against the parent last seen (mutable: refreshed lazily by const readers). The parent is
  // known by pointer and slot identity, so a new node at an old address is not taken for it.
  mutable const Node* parent_ = nullptr;
  mutable uint32_t parentSlot_ = 0, parentGeneration_ = 0;
  mutable bool parentKnown_ = false;
  bool positioned_ = false;  // an anchored position was set (a fresh one is not put on its anchors)
  mutable Rect parentRect_;
  mutable Vector2 reference_;
  mutable Rect rect_{-50, -50, 100, 100};
  mutable uint64_t rectVersion_ = 1;
  // Layout registrations: enabled components on this node; each clears its own when switched off.
  LayoutGroup* group_ = nullptr;
  ContentSizeFitter* fitter_ = nullptr;
  LayoutElement* element_ = nullptr;
  Graphic* content_ = nullptr;
  // Layout bookkeeping. Kept: what layouts last read of this rectangle per axis (min, preferred,
  // flexible) and whether it was ever read / placed. Per run (cleared after it): what changed.
  float layoutMin_[2] = {}, layoutPreferred_[2] = {}, layoutFlexible_[2] = {};
  bool inputsKnown_[2] = {}, placed_[2] = {};
  bool layoutQueued_ = false;   // queued as the root of a layout
  bool layoutDirty_ = false;    // something this rectangle's layout reads changed
  bool subtreeDirty_ = false;   // it, or something below it in its layout, is dirty
  bool resizedInRun_ = false;   // the running layout changed its rectangle
  bool childInputsChanged_[2] = {};
  bool layoutTouched_ = false;  // on the list of rectangles whose run flags need clearing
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
