// Directives of the numerical commands: integral, derivative, sum, zero,
// minimum and maximum of the expression given on the same line, systems of
// non-linear and of differential equations, and vN:EXPRESSION, which puts a
// value into an argument as the window's argument page does.
//
// Each command answers with the result panel as the window shows it after
// the command (the value in t); the arguments it moves keep their values for
// the lines that follow. The limits (FROM, TO, ...) are numbers or
// expressions written without blanks. The expressions of a system are
// separated by ";" and go to a scratch set of lines of this group, so the
// calculator's own lines stay as they are.
#include <memory>
#include <optional>
#include <vector>

#include "app/cli_session.h"
#include "app/text_codec.h"
#include "engine/Qc_token.h"
#include "numeric/D_String.h"
#include "ui/Qc_MainModel.h"
#include "ui/Qc_NumCmd.h"

namespace qc {
namespace {

struct NumericState {
    explicit NumericState(CalcState& calc) : commands(calc) {}

    NumericCommands commands;
    Expression scratch;              // limits and argument values
    std::vector<Expression> system;  // the expressions of a system
};

// The leading words of a directive's arguments and the expression text after
// them.
struct Arguments {
    std::vector<std::string> words;
    std::string rest;
};

Arguments SplitArguments(const std::string& text, std::size_t wordCount, const std::string& usage) {
    Arguments parsed;
    std::size_t pos = 0;
    while (parsed.words.size() < wordCount) {
        const auto start = text.find_first_not_of(" \t", pos);
        if (start == std::string::npos) throw UsageError("Usage: " + usage);
        pos = text.find_first_of(" \t", start);
        parsed.words.push_back(text.substr(start, pos - start));
        if (pos == std::string::npos) pos = text.size();
    }
    parsed.rest = TrimControl(text.substr(pos));
    if (parsed.rest.empty()) throw UsageError("Usage: " + usage);
    return parsed;
}

// The pieces of "EXPR ; EXPR ; ...", each one non-empty.
std::vector<std::string> SplitSystem(const std::string& text, const std::string& usage) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find(';', start);
        pieces.push_back(TrimControl(text.substr(start, end - start)));
        if (pieces.back().empty()) throw UsageError("Usage: " + usage);
        if (end == std::string::npos) return pieces;
        start = end + 1;
    }
}

// A limit or an argument value: the text evaluated as the limits box and the
// input box do, in a scratch line.
Real EvaluateValue(CliSession& session, NumericState& state, const std::string& utf8Text) {
    const std::string text = Utf8ToEngine(utf8Text);
    state.scratch.LoadText(text, static_cast<int>(text.size()));
    session.SetCurrentLine(&state.scratch);
    return state.scratch.EvaluateLine(0, session.Work().calc.Env());
}

RangeValues EvaluateRange(CliSession& session, NumericState& state,
                          const std::vector<std::string>& words) {
    RangeValues range;
    Real* const fields[] = {&range.value1, &range.value2, &range.value3};
    for (std::size_t i = 0; i < words.size() && i < 3; ++i)
        *fields[i] = EvaluateValue(session, state, words[i]);
    return range;
}

// Loads the expressions into the scratch set and compiles them, so that a
// syntax error shows with its line.
std::vector<Expression*> LoadSystem(CliSession& session, NumericState& state,
                                    const std::vector<std::string>& texts) {
    state.system.assign(texts.size(), Expression{});
    std::vector<Expression*> lines;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Expression& line = state.system[i];
        const std::string text = Utf8ToEngine(texts[i]);
        line.LoadText(text, static_cast<int>(text.size()));
        session.SetCurrentLine(&line);
        line.Compile();
        lines.push_back(&line);
    }
    session.SetCurrentLine(nullptr);
    return lines;
}

void PrintResult(CliSession& session) {
    session.Print(session.Work().ResultText());
}

using LineCommand = Real (NumericCommands::*)(Expression&, const RangeValues&, const Poll&);

void RunLineCommand(CliSession& session, NumericState& state, LineCommand command,
                    const std::string& arguments, std::size_t limitCount,
                    const std::string& usage) {
    const Arguments parsed = SplitArguments(arguments, limitCount, usage);
    const RangeValues range = EvaluateRange(session, state, parsed.words);
    Expression& line = session.LoadCurrentLine(Utf8ToEngine(parsed.rest));
    (state.commands.*command)(line, range, session.ComputationPoll());
    PrintResult(session);
}

void RunExtremum(CliSession& session, NumericState& state, ExtremumKind kind,
                 const std::string& arguments, const std::string& usage) {
    if (arguments.empty()) throw UsageError("Usage: " + usage);
    Expression& line = session.LoadCurrentLine(Utf8ToEngine(arguments));
    state.commands.Extremum(line, kind, ExtremumHooks{session.ComputationPoll(), {}, {}});
    PrintResult(session);
}

void RunNonLinear(CliSession& session, NumericState& state, const std::string& arguments,
                  const std::string& usage) {
    if (arguments.empty()) throw UsageError("Usage: " + usage);
    const std::vector<Expression*> lines =
        LoadSystem(session, state, SplitSystem(arguments, usage));
    state.commands.NonLinear(lines, session.ComputationPoll());
    PrintResult(session);
}

// Expression k gives dvk/dt.
void RunOde(CliSession& session, NumericState& state, const std::string& arguments,
            const std::string& usage) {
    const Arguments parsed = SplitArguments(arguments, 3, usage);
    const RangeValues range = EvaluateRange(session, state, parsed.words);
    const std::vector<Expression*> lines =
        LoadSystem(session, state, SplitSystem(parsed.rest, usage));
    std::vector<OdeEquation> equations;
    for (std::size_t i = 0; i < lines.size(); ++i)
        equations.push_back({lines[i], tk::kV1 + static_cast<int>(i)});
    state.commands.Ode(equations, range, {}, session.ComputationPoll());
    PrintResult(session);
}

// 1..9 when input reads "vN:...", the argument's name before the colon.
std::optional<int> ArgumentOfInput(const std::string& input) {
    const auto colon = input.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string name = TrimControl(input.substr(0, colon));
    if (name.size() != 2 || name[0] != 'v' || name[1] < '1' || name[1] > '9') {
        return std::nullopt;
    }
    return name[1] - '0';
}

// Puts the value into the argument and prints "vN = value".
void PutArgument(CliSession& session, NumericState& state, int index, const std::string& text) {
    const Real value = EvaluateValue(session, state, text);
    state.commands.PutArgument(index, value);
    const Workspace& work = session.Work();
    session.Print(
        ResultPanelText(work.vars, tk::kV1 + index - 1, work.resultFormat, work.calc.DegreeMode()));
}

}  // namespace

void AddNumericDirectives(CliSession& session) {
    const auto state = std::make_shared<NumericState>(session.Work().calc);

    struct LineDirective {
        const char* name;
        const char* usage;
        const char* description;
        LineCommand command;
        std::size_t limitCount;
    };
    const LineDirective lineDirectives[] = {
        {"integral", ":integral FROM TO ACCURACY EXPR", "integral of EXPR as f(t)",
         &NumericCommands::Integral, 3},
        {"derivative", ":derivative POINT STEP EXPR", "derivative of EXPR as f(t) at POINT",
         &NumericCommands::Derivative, 2},
        {"sum", ":sum FROM TO STEP EXPR", "sum of EXPR as f(t) for t = FROM, FROM+STEP, ...",
         &NumericCommands::Sum, 3},
        {"zero", ":zero FROM TO ACCURACY EXPR", "zero of EXPR as f(t) between FROM and TO",
         &NumericCommands::Zero, 3},
    };
    for (const LineDirective& d : lineDirectives) {
        const std::string usage = d.usage;
        session.AddDirective(d.name, usage, d.description,
                             [&session, state, d, usage](const std::string& a) {
                                 RunLineCommand(session, *state, d.command, a, d.limitCount, usage);
                             });
    }

    const std::string minimum = ":minimum EXPR";
    session.AddDirective("minimum", minimum,
                         "minimum of EXPR over the v1..vn it uses, from their values",
                         [&session, state, minimum](const std::string& a) {
                             RunExtremum(session, *state, ExtremumKind::Minimum, a, minimum);
                         });
    const std::string maximum = ":maximum EXPR";
    session.AddDirective("maximum", maximum,
                         "maximum of EXPR over the v1..vn it uses, from their values",
                         [&session, state, maximum](const std::string& a) {
                             RunExtremum(session, *state, ExtremumKind::Maximum, a, maximum);
                         });
    const std::string nonlin = ":nonlin EXPR ; EXPR ; ...";
    session.AddDirective("nonlin", nonlin, "solve EXPR = 0, ... for v1..vN from their values",
                         [&session, state, nonlin](const std::string& a) {
                             RunNonLinear(session, *state, a, nonlin);
                         });
    const std::string ode = ":ode FROM TO ACCURACY EXPR ; EXPR ; ...";
    session.AddDirective(
        "ode", ode, "integrate dvk/dt = EXPR k from t = FROM to TO",
        [&session, state, ode](const std::string& a) { RunOde(session, *state, a, ode); });

    // vN:EXPRESSION before the plain evaluation.
    const CliSession::Directive evaluate = session.FindDirective("eval");
    session.AddDirective("eval", "", "", [&session, state, evaluate](const std::string& input) {
        if (const auto index = ArgumentOfInput(input)) {
            const auto colon = input.find(':');
            PutArgument(session, *state, *index, input.substr(colon + 1));
        } else if (evaluate) {
            evaluate(input);
        }
    });
}

}  // namespace qc
