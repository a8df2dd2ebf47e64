// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/ini_syntax.h"

#include <algorithm>
#include <cstring>

namespace ini_detail {

namespace {

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view lineEnd = "\r\n";

bool isQuoted(std::string_view value) {
  return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

// A value that starts or ends with white space, or that is itself wrapped in quotes, is
// written inside an extra pair of quotes, so that trimming and quote removal on reading
// give back exactly what was stored.
bool needsQuotes(std::string_view value) {
  return !value.empty() && (isBlank(value.front()) || isBlank(value.back()) || isQuoted(value));
}

// Where the items that follow go. A header without its closing bracket names its section
// only once an item follows it, so that a stray "[" line alone adds nothing to the file.
struct ParsePlace {
  Section* current = nullptr;
  std::string_view unclosedName;  // set while the section of an unclosed header waits for its first item
};

void parseLine(std::string_view line, IniFile& ini, ParsePlace& place) {
  // A NUL byte ends the line for a reader of C strings, and so it does here: what follows it
  // is no part of any name or value.
  if (const auto nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);
  while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
  if (line.empty() || line.front() == ';') return;

  if (line.front() == '[') {
    // A header without its closing bracket still opens a section, named by the rest of the
    // line: taking its items into the section above would put them under the wrong name.
    // Whatever follows the last "]" is ignored.
    std::string_view name = line.substr(1);
    const auto close = name.rfind(']');
    if (close != std::string_view::npos) name = name.substr(0, close);
    name = trimmed(name);
    place.current = nullptr;
    place.unclosedName = {};
    // A header without a name opens no section: its items belong to none a lookup could name.
    if (name.empty()) return;
    if (close == std::string_view::npos) {
      place.unclosedName = name;
    } else {
      // A header seen twice adds its items to the first section of that name.
      place.current = &ini.sectionNamed(name);
    }
    return;
  }

  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return;  // neither item, header nor comment
  const std::string_view tag = trimmed(line.substr(0, equals));
  if (tag.empty()) return;  // a value without a tag, which no lookup could name
  if (!place.unclosedName.empty()) {
    place.current = &ini.sectionNamed(place.unclosedName);
    place.unclosedName = {};
  }
  // Items above the first header belong to no section, and no lookup could name them.
  if (place.current == nullptr) return;

  std::string_view value = trimmed(line.substr(equals + 1));
  if (isQuoted(value)) value = value.substr(1, value.size() - 2);
  // Of two items with the same tag in one section the first is kept, as a reader that
  // scans from the top would find it.
  ini.addItemIfNew(*place.current, tag, value);
}

// Where the next `c` is at or after `from`, or the end of the text.
std::size_t nextOf(std::string_view text, std::size_t from, char c) {
  if (from >= text.size()) return text.size();
  const void* found = std::memchr(text.data() + from, c, text.size() - from);
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
}

}  // namespace

void parseIniText(std::string_view text, IniFile& ini) {
  if (text.substr(0, utf8ByteOrderMark.size()) == utf8ByteOrderMark)
    text.remove_prefix(utf8ByteOrderMark.size());

  // CR LF, LF and a lone CR all end a line; the last line may have no end at all. The next
  // CR and the next LF are each looked for again only once passed, so that a file without
  // CR is not searched to its end for one on every line.
  ParsePlace place;
  std::size_t start = 0;
  std::size_t nextCr = nextOf(text, 0, '\r');
  std::size_t nextLf = nextOf(text, 0, '\n');
  while (start < text.size()) {
    if (nextCr < start) nextCr = nextOf(text, start, '\r');
    if (nextLf < start) nextLf = nextOf(text, start, '\n');
    const std::size_t end = std::min(nextCr, nextLf);
    parseLine(text.substr(start, end - start), ini, place);
    if (end == text.size()) break;
    start = end + (end == nextCr && nextLf == end + 1 ? 2 : 1);
  }
}

std::string formatIniText(const IniFile& ini) {
  // The whole text is measured first and held in one buffer that never grows.
  std::size_t size = 0;
  for (const auto& section : ini.sections) {
    size += section->name.size() + 2 + 2 * lineEnd.size();
    for (const auto& item : section->items)
      size += item->name.size() + 3 + item->value.size() + 2 + lineEnd.size();
  }
  std::string out;
  out.reserve(size);
  for (const auto& section : ini.sections) {
    out += '[';
    out += section->name;
    out += ']';
    out += lineEnd;
    for (const auto& item : section->items) {
      out += item->name;
      out += " = ";
      if (needsQuotes(item->value)) {
        out += '"';
        out += item->value;
        out += '"';
      } else {
        out += item->value;
      }
      out += lineEnd;
    }
    out += lineEnd;
  }
  return out;
}

namespace {

// Line breaks would split the line; a NUL byte would end it on reading.
bool holdsLineEnd(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

bool isWritableSectionName(std::string_view name) { return !holdsLineEnd(name) && !trimmed(name).empty(); }

bool isWritableTag(std::string_view tag) {
  // The tag is stored trimmed; one that read back as a comment, a header or a split item
  // would come back as something else, and an empty one not at all.
  tag = trimmed(tag);
  if (holdsLineEnd(tag) || tag.find('=') != std::string_view::npos) return false;
  return !tag.empty() && tag.front() != ';' && tag.front() != '[';
}

bool isWritableValue(std::string_view value) { return !holdsLineEnd(value); }

}  // namespace ini_detail
