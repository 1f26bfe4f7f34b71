/*
 * Splits a libpq connection string, in keyword/value or URI form, into keyword and value entries
 * in the order they are read. ConninfoEntries picks the form by the prefix and runs one Reader
 * over the text; its cursor only moves forward, and finished pairs gather in entries_. Malformed
 * text stops the reading: the entries gathered so far are returned, with nothing to tell the
 * caller that the rest was left out. Keywords are not checked against a list, and repeated ones
 * stay as separate entries.
 */
#include "server/conninfo_entries.h"

#include <optional>

namespace server {
namespace {

// Neither prefix begins the other ("postgres" is followed by "ql" in one and by ":" in the other),
// so the order of the tests does not matter.
constexpr const char* kLongPrefix = "postgresql://";
constexpr const char* kShortPrefix = "postgres://";

// isspace() in the C locale, as libpq calls it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// A URI's part with its %XX decoded; nothing where libpq refuses it (a bad token, %00).
std::optional<std::string> PercentDecoded(std::string_view part) {
  std::string out;
  for (size_t i = 0; i < part.size(); ++i) {
    if (part[i] != '%') {
      out.push_back(part[i]);
      continue;
    }
    // A '%' too near the end finds no digit and is refused like a bad one. "%2F" gives 2 * 16 + 15
    // = 47, a '/'; the two digits are then skipped here and the '%' by the loop.
    const std::optional<int> high = i + 1 < part.size() ? HexDigit(part[i + 1]) : std::nullopt;
    const std::optional<int> low = i + 2 < part.size() ? HexDigit(part[i + 2]) : std::nullopt;
    if (!high || !low || (*high == 0 && *low == 0)) return std::nullopt;
    out.push_back(static_cast<char>(*high * 16 + *low));
    i += 2;
  }
  return out;
}

class Reader {
 public:
  // The text ends at its first NUL, as a C string does; without one, find gives npos and substr
  // keeps it whole.
  explicit Reader(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}

  // "host = 'a b' port=5432" gives host "a b" and port "5432". Blanks after '=' are skipped too,
  // so "host= port=5" gives host the value "port=5"; an empty value has to be written as ''.
  std::vector<ConninfoEntry> Keywords() {
    while (at_ < text_.size()) {
      if (IsBlank(text_[at_])) {
        ++at_;
        continue;
      }
      const size_t name_start = at_;
      while (at_ < text_.size() && text_[at_] != '=' && !IsBlank(text_[at_])) ++at_;
      const std::string name(text_.substr(name_start, at_ - name_start));
      SkipBlanks();
      if (at_ >= text_.size() || text_[at_] != '=') break;  // libpq: missing "="
      ++at_;
      SkipBlanks();
      std::string value;
      if (at_ < text_.size() && text_[at_] == '\'') {
        ++at_;
        bool closed = false;
        while (at_ < text_.size()) {
          const char c = text_[at_++];
          if (c == '\\') {
            // A backslash takes the next character literally, even a quote; at the end of the text
            // it is dropped.
            if (at_ < text_.size()) value.push_back(text_[at_++]);
          } else if (c == '\'') {
            closed = true;
            break;
          } else {
            value.push_back(c);
          }
        }
        if (!closed) {  // libpq: unterminated quoted string
          Store(name, value);
          break;
        }
      } else {
        while (at_ < text_.size()) {
          const char c = text_[at_++];
          if (IsBlank(c)) break;
          if (c == '\\') {
            if (at_ < text_.size()) value.push_back(text_[at_++]);
          } else {
            value.push_back(c);
          }
        }
      }
      Store(name, value);
    }
    // The entries are moved out, so a Reader serves for one call.
    return std::move(entries_);
  }

  std::vector<ConninfoEntry> Uri() {
    at_ = std::string_view(text_.starts_with(kLongPrefix) ? kLongPrefix : kShortPrefix).size();
    // user[:password]@ when an '@' comes before the first '/'.
    size_t ahead = at_;
    while (ahead < text_.size() && text_[ahead] != '@' && text_[ahead] != '/') ++ahead;
    if (ahead < text_.size() && text_[ahead] == '@') {
      // The '@' found ahead bounds this loop and the search for the password's end, so neither
      // needs a check for the end of the text.
      size_t end = at_;
      while (text_[end] != ':' && text_[end] != '@') ++end;
      if (end > at_ && !StoreDecoded("user", text_.substr(at_, end - at_))) return std::move(entries_);
      if (text_[end] == ':') {
        const size_t password = end + 1;
        end = text_.find('@', password);
        if (end > password && !StoreDecoded("password", text_.substr(password, end - password))) {
          return std::move(entries_);
        }
      }
      at_ = end + 1;
    }
    // host[:port], as many as there are, separated by commas.
    std::string hosts;
    std::string ports;
    char ended_by = '\0';
    for (;;) {
      std::string_view host;
      if (Peek() == '[') {
        const size_t start = ++at_;
        while (at_ < text_.size() && text_[at_] != ']') ++at_;
        // Hosts are stored only after the loop, so an unclosed or empty bracket loses those
        // already read, while user and password stay.
        if (at_ >= text_.size() || at_ == start) return std::move(entries_);
        host = text_.substr(start, at_ - start);
        ++at_;
        if (at_ < text_.size() && std::string_view(":/?,").find(text_[at_]) == std::string_view::npos) {
          return std::move(entries_);
        }
      } else {
        const size_t start = at_;
        while (at_ < text_.size() && std::string_view(":/?,").find(text_[at_]) == std::string_view::npos) ++at_;
        host = text_.substr(start, at_ - start);
      }
      hosts += host;
      ended_by = Peek();
      if (ended_by == ':') {
        const size_t start = ++at_;
        while (at_ < text_.size() && std::string_view("/?,").find(text_[at_]) == std::string_view::npos) ++at_;
        ports += text_.substr(start, at_ - start);
        ended_by = Peek();
      }
      if (ended_by != ',') break;
      ++at_;
      hosts += ',';
      // Both lists get their comma together, so that the nth port belongs to the nth host:
      // "h1,h2:5" gives ports ",5".
      ports += ',';
    }
    if (!hosts.empty() && !StoreDecoded("host", hosts)) return std::move(entries_);
    if (!ports.empty() && !StoreDecoded("port", ports)) return std::move(entries_);
    if (ended_by == '/') {
      const size_t start = ++at_;
      while (at_ < text_.size() && text_[at_] != '?') ++at_;
      ended_by = Peek();
      if (at_ > start && !StoreDecoded("dbname", text_.substr(start, at_ - start))) return std::move(entries_);
    }
    if (ended_by == '?') {
      ++at_;
      Parameters();
    }
    return std::move(entries_);
  }

 private:
  // '\0' can only mean the end here, since the text was cut at its first NUL.
  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

  void SkipBlanks() {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
  }

  // keyword=value&keyword=value, each part percent-decoded.
  void Parameters() {
    while (at_ < text_.size()) {
      size_t end = text_.find('&', at_);
      if (end == std::string_view::npos) end = text_.size();
      const std::string_view parameter = text_.substr(at_, end - at_);
      at_ = end < text_.size() ? end + 1 : end;
      const size_t equals = parameter.find('=');
      if (equals == std::string_view::npos) return;  // libpq: missing key/value separator
      const std::string_view value = parameter.substr(equals + 1);
      const std::optional<std::string> keyword = PercentDecoded(parameter.substr(0, equals));
      if (!keyword) {
        Store(std::string(parameter.substr(0, equals)), std::string(value));
        return;
      }
      // Tested before decoding: a value may hold '=' only as %3D.
      if (value.find('=') != std::string_view::npos) {  // libpq: extra key/value separator
        Store(*keyword, std::string(value));
        return;
      }
      if (!StoreDecoded(*keyword, value)) return;
      // Store adds exactly one entry per call, so back() is the pair just read.
      if (entries_.back() == ConninfoEntry{"ssl", "true"}) entries_.back() = {"sslmode", "require"};
    }
  }

  // A part that libpq cannot decode is stored as written (libpq then refuses the string).
  bool StoreDecoded(const std::string& keyword, std::string_view part) {
    const std::optional<std::string> value = PercentDecoded(part);
    Store(keyword, value ? *value : std::string(part));
    return value.has_value();
  }

  // requiressl becomes sslmode, judged by its first character alone: "1" gives "require", "0" or
  // an empty value gives "prefer".
  void Store(const std::string& keyword, const std::string& value) {
    if (keyword == "requiressl") {
      entries_.push_back({"sslmode", !value.empty() && value[0] == '1' ? "require" : "prefer"});
    } else {
      entries_.push_back({keyword, value});
    }
  }

  // A view, not a copy: the caller's text must outlive the Reader.
  std::string_view text_;
  size_t at_ = 0;
  std::vector<ConninfoEntry> entries_;
};

}  // namespace

bool IsConninfoUri(std::string_view conninfo) {
  return conninfo.starts_with(kLongPrefix) || conninfo.starts_with(kShortPrefix);
}

std::vector<ConninfoEntry> ConninfoEntries(std::string_view conninfo) {
  Reader reader(conninfo);
  return IsConninfoUri(conninfo) ? reader.Uri() : reader.Keywords();
}

}  // namespace server
