#include "RegText.h"

#include <winreg.h>

#include <cstdio>
#include <optional>
#include <vector>

namespace win32 {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kWrapColumn = 76;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A hexadecimal number of 1 to 8 digits taken from the front of s.
std::optional<DWORD> TakeHexNumber(std::string_view& s) {
    DWORD value = 0;
    size_t digits = 0;
    while (digits < s.size() && HexDigit(s[digits]) >= 0) {
        if (digits == 8) {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<DWORD>(HexDigit(s[digits]));
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    s.remove_prefix(digits);
    return value;
}

// A quoted text with \\ and \" escapes at the front of s (which starts with the
// opening quote); tabs and 8-bit bytes are taken as they are.
std::optional<std::string> TakeQuoted(std::string_view& s) {
    if (s.empty() || s.front() != '"') {
        return std::nullopt;
    }
    std::string out;
    size_t i = 1;
    while (i < s.size()) {
        char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return out;
        }
        if (c == '\\') {
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) {
                return std::nullopt;
            }
            out.push_back(s[i + 1]);
            i += 2;
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            return std::nullopt;
        }
        out.push_back(c);
        ++i;
    }
    return std::nullopt;
}

// Comma-separated bytes of one or two hex digits; blanks are allowed around them.
std::optional<std::vector<BYTE>> ParseHexBytes(std::string_view s) {
    std::vector<BYTE> bytes;
    s = TrimLeft(TrimRight(s));
    if (s.empty()) {
        return bytes;
    }
    while (true) {
        s = TrimLeft(s);
        int hi = s.empty() ? -1 : HexDigit(s.front());
        if (hi < 0) {
            return std::nullopt;
        }
        s.remove_prefix(1);
        int value = hi;
        if (!s.empty() && HexDigit(s.front()) >= 0) {
            value = hi * 16 + HexDigit(s.front());
            s.remove_prefix(1);
        }
        bytes.push_back(static_cast<BYTE>(value));
        s = TrimLeft(s);
        if (s.empty()) {
            return bytes;
        }
        if (s.front() != ',') {
            return std::nullopt;
        }
        s.remove_prefix(1);
    }
}

struct ParsedValue {
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

std::optional<ParsedValue> ParseValueLine(std::string_view s) {
    ParsedValue v;
    if (s.front() == '@') {
        s.remove_prefix(1);
    } else {
        auto name = TakeQuoted(s);
        if (!name) {
            return std::nullopt;
        }
        v.name = std::move(*name);
    }
    s = TrimLeft(s);
    if (s.empty() || s.front() != '=') {
        return std::nullopt;
    }
    s = TrimLeft(s.substr(1));
    if (!s.empty() && s.front() == '"') {
        auto text = TakeQuoted(s);
        if (!text || !TrimLeft(s).empty()) {
            return std::nullopt;
        }
        v.type = REG_SZ;
        v.data.assign(text->begin(), text->end());
        v.data.push_back(0);
        return v;
    }
    if (s.substr(0, 6) == "dword:") {
        s.remove_prefix(6);
        auto number = TakeHexNumber(s);
        if (!number || !TrimLeft(s).empty()) {
            return std::nullopt;
        }
        v.type = REG_DWORD;
        for (int i = 0; i < 4; ++i) {
            v.data.push_back(static_cast<BYTE>(*number >> (8 * i)));
        }
        return v;
    }
    if (s.substr(0, 4) == "hex:") {
        v.type = REG_BINARY;
        s.remove_prefix(4);
    } else if (s.substr(0, 4) == "hex(") {
        s.remove_prefix(4);
        auto type = TakeHexNumber(s);
        if (!type || s.substr(0, 2) != "):") {
            return std::nullopt;
        }
        v.type = *type;
        s.remove_prefix(2);
    } else {
        return std::nullopt;
    }
    auto bytes = ParseHexBytes(s);
    if (!bytes) {
        return std::nullopt;
    }
    v.data = std::move(*bytes);
    return v;
}

// Resolves "[ROOT\a\b]" to the key, creating the keys on the way.
RegKey* ParseSection(std::string_view s, std::string_view rootName, RegKey& root) {
    if (s.size() < 2 || s.back() != ']') {
        return nullptr;
    }
    std::string_view path = s.substr(1, s.size() - 2);
    RegKey* key = &root;
    bool first = true;
    while (true) {
        size_t cut = path.find('\\');
        std::string_view part = path.substr(0, cut);
        if (first) {
            if (!NamesEqual(part, rootName)) {
                return nullptr;
            }
            first = false;
        } else {
            if (part.empty() || part.size() > kMaxKeyNameLength || !IsStorableName(part)) {
                return nullptr;
            }
            key = &key->SubkeyOrCreate(part);
        }
        if (cut == std::string_view::npos) {
            return key;
        }
        path.remove_prefix(cut + 1);
    }
}

bool IsQuotable(const std::vector<BYTE>& data) {
    if (data.empty() || data.back() != 0) {
        return false;
    }
    for (size_t i = 0; i + 1 < data.size(); ++i) {
        if (data[i] < 0x20 && data[i] != '\t') {
            return false;
        }
    }
    return true;
}

void AppendQuoted(std::string& out, std::string_view text) {
    out.push_back('"');
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    out.push_back('"');
}

void AppendValue(std::string& out, const RegValue& v) {
    size_t lineStart = out.size();
    if (v.name.empty()) {
        out.push_back('@');
    } else {
        AppendQuoted(out, v.name);
    }
    out.push_back('=');
    char buf[32];
    if (v.type == REG_SZ && IsQuotable(v.data)) {
        AppendQuoted(
            out, std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size() - 1));
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        DWORD number = static_cast<DWORD>(v.data[0]) | static_cast<DWORD>(v.data[1]) << 8 |
                       static_cast<DWORD>(v.data[2]) << 16 | static_cast<DWORD>(v.data[3]) << 24;
        std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<unsigned>(number));
        out += buf;
    } else {
        if (v.type == REG_BINARY) {
            out += "hex:";
        } else {
            std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
            out += buf;
        }
        for (size_t i = 0; i < v.data.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%02x", v.data[i]);
            out += buf;
            if (i + 1 < v.data.size()) {
                out.push_back(',');
                if (out.size() - lineStart > kWrapColumn) {
                    out += "\\\n  ";
                    lineStart = out.size() - 2;
                }
            }
        }
    }
    out.push_back('\n');
}

void AppendKey(std::string& out, const RegKey& key, const std::string& path, bool isRoot) {
    if (!isRoot || !key.values.empty()) {
        out += "[" + path + "]\n";
        for (const RegValue& v : key.values) {
            AppendValue(out, v);
        }
        out.push_back('\n');
    }
    for (const RegKey& sub : key.subkeys) {
        AppendKey(out, sub, path + "\\" + sub.name, false);
    }
}

} // namespace

bool IsStorableName(std::string_view name) {
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

RegParseResult ParseRegText(std::string_view text, std::string_view rootName, RegKey& root) {
    RegKey parsed;
    parsed.name = std::string(rootName);
    RegKey* current = nullptr;
    bool headerSeen = false;
    unsigned lineNumber = 0;

    auto fail = [&](unsigned line) {
        root = RegKey{};
        root.name = std::string(rootName);
        return RegParseResult{false, line};
    };

    if (text.find('\0') != std::string_view::npos) {
        return fail(1);
    }
    while (!text.empty()) {
        // One logical line: physical lines ending in a backslash continue on the next.
        ++lineNumber;
        unsigned firstLine = lineNumber;
        std::string logical;
        while (true) {
            size_t end = text.find('\n');
            std::string_view physical = TrimRight(text.substr(0, end));
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            if (!logical.empty()) {
                physical = TrimLeft(physical);
            }
            if (!physical.empty() && physical.back() == '\\' && !text.empty()) {
                logical.append(physical.substr(0, physical.size() - 1));
                ++lineNumber;
                continue;
            }
            logical.append(physical);
            break;
        }
        std::string_view line = TrimLeft(logical);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (!headerSeen) {
            if (line != kHeader) {
                return fail(firstLine);
            }
            headerSeen = true;
            continue;
        }
        if (line.front() == '[') {
            current = ParseSection(line, rootName, parsed);
            if (!current) {
                return fail(firstLine);
            }
            continue;
        }
        if ((line.front() != '"' && line.front() != '@') || !current) {
            return fail(firstLine);
        }
        auto value = ParseValueLine(line);
        if (!value || !IsStorableName(value->name)) {
            return fail(firstLine);
        }
        current->SetValue(value->name, value->type, std::move(value->data));
    }
    root = std::move(parsed);
    return {};
}

std::string FormatRegText(const RegKey& root, std::string_view rootName) {
    std::string out(kHeader);
    out += "\n\n";
    AppendKey(out, root, std::string(rootName), true);
    return out;
}

} // namespace win32
