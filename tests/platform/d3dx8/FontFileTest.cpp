/*
 * Tests how d3dx::FindFontFile picks a face file from a LOGFONTA's weight and italic flag, looking
 * in the folder that VELMORA_FONT_DIR names. Each test builds that folder with FontFolder. Its
 * constructor sets the variable, and its destructor restores the variable and deletes the folder.
 */
#include "platform/d3dx8/font/FontFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Points VELMORA_FONT_DIR at a fresh folder holding the named (empty) files
// for the life of the object.
class FontFolder {
public:
    // The folder name joins the run's random seed and the test name, so tests do not share a
    // folder.
    explicit FontFolder(std::initializer_list<const char*> files)
        : path_(std::filesystem::temp_directory_path() /
                ("velmora-fonts-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::create_directories(path_);
        for (const char* file : files)
            std::ofstream(path_ / file).put('x');
        // The old value is saved before it is overwritten so the destructor can put it back, or
        // unset the variable if there was none.
        const char* previous = std::getenv("VELMORA_FONT_DIR");
        hadPrevious_ = previous != nullptr;
        if (previous)
            previous_ = previous;
        setenv("VELMORA_FONT_DIR", path_.c_str(), 1);
    }
    ~FontFolder() {
        if (hadPrevious_)
            setenv("VELMORA_FONT_DIR", previous_.c_str(), 1);
        else
            unsetenv("VELMORA_FONT_DIR");
        std::filesystem::remove_all(path_);
    }
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
    std::string previous_;
    bool hadPrevious_ = false;
};

LOGFONTA font(LONG weight, BYTE italic) {
    LOGFONTA lf{};
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    return lf;
}

} // namespace

TEST(D3DXFontFile, ChoosesTheFaceForWeightAndSlant) {
    const FontFolder folder({"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                             "DejaVuSans-BoldOblique.ttf"});
    EXPECT_EQ(d3dx::FindFontFile(font(FW_NORMAL, 0)), folder.file("DejaVuSans.ttf"));
    EXPECT_EQ(d3dx::FindFontFile(font(FW_BOLD, 0)), folder.file("DejaVuSans-Bold.ttf"));
    // FW_SEMIBOLD (600) already counts as bold, while FW_MEDIUM (500) stays regular.
    EXPECT_EQ(d3dx::FindFontFile(font(FW_SEMIBOLD, 0)), folder.file("DejaVuSans-Bold.ttf"));
    EXPECT_EQ(d3dx::FindFontFile(font(FW_MEDIUM, 0)), folder.file("DejaVuSans.ttf"));
    EXPECT_EQ(d3dx::FindFontFile(font(FW_NORMAL, 1)), folder.file("DejaVuSans-Oblique.ttf"));
    EXPECT_EQ(d3dx::FindFontFile(font(FW_BOLD, 1)), folder.file("DejaVuSans-BoldOblique.ttf"));
}

TEST(D3DXFontFile, FallsBackToTheRegularFaceThenToNothing) {
    {
        const FontFolder folder({"DejaVuSans.ttf"});
        // When only the regular file is present, a bold italic request falls back to it. With no
        // files at all, the result is an empty string.
        EXPECT_EQ(d3dx::FindFontFile(font(FW_BOLD, 1)), folder.file("DejaVuSans.ttf"));
    }
    const FontFolder empty({});
    EXPECT_EQ(d3dx::FindFontFile(font(FW_BOLD, 0)), "");
}
