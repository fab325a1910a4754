// Safe replacement of files: every file the program writes goes through here,
// so an interrupted save never destroys the previous file.
#pragma once

#include <functional>
#include <string>

namespace qc {

// The steps of replacing a file, in order.
enum class WriteStep { kOpen, kWrite, kClose, kReplace };

// Consulted before each step; returning true makes that step fail as if the
// system had refused it. Tests use it to prove a failed write is harmless.
using WriteFault = std::function<bool(WriteStep)>;

// Writes content to a temporary file beside path and renames it over path,
// so a failure at any step leaves the previous file as it was and no
// temporary file behind. Raises Error "Error writing " + path on failure.
void WriteFileReplacing(const std::string& path, const std::string& content,
                        const WriteFault& fault = {});

}  // namespace qc
