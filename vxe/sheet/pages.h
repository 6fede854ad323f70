#pragma once

#include <cstddef>
#include <optional>
#include <vector>

// What each page of the sheet shows: the rows of its form and the lists that it edits.
namespace vxe {

/// The kinds of control that edit one value.
enum class Field {
  edit,         ///< a line of text
  secret_edit,  ///< a line of text that shows only while the user edits it
  chosen_edit,  ///< read only; set through its Select button
  check,        ///< a boolean
  level,        ///< a combo of levels that takes any text too
};

/// A Select button that asks for a directory.
struct DirectoryButton {
  int id;
  int title;          ///< the chooser's title, from the string table
  const char* start;  ///< where the chooser starts, below the product home
};

struct FieldRow {
  Field field;
  int id;
  const char* label;
  std::size_t key;                                  ///< the key index of the value
  int limit = 0;                                    ///< the most characters, 0 for no limit
  const std::vector<const char*>* items = nullptr;  ///< a level's choices
  std::optional<DirectoryButton> directory = std::nullopt;
};

/// An entry that a list page offers, with the string number of its description.
struct Offer {
  const char* name;
  int description;
};

/// The two lists of a list page, and their buttons.
struct ListRows {
  std::size_t key;
  int available;
  int selected;
  int add;
  int remove;
  int description;
  const char* selected_label;
  std::vector<Offer> offers;
};

struct PageContents {
  const char* name;  ///< the page's object name
  const char* caption;
  const char* group;
  std::vector<FieldRow> fields;
  std::optional<ListRows> list;
};

/// The pages in the order of their tabs.
[[nodiscard]] const std::vector<PageContents>& sheet_pages();

}  // namespace vxe
