#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/home.h"
#include "vxobj/vxobj.h"

namespace test {

using Id = int32_t;

/// What a network-management host does with the classes, on a real store in its own home.
class Host {
 public:
  Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host();

  [[nodiscard]] vxstore_handle store() const { return store_; }
  [[nodiscard]] vxutil_global_context* context() const { return context_; }
  [[nodiscard]] std::string path() const { return home_.path("model.db"); }

  /// A new object, with its defaults derived in the order given.
  Id create(int16_t class_id, Id related, std::initializer_list<int16_t> defaults);
  /// Tells the classes that an object was made and filled in.
  void created(Id object) const;
  int16_t validate(Id object, int16_t attribute, uint16_t flags = 0, Id related = vxstore_none_id,
                   int16_t* at_fault = nullptr) const;

  void set_text(Id object, int16_t attribute, const std::string& text) const;
  void set_id(Id object, int16_t attribute, Id id) const;
  void set_number(Id object, int16_t attribute, int32_t number) const;
  void set_boolean(Id object, int16_t attribute, bool on) const;
  void set_ids(Id object, int16_t attribute, std::vector<Id> ids) const;

  [[nodiscard]] std::string text(Id object, int16_t attribute) const;
  [[nodiscard]] Id id(Id object, int16_t attribute) const;
  [[nodiscard]] int32_t number(Id object, int16_t attribute) const;
  [[nodiscard]] std::vector<Id> ids(Id object, int16_t attribute) const;
  [[nodiscard]] bool exists(Id object) const { return _NMOGIC(store_, object) != -1; }

  /// What follows from a change (or deletion) of `object`: the three lists, carried out. Gives
  /// the error that the lists raised, 0 when none.
  struct Consequences {
    std::vector<Id> deleted, invalid, updated;
    int error = 0;
  };
  Consequences change(Id object, uint16_t change_flags, bool carry_out = true);
  /// Deletes an object with everything that goes with it, as a host does.
  Consequences remove(Id object);

 private:
  Home home_;
  vxutil_global_context* context_ = nullptr;
  vxstore_handle store_ = nullptr;
};

}  // namespace test
