// Parent and light-exclusion resolution over decoded records.
#include "Engine/GeomEngine/SceneLinks.h"
#include "tests/Engine/GeomEngine/CaptureLog.h"
#include "tests/Engine/GeomEngine/TestScene.h"

#include <gtest/gtest.h>

namespace {

void AddGeom(SceneObjectRecords& records, const std::string& name, const std::string& parent) {
    records.objects[name] = GeomObjectRecord{name, StillHeader(parent, Translation(0, 0, 0)), {}};
}

std::map<std::string, std::optional<std::string>> Parents(const SceneLinks& links) {
    std::map<std::string, std::optional<std::string>> parents;
    for (const auto& p : links.placements) {
        parents[p.name] = p.parent;
    }
    return parents;
}

TEST(SceneLinks, ParentCyclesAreBrokenInNameOrderWithALogLine) {
    SceneObjectRecords records;
    AddGeom(records, "A", "B");
    AddGeom(records, "B", "C");
    AddGeom(records, "C", "A");
    AddGeom(records, "Self", "Self");
    AddGeom(records, "Leaf", "A");
    CaptureLog log;
    const auto parents = Parents(ResolveSceneLinks(records, log));
    EXPECT_EQ(parents.at("A"), "B");
    EXPECT_EQ(parents.at("B"), "C");
    EXPECT_EQ(parents.at("C"), std::nullopt);
    EXPECT_EQ(parents.at("Self"), std::nullopt);
    EXPECT_EQ(parents.at("Leaf"), "A");
    EXPECT_EQ(log.LineCount(), 2u);
    EXPECT_TRUE(log.Contains("Scene object \"C\" cannot hang under \"A\""));
    EXPECT_TRUE(log.Contains("Scene object \"Self\" cannot hang under \"Self\""));
}

TEST(SceneLinks, ParentsThatAreNoObjectOfTheFileMeanTheRoot) {
    SceneObjectRecords records;
    AddGeom(records, "A", "Scene Root");
    AddGeom(records, "B", "SceneRoot");
    AddGeom(records, "C", "");
    records.objects["Cam"] = CameraRecord{"Cam", StillHeader("A", Translation(0, 0, 0)), {}};
    AddGeom(records, "D", "Cam"); // a camera can be a parent
    CaptureLog log;
    const auto links = ResolveSceneLinks(records, log);
    const auto parents = Parents(links);
    EXPECT_EQ(parents.at("A"), std::nullopt);
    EXPECT_EQ(parents.at("B"), std::nullopt);
    EXPECT_EQ(parents.at("C"), std::nullopt);
    EXPECT_EQ(parents.at("Cam"), "A");
    EXPECT_EQ(parents.at("D"), "Cam");
    EXPECT_EQ(log.GetText(), "");
}

TEST(SceneLinks, ExclusionsOnlyReachGeometryObjectsOfTheFile) {
    SceneObjectRecords records;
    AddGeom(records, "Rock", "Scene Root");
    AddGeom(records, "Sky", "Scene Root");
    records.objects["Cam"] = CameraRecord{"Cam", StillHeader("", Translation(0, 0, 0)), {}};
    LightRecord a{"LightA", StillHeader("", Translation(0, 0, 0)), {}, {"Sky", "Cam", "Ghost"}};
    LightRecord b{"LightB", StillHeader("", Translation(0, 0, 0)), {}, {"Rock", "Sky"}};
    records.objects["LightB"] = b;
    records.objects["LightA"] = a;
    CaptureLog log;
    const auto links = ResolveSceneLinks(records, log);
    ASSERT_EQ(links.exclusions.size(), 3u);
    EXPECT_EQ(links.exclusions[0].object, "Sky");
    EXPECT_EQ(links.exclusions[0].light, "LightA");
    EXPECT_EQ(links.exclusions[1].object, "Rock");
    EXPECT_EQ(links.exclusions[1].light, "LightB");
    EXPECT_EQ(links.exclusions[2].object, "Sky");
}

} // namespace
