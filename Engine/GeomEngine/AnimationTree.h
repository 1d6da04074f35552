// Starting playback and changing its speed on a node and its whole subtree.
// Node is any tree node type that exposes its TransformTrack and its children:
//   TransformTrack& Track();   a range of Node* Children();
#pragma once

#include "Engine/GeomEngine/TransformTrack.h"

#include <concepts>

template <class Node>
concept AnimatedNode = requires(Node& node) {
    { node.Track() } -> std::same_as<TransformTrack&>;
    { *node.Children().begin() } -> std::convertible_to<Node*>;
};

// Starts the node, then each child in child order with the same arguments.  A
// node that refuses (from equals to, speed not positive, no keys) stops the
// descent: its children are left alone.
template <AnimatedNode Node>
void StartAnimation(Node& node, DWORD from, DWORD to, DWORD offsetMs, float speed, LONG loops,
                    DWORD now) {
    if (!node.Track().Start(from, to, offsetMs, speed, loops, now)) {
        return;
    }
    for (Node* child : node.Children()) {
        StartAnimation(*child, from, to, offsetMs, speed, loops, now);
    }
}

// Sets the speed of the node, then of every child in child order, whether or
// not the node itself is playing.  A speed that is not positive changes nothing.
template <AnimatedNode Node> void SetAnimationSpeed(Node& node, float speed, DWORD now) {
    if (!(speed > 0.0f)) {
        return;
    }
    node.Track().SetSpeed(speed, now);
    for (Node* child : node.Children()) {
        SetAnimationSpeed(*child, speed, now);
    }
}
