// The pages of a packet that is a read-only mapping of its file, as a
// reader goes through it from the front: a stretch ahead of the reading
// brought in at a time, and what lies well behind it let go, so that the
// file is never resident whole beside the records read from it. For a
// packet in memory of the caller's own it does nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class PacketPages {
 public:
  // Not a mapping: nothing to do.
  PacketPages() = default;
  PacketPages(const void* data, size_t size);

  // The reading has come to `at`, and what lies before `done` is not read
  // again. Cheap enough for every row.
  void Reached(const void* at, const void* done) {
    if (static_cast<const uint8_t*>(at) >= Next_) [[unlikely]]
      Advance(static_cast<const uint8_t*>(at), static_cast<const uint8_t*>(done));
  }
  void Reached(const void* at) { Reached(at, at); }
  // How far the reading may run ahead of rows being decoded elsewhere, so
  // that few pages are resident between them; no limit for a packet that
  // is not a mapping.
  size_t MostAhead() const { return Step_ ? 4 * Step_ : SIZE_MAX; }
  // The whole packet is about to be read, front to back and more than once.
  void ReadAll();

 private:
  void Advance(const uint8_t* at, const uint8_t* done);

  const uint8_t* Begin_ = nullptr;
  const uint8_t* End_ = nullptr;
  const uint8_t* Ahead_ = nullptr;     // brought in up to here
  const uint8_t* Released_ = nullptr;  // let go up to here
  const uint8_t* Next_ = reinterpret_cast<const uint8_t*>(UINTPTR_MAX);  // where Advance is due
  size_t Step_ = 0;  // the reading is followed in steps of this much
};

}  // namespace engine
