/*
 * Wraps the C interface of the store for tests: the constructor opens a path and keeps the status
 * and reason, and the destructor closes the handle. Setters pack their argument into a
 * vxstore_value and return the status, while getters copy the result out before they release it.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vxstore/vxstore.h"

namespace test {

// An open store, closed at the end of the test.
class Store {
 public:
  // `why` starts empty, so `reason` is a valid string even if the open writes nothing there.
  explicit Store(const std::string& path) {
    char why[256] = "";
    status = vxstore_open(nullptr, path.c_str(), &handle, why, sizeof why);
    reason = why;
  }
  // A copy would close the same handle a second time.
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  ~Store() { vxstore_close(handle); }

  int32_t make(int16_t class_id) const { return _NMONIN(handle, class_id); }

  int16_t set_id(int32_t object, int16_t attribute, int32_t id) const {
    vxstore_value value{};
    value.type = VXSTORE_OBJECT;
    value.value.number = id;
    return _NMOSIVN(handle, 0, attribute, object, &value);
  }
  // The length leaves out the terminating zero and has 16 bits, so the text must stay below 65536
  // bytes.
  int16_t set_text(int32_t object, int16_t attribute, const char* text) const {
    vxstore_value value{};
    value.type = VXSTORE_TEXT;
    value.value.pointer = const_cast<char*>(text);
    value.length = static_cast<uint16_t>(strlen(text));
    return _NMOSIVN(handle, 0, attribute, object, &value);
  }
  // The length is in bytes: three ids give 12. At most 16383 ids fit in its 16 bits.
  int16_t set_list(int32_t object, int16_t attribute, std::vector<int32_t> ids) const {
    vxstore_value value{};
    value.type = VXSTORE_LIST;
    value.value.pointer = ids.data();
    value.length = static_cast<uint16_t>(ids.size() * 4);
    return _NMOSIVN(handle, 0, attribute, object, &value);
  }
  int32_t id(int32_t object, int16_t attribute) const {
    vxstore_value value{};
    EXPECT_EQ(_NMOGIVN(handle, 0, attribute, object, &value), 0);
    return value.value.number;
  }
  // Any status other than 0 reads as "(unset)", so a test can compare the result directly.
  std::string text(int32_t object, int16_t attribute) const {
    vxstore_value value{};
    if (_NMOGIVN(handle, 0, attribute, object, &value) != 0) return "(unset)";
    std::string copy(static_cast<const char*>(value.value.pointer));
    _NMOFIVN(handle, &value);
    return copy;
  }
  std::vector<int32_t> list(int32_t object, int16_t attribute) const {
    vxstore_value value{};
    EXPECT_EQ(_NMOGIVN(handle, 0, attribute, object, &value), 0);
    EXPECT_EQ(value.type, VXSTORE_LIST);
    const auto* ids = static_cast<const int32_t*>(value.value.pointer);
    // Copied before the release below, as the ids lie in memory the store handed out.
    std::vector<int32_t> copy(ids, ids + value.length / 4);
    _NMOFIVN(handle, &value);
    return copy;
  }

  vxstore_handle handle = nullptr;
  int status = 0;
  std::string reason;
};

}  // namespace test
