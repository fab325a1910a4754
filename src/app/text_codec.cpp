/*
 * Converts between the engine's 8-bit text and UTF-8 one character at a time. EngineToUtf8 maps
 * each byte to a code point, checking the engine pi byte first and then the Windows-1252 table,
 * and encodes it with AppendUtf8. Utf8ToEngine decodes and checks one UTF-8 sequence at a time,
 * then maps its code point back to one byte with ByteOf. kHighControls is read both ways: by index
 * in CodePointOf and by search in ByteOf.
 */
#include "app/text_codec.h"

#include <array>
#include <cstdint>

#include "numeric/D_String.h"

namespace qc {
namespace {

// Unicode code points of Windows-1252 bytes 0x80..0x9F; 0 marks the five
// undefined bytes.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr char kRejected = '\x7F';
constexpr char32_t kPi = 0x03C0;
constexpr unsigned char kEnginePi = 0xB6;

// Only the one- to three-byte forms are written, because every caller here passes at most U+FFFD.
// For kPi, 0x03C0 is below 0x800, which gives 0xC0|0x0F = 0xCF and then 0x80|0x00 = 0x80.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A byte outside 0x80..0x9F is its own code point; inside that range, a table entry of 0 marks a
// byte with no character.
char32_t CodePointOf(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
    return byte;
}

// The engine byte of a code point, or kRejected.
char ByteOf(char32_t c) {
    const SpecialChars& chars = Chars();
    switch (c) {
        case kPi:
            return chars.pi;
        case 0x00D7:
            return chars.multiply;
        case 0x00B2:
            return chars.square;
        case 0x00B3:
            return chars.cube;
        case 0x00B0:
            return chars.degree;
        case 0x00B7:
            return chars.implicitMultiply;
        case 0x00E9:
            return chars.e;
        default:
            break;
    }
    // This check comes after the switch, so a special character such as U+00B2 becomes
    // chars.square rather than byte 0xB2. Code points 0x80..0x9F fall through to the table search
    // and are rejected unless the table lists them.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == c) return static_cast<char>(0x80 + i);
    }
    return kRejected;
}

}  // namespace

std::string EngineToUtf8(std::string_view engineText) {
    std::string out;
    out.reserve(engineText.size() + engineText.size() / 4);
    for (const char ch : engineText) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == kEnginePi && !FarEastMode()) {
            AppendUtf8(out, kPi);
        } else if (const char32_t c = CodePointOf(byte); c != 0) {
            AppendUtf8(out, c);
        } else {
            AppendUtf8(out, 0xFFFD);
        }
    }
    return out;
}

std::string Utf8ToEngine(std::string_view utf8Text) {
    std::string out;
    out.reserve(utf8Text.size());
    std::size_t i = 0;
    while (i < utf8Text.size()) {
        const auto lead = static_cast<unsigned char>(utf8Text[i]);
        int length = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            c = lead & 0x07;
        }
        // The length is checked before any continuation byte is read, so a sequence cut off at the
        // end of the text is rejected instead of read past it.
        bool valid = length > 0 && i + length <= utf8Text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8Text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms and surrogates are malformed, not aliases of other text.
        constexpr std::array<char32_t, 5> kMinimum = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && c >= kMinimum[length] && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
        // A rejected sequence consumes only its lead byte, so each of its bytes gives its own
        // 0x7F: C0 80 becomes two. A well-formed four-byte character is consumed whole, and ByteOf
        // turns it into a single 0x7F.
        if (!valid) {
            out += kRejected;
            ++i;
            continue;
        }
        out += ByteOf(c);
        i += length;
    }
    return out;
}

}  // namespace qc
