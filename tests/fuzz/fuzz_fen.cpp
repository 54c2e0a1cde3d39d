// SetBoard on arbitrary text: it accepts or rejects, and the position it
// leaves (the FEN's, or the start position) is always consistent.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_common.h"
#include "position/setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzInitEngine();
  std::string fen(reinterpret_cast<const char *>(data), size);
  SetBoard(fen.c_str());
  FuzzCheckPosition("SetBoard");
  return 0;
}
