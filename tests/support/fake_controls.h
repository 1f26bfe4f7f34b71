#pragma once
// Controls without any window system, for the window logic where its Qt tests do not
// run (the Windows build, the fuzz targets). They hold what the logic puts in them; a test
// plays the user by setting texts and selections and calling the event handlers. A
// sorted combo sorts by the bytes of the texts, which is the collation for ASCII.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "controls/table.h"

namespace testing_support {

class FakeLabel : public controls::Label {
 public:
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& caption) override { caption_ = caption; }

 private:
  std::string caption_;
};

class FakeTextBox : public controls::TextBox {
 public:
  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override { text_ = text; }

 private:
  std::string text_;
};

class FakeListBox : public controls::ListBox {
 public:
  void Clear() override {
    items_.clear();
    selected_ = -1;
  }
  void AddItem(const std::string& text) override { items_.push_back(text); }
  void AddItems(const std::vector<std::string>& texts) override {
    items_.insert(items_.end(), texts.begin(), texts.end());
  }
  int32_t Count() const override { return static_cast<int32_t>(items_.size()); }
  std::string Item(int32_t index) const override { return items_.at(static_cast<size_t>(index)); }
  int32_t SelectedIndex() const override { return selected_; }
  void SetSelectedIndex(int32_t index) override { selected_ = index; }

 private:
  std::vector<std::string> items_;
  int32_t selected_ = -1;
};

class FakeComboBox : public controls::ComboBox {
 public:
  explicit FakeComboBox(bool sorted = true) : sorted_(sorted) {}
  void Clear() override {
    entries_.clear();
    selected_ = -1;
    text_.clear();
  }
  void AddItem(const std::string& text, int32_t tag = -1) override { AddItems({{text, tag}}); }
  void AddItems(const std::vector<controls::ComboEntry>& entries) override {
    entries_.insert(entries_.end(), entries.begin(), entries.end());
    if (sorted_) {
      std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) { return a.text < b.text; });
    }
  }
  void InsertItem(int32_t position, const std::string& text, int32_t tag = -1) override {
    entries_.insert(entries_.begin() + position, {text, tag});
  }
  int32_t Count() const override { return static_cast<int32_t>(entries_.size()); }
  std::string ItemText(int32_t index) const override { return entries_.at(static_cast<size_t>(index)).text; }
  int32_t ItemTag(int32_t index) const override { return entries_.at(static_cast<size_t>(index)).tag; }
  int32_t SelectedIndex() const override { return selected_; }
  void SetSelectedIndex(int32_t index) override {
    selected_ = index;
    text_ = index < 0 ? std::string() : ItemText(index);
  }
  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override {
    selected_ = -1;
    text_ = text;
  }
  // The user picks the entry of this text; false when there is none.
  bool Pick(const std::string& text) {
    for (int32_t i = 0; i < Count(); ++i) {
      if (ItemText(i) == text) {
        SetSelectedIndex(i);
        return true;
      }
    }
    return false;
  }

 private:
  bool sorted_;
  std::vector<controls::ComboEntry> entries_;
  int32_t selected_ = -1;
  std::string text_;
};

// The entries of every combo box that shows the list.
class FakeSharedComboList : public controls::SharedComboList {
 public:
  explicit FakeSharedComboList(std::vector<FakeComboBox*> combos) : combos_(std::move(combos)) {}
  void SetEntries(const std::vector<std::string>& texts) override {
    for (auto* combo : combos_) {
      combo->Clear();
      for (const auto& text : texts) combo->AddItem(text);
    }
  }
  void Clear() override {
    for (auto* combo : combos_) combo->Clear();
  }

 private:
  std::vector<FakeComboBox*> combos_;
};

// A table that asks its rows for their texts only when a test reads them, as a view
// asks for the rows that come into view.
class FakeTable : public controls::Table {
 public:
  void ShowRows(std::shared_ptr<const controls::TableRows> rows) override {
    rows_ = std::move(rows);
    selected_ = -1;
  }
  int32_t RowCount() const override { return rows_ ? rows_->RowCount() : 0; }
  std::string Text(int32_t row, int32_t column) const override { return rows_ ? rows_->Text(row, column) : ""; }
  int32_t SelectedIndex() const override { return selected_; }
  void SetSelectedIndex(int32_t index) override { selected_ = index >= 0 && index < RowCount() ? index : -1; }
  // Every row, each with the texts of its first `columns` columns.
  std::vector<std::vector<std::string>> Rows(int32_t columns) const {
    std::vector<std::vector<std::string>> rows;
    for (int32_t r = 0; r < RowCount(); ++r) {
      rows.emplace_back();
      for (int32_t c = 0; c < columns; ++c) rows.back().push_back(Text(r, c));
    }
    return rows;
  }

 private:
  std::shared_ptr<const controls::TableRows> rows_;
  int32_t selected_ = -1;
};

}  // namespace testing_support
