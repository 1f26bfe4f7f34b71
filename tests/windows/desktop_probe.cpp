// What a Windows program finds of the desktop that it runs on, printed as JSON for the
// tests of the installed program under Wine (tests/windows/gui_test.py), which ask it of
// the test's own Wine prefix:
//
//   desktop_probe.exe fonts
//       {"families": [...], the font families that GDI lists (each once, vertical ones left out)
//        "system": {"caption": "Tahoma", ...}}
//       the faces that Windows names for the title bars, menus, status bars and message
//       boxes (SPI_GETNONCLIENTMETRICS), and for the dialogs' "MS Shell Dlg" and
//       "MS Shell Dlg 2" (their substitutes in the registry)
//   desktop_probe.exe window <title>
//       {"class": "#32770", "text": "<title>: ...", "visible": true, "x": ..., "y": ...,
//        "width": ..., "height": ..., "children": [...]}
//       the visible top-level window whose title starts with <title> (an installer adds
//       each page's name to it) and every window inside it, each with its class, text
//       and place on the screen in pixels; exit code 1 when there is none
//
// It only reads: the texts come through WM_GETTEXT, which Windows carries between
// processes, and nothing is measured with another process's fonts, which are of no use
// here.

#include <windows.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

std::string Utf8(const wchar_t* text, int length = -1) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
  if (length == -1) out.pop_back();  // the closing NUL
  return out;
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

int CALLBACK AddFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM families) {
  if (font->lfFaceName[0] != L'@') reinterpret_cast<std::set<std::string>*>(families)->insert(Utf8(font->lfFaceName));
  return 1;
}

std::string Substitute(const wchar_t* face) {
  wchar_t value[LF_FACESIZE] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes", face,
                   RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
    return {};
  }
  return Utf8(value);
}

int PrintFonts() {
  std::set<std::string> families;
  LOGFONTW all = {};
  all.lfCharSet = DEFAULT_CHARSET;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &all, AddFamily, reinterpret_cast<LPARAM>(&families), 0);
  ReleaseDC(nullptr, screen);

  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 2;

  std::string out = "{\"families\": [";
  const char* separator = "";
  for (const std::string& family : families) {
    out += separator + Quoted(family);
    separator = ", ";
  }
  out += "], \"system\": {";
  const struct {
    const char* name;
    std::string face;
  } system[] = {
      {"caption", Utf8(metrics.lfCaptionFont.lfFaceName)}, {"small_caption", Utf8(metrics.lfSmCaptionFont.lfFaceName)},
      {"menu", Utf8(metrics.lfMenuFont.lfFaceName)},       {"status", Utf8(metrics.lfStatusFont.lfFaceName)},
      {"message", Utf8(metrics.lfMessageFont.lfFaceName)}, {"ms_shell_dlg", Substitute(L"MS Shell Dlg")},
      {"ms_shell_dlg_2", Substitute(L"MS Shell Dlg 2")},
  };
  separator = "";
  for (const auto& font : system) {
    out += separator + Quoted(font.name) + ": " + Quoted(font.face);
    separator = ", ";
  }
  out += "}}\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}

std::string WindowText(HWND window) {
  wchar_t text[2048] = {};
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, sizeof text / sizeof *text, reinterpret_cast<LPARAM>(text),
                           SMTO_ABORTIFHUNG, 5000, &length)) {
    return {};
  }
  return Utf8(text, static_cast<int>(length));
}

std::string Describe(HWND window) {
  wchar_t class_name[256] = {};
  GetClassNameW(window, class_name, sizeof class_name / sizeof *class_name);
  RECT place = {};
  GetWindowRect(window, &place);
  std::string out = "{\"class\": " + Quoted(Utf8(class_name)) + ", \"text\": " + Quoted(WindowText(window)) +
                    ", \"visible\": " + (IsWindowVisible(window) ? "true" : "false") +
                    ", \"x\": " + std::to_string(place.left) + ", \"y\": " + std::to_string(place.top) +
                    ", \"width\": " + std::to_string(place.right - place.left) +
                    ", \"height\": " + std::to_string(place.bottom - place.top) + ", \"children\": [";
  const char* separator = "";
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    out += separator + Describe(child);
    separator = ", ";
  }
  return out + "]}";
}

struct Search {
  std::wstring title;
  HWND found = nullptr;
};

BOOL CALLBACK Match(HWND window, LPARAM search) {
  auto* s = reinterpret_cast<Search*>(search);
  wchar_t text[512] = {};
  GetWindowTextW(window, text, sizeof text / sizeof *text);
  if (IsWindowVisible(window) && std::wstring(text).starts_with(s->title)) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

int PrintWindow(const wchar_t* title) {
  Search search{title};
  EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return 1;
  std::fputs((Describe(search.found) + "\n").c_str(), stdout);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wstring(argv[1]) == L"fonts") return PrintFonts();
  if (argc == 3 && std::wstring(argv[1]) == L"window") return PrintWindow(argv[2]);
  std::fputs("usage: desktop_probe.exe fonts | window <title>\n", stderr);
  return 2;
}
