// Directives of the reference data: the unit categories and units, the
// conversion of t between two units, and the physical constants.
//
// The files are read at the first directive that needs them, from the
// program's own folder or else from the installed data folder.
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "app/cli_session.h"
#include "app/text_codec.h"
#include "engine/Qc_token.h"
#include "engine/qc_vars.h"
#include "numeric/D_Error.h"
#include "numeric/D_String.h"
#include "refdata/Qc_Const.h"
#include "refdata/Qc_uconv.h"
#include "refdata/ReferenceFiles.h"

namespace qc {
namespace {

// Prints each loader message as an error line.
class PrintingSink : public MessageSink {
  public:
    explicit PrintingSink(CliSession& session) : session_(session) {}
    void Show(const std::string& message) override {
        session_.Out() << "error: " << EngineToUtf8(message) << "\n";
    }

  private:
    CliSession& session_;
};

// Case folding of the code page's letters, for names typed in either case.
char FoldCase(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)) {
        return static_cast<char>(byte + 0x20);
    }
    switch (byte) {
        case 0x8A:  // Š
        case 0x8C:  // Œ
        case 0x8E:  // Ž
            return static_cast<char>(byte + 0x10);
        case 0x9F:  // Ÿ
            return static_cast<char>(0xFF);
        default:
            return c;
    }
}

std::string Folded(std::string text) {
    for (char& c : text)
        c = FoldCase(c);
    return text;
}

// The names that match wanted, by the first rule that finds any: the name
// exactly, the name in either case, or a name that starts with wanted in
// either case.
std::vector<std::size_t> MatchingNames(const std::vector<std::string>& names,
                                       const std::string& wanted) {
    std::vector<std::size_t> exact;
    std::vector<std::size_t> folded;
    std::vector<std::size_t> prefixed;
    const std::string foldedWanted = Folded(wanted);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string name = Folded(names[i]);
        if (names[i] == wanted) exact.push_back(i);
        if (name == foldedWanted) folded.push_back(i);
        if (name.starts_with(foldedWanted)) prefixed.push_back(i);
    }
    if (!exact.empty()) return exact;
    if (!folded.empty()) return folded;
    return prefixed;
}

// "A, B, C" for an ambiguity message, shortened after a few names.
std::string ListOfNames(const std::vector<std::string>& names) {
    constexpr std::size_t kShown = 5;
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i) {
        if (i > 0) list += ", ";
        list += names[i];
    }
    if (names.size() > kShown) list += ", ...";
    return list;
}

// The one name that wanted picks, or the error that says why there is none.
// Names, wanted and messages are engine text, like every error message.
std::size_t PickName(const std::vector<std::string>& names, const std::string& wanted,
                     const std::string& what) {
    const auto found = MatchingNames(names, wanted);
    if (found.empty()) throw UsageError("Unknown " + what + " \"" + wanted + "\"");
    if (found.size() > 1) {
        std::vector<std::string> candidates;
        for (const std::size_t i : found)
            candidates.push_back(names[i]);
        throw UsageError("Ambiguous " + what + " \"" + wanted + "\": " + ListOfNames(candidates));
    }
    return found.front();
}

// The ways a unit may be named: as listed ("nautical mile (NM)"), without
// its parenthesis ("nautical mile"), each of its comma-separated names
// ("thou, mil (0.001 in)": "thou", "mil") and each of the symbols or notes
// in its parenthesis ("(u, Da)": "u", "Da").
std::vector<std::string> UnitAliases(const std::string& name) {
    std::vector<std::string> aliases{name};
    auto addPieces = [&aliases](const std::string& text) {
        std::size_t start = 0;
        for (;;) {
            const auto comma = text.find(',', start);
            const std::string piece = TrimSpaces(text.substr(start, comma - start));
            if (!piece.empty()) aliases.push_back(piece);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    };
    const auto open = name.find(" (");
    if (open != std::string::npos && name.back() == ')') {
        const std::string base = TrimSpaces(name.substr(0, open));
        aliases.push_back(base);
        addPieces(base);
        addPieces(name.substr(open + 2, name.size() - open - 3));
    } else {
        addPieces(name);
    }
    return aliases;
}

// The positions (1-based) of the category's units that wanted names: named
// exactly by one of their aliases, else in either case.
std::vector<int> MatchingUnits(const UnitTable& table, int category, const std::string& wanted) {
    std::vector<int> exact;
    std::vector<int> folded;
    const std::string foldedWanted = Folded(wanted);
    const auto units = table.Units(category);
    for (std::size_t i = 0; i < units.size(); ++i) {
        bool isExact = false;
        bool isFolded = false;
        for (const std::string& alias : UnitAliases(units[i].name)) {
            isExact = isExact || alias == wanted;
            isFolded = isFolded || Folded(alias) == foldedWanted;
        }
        if (isExact) exact.push_back(static_cast<int>(i) + 1);
        if (isFolded) folded.push_back(static_cast<int>(i) + 1);
    }
    return exact.empty() ? folded : exact;
}

struct ConvertArguments {
    std::string from;
    std::string to;
    std::string category;  // empty: found from the units
};

// FROM TO [in CATEGORY]; a name with blanks is written in double quotes.
ConvertArguments ParseConvertArguments(const std::string& text) {
    const UsageError usage("Usage: :convert FROM TO [in CATEGORY]");
    std::vector<std::string> names;
    std::size_t i = 0;
    while (names.size() < 2) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i == text.size()) throw usage;
        if (text[i] == '"') {
            const auto close = text.find('"', i + 1);
            if (close == std::string::npos) throw usage;
            names.push_back(text.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            const auto end = std::min(text.find_first_of(" \t", i), text.size());
            names.push_back(text.substr(i, end - i));
            i = end;
        }
        if (i < text.size() && text[i] != ' ' && text[i] != '\t') throw usage;
    }
    ConvertArguments arguments{names[0], names[1], ""};
    const std::string rest = TrimControl(text.substr(i));
    if (rest.empty()) return arguments;
    if (!rest.starts_with("in ") && !rest.starts_with("in\t")) throw usage;
    arguments.category = TrimControl(rest.substr(2));
    return arguments;
}

class RefDataDirectives {
  public:
    explicit RefDataDirectives(CliSession& session) : session_(session) {}

    void Units(const std::string& arguments) {
        const UnitTable& table = Converter().Table();
        if (arguments.empty()) {
            for (const std::string& name : table.CategoryNames())
                session_.Print(name);
            return;
        }
        for (const UnitEntry& unit : table.Units(Category(Utf8ToEngine(arguments))))
            session_.Print(unit.name);
    }

    // Converts t like the conversion dialog converts the last result, and
    // shows the value as the window does after the dialog.
    void Convert(const std::string& utf8Arguments) {
        UnitConverter& converter = Converter();
        const ConvertArguments arguments = ParseConvertArguments(Utf8ToEngine(utf8Arguments));
        const UnitTable& table = converter.Table();
        std::vector<int> categories;
        if (arguments.category.empty()) {
            for (int category = 1; category <= table.CategoryCount(); ++category)
                categories.push_back(category);
        } else {
            categories.push_back(Category(arguments.category));
        }
        // The first category, in the order the dialog lists them, that has
        // both units.
        bool fromKnown = false;
        bool toKnown = false;
        for (const int category : categories) {
            const auto from = MatchingUnits(table, category, arguments.from);
            const auto to = MatchingUnits(table, category, arguments.to);
            fromKnown = fromKnown || !from.empty();
            toKnown = toKnown || !to.empty();
            if (from.empty() || to.empty()) continue;
            RequireOne(category, from, arguments.from);
            RequireOne(category, to, arguments.to);
            ConvertT(category, from.front(), to.front());
            return;
        }
        if (!fromKnown) throw UnknownUnit(arguments.from, arguments.category);
        if (!toKnown) throw UnknownUnit(arguments.to, arguments.category);
        throw UsageError("\"" + arguments.from + "\" and \"" + arguments.to +
                         "\" are not units of one category");
    }

    // Lists the constants, or makes one the result as the constants menu
    // does: into t, without touching the line.
    void Constant(const std::string& arguments) {
        const std::vector<std::string> names = Constants().MenuCaptions();
        if (arguments.empty()) {
            for (const std::string& name : names)
                session_.Print(name);
            return;
        }
        const std::size_t item = PickName(names, Utf8ToEngine(arguments), "constant");
        session_.ShowResult(tk::kT, *Constants().PickConstant(static_cast<int>(item)));
    }

  private:
    UnitConverter& Converter() {
        if (!converter_) {
            PrintingSink sink(session_);
            converter_ =
                std::make_unique<UnitConverter>(LoadUnits(ReferenceFilePath(kUnitsFileName), sink));
        }
        return *converter_;
    }

    const ConstantTable& Constants() {
        if (!constants_) {
            PrintingSink sink(session_);
            constants_ = LoadConstants(ReferenceFilePath(kConstantsFileName), sink);
        }
        return *constants_;
    }

    int Category(const std::string& name) {
        const std::vector<std::string> names = Converter().Table().CategoryNames();
        return static_cast<int>(PickName(names, name, "category")) + 1;
    }

    void RequireOne(int category, const std::vector<int>& positions, const std::string& wanted) {
        if (positions.size() == 1) return;
        const auto units = Converter().Table().Units(category);
        std::vector<std::string> names;
        for (const int position : positions)
            names.push_back(units[static_cast<std::size_t>(position - 1)].name);
        throw UsageError("Ambiguous unit \"" + wanted + "\": " + ListOfNames(names));
    }

    static UsageError UnknownUnit(const std::string& wanted, const std::string& category) {
        std::string message = "Unknown unit \"" + wanted + "\"";
        if (!category.empty()) message += " in " + category;
        return UsageError(message);
    }

    void ConvertT(int category, int from, int to) {
        CalcState& calc = session_.Work().calc;
        const CTUVars& vars = session_.Work().vars;
        // The window offers the conversion only once there is a result.
        if (!vars.IsDefined(tk::kT)) throw Token_Error("Variable @ not set", tk::kT);
        Real value = vars.Value(tk::kT);
        UnitConverter& converter = Converter();
        converter.Open();
        converter.SelectCategory(category);
        converter.SelectFrom(from);
        converter.SelectTo(to);
        converter.Accept(value);
        const int variable = calc.ResultVariable() != 0 ? calc.ResultVariable() : tk::kT;
        session_.ShowResult(variable, value);
    }

    CliSession& session_;
    std::unique_ptr<UnitConverter> converter_;
    std::optional<ConstantTable> constants_;
};

}  // namespace

void AddRefDataDirectives(CliSession& session) {
    const auto refdata = std::make_shared<RefDataDirectives>(session);
    session.AddDirective("units", ":units [CATEGORY]",
                         "list the unit categories, or the units of CATEGORY",
                         [refdata](const std::string& a) { refdata->Units(a); });
    session.AddDirective("convert", ":convert FROM TO [in CATEGORY]",
                         "convert t from unit FROM to unit TO (a name with blanks in quotes)",
                         [refdata](const std::string& a) { refdata->Convert(a); });
    session.AddDirective("const", ":const [NAME]",
                         "list the physical constants, or make the one NAME starts into t",
                         [refdata](const std::string& a) { refdata->Constant(a); });
}

}  // namespace qc
