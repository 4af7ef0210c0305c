#pragma once
// Failures that the handler guard shows in the error box. what() is CP932 text.
#include <stdexcept>
#include <string>

#include "platform/text.h"

namespace platform {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A string that is not an integer or not a date.
class ConvertError : public Error {
 public:
  using Error::Error;
};

// A file that could not be written.
class WriteError : public Error {
 public:
  using Error::Error;
  // "<file> に書き込めません"
  static WriteError For(const std::string& file) { return WriteError(file + " に書き込めません"_sj); }
};

// Input the member must correct (text with no CP932 form, say): the handler
// guard shows it as a warning, not as an error.
class InputError : public Error {
 public:
  using Error::Error;
};

}  // namespace platform
