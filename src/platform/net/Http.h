// HTTP downloads (text, files, image bytes) on libcurl's multi interface, run on a network thread of
// their own: the frame never touches a socket or a download file. Every completion is delivered on the
// main thread, from the pump.
//
// The pump runs in the world's Input phase (registered with World::Current() when a request starts);
// without a world, call Http::Pump() yourself. A pump only takes the finished results and calls back
// while about a quarter of a millisecond lasts, leaving the rest for the next frame. Only http and https
// addresses are fetched; anything else fails on the next pump, never inside the call that started it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Object.h"

namespace ph {

struct HttpResult {
  bool ok = false;          // transfer complete, status 2xx, body within the cap (and an image, for images)
  long status = 0;          // HTTP status; 0 when no response arrived (refused, unreachable, timed out)
  std::string body;         // text or image bytes (empty for file downloads and cut-off bodies)
  std::string error;        // empty when ok
  std::string contentType;  // images: "image/png", "image/jpeg", ...; otherwise the server's header
};

using HttpCallback = std::function<void(HttpResult result)>;

struct HttpHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const HttpHandle&) const = default;
};

struct HttpLimits {
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 30000;
  size_t textCapBytes = size_t{8} << 20;    // GetText
  size_t binaryCapBytes = size_t{4} << 20;  // DownloadFile, GetImageBytes
};

struct Http {
  // Each starts a request and returns at once. `done` is called exactly once, from a later pump,
  // unless the request is cancelled or `owner` (optional) is destroyed first; then it is never called.
  static HttpHandle GetText(std::string url, HttpCallback done, Ref<Object> owner = {});
  // Streams the body to a temporary file beside `path` and renames it to `path` on success; a failed,
  // cut-off or cancelled download leaves no file (a cancelled one's temporary file goes a moment later,
  // on the network thread); an existing file at `path` stays untouched.
  static HttpHandle DownloadFile(std::string url, std::string path, HttpCallback done,
                                 Ref<Object> owner = {});
  // The body as image bytes (PNG, JPEG, GIF, BMP or WebP, told by its signature) for the render module
  // to decode; anything else fails with "not an image".
  static HttpHandle GetImageBytes(std::string url, HttpCallback done, Ref<Object> owner = {});

  // Stops a request; its callback is not called. Unknown or finished handles are ignored.
  static void Cancel(HttpHandle handle);
  // Stops every request without calling back (world teardown).
  static void CancelAll();
  static bool IsPending(HttpHandle handle);
  static int PendingCount();

  // Delivers the completions that arrived, without blocking. Once per frame.
  static void Pump();
  // Blocks until a result is ready or `maxMillis` passed. For tests and tools that wait for the
  // network; never in the frame loop.
  static void Wait(int maxMillis);

  // Limits for requests started from now on.
  static void SetLimits(const HttpLimits& limits);
  static const HttpLimits& Limits();
};

}  // namespace ph
