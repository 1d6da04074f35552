// Random order without early repeats: every index of a list is drawn once
// before any index comes round again.
#pragma once

#include <cstdint>
#include <vector>

class ShuffleBag {
public:
    ShuffleBag() = default;
    // A full bag for a list of count entries.
    explicit ShuffleBag(int32_t count);

    // Empties the bag and fills it with count-1, count-2, ..., 0.
    void Refill();

    // Takes a random index out of the bag, refilling it first when it is empty.
    // The position is drawn with the process-wide crt::rand.  A bag for an
    // empty list has nothing to give and returns 0; callers check the list.
    int32_t Draw();

    int32_t Count() const { return m_Count; }
    const std::vector<int32_t>& Indices() const { return m_Indices; }

private:
    int32_t m_Count = 0;
    std::vector<int32_t> m_Indices;
};
