// The terminal calculator's session: one workspace driven by input lines,
// each answered on the output stream.
//
// Directives (":name arguments") are registered in groups, one file per
// group (cli_expr.cpp, ...), so that each subsystem's commands live apart.
// A group may also take over plain input lines for a while (a mode such as
// the programmer's calculator) with SetLineHandler.
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Qc_Expr.h"
#include "numeric/D_Error.h"
#include "ui/Qc_Workspace.h"

namespace qc {

// A failure of the terminal program itself (a directive used wrongly),
// reported like an engine error but without a line position.
class UsageError : public Error {
  public:
    using Error::Error;
};

class CliSession {
  public:
    // Runs a directive with its argument text (UTF-8, trimmed).
    using Directive = std::function<void(const std::string& arguments)>;
    // Handles a plain input line (UTF-8, trimmed) while a mode is active.
    using LineHandler = std::function<void(const std::string& line)>;

    explicit CliSession(std::ostream& out);

    // Handles one UTF-8 input line. Returns false when it failed (the error
    // has been printed).
    bool HandleLine(std::string_view utf8Line);

    void AddDirective(const std::string& name, std::string usage, std::string description,
                      Directive run);
    // The names of the directives :help lists.
    std::vector<std::string> DirectiveNames() const;
    // The directive registered under name, empty when there is none; a group
    // may wrap another group's directive (plain lines run "eval").
    Directive FindDirective(const std::string& name) const;
    // Plain lines go to handler until ClearLineHandler; directives still work.
    void SetLineHandler(LineHandler handler) { lineHandler_ = std::move(handler); }
    void ClearLineHandler() { lineHandler_ = nullptr; }

    // Called between the steps of long computations; it may raise Abort,
    // which abandons the computation: the line fails with "Interrupted".
    void SetPoll(Poll poll) { poll_ = std::move(poll); }
    const Poll& ComputationPoll() const { return poll_; }

    // Error lines and their caret in the terminal's error colour.
    void SetColouredErrors(bool coloured) { colouredErrors_ = coloured; }

    Workspace& Work() { return work_; }
    std::ostream& Out() { return out_; }
    // Prints engine text as one UTF-8 line.
    void Print(const std::string& engineText);
    // The line whose text and cursor an error shows (with a caret under the
    // cursor) when it fails while being read or checked.
    void SetCurrentLine(const Expression* line) { lastLine_ = line; }
    // Loads engine text into the calculator's current line, ready to compile.
    Expression& LoadCurrentLine(const std::string& engineText);
    // Stores the value like the window's evaluation does and prints the
    // result panel.
    void ShowResult(int variable, Real value);

    std::string HelpText() const;

  private:
    struct DirectiveEntry {
        std::string usage;
        std::string description;
        Directive run;
    };

    void RunDirective(const std::string& line);
    void PrintError(const std::string& message, const Expression* line);

    std::ostream& out_;
    Workspace work_;
    std::map<std::string, DirectiveEntry> directives_;
    LineHandler lineHandler_;
    const Expression* lastLine_ = nullptr;
    Poll poll_;
    bool colouredErrors_ = false;
};

// Directive groups.
void AddExpressionDirectives(CliSession& session);
void AddHexDirectives(CliSession& session);
void AddRefDataDirectives(CliSession& session);
void AddNumericDirectives(CliSession& session);
void AddMathlibDirectives(CliSession& session);
void AddPlotDirectives(CliSession& session);
void AddStatusDirectives(CliSession& session);
void AddDataDirectives(CliSession& session);
void AddLinAlgDirectives(CliSession& session);

}  // namespace qc
