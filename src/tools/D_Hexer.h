// The computer math engine: a stack of up to eight processor words of 8, 16
// or 32 bits, shown and typed in binary, octal, decimal or hexadecimal,
// signed or unsigned, with ten memory registers. Independent of the
// expression engine.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tools/D_Long.h"

namespace qc {

class IniFile;

class HexCal {
  public:
    static constexpr int kStackSize = 8;
    static constexpr int kMemoryCount = 10;
    // Length of a display text, the longest being 32 grouped binary digits.
    static constexpr int kDisplayLength = 35;
    static constexpr const char* kSection = "Hexer";

    enum DisplayMode : int { kBinary = 0, kOctal = 1, kDecimal = 2, kHexadecimal = 3 };
    enum WidthIndex : int { k8Bits = 0, k16Bits = 1, k32Bits = 2 };

    // Operation codes of Oper (two entries: 1..5, 7..9; one entry: 6, 14)
    // and of Noper (one entry and a bit count).
    enum Operation : int {
        kAdd = 1,
        kSubtract = 2,
        kMultiply = 3,
        kDivide = 4,
        kModulo = 5,
        kNot = 6,
        kOr = 7,
        kXor = 8,
        kAnd = 9,
        kShiftRight = 10,
        kShiftLeft = 11,
        kRotateRight = 12,
        kRotateLeft = 13,
        kChangeSign = 14,
        kBitOn = 15,
        kBitOff = 16,
    };

    // Hexadecimal, 32 bits, unsigned, empty stack, memories 0 and not valid.
    HexCal();

    int Mode() const { return mode_; }
    // Values outside 0..3 are ignored.
    void SetMode(int mode);
    int Width() const { return width_; }
    int Bits() const;
    // Values outside 0..2 are ignored; the stack is reduced to the new width.
    void SetWidth(int width);
    bool Signed() const { return signed_; }
    void SetSigned(bool isSigned) { signed_ = isSigned; }

    int Radix() const;
    // Digits shown for the mode and width; 0 in decimal mode.
    int DigitWidth() const { return digitWidth_; }
    // Caption of a mode: "Bin&ary", "Oct&al", "Decim&al", "Hex&adecimal".
    static std::string ModeName(int mode);
    // Whether typing c is accepted in the current mode (backspace and the
    // digits below the radix; a..f count as A..F).
    bool AcceptsKey(char c) const;

    // ---- Stack and memories (entry 1 is the top) ---------------------------
    int Count() const { return count_; }
    Word Entry(int k) const;  // 0 outside 1..Count()
    // A full stack loses its bottom entry.
    void Push(Word value);
    void Pop();
    // Deletes entry k (1..Count(); others are ignored).
    void Remove(int k);
    // Raises "Not enough arguments on stack" with fewer than two entries.
    void Swap();
    // Empties the stack and the memories.
    void Clear();
    // Raises "Not enough arguments on stack" on an empty stack.
    void Store(int k);
    void Recall(int k);
    bool MemoryValid(int k) const;
    Word Memory(int k) const;

    // ---- Operations -------------------------------------------------------
    // Binary operations replace the two top entries by their result, unary
    // ones replace the top. A failed operation changes nothing.
    void Oper(int op);
    // Shifts, rotations and bit settings of the top by count bits.
    void Noper(int op, int count);

    // ---- Texts --------------------------------------------------------------
    // Entry k in the current mode: padded to the digit width, or in decimal
    // with a sign when signed.
    std::string EntryText(int k) const;
    // EntryText grouped with spaces and padded on the left to kDisplayLength.
    std::string DisplayText(int k) const;
    // Reads a number in the current mode, spaces already removed: an optional
    // leading sign, then digits. Raises "Illegal number format".
    Word Parse(const std::string& text) const;

    // ---- Persistence (keys after the window's own keys) -----------------------
    void Save(IniFile& file) const;
    void Load(const IniFile& file);

  private:
    void RecomputeDigitWidth();
    void RequireEntries(int needed) const;

    int mode_ = kHexadecimal;
    int width_ = k32Bits;
    bool signed_ = false;
    int count_ = 0;
    std::array<Word, kStackSize> stack_{};
    int digitWidth_ = 0;
    std::array<Word, kMemoryCount> memory_{};
    std::array<bool, kMemoryCount> memoryValid_{};
};

}  // namespace qc
