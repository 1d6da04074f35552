// The reference count of one COM object; every interface of the object shares it.
#pragma once

#include <atomic>

#include <wintypes.h>

namespace dsound {

class RefCounted {
public:
    virtual ~RefCounted() = default;

protected:
    ULONG AddReference() { return ++m_count; }
    // Deletes the object when the last reference goes; returns what is left.
    ULONG DropReference() {
        const ULONG left = --m_count;
        if (left == 0) {
            delete this;
        }
        return left;
    }

private:
    std::atomic<ULONG> m_count{1};
};

} // namespace dsound
