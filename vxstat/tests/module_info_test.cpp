/*
 * Checks how module files are read, mostly on an image that test::ne_image builds in memory and
 * the tests then alter or cut short. Reading gives either a ModuleInfo or a ModuleError, and
 * read_ok and read_error check which one came before taking it out.
 */
#include "vxstat/core/module_info.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <variant>

#include "tests/support/home.h"
#include "vxstat/tests/ne_image.h"

namespace {

using testing::ElementsAre;
using testing::Field;
using vxstat::ModuleError;
using vxstat::ModuleInfo;

// EXPECT lets the test go on after a wrong result, so an empty ModuleInfo is returned then;
// std::get on the wrong alternative would throw.
ModuleInfo read_ok(const std::string& bytes) {
  auto result = vxstat::read_module_bytes("demo.dll", bytes);
  EXPECT_TRUE(std::holds_alternative<ModuleInfo>(result));
  return std::holds_alternative<ModuleInfo>(result) ? std::get<ModuleInfo>(std::move(result))
                                                    : ModuleInfo{};
}

ModuleError read_error(const std::string& bytes) {
  const auto result = vxstat::read_module_bytes("demo.dll", bytes);
  EXPECT_TRUE(std::holds_alternative<ModuleError>(result));
  return std::holds_alternative<ModuleError>(result) ? std::get<ModuleError>(result)
                                                     : ModuleError{};
}

TEST(ModuleInfo, ReadsTheTablesOfAWindowsLibrary) {
  const ModuleInfo module = read_ok(test::ne_image());

  EXPECT_TRUE(module.has_description());
  EXPECT_EQ(vxstat::module_description(module), "Demo library 1.0");
  EXPECT_THAT(module.resident_names, ElementsAre(Field(&vxstat::ModuleName::name, "DEMO"),
                                                 Field(&vxstat::ModuleName::name, "INFO")));
  EXPECT_EQ(module.resident_names[1].ordinal, 5);
  EXPECT_THAT(module.imported_names, ElementsAre(Field(&vxstat::ModuleName::name, "KERNEL")));
  EXPECT_EQ(module.segment_table.size(), 16U);
  EXPECT_EQ(module.entry_table.size(), 2U);
  EXPECT_EQ(module.resource_shift, 4);
  ASSERT_EQ(module.resource_types.size(), 2U);
  // In this module format a type or resource can go by a number instead of a name; the name is
  // then left empty.
  EXPECT_EQ(module.resource_types[0].name, "");
  EXPECT_EQ(module.resource_types[0].resources.at(0).name, "");
  EXPECT_EQ(module.resource_types[1].name, "HELPTEXT");
  EXPECT_EQ(module.resource_types[1].resources.at(0).name, "INTRO");
}

TEST(ModuleInfo, ReadsALibraryWithoutResourcesOrDescription) {
  const ModuleInfo module = read_ok(test::ne_image({.resources = false, .description = ""}));

  EXPECT_TRUE(module.resource_types.empty());
  // An empty description still counts as one, unlike in a plain DOS program, which has none.
  EXPECT_TRUE(module.has_description());
  EXPECT_EQ(vxstat::module_description(module), "");
}

TEST(ModuleInfo, TakesNoDescriptionFromAPlainDosProgram) {
  std::string program = test::ne_image();
  // Only this byte changes; the new header is still in the image but must be ignored.
  program[0x18] = 0x1C;  // relocations before 0x40: no new header

  const ModuleInfo module = read_ok(program);

  EXPECT_FALSE(module.has_description());
  EXPECT_EQ(module.ne_header, decltype(module.ne_header){});
}

TEST(ModuleInfo, TellsWhyAFileIsNoModule) {
  std::string portable = test::ne_image();
  // 0x80 holds the first letter of the new header's signature.
  portable[0x80] = 'P';
  std::string far_header = test::ne_image();
  // The offset of the new header is stored low byte first from 0x3C on, so 0x7F here turns 0x80
  // into 0x7F80, that is 32640.
  far_header[0x3D] = '\x7F';  // the new header lies beyond the end

  EXPECT_EQ(read_error("# a parameter file\nKEY = value\n"), ModuleError::not_executable);
  EXPECT_EQ(read_error(portable), ModuleError::not_executable);
  EXPECT_EQ(read_error(test::ne_image().substr(0, test::ne_segment_table + 5)),
            ModuleError::too_short);
  EXPECT_EQ(read_error(far_header), ModuleError::too_short);

  const auto missing = vxstat::read_module_info("no-such-library.dll");
  EXPECT_EQ(std::get<ModuleError>(missing), ModuleError::cannot_open);
}

TEST(ModuleInfo, FindsEveryCutOfAFileShort) {
  const std::string image = test::ne_image();
  // One byte alone cannot hold the two-byte signature at the start, so the cuts begin at 2. From
  // there each missing byte, even the last, must be noticed.
  for (std::size_t size = 2; size < image.size(); ++size) {
    EXPECT_EQ(read_error(image.substr(0, size)), ModuleError::too_short) << size;
  }
}

TEST(ModuleInfo, ReadsTheDescriptionNoteOfOurOwnLibrary) {
  const auto result = vxstat::read_module_info(test::built("home/lib/libvxutil.so"));

  ASSERT_TRUE(std::holds_alternative<ModuleInfo>(result));
  const auto& module = std::get<ModuleInfo>(result);
  EXPECT_TRUE(module.has_description());
  EXPECT_THAT(vxstat::module_description(module), testing::StartsWith("Tarvix utility layer "));
}

}  // namespace
