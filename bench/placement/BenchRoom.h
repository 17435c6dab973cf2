// The room both placement benchmarks stand in: a 1920 x 1080 screen, the main and reference cameras,
// an apartment root with its limits and ground line, the hub and the touch reader.
#pragma once

#include <memory>

#include "placement/TouchItem.h"
#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "rooms/SaveReadInfo.h"
#include "shell/DontDestory.h"
#include "shell/MyGlobal.h"

namespace ph::bench {

struct BenchRoom {
  std::unique_ptr<ph::World> world;
  ph::Node* room = nullptr;
  ph::Camera* camera = nullptr;

  // halfWidth: the room's limits at ±halfWidth; camZ: both cameras' z; nearClip, when set, the main
  // camera's near plane.
  void Build(float halfWidth, float camZ, const float* nearClip = nullptr) {
    world = std::make_unique<ph::World>();
    ph::Input::Reset();
    ph::Screen::SetSize(1920, 1080);
    DontDestory::AllTitleColl.clear();
    DontDestory::AllFoodTitleColl.clear();
    ph::Node* cam = ph::Node::Create("Main Camera");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<ph::Camera>();
    camera->orthographicSize = 5.4f;
    if (nearClip) camera->nearClipPlane = *nearClip;
    cam->SetPosition({0, 0, camZ});
    ph::Node* refNode = ph::Node::Create("Reference Camera");
    refNode->AddComponent<ph::Camera>()->orthographicSize = 5.4f;
    refNode->SetPosition({0, 0, camZ});
    room = ph::Node::Create("Apartment");
    ph::Node::Create("Left", room)->SetPosition({-halfWidth, 0, 0});
    ph::Node::Create("Right", room)->SetPosition({halfWidth, -4.4f, 0});
    ph::Node* line = ph::Node::Create("GroundLine", room);
    ph::Node::Create("a", line)->SetPosition({-halfWidth, -3.2f, 0});
    ph::Node::Create("b", line)->SetPosition({halfWidth, -3.2f, 0});
    // A returning player: the first-visit rating prompt was answered long ago, so nothing modal holds
    // the fingers.
    SaveReadInfo::Instances()->DataInfo().isClose = true;
    ph::Node* hubNode = ph::Node::Create("Global");
    hubNode->SetActive(false);
    MyGlobal* hub = hubNode->AddComponent<MyGlobal>();
    hub->sceneObj.emplace_back(room);
    hub->referenceCamera = refNode->GetComponent<ph::Camera>();
    hubNode->SetActive(true);
    TouchFrame::Instances();
  }
  ph::Vector2 Screen(ph::Vector3 w) const {
    ph::Vector3 s = camera->WorldToScreenPoint(w);
    return {s.x, s.y};
  }
};

}  // namespace ph::bench
