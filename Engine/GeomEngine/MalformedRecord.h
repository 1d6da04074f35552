// Raised while decoding a scene file whose bytes do not fit the record layouts:
// a read past the end of a payload, inconsistent lengths, out-of-range values.
// The text says what was wrong; the caller adds which record it was.
#pragma once

#include <stdexcept>
#include <string>

class MalformedRecord : public std::runtime_error {
public:
    explicit MalformedRecord(const std::string& what) : std::runtime_error(what) {}
};
