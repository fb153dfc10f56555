// The exception classes. Every error the user can see is one of these,
// carrying its message as an AnsiString.
#pragma once

#include <exception>

#include "rtl/AnsiString.h"

class Exception : public std::exception {
 public:
  explicit Exception(AnsiString message) : Message_(std::move(message)) {}
  const AnsiString& Message() const noexcept { return Message_; }
  void SetMessage(AnsiString message) { Message_ = std::move(message); }
  const char* what() const noexcept override { return Message_.c_str(); }

 private:
  AnsiString Message_;
};

#define QUILLMARK_EXCEPTION(Name, Base)            \
  class Name : public Base {                       \
   public:                                         \
    using Base::Base;                              \
  }

QUILLMARK_EXCEPTION(EConvertError, Exception);       // text that is not a value of its kind
QUILLMARK_EXCEPTION(EInvalidOperation, Exception);   // a control asked for what it cannot do
QUILLMARK_EXCEPTION(EStreamError, Exception);
QUILLMARK_EXCEPTION(EFOpenError, EStreamError);      // a file that cannot be opened
QUILLMARK_EXCEPTION(EReadError, EStreamError);       // malformed form description
QUILLMARK_EXCEPTION(EClassNotFound, EReadError);     // form description names an unknown class
QUILLMARK_EXCEPTION(EComponentError, Exception);     // duplicate or invalid component names
QUILLMARK_EXCEPTION(EVariantError, Exception);       // a memory block for a packet could not be made
QUILLMARK_EXCEPTION(EOutOfMemory, Exception);        // memory ran out while building something
QUILLMARK_EXCEPTION(EDatabaseError, Exception);      // dataset and field errors
QUILLMARK_EXCEPTION(EDBClient, EDatabaseError);      // errors of the record engine, in its own text

#undef QUILLMARK_EXCEPTION

// "%s: %s" with a component's name in front; the message alone when the
// name is empty.
AnsiString PrefixWithName(std::string_view name, std::string_view message);
