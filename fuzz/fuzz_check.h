// Shared by the fuzz targets: a failed property stops the run with a message,
// so the fuzzer keeps the input that broke it.
#pragma once

#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace qc::fuzz {

// The input as engine text: the bytes as they are, NULs included.
inline std::string InputText(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

[[noreturn]] inline void Fail(std::string_view what, std::string_view detail = {}) {
    std::fprintf(stderr, "\nProperty broken: %.*s\n", static_cast<int>(what.size()), what.data());
    if (!detail.empty()) {
        // Bytes outside printable ASCII as \xNN, so that every input shows.
        std::fprintf(stderr, "  with: \"");
        for (const char c : detail) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte < 0x7F && byte != '\\')
                std::fputc(byte, stderr);
            else
                std::fprintf(stderr, "\\x%02X", byte);
        }
        std::fprintf(stderr, "\"\n");
    }
    std::abort();
}

inline void Require(bool holds, std::string_view what, std::string_view detail = {}) {
    if (!holds) Fail(what, detail);
}

// A small number derived from the whole input, for choices that should vary
// from input to input without taking bytes away from the text.
inline std::uint32_t InputHash(std::span<const std::uint8_t> bytes) {
    std::uint32_t hash = 2166136261u;
    for (const std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 16777619u;
    return hash;
}

// The evaluator leaves floating-point flags behind; each input starts clean
// and leaves the environment as it found it.
class QuietFloatingPoint {
  public:
    QuietFloatingPoint() { std::feholdexcept(&saved_); }
    ~QuietFloatingPoint() { std::fesetenv(&saved_); }
    QuietFloatingPoint(const QuietFloatingPoint&) = delete;
    QuietFloatingPoint& operator=(const QuietFloatingPoint&) = delete;

  private:
    std::fenv_t saved_;
};

}  // namespace qc::fuzz
