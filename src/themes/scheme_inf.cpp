// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "themes/scheme_inf.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace morvane::themes {
namespace {

// Sections, keys, string names and roots are compared in this form. The cast keeps non-ASCII bytes
// from reaching std::tolower as negative values, which is undefined.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The result is a view into the same characters, so their owner must outlive it.
std::string_view Trim(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// The lead byte tells the length, and each byte after it carries six bits. U+20AC takes the
// three-byte branch: 0x20AC >> 12 is 2, which gives E2, then come 82 and AC. Surrogates are not
// checked here; DecodeText replaces unpaired ones first.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | code >> 6));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | code >> 12));
    out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | code >> 18));
    out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// The text as UTF-8: UTF-16 after its byte-order mark (an unpaired surrogate becomes U+FFFD),
// UTF-8 without its mark, anything else as it is.
std::string DecodeText(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  if (bytes.size() >= 2 &&
      ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
    const bool little = byte(0) == 0xFF;
    std::string text;
    // Reads the bytes at i and i + 1, so the caller must know that both exist.
    const auto unit = [&](std::size_t i) -> std::uint32_t {
      return little ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1);
    };
    // Starts after the mark and stops before a lone last byte, which is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      std::uint32_t code = unit(i);
      // The bound on i + 3 has to come before unit(i + 2), or a high surrogate at the end of the
      // text would read past it.
      if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
          unit(i + 2) <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step below passes
        // over the second unit, which would otherwise be taken for an unpaired one.
        code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
        i += 2;
      } else if (code >= 0xD800 && code <= 0xDFFF) {
        code = 0xFFFD;
      }
      AppendUtf8(text, code);
    }
    return text;
  }
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return std::string(bytes);
}

// The line up to a ';' outside quotes.
std::string_view WithoutComment(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A doubled quote flips the state twice and leaves it as it was, so it needs no case of its
    // own.
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ';' && !quoted) return line.substr(0, i);
  }
  return line;
}

// The fields of a line, split at commas outside quotes, each trimmed and unquoted ("" inside
// quotes is one quote).
std::vector<std::string> Fields(std::string_view line) {
  // Begins with one field, so the result is never empty and ParseSchemeInf may take front() of it.
  // Each comma outside quotes opens another: HKCU,"a b",,x makes four, the third empty.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back().push_back('"');
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back().push_back(c);
    }
  }
  for (std::string& field : fields) field = std::string(Trim(field));
  return fields;
}

// Spellings of one string name that real files mix up, each group one name.
const std::vector<std::vector<std::string_view>> kMisspellings = {
    {"unavailable", "unavailiable", "unavaliable", "unavialable", "unavailble"},
    {"handwriting", "handwritting", "handwrite"},
    {"alternate", "alternative", "alternet"},
    {"precision", "precison", "presicion"},
    {"diagonal1", "diagonal"},
};

// The names of [Strings] with their values. Set and Expand both lower the name, so Find can
// compare exact text; a key set twice keeps the later value.
class Strings {
 public:
  void Set(std::string_view key, std::string value) { values_[Lower(key)] = std::move(value); }

  // The text with each %name% replaced; %% is one %, and a name the file does not define (a
  // directory number such as %10% among them) is kept as written.
  std::string Expand(std::string_view text) const {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // A % with no partner is ordinary text: "100%" stays as it is.
      const std::size_t end = text[i] == '%' ? text.find('%', i + 1) : std::string_view::npos;
      if (end == std::string_view::npos) {
        out.push_back(text[i]);
        continue;
      }
      const std::string_view name = text.substr(i + 1, end - i - 1);
      if (name.empty()) {
        out.push_back('%');
      } else if (const std::string* value = Find(Lower(name))) {
        // The value is not scanned again, so one that holds its own %name% cannot loop. With
        // CUR_DIR set to Cursors\A, %10%\%CUR_DIR% becomes %10%\Cursors\A.
        out += *value;
      } else {
        out.append(text.substr(i, end - i + 1));
      }
      // Moves to the closing %, so that it does not open another name.
      i = end;
    }
    return out;
  }

 private:
  // Expects name in lower case. An exact key wins over any other spelling; after that, the first
  // spelling of the group that the file defines is taken, in the order the group lists them.
  const std::string* Find(const std::string& name) const {
    if (const auto found = values_.find(name); found != values_.end()) return &found->second;
    for (const auto& group : kMisspellings) {
      if (std::find(group.begin(), group.end(), name) == group.end()) continue;
      for (const std::string_view other : group) {
        if (const auto found = values_.find(std::string(other)); found != values_.end()) {
          return &found->second;
        }
      }
    }
    return nullptr;
  }

  std::map<std::string, std::string> values_;
};

// The last part of a path, with either separator.
std::string FileNameOf(std::string_view path) {
  path = Trim(path);
  // %10%\Cursors\busy.ani gives busy.ani, and a text without a separator is kept whole.
  // ImportCursorScheme looks files up by this bare name.
  const std::size_t slash = path.find_last_of("\\/");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  return std::string(Trim(path));
}

bool IsCurrentUser(const std::string& root) {
  const std::string lower = Lower(root);
  return lower == "hkcu" || lower == "hkey_current_user";
}

// Trailing backslashes are dropped so that a key written with one still equals the names
// ParseSchemeInf compares it with.
std::string KeyOf(std::string_view key) {
  std::string lower = Lower(Trim(key));
  while (!lower.empty() && lower.back() == '\\') lower.pop_back();
  return lower;
}

}  // namespace

std::vector<CursorScheme> ParseSchemeInf(std::string_view bytes) {
  const std::string text = DecodeText(bytes);
  // Sections by their names in lower case; the lines of each, comments and blanks left out.
  std::vector<std::pair<std::string, std::vector<std::string>>> sections;
  // A last line without a newline sets end to the text's size, and at then goes one past it, which
  // ends the loop.
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = Trim(WithoutComment(std::string_view(text).substr(at, end - at)));
    at = end + 1;
    if (line.empty()) continue;
    if (line.front() == '[' && line.find(']') != std::string_view::npos) {
      // A section name that comes again gets an entry of its own; the loops below go over all
      // entries, so its lines still count. Lines before the first section are dropped.
      sections.emplace_back(Lower(Trim(line.substr(1, line.find(']') - 1))),
                            std::vector<std::string>{});
    } else if (!sections.empty()) {
      sections.back().second.emplace_back(line);
    }
  }
  // Gathered in a pass of their own, because [Strings] may stand after the lines that use it.
  Strings strings;
  for (const auto& [name, lines] : sections) {
    if (name != "strings") continue;
    for (const std::string& line : lines) {
      const std::size_t equals = line.find('=');
      if (equals == std::string::npos) continue;
      const std::vector<std::string> value = Fields(std::string_view(line).substr(equals + 1));
      strings.Set(Trim(std::string_view(line).substr(0, equals)), value.front());
    }
  }

  std::vector<CursorScheme> schemes;
  CursorScheme single;  // from the lines that set the roles one by one
  bool any_single = false;
  for (const auto& [name, lines] : sections) {
    if (name == "strings") continue;
    for (const std::string& line : lines) {
      // Split before expanding, so a comma or quote in a string's value cannot shift the fields.
      // The five are root, key, value name, flags and data; the flags are not looked at.
      std::vector<std::string> fields = Fields(line);
      if (fields.size() < 5 || !IsCurrentUser(fields[0])) continue;
      const std::string key = KeyOf(strings.Expand(fields[1]));
      const std::string value_name = strings.Expand(fields[2]);
      const std::string data = strings.Expand(fields[4]);
      if (key == "control panel\\cursors\\schemes") {
        CursorScheme scheme;
        scheme.name = value_name;
        std::size_t role = 0;
        // The data is already expanded, so a string that holds several names fills several roles.
        // An empty place still uses up its role: a.cur,,b.ani sets roles 0 and 2. Names past the
        // seventeenth are ignored.
        for (std::size_t start = 0; role < kRoleCount; ++role) {
          const std::size_t comma = data.find(',', start);
          // Without a further comma the length is huge, and substr cuts it to the end of the data.
          scheme.files[role] = FileNameOf(std::string_view(data).substr(start, comma - start));
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
        schemes.push_back(std::move(scheme));
      } else if (key == "control panel\\cursors") {
        // The key's default value, written with an empty value name, holds the scheme's name.
        if (value_name.empty()) {
          single.name = data;
        } else if (const auto role = RoleOfRegistryName(value_name)) {
          single.files[*role] = FileNameOf(data);
          // Set by a role and not by the name, so a file that gives nothing but a name makes no
          // scheme.
          any_single = true;
        }
      }
    }
  }
  if (schemes.empty() && any_single) schemes.push_back(std::move(single));
  return schemes;
}

}  // namespace morvane::themes
