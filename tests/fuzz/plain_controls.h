/*
 * Holds a list's entries and a text box's text in public members that the overrides read and write
 * directly, so code with the concrete type can set or inspect what a window sees through the
 * interfaces.
 */
#pragma once
// Controls with no toolkit behind them, for running a catalog window's logic alone.

#include <string>
#include <vector>

#include "controls/controls.h"

namespace fuzzing {

class PlainListBox : public controls::ListBox {
 public:
  void Clear() override {
    items.clear();
    // -1 stands for no selection; without this reset an old index could point past the emptied
    // list.
    selected = -1;
  }
  void AddItem(const std::string& text) override { items.push_back(text); }
  void AddItems(const std::vector<std::string>& texts) override { items.insert(items.end(), texts.begin(), texts.end()); }
  int32_t Count() const override { return static_cast<int32_t>(items.size()); }
  std::string Item(int32_t index) const override { return items.at(static_cast<size_t>(index)); }
  int32_t SelectedIndex() const override { return selected; }
  void SetSelectedIndex(int32_t index) override { selected = index; }

  std::vector<std::string> items;
  int32_t selected = -1;
};

class PlainTextBox : public controls::TextBox {
 public:
  std::string Text() const override { return text; }
  void SetText(const std::string& t) override { text = t; }
  std::string text;
};

}  // namespace fuzzing
