#pragma once

#include <QPushButton>
#include <functional>
#include <string>

namespace ui {

// A push button that is never the window's default nor its cancel button: Enter and
// Esc pressed elsewhere in the window do not press it. Like a focused Windows button,
// it answers Enter and Space while it holds the focus itself. A caption too wide for
// one line is wrapped at its spaces onto more lines, centred, as in a multi-line
// Windows button: the designs give long captions the height of two lines.
class QtButton : public QPushButton {
  Q_OBJECT

 public:
  explicit QtButton(const std::string& caption = {}, QWidget* parent = nullptr);

  // Called on every click, by mouse or keyboard; only one handler at a time.
  void SetClickHandler(std::function<void()> handler);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void()> click_handler_;
};

}  // namespace ui
