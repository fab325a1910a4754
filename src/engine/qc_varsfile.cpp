#include "engine/qc_varsfile.h"

#include <string>
#include <vector>

#include "engine/Qc_token.h"
#include "numeric/D_Error.h"
#include "numeric/D_String.h"

namespace qc {
namespace {

// The codes whose values the section holds: t, the letters, the statistical
// parameters and coefficients, the histogram parameters and v1..v9.
std::vector<int> SavedVariableCodes() {
    std::vector<int> codes;
    for (int code = tk::kT; code <= tk::kNh; ++code)
        codes.push_back(code);
    for (int code = tk::kV1; code <= tk::kV9; ++code)
        codes.push_back(code);
    return codes;
}

bool IsOutputVariable(int code) {
    return code == tk::kT || (code >= tk::kVarA && code <= tk::kVarZ);
}

std::string NumberedKey(const char* prefix, int n, const char* suffix = "") {
    std::string key = prefix;
    key += std::to_string(n);
    key += suffix;
    return key;
}

std::string LineKey(int n) {
    return NumberedKey("Ex", n);
}

std::string FunctionKey(int slot) {
    return NumberedKey("F", slot);
}

std::string DescriptionKey(int slot) {
    return NumberedKey("F", slot, "D");
}

// A line's saved form "NAME:TEXT" back into the line; false when it does not
// load.
bool LoadLine(const std::string& saved, Expression& line) {
    const auto colon = saved.find(':');
    if (colon == std::string::npos) return false;
    const int variable = CodeOfName(saved.substr(0, colon));
    if (!IsOutputVariable(variable)) return false;
    const std::string text = saved.substr(colon + 1);
    if (text.size() >= static_cast<std::size_t>(kMaxLineLength)) return false;
    line.LoadText(text, static_cast<int>(text.size()));
    line.SetOutputVariable(variable);
    return true;
}

// Kills a slot when no other function calls it; one that is still called
// keeps its name, undefined, as after naming it without a definition.
void KillIfUnused(CalcState& calc, int slot) {
    try {
        calc.KillUserFunction(slot);
    } catch (const Error&) {
    }
}

// Leaves all twelve slots empty. Bodies are first reduced to "t" so that no
// function calls another, and then every slot can be killed.
void ClearUserFunctions(CalcState& calc) {
    for (int slot = 1; slot <= kUserFunctionCount; ++slot) {
        const Usr_Fun& fun = calc.UserFunction(slot);
        if (fun.kind == 0) continue;
        Expression plain;
        plain.LoadText("t", 1);
        calc.DefineUserFunction(slot, fun.name, fun.description, plain);
    }
    for (int slot = 1; slot <= kUserFunctionCount; ++slot) {
        if (!calc.UserFunction(slot).name.empty()) calc.KillUserFunction(slot);
    }
}

struct PendingFunction {
    int slot = 0;
    std::string name;
    std::string description;
    std::string body;
    std::string error;  // why the last attempt to define it failed
};

// Defines the functions of the section's "F" keys into empty slots. All
// names are given first, so that a body may call a function of a later
// slot; a body calling a function of two or more arguments compiles only
// once that one is defined, hence the repeated rounds. Gives the messages of
// the functions that did not load, one each.
std::vector<std::string> LoadFunctionKeys(const IniFile& file, CalcState& calc) {
    std::vector<std::string> problems;
    std::vector<PendingFunction> pending;
    for (int slot = 1; slot <= kUserFunctionCount; ++slot) {
        const std::string saved =
            TrimControl(file.ReadString(kCalculatorSection, FunctionKey(slot), ""));
        if (saved.empty()) continue;
        const auto colon = saved.find(':');
        if (colon == std::string::npos) continue;
        PendingFunction fun{slot, saved.substr(0, colon),
                            file.ReadString(kCalculatorSection, DescriptionKey(slot), ""),
                            saved.substr(colon + 1), {}};
        if (fun.body.size() >= static_cast<std::size_t>(kMaxLineLength)) {
            problems.push_back("Expression too long");
            continue;
        }
        try {
            calc.NameUserFunction(slot, fun.name, fun.description);
        } catch (const Error& e) {
            problems.push_back(e.what());  // an illegal name or one already in use
            continue;
        }
        pending.push_back(std::move(fun));
    }

    for (bool progress = true; progress && !pending.empty();) {
        progress = false;
        for (auto it = pending.begin(); it != pending.end();) {
            Expression line;
            line.LoadText(it->body, static_cast<int>(it->body.size()));
            try {
                calc.DefineUserFunction(it->slot, it->name, it->description, line);
                it = pending.erase(it);
                progress = true;
            } catch (const Error& e) {
                it->error = e.what();
                ++it;
            }
        }
    }
    for (const PendingFunction& fun : pending) {
        problems.push_back(fun.error);
        KillIfUnused(calc, fun.slot);
    }
    return problems;
}

void WriteFunctionKeys(IniFile& file, const CalcState& calc) {
    for (int slot = 1; slot <= kUserFunctionCount; ++slot) {
        const Usr_Fun& fun = calc.UserFunction(slot);
        if (fun.kind == 0) continue;
        file.WriteString(kCalculatorSection, FunctionKey(slot),
                         fun.name + ":" + calc.BodyText(slot));
        if (!fun.description.empty())
            file.WriteString(kCalculatorSection, DescriptionKey(slot), fun.description);
    }
}

}  // namespace

void SaveCalculator(IniFile& file, const CalcState& calc) {
    file.EraseSection(kCalculatorSection);
    file.WriteInteger(kCalculatorSection, "CurrentLine", calc.CurrentLineNumber());
    file.WriteBool(kCalculatorSection, "DegMode", calc.DegreeMode());
    file.WriteInteger(kCalculatorSection, "OutVar", calc.ResultVariable());
    for (int n = 1; n <= calc.LineCount(); ++n) {
        const std::string saved = calc.LineSaveText(n);
        if (!saved.empty()) file.WriteString(kCalculatorSection, LineKey(n), saved);
    }
    const CTVars& vars = calc.Vars();
    for (const int code : SavedVariableCodes()) {
        if (vars.IsDefined(code))
            file.WriteReal(kCalculatorSection, DisplayName(code), vars.Get(code));
    }
    WriteFunctionKeys(file, calc);
}

std::vector<std::string> LoadCalculator(const IniFile& file, CalcState& calc) {
    calc.Reset();
    const int current =
        file.ReadInteger(kCalculatorSection, "CurrentLine", calc.CurrentLineNumber());
    if (current >= 1 && current <= calc.LineCount()) calc.SelectLine(current);
    calc.SetDegreeMode(file.ReadBool(kCalculatorSection, "DegMode", calc.DegreeMode()));
    const int result = file.ReadInteger(kCalculatorSection, "OutVar", calc.ResultVariable());
    calc.SetResultVariable(IsOutputVariable(result) ? result : 0);

    for (int n = 1; n <= calc.LineCount(); ++n) {
        const std::string saved = TrimControl(file.ReadString(kCalculatorSection, LineKey(n), ""));
        Expression& line = calc.Line(n);
        if (saved.empty() || !LoadLine(saved, line)) line.Clear();
    }

    CTVars& vars = calc.Vars();
    for (const int code : SavedVariableCodes())
        vars.Set(code, file.ReadReal(kCalculatorSection, DisplayName(code)));

    return LoadFunctionKeys(file, calc);
}

void SaveUserFunctions(IniFile& file, const CalcState& calc) {
    file.EraseSection(kCalculatorSection);
    WriteFunctionKeys(file, calc);
}

std::vector<std::string> LoadUserFunctions(const IniFile& file, CalcState& calc) {
    ClearUserFunctions(calc);
    return LoadFunctionKeys(file, calc);
}

}  // namespace qc
