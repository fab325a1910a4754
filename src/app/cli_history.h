// The file that keeps the interactive terminal calculator's input lines
// between sessions: UTF-8, one line each, the oldest first.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "numeric/D_File.h"

namespace qc {

inline constexpr std::size_t kHistoryLimit = 1000;  // lines kept in the file

// The lines of the file, none when it does not exist yet. Raises Error when
// it exists but cannot be read (then it is not written over either).
std::vector<std::string> ReadHistory(const std::string& path);

// Adds a session's lines to the file as it is now (another session may have
// added its own meanwhile), a line that repeats the one before it only once,
// keeping the last kHistoryLimit, and replaces it
// safely. Creates the file's folder when missing. Raises Error on failure;
// the previous file then stays as it was.
void AppendHistory(const std::string& path, const std::vector<std::string>& sessionLines,
                   const WriteFault& fault = {});

}  // namespace qc
