#pragma once
// The controls as the window logic sees them: small interfaces with no toolkit behind
// them. The Qt binding in src/ui implements them; tests may implement them too. Texts
// are UTF-8. Events (clicks) are not part of these interfaces: the binding calls the
// window's handler methods when the user acts.

#include <cstdint>
#include <string>
#include <vector>

namespace controls {

class Label {
 public:
  virtual ~Label() = default;
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
};

// A single-line text box.
class TextBox {
 public:
  virtual ~TextBox() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
};

// A list box that keeps its items in the order added and allows one selection.
// Changing it from code is never reported as a click.
class ListBox {
 public:
  virtual ~ListBox() = default;
  virtual void Clear() = 0;
  virtual void AddItem(const std::string& text) = 0;
  // Adds many items at the end at once, in this order.
  virtual void AddItems(const std::vector<std::string>& texts) = 0;
  virtual int32_t Count() const = 0;
  virtual std::string Item(int32_t index) const = 0;
  // -1 when nothing is selected.
  virtual int32_t SelectedIndex() const = 0;
  virtual void SetSelectedIndex(int32_t index) = 0;
};

// An entry of a combo box with the number that ties it to its source (a record).
struct ComboEntry {
  std::string text;
  int32_t tag = -1;
};

// An editable drop-down combo box. A sorted combo places each added entry in the
// toolkit's collation order, equal entries in the order they came; an unsorted one
// keeps the order added. Changing it from code is never reported as a click.
class ComboBox {
 public:
  virtual ~ComboBox() = default;
  // Empties the entries and the text.
  virtual void Clear() = 0;
  virtual void AddItem(const std::string& text, int32_t tag = -1) = 0;
  virtual void AddItems(const std::vector<ComboEntry>& entries) = 0;
  virtual void InsertItem(int32_t position, const std::string& text, int32_t tag = -1) = 0;
  virtual int32_t Count() const = 0;
  virtual std::string ItemText(int32_t index) const = 0;
  virtual int32_t ItemTag(int32_t index) const = 0;
  // -1 when no entry is selected.
  virtual int32_t SelectedIndex() const = 0;
  // Selects an entry (its text becomes the combo's text); -1 selects none.
  virtual void SetSelectedIndex(int32_t index) = 0;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
};

// One list of entries that several sorted combo boxes show: filled once, sorted once.
class SharedComboList {
 public:
  virtual ~SharedComboList() = default;
  // Replaces the entries of every combo box that shows this list, and their selections.
  virtual void SetEntries(const std::vector<std::string>& texts) = 0;
  virtual void Clear() = 0;
};

enum class MessageButtons { kOk, kYesNo };
enum class MessageAnswer { kOk, kYes, kNo };

// A modal message box: a prompt, a title, no icon; with Yes and No, No is the default.
class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual MessageAnswer Show(const std::string& prompt, const std::string& title, MessageButtons buttons) = 0;
};

// The title of every message box that has none of its own.
inline constexpr const char* kApplicationTitle = "Zovedevirav Quelvaro";

}  // namespace controls
