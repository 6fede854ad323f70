#include <cstdint>

/// The exit entry. The library has nothing to do when it is loaded or freed.
extern "C" std::int16_t WEP(std::int16_t /*reason*/) { return 1; }
