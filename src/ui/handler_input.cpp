#include "ui/handler_input.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>

#if defined(Q_OS_LINUX)
#include <xcb/xcb.h>
#define QUELVARO_XCB 1
#endif

namespace ui {
namespace {

// Where the user's input is dropped while a handler runs; nothing where it cannot be.
class InputMarks {
 public:
  virtual ~InputMarks() = default;
  // Marks, in the window system's stream of input, that presses from here on are
  // dropped (true), or delivered (false).
  virtual void Mark(bool drop) = 0;
};

#ifdef QUELVARO_XCB
// XInput 2's event types (XI2.h) that the filter looks at.
constexpr uint16_t kXiKeyPress = 2;
constexpr uint16_t kXiKeyRelease = 3;
constexpr uint16_t kXiButtonPress = 4;
constexpr uint16_t kXiButtonRelease = 5;
constexpr uint16_t kXiTouchBegin = 18;

// The head of an XInput 2 device event, up to its detail (the key or button).
struct XiDeviceEventHead {
  uint8_t response_type;
  uint8_t extension;
  uint16_t sequence;
  uint32_t length;
  uint16_t event_type;
  uint16_t deviceid;
  uint32_t time;
  uint32_t detail;
};

class XcbInputMarks final : public InputMarks, public QAbstractNativeEventFilter {
 public:
  explicit XcbInputMarks(xcb_connection_t* connection) : connection_(connection) {
    // The marks go to an input-only window of the program's own, never mapped: the X
    // server sends an event that names no mask to the window's maker, in its place in
    // the stream.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const char name[] = "_QUELVARO_INPUT_MARK";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr),
        &std::free);
    mark_ = atom ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    const char input[] = "XInputExtension";
    std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> extension(
        xcb_query_extension_reply(connection_, xcb_query_extension(connection_, sizeof input - 1, input), nullptr),
        &std::free);
    if (extension && extension->present) input_opcode_ = extension->major_opcode;
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  // Made once and kept for the program's life: the X server takes the window away with
  // the program's connection.

  bool usable() const { return mark_ != XCB_ATOM_NONE; }

  void Mark(bool drop) override {
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window_;
    event.type = mark_;
    event.data.data32[0] = drop ? 1 : 0;
    xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7F) {
      case XCB_CLIENT_MESSAGE: {
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (m->window != window_ || m->type != mark_) return false;
        dropping_ = m->data.data32[0] != 0;
        return true;
      }
      case XCB_KEY_PRESS:
        return Press(keys_, reinterpret_cast<const xcb_key_press_event_t*>(event)->detail);
      case XCB_KEY_RELEASE:
        return Release(keys_, reinterpret_cast<const xcb_key_release_event_t*>(event)->detail);
      case XCB_BUTTON_PRESS:
        return Press(buttons_, reinterpret_cast<const xcb_button_press_event_t*>(event)->detail);
      case XCB_BUTTON_RELEASE:
        return Release(buttons_, reinterpret_cast<const xcb_button_release_event_t*>(event)->detail);
      case XCB_GE_GENERIC: {
        const auto* e = reinterpret_cast<const XiDeviceEventHead*>(event);
        if (input_opcode_ == 0 || e->extension != input_opcode_) return false;
        switch (e->event_type) {
          case kXiKeyPress:
            return Press(xi_keys_, e->detail);
          case kXiKeyRelease:
            return Release(xi_keys_, e->detail);
          case kXiButtonPress:
            return Press(xi_buttons_, e->detail);
          case kXiButtonRelease:
            return Release(xi_buttons_, e->detail);
          case kXiTouchBegin:
            return dropping_;
          default:
            return false;
        }
      }
      default:
        return false;
    }
  }

 private:
  // A press is dropped between the marks; its release then too, whenever it comes, and
  // no other release.
  bool Press(std::set<uint32_t>& dropped, uint32_t detail) {
    if (dropping_) dropped.insert(detail);
    return dropping_;
  }
  static bool Release(std::set<uint32_t>& dropped, uint32_t detail) { return dropped.erase(detail) > 0; }

  xcb_connection_t* connection_;
  xcb_window_t window_ = 0;
  xcb_atom_t mark_ = XCB_ATOM_NONE;
  uint8_t input_opcode_ = 0;  // XInputExtension's major opcode; 0 without it
  bool dropping_ = false;     // as the last mark read from the stream says
  std::set<uint32_t> keys_, buttons_, xi_keys_, xi_buttons_;
};
#endif

// The marks of this program's platform, made with the first handler and kept for the
// program's life; null on a platform without them.
InputMarks* Marks() {
  static InputMarks* const marks = []() -> InputMarks* {
#ifdef QUELVARO_XCB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) {
      auto xcb = std::make_unique<XcbInputMarks>(x11->connection());
      if (xcb->usable()) return xcb.release();
    }
#endif
    return nullptr;
  }();
  return marks;
}

// Whether the last mark sent drops presses.
bool dropping = false;

void MarkDropping(bool drop) {
  if (drop == dropping) return;
  InputMarks* marks = Marks();
  if (!marks) return;
  marks->Mark(drop);
  dropping = drop;
}

}  // namespace

void RunHandler(const std::function<void()>& handler) {
  const bool was_dropping = dropping;
  MarkDropping(true);
  handler();
  MarkDropping(was_dropping);
}

InputAnswered::InputAnswered() : was_dropping_(dropping) { MarkDropping(false); }

InputAnswered::~InputAnswered() { MarkDropping(was_dropping_); }

}  // namespace ui
