// Reads the little-endian integers, lengths and byte runs of a binary data
// packet, checking each against the bytes that remain: what runs past the end
// is refused with the offset it starts at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/PacketError.h"
#include "rtl/Numbers.h"

namespace engine::binary {

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : Data_(data), Size_(size) {}

  size_t Pos() const { return Pos_; }
  size_t Remaining() const { return Size_ - Pos_; }
  const uint8_t* At() const { return Data_ + Pos_; }
  const uint8_t* End() const { return Data_ + Size_; }
  void Seek(size_t pos) { Pos_ = pos; }

  void Need(size_t n, std::string_view what) const {
    if (Size_ - Pos_ < n) [[unlikely]]
      PastTheEnd(n, what);
  }
  uint8_t U8(std::string_view what) {
    Need(1, what);
    return Data_[Pos_++];
  }
  uint16_t U16(std::string_view what) {
    Need(2, what);
    uint16_t v = uint16_t(Data_[Pos_] | Data_[Pos_ + 1] << 8);
    Pos_ += 2;
    return v;
  }
  uint32_t U32(std::string_view what) {
    Need(4, what);
    uint32_t v = uint32_t(Data_[Pos_]) | uint32_t(Data_[Pos_ + 1]) << 8 | uint32_t(Data_[Pos_ + 2]) << 16 |
                 uint32_t(Data_[Pos_ + 3]) << 24;
    Pos_ += 4;
    return v;
  }
  // A length of `width` bytes (1, 2 or 4).
  uint32_t Length(uint32_t width, std::string_view what) {
    return width == 1 ? U8(what) : width == 2 ? U16(what) : U32(what);
  }
  const uint8_t* Bytes(size_t n, std::string_view what) {
    Need(n, what);
    const uint8_t* p = Data_ + Pos_;
    Pos_ += n;
    return p;
  }
  std::string_view Text(size_t n, std::string_view what) {
    return std::string_view(reinterpret_cast<const char*>(Bytes(n, what)), n);
  }

 private:
  [[noreturn, gnu::noinline, gnu::cold]] void PastTheEnd(size_t n, std::string_view what) const {
    ThrowBinaryPacketError(Pos_, Format("%s runs past the end of the packet (%s bytes needed, %s left)",
                                        {what, UIntToStr(n), UIntToStr(Size_ - Pos_)}));
  }

  const uint8_t* Data_;
  size_t Size_;
  size_t Pos_ = 0;
};

}  // namespace engine::binary
