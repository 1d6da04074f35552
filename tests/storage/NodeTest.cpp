/*
 * Tests the in-memory Node tree: slash-separated paths, which Get creates along the way and Has
 * only inspects, typed reads that never convert, sub-trees shared between copies, and the bytewise
 * order of names.
 */
#include "storage/Node.h"

#include <gtest/gtest.h>

TEST(Node, GetCreatesMissingEntriesAlongThePath) {
    Node tree;
    Value& leaf = tree.Get("a/b");
    EXPECT_EQ(leaf.Type(), ValueType::Unset);
    ASSERT_TRUE(tree.Has("a", ValueType::Subtree));
    EXPECT_TRUE(tree.Has("a/b", ValueType::Unset));

    leaf = 7;
    EXPECT_EQ(tree.Get("a/b").AsInt(), 7);
    tree.Get("a/c/d") = "deep";
    EXPECT_EQ(tree.Get("a/c/d").AsString(), "deep");
    // Both b and the sub-tree c hang under a, so a holds two entries.
    EXPECT_EQ(tree.Get("a").AsTree()->GetEntries().size(), 2u);
}

TEST(Node, PathsThroughALeafRaiseKeyNotFound) {
    Node tree;
    tree.Get("a") = 5;
    // Get throws instead of turning the leaf into a sub-tree, and the leaf keeps its 5.
    EXPECT_THROW(tree.Get("a/b"), KeyNotFound);
    EXPECT_FALSE(tree.Has("a/b", ValueType::Int));
    EXPECT_EQ(tree.Get("a").AsInt(), 5);
}

TEST(Node, HasNeverCreatesEntries) {
    Node tree;
    tree.Get("x/y") = 1.5f;
    EXPECT_FALSE(tree.Has("missing", ValueType::Unset));
    EXPECT_FALSE(tree.Has("missing/deeper", ValueType::Int));
    EXPECT_FALSE(tree.Has("x/z", ValueType::Float));
    EXPECT_FALSE(tree.Has("x/y", ValueType::Int));
    EXPECT_TRUE(tree.Has("x/y", ValueType::Float));
    EXPECT_EQ(tree.GetEntries().size(), 1u);
    EXPECT_EQ(tree.Get("x").AsTree()->GetEntries().size(), 1u);
}

TEST(Node, TypedReadsNeverConvert) {
    Node tree;
    tree.Get("f") = 1.0f;
    tree.Get("i") = 3;
    tree.Get("z") = 0;
    tree.Get("s") = "Camera01";
    // A read of the wrong type yields that type's default: 1.0f reads as int 0, not 1.
    EXPECT_EQ(tree.Get("f").AsInt(), 0);
    EXPECT_FALSE(tree.Get("f").AsBool());
    EXPECT_EQ(tree.Get("f").AsFloat(), 1.0f);
    EXPECT_EQ(tree.Get("i").AsFloat(), 0.0f);
    // AsBool is true for the int 3 but false for the float 1.0f, so only int values count for it.
    EXPECT_TRUE(tree.Get("i").AsBool());
    EXPECT_FALSE(tree.Get("z").AsBool());
    EXPECT_EQ(tree.Get("i").AsString(), "");
    EXPECT_EQ(tree.Get("s").AsInt(), 0);
    EXPECT_EQ(tree.Get("s").AsTree(), nullptr);
    EXPECT_EQ(tree.Get("unset").AsString(), "");
}

TEST(Node, ReplacedOrCopiedSubtreesStayValid) {
    Node tree;
    tree.Get("a/b") = 2;
    Value copy = tree.Get("a");
    tree.Get("a") = 9; // the sub-tree leaves the tree, the copy still holds it
    ASSERT_NE(copy.AsTree(), nullptr);
    EXPECT_EQ(copy.AsTree()->Get("b").AsInt(), 2);

    Node other;
    other.Get("shared") = copy;
    // The copy and other's entry share one sub-tree, so c added through other shows up in copy.
    other.Get("shared").AsTree()->Get("c") = 3;
    EXPECT_EQ(copy.AsTree()->Get("c").AsInt(), 3);
}

TEST(Node, NamesAreOrderedBytewise) {
    Node tree;
    for (const char* name : {"b", "ab", "a", "B", "\xE0"}) {
        tree.Get(name) = 1;
    }
    std::string order;
    for (const auto& [name, value] : tree.GetEntries()) {
        order += name + ",";
    }
    // Uppercase sorts before lowercase and the byte above 127 sorts last, as an unsigned byte
    // comparison gives.
    EXPECT_EQ(order, "B,a,ab,b,\xE0,");
}
