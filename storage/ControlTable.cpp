#include "storage/ControlTable.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const char* const kControlResourceType = "CONTROLFILE";

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view SkipSpace(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) {
        ++i;
    }
    return text.substr(i);
}

// "%s %f" on one line: a name without white space, then a number.
bool ParseLine(std::string_view line, ControlEntry& entry) {
    line = SkipSpace(line);
    std::size_t nameEnd = 0;
    while (nameEnd < line.size() && !IsSpace(line[nameEnd])) {
        ++nameEnd;
    }
    if (nameEnd == 0) {
        return false;
    }
    std::string number(SkipSpace(line.substr(nameEnd)));
    char* end = nullptr;
    float value = std::strtof(number.c_str(), &end);
    if (end == number.c_str()) {
        return false;
    }
    entry.name.assign(line.substr(0, nameEnd));
    entry.value = value;
    return true;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

bool ControlTable::LoadFile(const char* fileName) {
    FilePtr file(std::fopen(fileName, "r"));
    if (!file) {
        return false;
    }
    std::string text;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file.get())) > 0) {
        text.append(chunk, got);
    }
    LoadText(text);
    return true;
}

bool ControlTable::LoadResource(int id) {
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(id), kControlResourceType);
    if (resource == nullptr) {
        return false;
    }
    HGLOBAL loaded = ::LoadResource(nullptr, resource);
    const char* bytes = static_cast<const char*>(LockResource(loaded));
    if (bytes == nullptr) {
        return false;
    }
    LoadText(std::string_view(bytes, SizeofResource(nullptr, resource)));
    FreeResource(loaded);
    return true;
}

void ControlTable::LoadText(std::string_view text) {
    while (!text.empty()) {
        std::size_t lineEnd = text.find('\n');
        std::string_view line = text.substr(0, lineEnd);
        ControlEntry entry;
        if (ParseLine(line, entry)) {
            m_Entries.push_back(std::move(entry));
        }
        if (lineEnd == std::string_view::npos) {
            break;
        }
        text.remove_prefix(lineEnd + 1);
    }
}

float& ControlTable::Get(std::string_view name) {
    for (ControlEntry& entry : m_Entries) {
        if (entry.name == name) {
            return entry.value;
        }
    }
    m_Entries.push_back(ControlEntry{std::string(name), 0.0f});
    return m_Entries.back().value;
}

bool ControlTable::Save(const char* fileName) const {
    FilePtr file(std::fopen(fileName, "w"));
    if (!file) {
        return false;
    }
    bool written = true;
    for (const ControlEntry& entry : m_Entries) {
        if (std::fprintf(file.get(), "%s %f\n", entry.name.c_str(), double(entry.value)) < 0) {
            written = false;
        }
    }
    // A full disk shows up at the latest when the buffered rest is written.
    return std::fclose(file.release()) == 0 && written;
}

void ControlTable::NotifyChanged(const std::string& name) const {
    if (m_ChangeHook) {
        m_ChangeHook(name);
    }
}
