#pragma once

#include <QLabel>
#include <string>

#include "controls/controls.h"

namespace ui {

// A caption drawn from the top left corner of its box, as plain text: a price or a
// name read from a file is shown as it is, never read as markup.
class QtLabel : public QLabel, public controls::Label {
  Q_OBJECT

 public:
  explicit QtLabel(const std::string& caption = {}, QWidget* parent = nullptr);

  std::string Caption() const override;
  void SetCaption(const std::string& caption) override;
};

}  // namespace ui
