#pragma once

#include <QList>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "ui/combo_entry_model.h"

namespace ui {

class QtComboBox;

// One list of entries in Spanish order, shown by several combo boxes: read once,
// sorted once, held once. Each combo keeps its own selection and its own text.
class QtSharedComboList : public controls::SharedComboList {
 public:
  QtSharedComboList();
  // Hands every combo still showing the list an empty list of its own.
  ~QtSharedComboList() override;
  QtSharedComboList(const QtSharedComboList&) = delete;
  QtSharedComboList& operator=(const QtSharedComboList&) = delete;

  // Each entry's tag is its position in texts. Every combo showing the list loses its
  // selection and keeps its text.
  void SetEntries(const std::vector<std::string>& texts) override;
  // Empties the entries of every combo showing the list; their texts stay.
  void Clear() override;

  int32_t Count() const;
  ComboEntryModel& model() { return *model_; }

 private:
  friend class QtComboBox;
  void Attach(QtComboBox* combo);
  void Detach(QtComboBox* combo);

  std::unique_ptr<ComboEntryModel> model_;
  QList<QPointer<QtComboBox>> combos_;
};

}  // namespace ui
