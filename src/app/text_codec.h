// Conversion between the engine's 8-bit Windows-1252 text and the UTF-8 of
// terminals and toolkits. Used only at those boundaries.
#pragma once

#include <string>
#include <string_view>

namespace qc {

// Engine text to UTF-8. The engine's pi character shows as "π"; every other
// byte is read as Windows-1252.
std::string EngineToUtf8(std::string_view engineText);

// UTF-8 to engine text. "π", "×", "²", "³", "°", "·" and the e character
// become the engine's own characters (their ASCII substitutes in far-east
// mode); other characters of Windows-1252 map to their byte. Characters the
// code page lacks, and malformed UTF-8, become 0x7F, which no expression
// accepts.
std::string Utf8ToEngine(std::string_view utf8Text);

}  // namespace qc
