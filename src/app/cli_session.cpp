/*
 * Keeps the terminal session's directive table and routes each input line: a leading colon runs
 * the named directive, otherwise an installed line handler or the "eval" directive takes it. The
 * constructor fills the table by handing the session to each group's registration function.
 * Entries live in a name-sorted map, so :help lists them alphabetically. HandleLine catches the
 * errors a line raises and prints them, with the line's text and a caret when lastLine_ records a
 * loaded expression.
 */
#include "app/cli_session.h"

#include <algorithm>

#include "app/cli_colour.h"
#include "app/text_codec.h"
#include "numeric/D_String.h"

namespace qc {
namespace {

constexpr const char* kInterrupted = "Interrupted";

}  // namespace

CliSession::CliSession(std::ostream& out) : out_(out) {
    AddDirective("help", ":help", "this list", [this](const std::string&) { out_ << HelpText(); });
    AddExpressionDirectives(*this);
    AddHexDirectives(*this);
    AddRefDataDirectives(*this);
    AddNumericDirectives(*this);
    AddMathlibDirectives(*this);
    AddPlotDirectives(*this);
    AddStatusDirectives(*this);
    AddDataDirectives(*this);
    AddLinAlgDirectives(*this);
}

void CliSession::AddDirective(const std::string& name, std::string usage, std::string description,
                              Directive run) {
    // Assignment replaces any entry already under this name, so a later registration of the same
    // name wins.
    directives_[name] = DirectiveEntry{std::move(usage), std::move(description), std::move(run)};
}

std::vector<std::string> CliSession::DirectiveNames() const {
    std::vector<std::string> names;
    // An entry with an empty usage can still be run but is left out of this list and of the help
    // text.
    for (const auto& [name, entry] : directives_)
        if (!entry.usage.empty()) names.push_back(name);
    return names;
}

CliSession::Directive CliSession::FindDirective(const std::string& name) const {
    const auto found = directives_.find(name);
    // An empty std::function means no such directive, so callers must test the result before
    // calling it.
    return found == directives_.end() ? Directive{} : found->second.run;
}

std::string CliSession::HelpText() const {
    std::string text =
        "EXPRESSION            evaluate into t\n"
        "NAME:EXPRESSION       evaluate into t and the variable NAME (t, A..Z without E O T)\n"
        "vN:EXPRESSION         put the value into the argument vN (N = 1..9)\n";
    for (const auto& [name, entry] : directives_) {
        if (entry.usage.empty()) continue;
        // Descriptions line up in a column; a long usage gets a line of its own.
        constexpr std::size_t kColumn = 22;
        std::string usage = entry.usage;
        // For example, ":help" (5 characters) gets 17 spaces so its description starts at column
        // 22; a 25-character usage gets a newline and 22 spaces instead.
        usage += usage.size() < kColumn ? std::string(kColumn - usage.size(), ' ')
                                        : "\n" + std::string(kColumn, ' ');
        text += usage + entry.description + "\n";
    }
    text +=
        "Ctrl+C abandons a running computation; a second Ctrl+C, SIGTERM or SIGHUP\n"
        "saves the --status file and ends the program.\n";
    return text;
}

bool CliSession::HandleLine(std::string_view utf8Line) {
    const std::string line = TrimControl(std::string(utf8Line));
    // Reset so that a line which never loads an expression cannot show the caret of an earlier
    // line.
    lastLine_ = nullptr;
    try {
        if (!line.empty() && line.front() == ':') {
            RunDirective(line.substr(1));
        } else if (lineHandler_) {
            lineHandler_(line);
        } else {
            // Requires some group to have registered "eval"; at() throws std::out_of_range
            // otherwise, and none of the catch clauses below handles that.
            directives_.at("eval").run(line);
        }
        return true;
    } catch (const Syntax_Error& e) {
        PrintError(e.what(), lastLine_);
    } catch (const Error& e) {
        // The tokenizer leaves a failed line unread from the failing token on.
        const bool tokenizing =
            lastLine_ != nullptr && lastLine_->GetState() == Expression::State::Edited;
        PrintError(e.what(), tokenizing ? lastLine_ : nullptr);
    } catch (const Abort&) {
        PrintError(kInterrupted, nullptr);
    }
    return false;
}

void CliSession::RunDirective(const std::string& line) {
    const auto end = line.find_first_of(" \t");
    const std::string name = line.substr(0, end);
    // For example, "load   a.st" gives the name "load" and the arguments "a.st", with the leading
    // blanks trimmed.
    const std::string arguments = end == std::string::npos ? "" : TrimControl(line.substr(end));
    const auto found = directives_.find(name);
    // "eval" is refused here, so it is reached only through plain lines.
    if (found == directives_.end() || name == "eval") {
        throw UsageError("Unknown directive \":" + Utf8ToEngine(name) + "\"");
    }
    found->second.run(arguments);
}

Expression& CliSession::LoadCurrentLine(const std::string& engineText) {
    Expression& line = work_.calc.CurrentLine();
    line.LoadText(engineText, static_cast<int>(engineText.size()));
    lastLine_ = &line;
    return line;
}

void CliSession::ShowResult(int variable, Real value) {
    work_.calc.StoreResult(variable, value);
    Print(work_.ResultText());
}

void CliSession::PrintError(const std::string& message, const Expression* line) {
    // Empty colour codes when colouring is off let the same output statements serve both cases.
    const std::string_view colour = colouredErrors_ ? kErrorColour : "";
    const std::string_view plain = colouredErrors_ ? kPlainColour : "";
    out_ << colour << "error: " << EngineToUtf8(message) << plain << "\n";
    if (line == nullptr) return;
    const std::string text = line->Text();
    out_ << "  " << EngineToUtf8(text) << "\n";
    const auto column =
        std::min<std::size_t>(static_cast<std::size_t>(line->Cursor()), text.size());
    out_ << "  " << std::string(column, ' ') << colour << "^" << plain << "\n";
}

void CliSession::Print(const std::string& engineText) {
    out_ << EngineToUtf8(engineText) << "\n";
}

}  // namespace qc
