// Parent and light-exclusion resolution over decoded records.
#include "Engine/GeomEngine/SceneLinks.h"
#include "tests/Engine/GeomEngine/CaptureLog.h"
#include "tests/Engine/GeomEngine/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

// Records are keyed by name, so adding the same name again replaces the earlier object; the object
// has no mesh frames and sits at the origin.
void AddGeom(SceneObjectRecords& records, const std::string& name, const std::string& parent) {
    records.objects[name] = GeomObjectRecord{name, StillHeader(parent, Translation(0, 0, 0)), {}};
}

// An empty optional means the object hangs at the root; if two placements share a name, the later
// one wins.
std::map<std::string, std::optional<std::string>> Parents(const SceneLinks& links) {
    std::map<std::string, std::optional<std::string>> parents;
    for (const auto& p : links.placements) {
        parents[p.name] = p.parent;
    }
    return parents;
}

TEST(SceneLinks, ParentCyclesAreBrokenInNameOrderWithALogLine) {
    SceneObjectRecords records;
    // A→B→C→A forms one cycle; the test expects only C's link to A to be cut, so C becomes a root
    // with B under it and A under B.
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
    // One line for each cycle broken: the three-object loop and the self-link.
    EXPECT_EQ(log.LineCount(), 2u);
    EXPECT_TRUE(log.Contains("Scene object \"C\" cannot hang under \"A\""));
    EXPECT_TRUE(log.Contains("Scene object \"Self\" cannot hang under \"Self\""));
}

TEST(SceneLinks, ParentsThatAreNoObjectOfTheFileMeanTheRoot) {
    SceneObjectRecords records;
    // Neither spelling of the root name nor the empty name is an object in the records, so each
    // resolves to the root without a log line.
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
    // Cam is a camera and Ghost is not in the file, so only Sky remains from LightA's list; no log
    // line is checked for the dropped names.
    LightRecord a{"LightA", StillHeader("", Translation(0, 0, 0)), {}, {"Sky", "Cam", "Ghost"}};
    LightRecord b{"LightB", StillHeader("", Translation(0, 0, 0)), {}, {"Rock", "Sky"}};
    // LightB is inserted before LightA, yet the expected exclusions list LightA's first.
    records.objects["LightB"] = b;
    records.objects["LightA"] = a;
    CaptureLog log;
    const auto links = ResolveSceneLinks(records, log);
    // Three pairs: Sky under LightA, then Rock and Sky under LightB.
    ASSERT_EQ(links.exclusions.size(), 3u);
    EXPECT_EQ(links.exclusions[0].object, "Sky");
    EXPECT_EQ(links.exclusions[0].light, "LightA");
    EXPECT_EQ(links.exclusions[1].object, "Rock");
    EXPECT_EQ(links.exclusions[1].light, "LightB");
    EXPECT_EQ(links.exclusions[2].object, "Sky");
}

// A chain of 65,535 parent links, listed so that every link lands on the
// longest chain so far: resolving it stays linear, and links deeper than the
// limit are cut with one log line so that no walk of the hierarchy goes deeper.
TEST(SceneLinks, ALongParentChainIsCutAtTheDepthLimitWithOneLogLine) {
    SceneObjectRecords records;
    constexpr int kChain = 65535;
    auto name = [](int i) {
        char text[16];
        // Zero-padding makes name order match chain order, which the depth loop below needs so
        // that each parent's depth is known before its child's.
        std::snprintf(text, sizeof text, "N%05d", i);
        return std::string(text);
    };
    for (int i = 0; i < kChain; ++i) {
        AddGeom(records, name(i), i == 0 ? "Scene Root" : name(i - 1));
    }
    // N65535 names itself as parent, giving a second log line and one more root.
    AddGeom(records, name(kChain), name(kChain)); // and one cycle
    CaptureLog log;
    const auto links = ResolveSceneLinks(records, log);
    ASSERT_EQ(links.placements.size(), size_t(kChain + 1));
    std::map<std::string, size_t> depth;
    size_t deepest = 0;
    size_t roots = 0;
    for (const auto& placement : links.placements) { // parents come first in name order
        // A root-level object counts as depth 1.
        const size_t d = placement.parent ? depth.at(*placement.parent) + 1 : 1;
        depth[placement.name] = d;
        deepest = std::max(deepest, d);
        roots += placement.parent ? 0 : 1;
    }
    EXPECT_EQ(deepest, kMaxSceneDepth);
    // Cuts every kMaxSceneDepth links: 65535 / 64 = 1023, plus the chain's first root N00000 and
    // the self-cycle root, for 1025 roots.
    EXPECT_EQ(roots, size_t(kChain / kMaxSceneDepth + 1 + 1));
    // One line for the depth cut in total, not one per cut link, plus one for the self-cycle.
    EXPECT_EQ(log.LineCount(), 2u) << log.GetText();
    EXPECT_TRUE(log.Contains("hang more than 64 levels deep"));
}

} // namespace
