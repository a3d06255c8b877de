// The one JSON writer of the programs: values, in their containers, written into a string in
// the layout each program's readers know. A header alone, so that the trace's page module, built
// apart for WebAssembly, takes it with the trace's writer.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// How a JSON text is laid out.
struct JsonLayout {
  // ", " between members and ": " after a key; else "," and ":".
  bool spaced = false;
  // The containers opened at a depth below this put each member on a line of its own, indented
  // by one indent a level, and close on a line of their own; the top value is at depth 0.
  std::size_t linesBelow = 0;
  std::string_view indent = "  ";
};

// Writes one JSON value into a string: a container is begun, given its members (a key, then a
// value, in an object), and ended. Assumes the calls make JSON: a key in an object only, each
// container ended.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out, const JsonLayout& layout = {})
      : out_(out), layout_(layout) {}

  JsonWriter& beginObject() { return begin('{', false); }
  JsonWriter& beginArray() { return begin('[', true); }
  // Ends the innermost container.
  JsonWriter& end() {
    const Level level = open_.back();
    open_.pop_back();
    if (level.lines && !level.first) {
      breakLine();
    }
    out_ += level.array ? ']' : '}';
    return *this;
  }
  JsonWriter& key(std::string_view name) {
    separate();
    quote(name);
    out_ += layout_.spaced ? ": " : ":";
    afterKey_ = true;
    return *this;
  }
  JsonWriter& string(std::string_view text) {
    startValue();
    quote(text);
    return *this;
  }
  template <std::integral T>
  requires(!std::same_as<T, bool>) JsonWriter& number(T n) {
    startValue();
    out_ += std::to_string(n);
    return *this;
  }
  // x with decimals places, as printf's %.*f writes it; null when x is not finite.
  JsonWriter& fixed(double x, int decimals) { return formatted("%.*f", x, decimals); }
  // x to digits significant digits, as printf's %.*g writes it; null when x is not finite.
  JsonWriter& general(double x, int digits) { return formatted("%.*g", x, digits); }
  JsonWriter& boolean(bool b) {
    startValue();
    out_ += b ? "true" : "false";
    return *this;
  }
  JsonWriter& null() {
    startValue();
    out_ += "null";
    return *this;
  }
  // The next member of the innermost container begins a line of its own.
  JsonWriter& newline() {
    wrap_ = true;
    return *this;
  }

 private:
  struct Level {
    bool array;
    bool lines;
    bool first = true;
  };

  JsonWriter& begin(char bracket, bool array) {
    startValue();
    out_ += bracket;
    open_.push_back({array, open_.size() < layout_.linesBelow});
    return *this;
  }
  // Before a value: nothing after its key, else the separator an array's element takes.
  void startValue() {
    if (afterKey_) {
      afterKey_ = false;
    } else {
      separate();
    }
  }
  // What comes before a member of the innermost container: a comma after the first, then a
  // new line or a space as the layout says.
  void separate() {
    if (open_.empty()) {
      return;
    }
    Level& level = open_.back();
    if (!level.first) {
      out_ += ',';
    }
    if (level.lines || wrap_) {
      breakLine();
    } else if (!level.first && layout_.spaced) {
      out_ += ' ';
    }
    level.first = false;
    wrap_ = false;
  }
  void breakLine() {
    out_ += '\n';
    for (std::size_t d = 0; d < open_.size(); ++d) {
      out_ += layout_.indent;
    }
  }
  void quote(std::string_view text) {
    out_ += '"';
    for (const char c : text) {
      if (c == '"' || c == '\\') {
        out_ += '\\';
        out_ += c;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
        out_ += escape;
      } else {
        out_ += c;
      }
    }
    out_ += '"';
  }
  JsonWriter& formatted(const char* format, double x, int precision) {
    if (!std::isfinite(x)) {
      return null();
    }
    startValue();
    const int n = std::snprintf(nullptr, 0, format, precision, x);
    const std::size_t at = out_.size();
    out_.resize(at + static_cast<std::size_t>(n) + 1);
    std::snprintf(out_.data() + at, static_cast<std::size_t>(n) + 1, format, precision, x);
    out_.resize(at + static_cast<std::size_t>(n));
    return *this;
  }

  std::string& out_;
  JsonLayout layout_;
  std::vector<Level> open_;
  bool afterKey_ = false;
  bool wrap_ = false;
};

// The JSON object whose members members(writer) writes, on one line, as JSON Lines hold it.
template <class Members>
std::string jsonObject(Members&& members, const JsonLayout& layout = {}) {
  std::string text;
  JsonWriter writer(text, layout);
  writer.beginObject();
  members(writer);
  writer.end();
  return text;
}

}  // namespace common
