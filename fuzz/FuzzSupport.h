#pragma once
// Shared pieces of the fuzz targets: a reader that takes typed values from the input bytes, a
// check that stops the run with a message when a property of the code under test fails, and
// the quiet engine set-up every target starts from.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

/// Takes values from the front of the input; reads past the end yield zeros / empty texts.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    size_t remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    /// A value in [lo, hi] (inclusive) from one or two bytes.
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        const unsigned span = static_cast<unsigned>(hi - lo) + 1u;
        unsigned v = byte();
        if (span > 256) v = v << 8 | byte();
        return lo + static_cast<int>(v % span);
    }
    int32_t int32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return static_cast<int32_t>(v);
    }
    /// Text up to the next '\n' (not included) or the end.
    std::string line() {
        std::string s;
        while (pos_ < size_ && data_[pos_] != '\n') s.push_back(static_cast<char>(data_[pos_++]));
        if (pos_ < size_) ++pos_;
        return s;
    }
    /// Everything not read yet, as text.
    std::string rest() {
        std::string s(reinterpret_cast<const char*>(data_) + (pos_ < size_ ? pos_ : size_), remaining());
        pos_ = size_;
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

/// Splits `text` at the first line that is exactly "%%" into the part before and after it.
inline void splitSections(const std::string& text, std::string& head, std::string& tail) {
    const size_t at = text.rfind("%%\n", 0) == 0 ? 0 : text.find("\n%%\n");
    if (at == std::string::npos) {
        head = text;
        tail.clear();
    } else if (at == 0) {
        head.clear();
        tail = text.substr(3);
    } else {
        head = text.substr(0, at);
        tail = text.substr(at + 4);
    }
}

[[noreturn]] inline void fail(const char* file, int line, const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s:%d: property failed: %s %s\n", file, line, what, detail.c_str());
    std::abort();
}

/// Quiet engine services for a target: no log output, an empty package folder of its own
/// (fuzz::packageDir(), created once) unless `packageRoot` is given, and a store in memory.
void setUp(const std::string& packageRoot = "");
/// The target's own scratch package folder (ends with "/").
const std::string& scratchDir();
/// Writes "worlds/<slug>.wld" into the scratch package: `levels` lines of one small level.
void writeLevelFile(const std::string& slug, int levels);

}  // namespace fuzz

#define FUZZ_CHECK(cond, detail)                                          \
    do {                                                                  \
        if (!(cond)) ::fuzz::fail(__FILE__, __LINE__, #cond, (detail));   \
    } while (0)
