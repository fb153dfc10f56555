// Growable arrays of plain values for the record store, the orders and the
// sort buffers, with the part of std::vector's interface they use. Blocks
// come from malloc, with transparent huge pages asked for on large ones
// before their first touch, and the pages of room about to be written
// mapped in one call: on a virtual machine the first touch of a fresh 4 KiB
// page can cost tens of microseconds, and a 2 MiB page costs about the
// same. malloc serves large blocks as mappings of their own, which realloc
// grows and shrinks by moving page mappings rather than values: a column
// does not exist twice while it grows, and shrinking it to fit gives the
// unused tail back.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace engine {

namespace largeblock {
// A block of `bytes`; throws std::bad_alloc.
void* Allocate(size_t bytes);
// Resizes a block to `bytes`, keeping what fits; may move it.
void* Resize(void* block, size_t oldBytes, size_t bytes);
void Free(void* block);
// Maps the pages of a large stretch about to be written ahead of the writes.
void MapAhead(void* from, size_t bytes);
}  // namespace largeblock

template <typename T>
class LargeArray {
  static_assert(std::is_trivially_copyable_v<T>, "values are moved as bytes");

 public:
  LargeArray() = default;
  ~LargeArray() { Release(); }
  LargeArray(const LargeArray& other) { *this = other; }
  LargeArray& operator=(const LargeArray& other) {
    if (this == &other) return *this;
    clear();
    reserve(other.Size_);
    if (other.Size_) std::memcpy(Data_, other.Data_, other.Size_ * sizeof(T));
    Size_ = other.Size_;
    return *this;
  }
  LargeArray(LargeArray&& other) noexcept { Swap(other); }
  LargeArray& operator=(LargeArray&& other) noexcept {
    if (this != &other) {
      Release();
      Swap(other);
    }
    return *this;
  }

  T* data() { return Data_; }
  const T* data() const { return Data_; }
  size_t size() const { return Size_; }
  size_t capacity() const { return Capacity_; }
  bool empty() const { return Size_ == 0; }
  T& operator[](size_t i) { return Data_[i]; }
  const T& operator[](size_t i) const { return Data_[i]; }
  T* begin() { return Data_; }
  T* end() { return Data_ + Size_; }
  const T* begin() const { return Data_; }
  const T* end() const { return Data_ + Size_; }
  T& back() { return Data_[Size_ - 1]; }
  const T& back() const { return Data_[Size_ - 1]; }

  // Room for `n` values, which are about to be written.
  void reserve(size_t n) { reserve(n, n); }
  // Room for `n` values of which the first `expected` are about to be
  // written; the rest is room in case.
  void reserve(size_t n, size_t expected) {
    if (n > Capacity_) Reallocate(n, expected);
  }
  // New values are zero bytes.
  void resize(size_t n) {
    if (n > Capacity_) Reallocate(n, n);
    if (n > Size_) std::memset(static_cast<void*>(Data_ + Size_), 0, (n - Size_) * sizeof(T));
    Size_ = n;
  }
  // Without touching the values: they are whatever the caller writes next.
  void resize_for_overwrite(size_t n) {
    if (n > Capacity_) Reallocate(n, n);
    Size_ = n;
  }
  // As resize_for_overwrite, but new room's pages are left to be mapped as
  // they are first written: for scratch one thread fills in a pass, which
  // mapping ahead on several threads only slows down.
  void resize_for_overwrite_as_written(size_t n) {
    if (n > Capacity_) Reallocate(n, 0);
    Size_ = n;
  }
  void push_back(T value) {  // by value: it may be one of ours, moved by the growth
    if (Size_ == Capacity_) [[unlikely]]
      Reallocate(Grown(Size_ + 1), 0);
    Data_[Size_++] = value;
  }
  // Room for `n` more values at the end, growing as push_back does; the
  // caller writes them.
  T* extend(size_t n) {
    if (Size_ + n > Capacity_) [[unlikely]]
      Reallocate(Grown(Size_ + n), 0);
    T* at = Data_ + Size_;
    Size_ += n;
    return at;
  }
  void clear() { Size_ = 0; }
  void shrink_to_fit() {
    if (Size_ == 0) Release();
    else if (Size_ < Capacity_) Reallocate(Size_, 0);
  }

 private:
  size_t Grown(size_t needed) const { return needed > 2 * Capacity_ ? needed : 2 * Capacity_ + 16; }
  // Growth that only may be used (push_back's doubling, giving back room)
  // leaves its pages to be mapped when touched; room about to be written,
  // values up to `ahead`, has its pages mapped at once.
  void Reallocate(size_t n, size_t ahead) {
    size_t bytes = n * sizeof(T);
    Data_ = static_cast<T*>(Data_ ? largeblock::Resize(Data_, Capacity_ * sizeof(T), bytes)
                                  : largeblock::Allocate(bytes));
    Capacity_ = n;
    if (Size_ > Capacity_) Size_ = Capacity_;
    ahead = ahead < n ? ahead : n;
    if (ahead > Size_) largeblock::MapAhead(Data_ + Size_, (ahead - Size_) * sizeof(T));
  }
  void Release() {
    if (Data_) largeblock::Free(Data_);
    Data_ = nullptr;
    Size_ = Capacity_ = 0;
  }
  void Swap(LargeArray& other) {
    std::swap(Data_, other.Data_);
    std::swap(Size_, other.Size_);
    std::swap(Capacity_, other.Capacity_);
  }

  T* Data_ = nullptr;
  size_t Size_ = 0;
  size_t Capacity_ = 0;
};

}  // namespace engine
