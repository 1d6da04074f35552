/*
 * Implements the bag: the constructor fills it, and Draw removes one randomly placed index per
 * call and refills the bag once it is empty. Each round of count draws therefore yields every
 * index exactly once.
 */
#include "app/director/ShuffleBag.h"

#include <crt.h>

// A negative count is clamped to 0, which gives a bag that stays empty.
ShuffleBag::ShuffleBag(int32_t count) : m_Count(count < 0 ? 0 : count) {
    Refill();
}

void ShuffleBag::Refill() {
    m_Indices.clear();
    for (int32_t index = m_Count - 1; index >= 0; --index) {
        m_Indices.push_back(index);
    }
}

int32_t ShuffleBag::Draw() {
    if (m_Indices.empty()) {
        Refill();
    }
    if (m_Indices.empty()) {
        return 0;
    }
    const auto size = static_cast<int32_t>(m_Indices.size());
    int32_t position = 0;
    // With one index left, the position stays 0 and rand() is not called.
    if (size >= 2) {
        // rand() may return 32767, which lands one past the end: draw again.
        do {
            // Example: with three left and rand() returning 16384, 16384/32767*3 is about 1.5,
            // truncated to position 1.
            position =
                static_cast<int32_t>(static_cast<float>(crt::rand()) * (1.0f / 32767.0f) * size);
        } while (position > size - 1);
    }
    const int32_t index = m_Indices[static_cast<std::size_t>(position)];
    m_Indices.erase(m_Indices.begin() + position);
    return index;
}
