// Each registry test gets its own config folder and a fresh registry state, and
// catches the lines the platform logs.
#pragma once

#include <windows.h>

#include <host/log_sink.h>
#include <host/paths.h>
#include <host/registry.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class RegistryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces XXXXXX with a unique suffix, so every test gets its own empty folder.
        char tmpl[] = "/tmp/velmora-registry-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        base_ = tmpl;
        // The hive files are placed under XDG_CONFIG_HOME, so pointing it at the new folder keeps
        // each test's files apart.
        setenv("XDG_CONFIG_HOME", base_.c_str(), 1);
        host::Registry::Reset();
        Lines().clear();
        // The previous sink is kept so that TearDown can restore it.
        previousSink_ = host::SetLogSink(&Capture);
    }

    void TearDown() override {
        host::SetLogSink(previousSink_);
        // Registry state is dropped before the folder is deleted, so the next test starts from
        // nothing in memory and on disk.
        host::Registry::Reset();
        std::filesystem::remove_all(base_);
    }

    static std::vector<std::string>& Lines() {
        // Capture is a static function with no object, so the captured lines live in one static
        // list that every test clears itself.
        static std::vector<std::string> lines;
        return lines;
    }

    static std::string ReadFile(const std::string& path) {
        // Binary mode keeps every byte, such as \r, exactly as it is on disk.
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    static void WriteFile(const std::string& path, const std::string& text) {
        // Missing parent folders are created first, so a test can write a hive before the registry
        // has made its folder.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string HkcuFile() { return host::Registry::HiveFile("HKEY_CURRENT_USER"); }

    // The names of the files in the config folder.
    static std::vector<std::string> ConfigFiles() {
        std::vector<std::string> names;
        // The error_code overload yields an empty list for a missing folder instead of throwing,
        // and sorting removes any dependence on directory order.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(host::ConfigDir(), ec)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static HKEY Create(HKEY root, const char* path, REGSAM access = KEY_ALL_ACCESS) {
        HKEY key = nullptr;
        // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions
        // that return void. On failure the returned key is null.
        EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }

    static void SetString(HKEY key, const char* name, const std::string& text,
                          DWORD type = REG_SZ) {
        EXPECT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>(text.size() + 1)),
                  ERROR_SUCCESS);
    }

    // Type and bytes of a value, read with a buffer of exactly the size asked for.
    static std::pair<DWORD, std::vector<BYTE>> Query(HKEY key, const char* name) {
        DWORD type = 0, size = 0;
        // The first call passes no buffer to learn the size. The second reads into exactly that
        // many bytes and may report fewer.
        EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        std::vector<BYTE> data(size);
        EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &type, data.data(), &size), ERROR_SUCCESS);
        data.resize(size);
        return {type, data};
    }

    // The fixture's temporary folder, which tests also use to put files next to the config folder.
    std::string base_;

private:
    static void Capture(const char* line) { Lines().push_back(line); }
    host::LogSink previousSink_ = nullptr;
};
