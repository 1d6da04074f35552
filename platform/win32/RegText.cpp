/*
 * Reads and writes the text form of registry exports against a RegKey tree. Parsing first decodes
 * the text to UTF-8. Backslash-continued lines are joined, and the header line is required.
 * Sections create keys, and each value line becomes a typed byte vector. A bad line records its
 * number but does not stop the parse; only a missing header discards everything. Formatting writes
 * the header and then every key depth-first with its values, wrapping long hex lists. Values are
 * written in forms the parser accepts back.
 */
#include "RegText.h"

#include <winreg.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace win32 {

namespace {

// Written by FormatRegText and one of the two headers ParseRegText accepts.
constexpr std::string_view kHeader = "REGEDIT4";
// What the registry editor of the other host family exports (as UTF-16).
constexpr std::string_view kHeaderVersion5 = "Windows Registry Editor Version 5.00";
// ParseSection rejects any key segment longer than this.
constexpr size_t kMaxKeyNameLength = 255;
// Once a hex line passes this many characters after a comma, AppendValue continues it on the next
// line.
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
    // A stray carriage return left at the end of a line is dropped too.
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
    // s is advanced only on success. "ffffffff" gives 0xFFFFFFFF, while a ninth digit fails
    // instead of overflowing.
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
    // On success s starts just after the closing quote. Other escapes such as \n, control bytes
    // other than tab, and a missing closing quote all fail.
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
    // An empty list gives no bytes. "a, 0b" gives 0x0A 0x0B; "abc" fails at the third digit, and
    // "01," fails because a comma must be followed by a byte.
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

// The caller guarantees s is non-empty and starts with a quote or '@'; '@' stands for the unnamed
// default value. Quoted and dword forms fail on any trailing text.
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
        // Stored strings carry their terminating zero, which is what IsQuotable looks for on the
        // way out.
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
        // Little-endian: "dword:0000012c" becomes the bytes 2c 01 00 00.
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
        // The number inside hex(...) becomes the type as it stands, so hex(7): gives type 7 with
        // the listed bytes.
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

// Resolves "[ROOT\a\b]" to the key, creating the keys on the way; nullptr
// (and nothing created) for a bad name or a path deeper than kMaxKeyDepth.
RegKey* ParseSection(std::string_view s, std::string_view rootName, RegKey& root) {
    // "[ROOT\a\b]" splits into ROOT, a and b; "[ROOT]" returns root itself. An empty segment, as
    // in "[ROOT\\a]", fails.
    if (s.size() < 2 || s.back() != ']') {
        return nullptr;
    }
    std::string_view path = s.substr(1, s.size() - 2);
    std::vector<std::string_view> parts;
    while (true) {
        size_t cut = path.find('\\');
        parts.push_back(path.substr(0, cut));
        // The depth is checked while splitting, so an overlong path stops early.
        if (parts.size() > kMaxKeyDepth + 1) {
            return nullptr;
        }
        if (cut == std::string_view::npos) {
            break;
        }
        path.remove_prefix(cut + 1);
    }
    if (!NamesEqual(parts.front(), rootName)) {
        return nullptr;
    }
    // Every segment is checked before any key is created, so a rejected section changes nothing.
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].empty() || parts[i].size() > kMaxKeyNameLength || !IsStorableName(parts[i])) {
            return nullptr;
        }
    }
    RegKey* key = &root;
    for (size_t i = 1; i < parts.size(); ++i) {
        key = &key->SubkeyOrCreate(parts[i]);
    }
    return key;
}

void AppendUtf8(std::string& out, uint32_t code) {
    // One code point becomes 1 to 4 bytes; 0xE9 becomes C3 A9. The callers only pass values up to
    // 0x10FFFF.
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// UTF-16 text (after its byte-order mark) as UTF-8; unpaired surrogates and
// an odd last byte become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() / 2);
    auto unit = [&](size_t i) {
        auto lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
        auto hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
        return static_cast<uint32_t>(hi << 8 | lo);
    };
    constexpr uint32_t kReplacement = 0xFFFD;
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        uint32_t code = unit(i);
        // The pair is taken only when a whole second unit follows. D83D DE00 gives 0x10000 + (0x3D
        // << 10) + 0x200 = 0x1F600. If the second unit is not a low surrogate, it is read again on
        // the next pass.
        if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size()) {
            uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                code = kReplacement;
            }
        } else if (code >= 0xD800 && code < 0xE000) {
            code = kReplacement;
        }
        AppendUtf8(out, code);
    }
    if (i < bytes.size()) {
        AppendUtf8(out, kReplacement);
    }
    return out;
}

// The text as UTF-8 without a byte-order mark: UTF-16 (either byte order, with
// its mark) is converted, a UTF-8 mark dropped, anything else kept as it is.
std::string_view DecodeText(std::string_view text, std::string& converted) {
    // For UTF-16, the returned view points into converted, so the caller must keep that string
    // alive while using it. A first byte of FE marks big-endian.
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        converted = Utf16ToUtf8(text.substr(2), text[0] == '\xFE');
        return converted;
    }
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    return text;
}

// Takes one physical line off the front of text; \r\n, \n and \r all end one.
std::string_view TakePhysicalLine(std::string_view& text) {
    // "a\r\nb" gives "a" and leaves "b"; a last line without an ending empties text. "\n\r" counts
    // as two endings, which gives an empty line.
    size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos) {
        text = std::string_view();
    } else {
        bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
    }
    return line;
}

bool IsQuotable(const std::vector<BYTE>& data) {
    // A string goes out quoted only if it ends in its single terminator and holds no control byte
    // other than tab. Those are the bytes TakeQuoted accepts back, so anything else is written as
    // hex(1).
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
    // A REG_DWORD that is not exactly 4 bytes is written in the hex(4) form.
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
                    // The two-space indent counts toward the length of the new line.
                    lineStart = out.size() - 2;
                }
            }
        }
    }
    out.push_back('\n');
}

// Keys in depth-first order, each with its full path; iterative, so a deep
// tree costs heap, not stack.
void AppendKeys(std::string& out, const RegKey& root, std::string_view rootName) {
    // Root is written only if it has values, but every subkey gets a section even when empty, so
    // empty keys survive being read back.
    struct Pending {
        const RegKey* key;
        std::string path;
    };
    std::vector<Pending> stack;
    stack.push_back({&root, std::string(rootName)});
    while (!stack.empty()) {
        Pending next = std::move(stack.back());
        stack.pop_back();
        const RegKey& key = *next.key;
        if (&key != &root || !key.values.empty()) {
            out += "[" + next.path + "]\n";
            for (const RegValue& v : key.values) {
                AppendValue(out, v);
            }
            out.push_back('\n');
        }
        // Subkeys are pushed in reverse so they are popped, and written, in their stored order.
        for (auto sub = key.subkeys.rbegin(); sub != key.subkeys.rend(); ++sub) {
            stack.push_back({&*sub, next.path + "\\" + sub->name});
        }
    }
}

} // namespace

// Rejects control bytes and DEL. An empty name passes and stands for the default value.
bool IsStorableName(std::string_view name) {
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

RegParseResult ParseRegText(std::string_view input, std::string_view rootName, RegKey& root) {
    std::string converted;
    std::string_view text = DecodeText(input, converted);
    RegKey parsed;
    parsed.name = std::string(rootName);
    RegKey* current = nullptr;
    // After a section that can't be read, its values go with it.
    bool inBadSection = false;
    bool headerSeen = false;
    unsigned lineNumber = 0;
    RegParseResult result;

    // Only the first failing line is kept; later errors leave it alone.
    auto bad = [&](unsigned line) {
        if (result.ok) {
            result = RegParseResult{false, line};
        }
    };

    while (!text.empty()) {
        // One logical line: physical lines ending in a backslash continue on the next.
        ++lineNumber;
        // An error is reported at the first physical line of a joined line.
        unsigned firstLine = lineNumber;
        std::string logical;
        while (true) {
            std::string_view physical = TrimRight(TakePhysicalLine(text));
            // Leading blanks of a continuation line are dropped.
            if (!logical.empty()) {
                physical = TrimLeft(physical);
            }
            // A backslash at the end of the last line is kept as text, since nothing follows to
            // join.
            if (!physical.empty() && physical.back() == '\\' && !text.empty()) {
                logical.append(physical.substr(0, physical.size() - 1));
                ++lineNumber;
                continue;
            }
            logical.append(physical);
            break;
        }
        std::string_view line = TrimLeft(logical);
        // Blank and ';' comment lines are skipped, even before the header.
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (!headerSeen) {
            // Without the header this is not a registry file at all.
            if (line != kHeader && line != kHeaderVersion5) {
                // This is the only path that discards everything; other errors still keep the
                // lines that parsed.
                root = RegKey{};
                root.name = std::string(rootName);
                return RegParseResult{false, firstLine};
            }
            headerSeen = true;
            continue;
        }
        // A zero byte, which UTF-16 input can produce, is never stored.
        if (line.find('\0') != std::string_view::npos) {
            bad(firstLine);
            continue;
        }
        if (line.front() == '[') {
            current = ParseSection(line, rootName, parsed);
            inBadSection = current == nullptr;
            if (!current) {
                bad(firstLine);
            }
            continue;
        }
        // Values under a rejected section are dropped without further errors.
        if (inBadSection) {
            continue;
        }
        // A value line before any section is an error.
        if ((line.front() != '"' && line.front() != '@') || !current) {
            bad(firstLine);
            continue;
        }
        auto value = ParseValueLine(line);
        if (!value || !IsStorableName(value->name)) {
            bad(firstLine);
            continue;
        }
        current->SetValue(value->name, value->type, std::move(value->data));
    }
    // root is replaced even when some line failed, so the good parts survive.
    root = std::move(parsed);
    return result;
}

std::string FormatRegText(const RegKey& root, std::string_view rootName) {
    // The output is always REGEDIT4 text, and ParseRegText accepts it back.
    std::string out(kHeader);
    out += "\n\n";
    AppendKeys(out, root, rootName);
    return out;
}

} // namespace win32
