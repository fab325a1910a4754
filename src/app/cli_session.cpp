#include "app/cli_session.h"

#include <optional>
#include <sstream>
#include <vector>

#include "app/text_codec.h"
#include "engine/Qc_Expr.h"
#include "engine/Qc_token.h"
#include "numeric/D_Error.h"
#include "numeric/D_String.h"
#include "ui/Qc_MainModel.h"

namespace qc {
namespace {

// A failure of the terminal program itself (bad directive use), reported
// like an engine error.
class UsageError : public Error {
  public:
    using Error::Error;
};

std::vector<std::string> SplitWords(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// "t" or one of the 23 letter variables, either case for the letters.
std::optional<int> VariableOfName(const std::string& name) {
    if (name == "t") return tk::kT;
    if (name.size() != 1 || !IsAsciiLetter(name[0])) return std::nullopt;
    const char letter = static_cast<char>(name[0] & ~0x20);
    const int code = CodeOfName(std::string(1, letter));
    if (code >= tk::kVarA && code <= tk::kVarZ) return code;
    return std::nullopt;
}

std::optional<int> ParseDigits(const std::string& text) {
    if (text.empty() || text.size() > 2) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 18) return std::nullopt;
    return value;
}

}  // namespace

CliSession::CliSession(std::ostream& out)
    : out_(out), calc_(vars_), resultFormat_(kDefaultResultFormat) {
    AddDirective("check", ":check EXPRESSION", "compile only and print the line as rewritten",
                 [this](const std::string& a) { Check(Utf8ToEngine(a)); });
    AddDirective("deg", ":deg", "angles in degrees",
                 [this](const std::string&) { calc_.SetDegreeMode(true); });
    AddDirective("rad", ":rad", "angles in radians",
                 [this](const std::string&) { calc_.SetDegreeMode(false); });
    AddDirective("format", ":format KIND [DIGITS]",
                 "result format: default, fixed, exp, fraction, dms, degrees, minutes, seconds, "
                 "ftin, lboz, hms",
                 [this](const std::string& a) { SetFormat(a); });
    AddDirective("def", ":def NAME BODY", "define user function NAME from BODY",
                 [this](const std::string& a) { DefineFunction(a); });
    AddDirective("kill", ":kill NAME", "delete user function NAME",
                 [this](const std::string& a) { KillFunction(a); });
    AddDirective("vars", ":vars", "list the defined variables",
                 [this](const std::string&) { ListVariables(); });
    AddDirective("help", ":help", "this list", [this](const std::string&) { out_ << HelpText(); });
}

void CliSession::AddDirective(const std::string& name, std::string usage, std::string description,
                              Directive run) {
    directives_[name] = DirectiveEntry{std::move(usage), std::move(description), std::move(run)};
}

std::string CliSession::HelpText() const {
    std::string text =
        "EXPRESSION          evaluate into t\n"
        "NAME:EXPRESSION     evaluate into t and the variable NAME (t, A..Z without E O T)\n";
    for (const auto& [name, entry] : directives_) {
        std::string usage = entry.usage;
        usage.resize(std::max<std::size_t>(usage.size() + 1, 20), ' ');
        text += usage + entry.description + "\n";
    }
    return text;
}

bool CliSession::HandleLine(std::string_view utf8Line) {
    const std::string line = TrimControl(std::string(utf8Line));
    lastLine_ = nullptr;
    try {
        if (!line.empty() && line.front() == ':') {
            RunDirective(line.substr(1));
            return true;
        }
        const auto colon = line.find(':');
        if (colon != std::string::npos) {
            const std::string name = TrimControl(line.substr(0, colon));
            const auto variable = VariableOfName(name);
            if (!variable) throw UsageError("\"" + name + "\" is not a variable");
            Evaluate(Utf8ToEngine(line.substr(colon + 1)), *variable);
        } else {
            Evaluate(Utf8ToEngine(line), tk::kT);
        }
        return true;
    } catch (const Syntax_Error& e) {
        PrintError(e.what(), lastLine_);
    } catch (const Error& e) {
        // The tokenizer leaves a failed line unread from the failing token on.
        const bool tokenizing =
            lastLine_ != nullptr && lastLine_->GetState() == Expression::State::Edited;
        PrintError(e.what(), tokenizing ? lastLine_ : nullptr);
    }
    return false;
}

void CliSession::RunDirective(const std::string& line) {
    const auto end = line.find_first_of(" \t");
    const std::string name = line.substr(0, end);
    const std::string arguments = end == std::string::npos ? "" : TrimControl(line.substr(end));
    const auto found = directives_.find(name);
    if (found == directives_.end()) throw UsageError("Unknown directive \":" + name + "\"");
    found->second.run(arguments);
}

void CliSession::Evaluate(const std::string& engineText, int outputVariable) {
    Expression& line = calc_.CurrentLine();
    line.LoadText(engineText, static_cast<int>(engineText.size()));
    lastLine_ = &line;
    const Real value = line.EvaluateLine(outputVariable, calc_.Env());
    calc_.StoreResult(outputVariable, value);
    Print(ResultPanelText(vars_, outputVariable, resultFormat_, calc_.DegreeMode()));
}

void CliSession::Check(const std::string& engineText) {
    Expression& line = calc_.CurrentLine();
    line.LoadText(engineText, static_cast<int>(engineText.size()));
    lastLine_ = &line;
    line.Compile();
    Print(line.Text());
}

void CliSession::SetFormat(const std::string& arguments) {
    static const std::map<std::string, int> kKinds = {
        {"default", kDefault},   {"fixed", kFixed},     {"exp", kExponential},
        {"fraction", kFraction}, {"dms", kDegMinSec},   {"degrees", kDegrees},
        {"minutes", kMinutes},   {"seconds", kSeconds}, {"ftin", kFeetInches},
        {"lboz", kLbsOzs},       {"hms", kHrsMinSec}};
    const std::vector<std::string> words = SplitWords(arguments);
    if (words.empty() || words.size() > 2) throw UsageError("Usage: :format KIND [DIGITS]");
    const auto kind = kKinds.find(words[0]);
    if (kind == kKinds.end()) throw UsageError("Unknown format \"" + words[0] + "\"");
    DisplayFormat format = kDefaultResultFormat;
    format.mode = kind->second;
    if (words.size() == 2) {
        const auto digits = ParseDigits(words[1]);
        if (!digits) throw UsageError("Digits must be a whole number from 1 to 18");
        format.digits = *digits;
    }
    resultFormat_ = format;
}

void CliSession::DefineFunction(const std::string& arguments) {
    const auto end = arguments.find_first_of(" \t");
    if (end == std::string::npos) throw UsageError("Usage: :def NAME BODY");
    const std::string name = Utf8ToEngine(arguments.substr(0, end));
    const std::string body = Utf8ToEngine(TrimControl(arguments.substr(end)));

    int slot = 0;
    for (int s = 1; s <= kUserFunctionCount && slot == 0; ++s) {
        if (calc_.UserFunction(s).name == name) slot = s;
    }
    const bool newSlot = slot == 0;
    for (int s = 1; s <= kUserFunctionCount && slot == 0; ++s) {
        if (calc_.UserFunction(s).name.empty()) slot = s;
    }
    if (slot == 0) throw UsageError("All twelve user functions are in use");

    const std::string description = calc_.UserFunction(slot).description;
    if (newSlot) calc_.NameUserFunction(slot, name, description);
    bodyLine_.LoadText(body, static_cast<int>(body.size()));
    lastLine_ = &bodyLine_;
    try {
        calc_.DefineUserFunction(slot, name, description, bodyLine_);
    } catch (const Error&) {
        if (newSlot) calc_.KillUserFunction(slot);
        throw;
    }
}

void CliSession::KillFunction(const std::string& arguments) {
    const std::string name = Utf8ToEngine(TrimControl(arguments));
    for (int s = 1; s <= kUserFunctionCount; ++s) {
        if (!name.empty() && calc_.UserFunction(s).name == name) {
            calc_.KillUserFunction(s);
            return;
        }
    }
    throw UsageError("No user function named \"" + arguments + "\"");
}

void CliSession::ListVariables() {
    for (int code = tk::kT; code <= tk::kV9; ++code) {
        if (code >= tk::kParamT && code <= tk::kT4) continue;
        if (!vars_.IsDefined(code)) continue;
        std::string text = ResultPanelText(vars_, code, resultFormat_, calc_.DegreeMode());
        if (code == tk::kT) text = "t = " + text;
        Print(text);
    }
}

void CliSession::PrintError(const std::string& message, const Expression* line) {
    out_ << "error: " << EngineToUtf8(message) << "\n";
    if (line == nullptr) return;
    const std::string text = line->Text();
    out_ << "  " << EngineToUtf8(text) << "\n";
    const auto column =
        std::min<std::size_t>(static_cast<std::size_t>(line->Cursor()), text.size());
    out_ << "  " << std::string(column, ' ') << "^\n";
}

void CliSession::Print(const std::string& engineText) {
    out_ << EngineToUtf8(engineText) << "\n";
}

}  // namespace qc
