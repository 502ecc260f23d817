// Feeds arbitrary bytes to the trace tool's command reader: every input must end in a result or
// in an error naming its line, never in a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "ride/script_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out, err;
  TTraceOptions options;
  options.maxCount = 2000;  // keeps every single input quick; longer drives add nothing new
  const int status = RunTrace(in, out, err, options);
  if (status == 2 && err.str().find(": line ") == std::string::npos) __builtin_trap();
  if (status != 0 && status != 2) __builtin_trap();
  return 0;
}
