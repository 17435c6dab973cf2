// Internal: the SDL_Renderer implementation of the backend (the window backend builds on it).
#pragma once

#include <SDL2/SDL.h>

#include <unordered_set>

#include "platform/render/RenderBackend.h"

namespace ph {

class SdlBackend : public RenderBackend {
 public:
  ~SdlBackend() override;

  bool SetTarget(RenderTexture* target) override;
  RenderTexture* Target() const override { return target_; }
  int TargetWidth() const override;
  int TargetHeight() const override;
  void SetClip(const RectInt& clip) override;
  void Clear(const RectInt& area, Color c) override;
  void FillRect(const Rect& area, Color c) override;
  void DrawTexture(Texture& tex, const RectInt& src, const Vector2 corners[4], Color tint) override;
  void DrawTriangles(Texture* tex, const RenderVertex* vertices, int vertexCount, const int* indices,
                     int indexCount) override;
  bool ReadPixels(const RectInt& area, std::vector<uint32_t>& out) override;
  void Upload(Texture2D& tex) override;
  void Release(Texture& tex) override;

  SDL_Renderer* Sdl() const { return renderer_; }

 protected:
  // Frees every backend texture, then the renderer (subclasses call it first in their destructor).
  void DestroyRenderer();
  void StartFrame(bool clear);
  SDL_Renderer* renderer_ = nullptr;

 private:
  SDL_Texture* Bind(Texture& tex);
  RenderTexture* target_ = nullptr;
  std::unordered_set<Texture*> textures_;
  std::vector<SDL_Vertex> scratch_;
};

}  // namespace ph
