// A move-only callable with inline storage: lambdas up to `Capacity` bytes (a few pointers, a Ref, a
// std::function) are kept in place, so tween callbacks cost no heap allocation. Bigger callables fall
// back to one heap block (InlineFunction<...>::HeapFallbacks() counts them, for the benchmark).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace ph {

namespace detail {
inline uint64_t& InlineFunctionHeapFallbacks() {
  static uint64_t count = 0;
  return count;
}
}  // namespace detail

template <class Signature, size_t Capacity = 48>
class InlineFunction;

template <class R, class... Args, size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}  // NOLINT

  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
  InlineFunction(F&& f) {  // NOLINT: made from lambdas implicitly
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
      if (!f) return;
    }
    if constexpr (kFits<D>) {
      ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
      invoke_ = [](void* p, Args&&... a) -> R { return (*static_cast<D*>(p))(std::forward<Args>(a)...); };
      if constexpr (!std::is_trivially_copyable_v<D> || !std::is_trivially_destructible_v<D>) {
        manage_ = [](void* self, void* dst) {
          D* s = static_cast<D*>(self);
          if (dst) ::new (dst) D(std::move(*s));
          s->~D();
        };
      }
    } else {
      ++detail::InlineFunctionHeapFallbacks();
      D* heap = new D(std::forward<F>(f));
      std::memcpy(buf_, &heap, sizeof(heap));
      invoke_ = [](void* p, Args&&... a) -> R {
        D* h;
        std::memcpy(&h, p, sizeof(h));
        return (*h)(std::forward<Args>(a)...);
      };
      manage_ = [](void* self, void* dst) {
        if (dst) {
          std::memcpy(dst, self, sizeof(D*));  // the pointer moves; nothing to free
        } else {
          D* h;
          std::memcpy(&h, self, sizeof(h));
          delete h;
        }
      };
    }
  }

  InlineFunction(InlineFunction&& o) noexcept { MoveFrom(o); }
  InlineFunction& operator=(InlineFunction&& o) noexcept {
    if (this != &o) {
      Reset();
      MoveFrom(o);
    }
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  explicit operator bool() const { return invoke_ != nullptr; }
  // Calls the target; must not be empty.
  R operator()(Args... a) const { return invoke_(const_cast<unsigned char*>(buf_), std::forward<Args>(a)...); }

  void Reset() {
    if (manage_) manage_(buf_, nullptr);
    invoke_ = nullptr;
    manage_ = nullptr;
  }

  static uint64_t HeapFallbacks() { return detail::InlineFunctionHeapFallbacks(); }

 private:
  template <class D>
  static constexpr bool kFits = sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t) &&
                                std::is_nothrow_move_constructible_v<D>;

  void MoveFrom(InlineFunction& o) {
    if (!o.invoke_) return;
    if (o.manage_) {
      o.manage_(o.buf_, buf_);  // move-constructs here and destroys the source
    } else {
      std::memcpy(buf_, o.buf_, Capacity);
    }
    invoke_ = o.invoke_;
    manage_ = o.manage_;
    o.invoke_ = nullptr;
    o.manage_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char buf_[Capacity];
  R (*invoke_)(void*, Args&&...) = nullptr;
  void (*manage_)(void* self, void* dst) = nullptr;  // dst null: destroy; else move into dst and destroy
};

}  // namespace ph
