// Reading the lines of the interactive terminal calculator: a prompt, line
// editing, a history recalled with the arrow keys and Tab completion. The
// line-editing library stays behind this interface (cli_line_reader.cpp).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli_complete.h"

namespace qc {

struct ReadLine {
    enum class Kind {
        kLine,       // text holds the line (UTF-8, without its end)
        kAbandoned,  // a signal broke the line off; nothing was entered
        kEnd,        // end of input (Ctrl+D on an empty line) or a read error
    };
    Kind kind = Kind::kEnd;
    std::string text;
};

class LineReader {
  public:
    virtual ~LineReader() = default;
    virtual ReadLine Read() = 0;
    // Adds a line to the history the arrow keys recall.
    virtual void Remember(const std::string& line) = 0;
};

struct LineReaderSetup {
    std::string prompt;
    std::vector<std::string> history;  // recalled first, the oldest first
    int historyLimit = 1000;           // lines kept for recalling
    // What Tab completes, given the line's text before the cursor.
    std::function<Completion(std::string_view beforeCursor)> complete;
    // Asked when a signal breaks the read: true abandons the line.
    std::function<bool()> abandon;
};

// A reader on the terminal of standard input and output; nothing when the
// line editor cannot start. The process's LC_CTYPE must be set to the
// terminal's character set before.
std::unique_ptr<LineReader> MakeTerminalLineReader(LineReaderSetup setup);

}  // namespace qc
