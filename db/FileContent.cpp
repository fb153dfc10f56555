// The bytes of a data file in hand, and their reading under a guard where
// they are a mapping of the file.
#include "db/FileContent.h"

#include <utility>

#include "db/DBConsts.h"
#include "db/MappingGuard.h"
#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"

TFileContent::~TFileContent() { Unmap(); }

void TFileContent::Swap(TFileContent& other) noexcept {
  std::swap(Data_, other.Data_);
  std::swap(Size_, other.Size_);
  std::swap(Block_, other.Block_);
  std::swap(View_, other.View_);
  std::swap(Handle_, other.Handle_);
  std::swap(FileName_, other.FileName_);
  std::swap(StampSize_, other.StampSize_);
  std::swap(StampTime_, other.StampTime_);
}

TFileContent TFileContent::OfMapping(void* view, size_t size, std::intptr_t handle, const AnsiString& fileName,
                                     int64_t stampSize, int64_t stampTime) {
  TFileContent bytes;
  bytes.View_ = view;
  bytes.Data_ = static_cast<const char*>(view);
  bytes.Size_ = size;
  bytes.Handle_ = handle;
  bytes.FileName_ = fileName;
  bytes.StampSize_ = stampSize;
  bytes.StampTime_ = stampTime;
  return bytes;
}

TFileContent TFileContent::OfCopy(char* block, size_t size) {
  TFileContent bytes;
  bytes.Block_.reset(block);
  bytes.Data_ = block;
  bytes.Size_ = size;
  return bytes;
}

void TFileContent::Read(const TReader& look, const TReader& read) const {
  if (!Mapped()) {
    look(Data_, Size_);
    read(Data_, Size_);
    return;
  }
  const TMappingGuard guard(Data_, Size_);
  bool changed;
  try {
    look(Data_, Size_);
    ReadAhead();
    read(Data_, Size_);
    changed = guard.Faulted() || FileChanged();
  } catch (...) {
    // What the reader made of zeros or of new bytes in place of the file's
    // is not the news: that the file changed is.
    if (!guard.Faulted() && !FileChanged()) throw;
    changed = true;
  }
  if (changed)
    throw EReadError(Format(dbconsts::SFReadErrorEx, {ExpandFileName(FileName_), dbconsts::SFileChanged}));
}
