// The terminal calculator's session: one calculator state driven by input
// lines, each answered on the output stream.
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/qc_vars.h"
#include "numeric/D_Format.h"

namespace qc {

class CliSession {
  public:
    explicit CliSession(std::ostream& out);

    // Handles one UTF-8 input line: an expression, NAME:EXPRESSION or a
    // directive. Returns false when it failed (the error has been printed).
    bool HandleLine(std::string_view utf8Line);

    // The directives with a one-line description each, for the help text.
    std::string HelpText() const;

  private:
    using Directive = std::function<void(const std::string& arguments)>;
    struct DirectiveEntry {
        std::string usage;
        std::string description;
        Directive run;
    };

    void AddDirective(const std::string& name, std::string usage, std::string description,
                      Directive run);
    void RunDirective(const std::string& line);
    void Evaluate(const std::string& engineText, int outputVariable);
    void Check(const std::string& engineText);
    void SetFormat(const std::string& arguments);
    void DefineFunction(const std::string& arguments);
    void KillFunction(const std::string& arguments);
    void ListVariables();
    // Prints the message and, when line is given, its text with a caret
    // under the cursor.
    void PrintError(const std::string& message, const Expression* line);
    void Print(const std::string& engineText);

    std::ostream& out_;
    CTVars vars_;
    CalcState calc_;
    DisplayFormat resultFormat_;
    std::map<std::string, DirectiveEntry> directives_;
    Expression bodyLine_;                   // the body of :def
    const Expression* lastLine_ = nullptr;  // the line the current input worked on
};

}  // namespace qc
