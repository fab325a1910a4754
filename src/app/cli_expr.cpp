// Directives of the expression engine: evaluation, checking, angle mode,
// result format, user functions and the variable list.
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "app/cli_session.h"
#include "app/cli_words.h"
#include "app/text_codec.h"
#include "engine/Qc_token.h"
#include "numeric/D_String.h"

namespace qc {
namespace {

// "t" or one of the 23 letter variables, either case for the letters.
std::optional<int> VariableOfName(const std::string& name) {
    if (name == "t") return tk::kT;
    if (name.size() != 1 || !IsAsciiLetter(name[0])) return std::nullopt;
    // Clearing bit 0x20 uppercases an ASCII letter, so "a" and "A" both look up the code of "A"; a
    // letter whose code falls outside kVarA to kVarZ is refused.
    const char letter = static_cast<char>(name[0] & ~0x20);
    const int code = CodeOfName(std::string(1, letter));
    if (code >= tk::kVarA && code <= tk::kVarZ) return code;
    return std::nullopt;
}

std::optional<int> ParseDigits(const std::string& text) {
    // At most two digits, then a range check: "05" gives 5, while "0", "19" and "123" are refused,
    // and the length limit keeps value from overflowing.
    if (text.empty() || text.size() > 2) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 18) return std::nullopt;
    return value;
}

// The text becomes the session's current line before it is evaluated, and the result for the
// chosen variable goes to ShowResult.
void Evaluate(CliSession& session, const std::string& utf8Text, int variable) {
    Workspace& work = session.Work();
    Expression& line = session.LoadCurrentLine(Utf8ToEngine(utf8Text));
    session.ShowResult(variable, line.EvaluateLine(variable, work.calc.Env()));
}

// A plain line evaluates into t; NAME:EXPRESSION into t and NAME.
void EvaluateInput(CliSession& session, const std::string& input) {
    // Only the first colon splits: in "x:a:b" the name is "x" and "a:b" is what gets evaluated.
    const auto colon = input.find(':');
    if (colon == std::string::npos) {
        Evaluate(session, input, tk::kT);
        return;
    }
    const std::string name = TrimControl(input.substr(0, colon));
    const auto variable = VariableOfName(name);
    if (!variable) throw UsageError("\"" + Utf8ToEngine(name) + "\" is not a variable");
    Evaluate(session, input.substr(colon + 1), *variable);
}

void SetFormat(Workspace& work, const std::string& arguments) {
    static const std::map<std::string, int> kKinds = {
        {"default", kDefault},   {"fixed", kFixed},     {"exp", kExponential},
        {"fraction", kFraction}, {"dms", kDegMinSec},   {"degrees", kDegrees},
        {"minutes", kMinutes},   {"seconds", kSeconds}, {"ftin", kFeetInches},
        {"lboz", kLbsOzs},       {"hms", kHrsMinSec}};
    const std::vector<std::string> words = SplitWords(arguments);
    // One or two words, KIND and then optional DIGITS: "fixed 4" sets mode kFixed with 4 digits.
    if (words.empty() || words.size() > 2) throw UsageError("Usage: :format KIND [DIGITS]");
    const auto kind = kKinds.find(words[0]);
    if (kind == kKinds.end()) throw UsageError("Unknown format \"" + Utf8ToEngine(words[0]) + "\"");
    // Each call starts from kDefaultResultFormat, so a KIND without DIGITS resets the digits
    // rather than keeping the previous ones.
    DisplayFormat format = kDefaultResultFormat;
    format.mode = kind->second;
    if (words.size() == 2) {
        const auto digits = ParseDigits(words[1]);
        if (!digits) throw UsageError("Digits must be a whole number from 1 to 18");
        format.digits = *digits;
    }
    // The workspace format changes only after both words are checked, so a refused command leaves
    // it as it was.
    work.resultFormat = format;
}

// Defines NAME in the slot that has that name, else in the first free one.
void DefineFunction(CliSession& session, const std::string& arguments) {
    CalcState& calc = session.Work().calc;
    // The name ends at the first blank or tab; a NAME with no body after it is refused.
    const auto end = arguments.find_first_of(" \t");
    if (end == std::string::npos) throw UsageError("Usage: :def NAME BODY");
    const std::string name = Utf8ToEngine(arguments.substr(0, end));

    int slot = 0;
    // The first pass looks for a slot already holding this name, so redefining reuses that slot;
    // slots run from 1 to kUserFunctionCount and 0 means none found yet.
    for (int s = 1; s <= kUserFunctionCount && slot == 0; ++s) {
        if (calc.UserFunction(s).name == name) slot = s;
    }
    // newSlot is fixed before the second pass, which takes the first slot whose name is empty.
    const bool newSlot = slot == 0;
    for (int s = 1; s <= kUserFunctionCount && slot == 0; ++s) {
        if (calc.UserFunction(s).name.empty()) slot = s;
    }
    if (slot == 0) throw UsageError("All twelve user functions are in use");

    // The slot's existing description is passed on unchanged, both to the naming and to the
    // definition.
    const std::string description = calc.UserFunction(slot).description;
    // A new slot is named before its body is loaded, and the catch below kills it again if the
    // definition raises Error, so a failed :def of a new name leaves no slot taken; a redefined
    // name keeps its slot.
    if (newSlot) calc.NameUserFunction(slot, name, description);
    Expression& body = session.LoadCurrentLine(Utf8ToEngine(TrimControl(arguments.substr(end))));
    try {
        calc.DefineUserFunction(slot, name, description, body);
    } catch (const Error&) {
        if (newSlot) calc.KillUserFunction(slot);
        throw;
    }
}

void KillFunction(CalcState& calc, const std::string& arguments) {
    const std::string name = Utf8ToEngine(arguments);
    for (int s = 1; s <= kUserFunctionCount; ++s) {
        // An empty NAME matches no slot, not even a free one whose name is empty, so it falls
        // through to the error.
        if (!name.empty() && calc.UserFunction(s).name == name) {
            calc.KillUserFunction(s);
            return;
        }
    }
    throw UsageError("No user function named \"" + name + "\"");
}

void ListVariables(CliSession& session) {
    const Workspace& work = session.Work();
    // Visits every code from kT through kV9 in numeric order, skipping kParamT through kT4 and
    // undefined ones; only t's text gets a name prefix.
    for (int code = tk::kT; code <= tk::kV9; ++code) {
        if (code >= tk::kParamT && code <= tk::kT4) continue;
        if (!work.vars.IsDefined(code)) continue;
        std::string text =
            ResultPanelText(work.vars, code, work.resultFormat, work.calc.DegreeMode());
        if (code == tk::kT) text = "t = " + text;
        session.Print(text);
    }
}

}  // namespace

// Each callback captures session or its workspace by reference, so session must outlive the
// registered directives.
void AddExpressionDirectives(CliSession& session) {
    Workspace& work = session.Work();
    // Plain lines run the hidden "eval" directive.
    session.AddDirective("eval", "", "",
                         [&session](const std::string& a) { EvaluateInput(session, a); });
    // The text becomes the current line and is compiled but not evaluated; its text is printed
    // after compilation.
    session.AddDirective("check", ":check EXPRESSION",
                         "compile only and print the line as rewritten",
                         [&session](const std::string& a) {
                             Expression& line = session.LoadCurrentLine(Utf8ToEngine(a));
                             line.Compile();
                             session.Print(line.Text());
                         });
    // These only switch the degree flag of calc, which evaluation and ListVariables then read.
    session.AddDirective("deg", ":deg", "angles in degrees",
                         [&work](const std::string&) { work.calc.SetDegreeMode(true); });
    session.AddDirective("rad", ":rad", "angles in radians",
                         [&work](const std::string&) { work.calc.SetDegreeMode(false); });
    session.AddDirective("format", ":format KIND [DIGITS]",
                         "result format: default, fixed, exp, fraction, dms, degrees, minutes, "
                         "seconds, ftin, lboz, hms",
                         [&work](const std::string& a) { SetFormat(work, a); });
    session.AddDirective("def", ":def NAME BODY", "define user function NAME from BODY",
                         [&session](const std::string& a) { DefineFunction(session, a); });
    session.AddDirective("kill", ":kill NAME", "delete user function NAME",
                         [&work](const std::string& a) { KillFunction(work.calc, a); });
    session.AddDirective("vars", ":vars", "list the defined variables",
                         [&session](const std::string&) { ListVariables(session); });
}

}  // namespace qc
