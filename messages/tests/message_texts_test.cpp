// Every number that a caller can meet has a text: each number that the product's sources name is
// looked up as the product looks it up, in the message files of a home.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "messages/tests/source_numbers.h"
#include "tests/support/home.h"
#include "vxutil/context.h"
#include "vxutil/messages.h"

namespace {

using test::SourceNumber;

/// Its numbers are raised by the control library, but no component registers a message file for it,
/// so they are shown by number alone.
constexpr int unregistered_facility = 5;

/// A context that knows every message file of the sources, each by the facility that its first
/// line names.
class Messages {
 public:
  Messages() {
    static const std::regex facility_line(R"(^# Facility (\d+):)");
    for (const auto& entry : std::filesystem::directory_iterator(TARVIX_SOURCE_DIR "/messages")) {
      if (entry.path().extension() != ".msg") continue;
      std::ifstream file(entry.path());
      std::string first;
      std::getline(file, first);
      std::smatch facility;
      if (!std::regex_search(first, facility, facility_line)) {
        ADD_FAILURE() << entry.path() << " does not name its facility on its first line";
        continue;
      }
      EXPECT_EQ(vxutil_msg_register(*context_, std::stoi(facility[1]), "NETWORK",
                                    entry.path().stem().string()),
                0);
    }
  }

  [[nodiscard]] bool has_text(const SourceNumber& number) {
    const auto text =
        vxutil_msg_text(*context_, {number.facility, number.number}, VXUTIL_MSG_PLAIN);
    return text && !text->empty();
  }

 private:
  test::Home home_;
  vxutil::ContextUse context_ = *vxutil::attach();
};

const std::vector<SourceNumber>& source_numbers() {
  static const auto numbers = test::numbers_in_sources(TARVIX_SOURCE_DIR);
  return numbers;
}

TEST(MessageFiles, HoldATextForEveryNumberThatTheProductNames) {
  Messages messages;
  std::set<std::string> missing;
  for (const SourceNumber& number : source_numbers()) {
    if (number.number < 0) {
      missing.insert("cannot be read: " + number.where);
    } else if (number.facility != unregistered_facility && !messages.has_text(number)) {
      missing.insert(std::to_string(number.facility) + "/" + std::to_string(number.number) +
                     " of " + number.where);
    }
  }
  EXPECT_THAT(missing, testing::IsEmpty());
}

TEST(MessageFiles, SourcesAreReadForEveryKindOfNumber) {
  std::set<std::pair<int, int>> found;
  for (const SourceNumber& number : source_numbers()) found.emplace(number.facility, number.number);
  const std::pair<int, int> expected[] = {
      {4, 12514},  // in the space of a listener's refusal
      {4, 12236},  // a routing number of the table that maps session numbers
      {4, 6413},   // of the file that holds the connect interface's own numbers
      {30, 517},   // of the local-server adapter's file
      {8, 1109},   // an error code of the names client, by a qualified facility
      {6, 418},    // one of the codec's facility, declared beside another facility of that name
      {23, 3},     // one of the naming framework, by enumerators
      {31, 900},   // one of the control library
      {4, 44},     // a result of its interchange control, by enumerator
  };
  for (const auto& number : expected) {
    EXPECT_TRUE(found.contains(number)) << number.first << "/" << number.second;
  }
}

}  // namespace
