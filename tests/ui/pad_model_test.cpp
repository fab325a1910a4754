/*
 * Checks the calculator's pad and menu models without any window. It covers the pads' captions,
 * inserted text and hints against the engine's token table, the Arc/Hyp modifiers and the
 * distribution selector. It also covers the variable list rows and their scrolling, the parameter,
 * argument and user function menus, and the Zap commands and user function definitions made
 * through a CalcState. Tests that look names up fill the token table first; the fixture does so in
 * its constructor. User functions are defined from the text loaded into the current line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Qc_token.h"
#include "engine/qc_vars.h"
#include "numeric/D_Error.h"
#include "ui/Qc_PadModel.h"

namespace qc {
namespace {

// Variable codes used below: kB is the code after kVarA, and kMx is the code after kNn, which the
// rows and menus show as "mx".
constexpr int kA = tk::kVarA;
constexpr int kB = tk::kVarA + 1;
constexpr int kZ = tk::kVarZ;
constexpr int kMx = tk::kNn + 1;
constexpr int kCv = tk::kCv;

// Collects a pad's captions in key order, so a whole pad compares as one vector.
std::vector<std::string> Captions(const std::vector<PadKey>& keys) {
    std::vector<std::string> captions;
    for (const PadKey& key : keys)
        captions.push_back(key.caption);
    return captions;
}

// ---- Pads ----------------------------------------------------------------------

TEST(Pads, EveryFunctionButtonInsertsItsCaptionAndNamesItsFunctionInTheHint) {
    // Fills the token table that CodeOfName reads.
    InitTokenTable();
    for (const auto& keys : {StandardPadKeys(), StatisticsPadKeys(), MiscellaneousPadKeys()}) {
        for (const PadKey& key : keys) {
            // Each function button inserts exactly its caption, and the caption is a name the
            // engine knows (a nonzero code). Its hint starts with the caption and an opening
            // parenthesis, as in "sqr(x) - ...".
            EXPECT_EQ(key.inserts, key.caption);
            EXPECT_NE(CodeOfName(key.inserts), 0) << key.caption;
            EXPECT_EQ(key.hint.rfind(key.caption + "(", 0), 0u) << key.hint;
        }
    }
    EXPECT_EQ(FunctionHint("sqr"), "sqr(x) - square root of x");
    EXPECT_EQ(Captions(MiscellaneousPadKeys()).size(), 23u);
}

TEST(Pads, DigitAndOperatorPadsInsertTheEngineCharacters) {
    // The digit and operator pads insert the engine's own characters; the byte escapes are
    // compared byte for byte.
    const std::vector<std::string> digits = Captions(DigitPadKeys());
    EXPECT_EQ(digits, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
                                                ".", "E", "\xB6", "\xE9"}));
    const std::vector<std::string> operators = Captions(OperatorPadKeys());
    EXPECT_EQ(operators, (std::vector<std::string>{"+", "-", "\xD7", "/", "^", "!", "(", ")",
                                                   "\xB2", "\xB3", ",", "\xB0", "'", "\""}));
}

// ---- Trigonometric modifiers ----------------------------------------------------

TEST(Trigonometry, ArcAndHypShapeTheNextFunctionAndSwitchOff) {
    TrigModifiers trig;
    // With neither modifier on, button 1 gives tan.
    EXPECT_EQ(trig.Press(1), "tan");
    trig.SetArc(true);
    // Hint reads the modifiers without clearing them, so the Press that follows still gives acosh;
    // Press then turns both Arc and Hyp off.
    trig.SetHyp(true);
    EXPECT_EQ(trig.Hint(2), "acosh(x) - inverse hyperbolic cosine of x");
    EXPECT_EQ(trig.Press(2), "acosh");
    EXPECT_FALSE(trig.Arc());
    EXPECT_FALSE(trig.Hyp());
    // Each modifier is set on its own here: Hyp alone turns button 3 into coth, and Arc alone
    // turns button 0 into asin.
    trig.SetHyp(true);
    EXPECT_EQ(trig.Press(3), "coth");
    trig.SetArc(true);
    EXPECT_EQ(trig.Press(0), "asin");
    // Every combination names a function the engine knows, with a hint.
    InitTokenTable();
    // All four Arc/Hyp combinations times four buttons make 16 names, each known to the engine and
    // each with a non-empty hint.
    for (const bool arc : {false, true}) {
        for (const bool hyp : {false, true}) {
            trig.SetArc(arc);
            trig.SetHyp(hyp);
            for (int button = 0; button < 4; ++button) {
                EXPECT_NE(CodeOfName(trig.Name(button)), 0) << trig.Name(button);
                EXPECT_FALSE(trig.Hint(button).empty()) << trig.Name(button);
            }
        }
    }
}

// ---- Distributions ------------------------------------------------------------------

constexpr int kGau = 0, kChi = 1, kStu = 2, kPoi = 5;

// Name joins an optional i for inverse, the kind letter and the distribution. Kind p with gau
// gives pgau; kind q with inverse and chi gives iqchi.
TEST(Distributions, KindAndInvComposeTheInsertedName) {
    DistributionSelector d;
    EXPECT_EQ(d.Name(kGau), "pgau");
    d.ChooseKind('q');
    d.SetInverse(true);
    EXPECT_EQ(d.Name(kChi), "iqchi");
    d.ChooseKind('f');  // density has no inverse
    // Choosing f cleared the earlier inverse, so fpoi carries no i.
    EXPECT_FALSE(d.Inverse());
    EXPECT_EQ(d.Name(kPoi), "fpoi");
    d.SetInverse(true);  // ... so Inv leaves it for p
    // Setting Inverse while the kind is f is not refused; it moves the kind to p, giving ippoi.
    EXPECT_EQ(d.Kind(), 'p');
    EXPECT_EQ(d.Name(kPoi), "ippoi");
    // Reset brings back kind p with Inverse off.
    d.Reset();
    EXPECT_EQ(d.Name(kPoi), "ppoi");
}

TEST(Distributions, CentralKindLeavesOnlyGauAndStuAndTakesInv) {
    DistributionSelector d;
    // Kind a enables only the gau and stu buttons of the eight, and it accepts an inverse;
    // choosing p afterwards enables all eight again.
    d.ChooseKind('a');
    for (int button = 0; button < 8; ++button)
        EXPECT_EQ(d.Enabled(button), button == kGau || button == kStu) << button;
    d.SetInverse(true);
    EXPECT_EQ(d.Name(kGau), "iagau");
    EXPECT_EQ(d.Name(kStu), "iastu");
    d.ChooseKind('p');
    for (int button = 0; button < 8; ++button)
        EXPECT_TRUE(d.Enabled(button));
}

TEST(Distributions, EveryEnabledNameExistsAndHasATwoLineHint) {
    InitTokenTable();
    DistributionSelector d;
    int names = 0;
    for (const char kind : kDistributionKinds) {
        for (const bool inverse : {false, true}) {
            d.ChooseKind(kind);
            d.SetInverse(inverse);
            // Setting Inverse on kind f turns the kind into p, so that pair would repeat p with
            // inverse; it is skipped so each name is counted once.
            if (d.Kind() != kind) continue;
            for (int button = 0; button < 8; ++button) {
                if (!d.Enabled(button)) continue;
                ++names;
                EXPECT_NE(CodeOfName(d.Name(button)), 0) << d.Name(button);
                const std::string hint = d.Hint(button);
                EXPECT_EQ(hint.rfind(d.Name(button) + "(", 0), 0u) << hint;
                // Every distribution hint is two lines, split by a carriage return.
                EXPECT_NE(hint.find('\r'), std::string::npos) << hint;
            }
        }
    }
    // 44 distinct names over all kinds, both inverse settings and the enabled buttons.
    EXPECT_EQ(names, 44);
    d.ChooseKind('p');
    d.SetInverse(false);
    EXPECT_EQ(d.Hint(kGau),
              "pgau(x,m,s) - left probability integral of the normal\r"
              "distribution with mean m and st.dev. s");
    EXPECT_EQ(FunctionHint("fgau"),
              "fgau(x,m,s) - normal distribution density\rwith mean m and st.dev. s");
    EXPECT_EQ(FunctionHint("pbin"),
              "pbin(x,n,p) - left probability sum of the binomial distribution\r"
              "with n tries and probability p of success");
    EXPECT_EQ(FunctionHint("iagau"),
              "iagau(u,m,s) - inverse central integral function of the\r"
              "normal distribution with mean m and st.dev. s");
    EXPECT_EQ(FunctionHint("iastu").rfind("iastu(x,r)", 0), 0u);
    EXPECT_EQ(FunctionHint("ipbet").rfind("ipbet(x,a,b)", 0), 0u);
}

// ---- Variable lists -------------------------------------------------------------------

TEST(VariableLists, RowsFormatTheValueByTheListFormat) {
    // In the default format, whole numbers up to 999999 print plainly, while 1000000 and 0.0000001
    // switch to an exponent: 1E+06 and 1E-07.
    const DisplayFormat byDefault{kDefault, 19, 15};
    EXPECT_EQ(ListRowText(kA, 1.5L, byDefault), "A=1.5");
    EXPECT_EQ(ListRowText(kA, 0, byDefault), "A=0");
    EXPECT_EQ(ListRowText(kA, 1000000, byDefault), "A=1E+06");
    EXPECT_EQ(ListRowText(kA, 999999, byDefault), "A=999999");
    EXPECT_EQ(ListRowText(kA, 0.0000001L, byDefault), "A=1E-07");
    // Fixed with 3 pads 2 to 2.000; exponential with 3 writes 12345 as 1.23E+04.
    EXPECT_EQ(ListRowText(kMx, 2, DisplayFormat{kFixed, 18, 3}), "mx=2.000");
    EXPECT_EQ(ListRowText(tk::kV1, 12345, DisplayFormat{kExponential, 18, 3}), "v1=1.23E+04");
}

TEST(VariableLists, ValuePopupShowsFullPrecisionOrNotAssigned) {
    CTVars vars;
    // An undefined variable says so instead of showing a value.
    EXPECT_EQ(ValuePopupText(vars, kB, kFixed), "B: Variable not assigned");
    vars.Set(kB, 2.5L);
    EXPECT_EQ(ValuePopupText(vars, kB, kFixed), "B = 2.5");
    vars.Set(kB, 1.0L / 3);
    // Fixed shows full precision, 18 threes for one third. Default writes 1.25e7 as 1.25E+07, and
    // Fixed writes it as 12500000.
    EXPECT_EQ(ValuePopupText(vars, kB, kFixed), "B = 0.333333333333333333");
    vars.Set(kB, 1.25e7L);
    EXPECT_EQ(ValuePopupText(vars, kB, kDefault), "B = 1.25E+07");
    EXPECT_EQ(ValuePopupText(vars, kB, kFixed), "B = 12500000");
}

TEST(VariableLists, VariablesSortCapitalsBeforeTAndParametersAppend) {
    CTVars vars;
    // Update returns the changed code's row in this list, or -1 when the code belongs to another
    // group. Rows stay sorted with A to Z before T, so T, then Z, then A each land at row 0.
    VarListRows list(VarGroup::Variables);
    vars.Set(tk::kT, 1);
    EXPECT_EQ(list.Update(vars, tk::kT), 0);
    vars.Set(kZ, 1);
    EXPECT_EQ(list.Update(vars, kZ), 0);
    vars.Set(kA, 1);
    EXPECT_EQ(list.Update(vars, kA), 0);
    EXPECT_EQ(list.Codes(), (std::vector<int>{kA, kZ, tk::kT}));
    // The last update, A, is the selected row.
    EXPECT_EQ(list.SelectedRow(), 0);
    EXPECT_EQ(list.Update(vars, tk::kV1), -1);  // not this list's

    // Update appends parameters in the order it sees them, cv then nn. Only Rebuild sorts them
    // into nn, cv, and it also drops the selection to -1.
    VarListRows pars(VarGroup::Parameters);
    vars.Set(kCv, 1);
    pars.Update(vars, kCv);
    vars.Set(tk::kNn, 1);
    pars.Update(vars, tk::kNn);
    EXPECT_EQ(pars.Codes(), (std::vector<int>{kCv, tk::kNn}));
    pars.Rebuild(vars);
    EXPECT_EQ(pars.Codes(), (std::vector<int>{tk::kNn, kCv}));
    EXPECT_EQ(pars.SelectedRow(), -1);
}

TEST(VariableLists, AChangedRowScrollsIntoViewAsTheTopOrSeventhRow) {
    // A row above the top becomes the top row; a row below the seven in view becomes the seventh.
    // So 12 gives a top of 12 - 6 = 6, and 20 from top 0 gives 14. Row 11 from top 5 is already
    // the seventh and leaves the top at 5.
    EXPECT_EQ(VarListRows::TopRowShowing(5, 3), 3);
    EXPECT_EQ(VarListRows::TopRowShowing(5, 11), 5);
    EXPECT_EQ(VarListRows::TopRowShowing(5, 12), 6);
    EXPECT_EQ(VarListRows::TopRowShowing(0, 20), 14);

    CTVars vars;
    VarListRows list(VarGroup::Variables);
    // Defines every code from A to Z, so the list is longer than the seven rows in view.
    for (int code = kA; code <= kZ; ++code)
        vars.Set(code, 1);
    list.Rebuild(vars);
    // Z's row is 22, so showing it as the seventh row makes the top 22 - 6 = 16.
    list.Update(vars, kZ);
    EXPECT_EQ(list.TopRow(), 22 - 6);
    list.Scroll(1);  // already showing the last row
    EXPECT_EQ(list.TopRow(), 16);
    // Scroll clamps at both ends: -20 from 16 stops at 0, and one more step up stays there.
    list.Scroll(-20);
    EXPECT_EQ(list.TopRow(), 0);
    list.Scroll(-1);
    EXPECT_EQ(list.TopRow(), 0);
    list.Scroll(3);
    list.Rebuild(vars);  // the scroll position stays
    EXPECT_EQ(list.TopRow(), 3);
}

// ---- Menus and Zap -------------------------------------------------------------------

class CalcFixture : public ::testing::Test {
  protected:
    // Every fixture test uses engine names, so the table is filled before each one.
    CalcFixture() { InitTokenTable(); }
    // Members are destroyed in reverse order, so calc is reset and destroyed before the vars it
    // was built on.
    ~CalcFixture() override { calc.Reset(); }
    // Loads text into the current line with its length; the definitions below read their body from
    // it.
    void Line(const std::string& text) {
        calc.CurrentLine().LoadText(text, static_cast<int>(text.size()));
    }
    // vars is declared before calc so it already exists when calc is built from it.
    CTVars vars;
    CalcState calc{vars};
};

TEST_F(CalcFixture, ParameterMenuListsOnlyDefinedParameters) {
    // The parameter menu lists defined parameters only: empty at first, then mx and nh once both
    // are set.
    EXPECT_TRUE(ParameterMenu(vars).empty());
    vars.Set(kMx, 3);
    vars.Set(tk::kNh, 4);
    const std::vector<CodeMenuItem> items = ParameterMenu(vars);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].caption, "mx");
    EXPECT_EQ(items[1].caption, "nh");
}

TEST_F(CalcFixture, ArgumentMenuEnablesOnlyDefinedOnesForGet) {
    vars.Set(tk::kV1 + 1, 3);
    // With true, the nine argument entries are enabled and checked only when defined, so the entry
    // for kV1 + 1 is on and the first is off. With false, every entry is enabled.
    const std::vector<CodeMenuItem> get = ArgumentMenu(vars, true);
    ASSERT_EQ(get.size(), 9u);
    EXPECT_FALSE(get[0].enabled);
    EXPECT_TRUE(get[1].enabled);
    EXPECT_TRUE(get[1].checked);
    for (const CodeMenuItem& item : ArgumentMenu(vars, false))
        EXPECT_TRUE(item.enabled);
}

TEST_F(CalcFixture, ZapVariablesClearsAToZAndShowsT) {
    // StoreResult makes B the result variable. ZapVariables clears A to Z but keeps T and v1, and
    // moves the result to T.
    calc.StoreResult(kB, 5);
    vars.Set(tk::kV1, 1);
    ZapVariables(calc);
    EXPECT_FALSE(vars.IsDefined(kB));
    EXPECT_TRUE(vars.IsDefined(tk::kT));
    EXPECT_TRUE(vars.IsDefined(tk::kV1));
    EXPECT_EQ(calc.ResultVariable(), tk::kT);

    // With T undefined there is nowhere to move the result, so the result variable becomes 0.
    vars.Kill(tk::kT);
    ZapVariables(calc);
    EXPECT_EQ(calc.ResultVariable(), 0);
}

TEST_F(CalcFixture, ZapOfParametersOrArgumentsMovesAResultAmongThemToT) {
    // ZapParameters clears both mx and a0; the result was in mx, so it moves to T.
    calc.StoreResult(kMx, 2);
    vars.Set(tk::kA0, 1);
    ZapParameters(calc);
    EXPECT_FALSE(vars.IsDefined(kMx));
    EXPECT_FALSE(vars.IsDefined(tk::kA0));
    EXPECT_EQ(calc.ResultVariable(), tk::kT);

    // ZapArguments clears v9, but the result in B is not an argument and stays.
    calc.StoreResult(kB, 1);
    vars.Set(tk::kV9, 1);
    ZapArguments(calc);
    EXPECT_FALSE(vars.IsDefined(tk::kV9));
    EXPECT_EQ(calc.ResultVariable(), kB);
}

// ---- User functions --------------------------------------------------------------------

TEST_F(CalcFixture, UserMenuEnablesByCommand) {
    // Slot 2 is defined from t^2+1; slot 3 is only named.
    Line("t^2+1");
    DefineUserFunctionAs(calc, 2, "sq1", "square plus one");
    calc.NameUserFunction(3, "nam", "");
    const std::vector<UserMenuItem> show = UserFunctionMenu(calc, UserCommand::Show);
    ASSERT_EQ(show.size(), 12u);
    // Captions are the slot number, a colon and the name, padded so one- and two-digit numbers
    // line up: "1:  " and "12: ".
    EXPECT_EQ(show[0].caption, "1:  ");
    EXPECT_EQ(show[1].caption, "2:  sq1");
    EXPECT_EQ(show[11].caption, "12: ");
    EXPECT_TRUE(show[1].checked && show[1].enabled);
    EXPECT_FALSE(show[2].enabled);  // named, not defined
    // Kill is enabled for a named slot with no definition, but not for an empty slot. Define is
    // enabled for all twelve.
    const std::vector<UserMenuItem> kill = UserFunctionMenu(calc, UserCommand::Kill);
    EXPECT_TRUE(kill[2].enabled);
    EXPECT_FALSE(kill[0].enabled);
    for (const UserMenuItem& item : UserFunctionMenu(calc, UserCommand::Define))
        EXPECT_TRUE(item.enabled);
}

TEST_F(CalcFixture, ShowOfAOneArgumentFunctionWritesItsArgumentAsT) {
    // A body in t makes a one-argument function (kind 1), and Show writes it back with t as the
    // argument.
    Line("t^2+1");
    DefineUserFunctionAs(calc, 1, "fa", "");
    EXPECT_EQ(calc.UserFunction(1).kind, 1);
    EXPECT_EQ(UserFunctionShowText(calc, 1), "t^2+1");
}

TEST_F(CalcFixture, AFailedDefinitionLeavesTheSlotAsItWas) {
    // 2+3 is refused with Error, and neither the slot's name nor the name table changes.
    Line("2+3");
    EXPECT_THROW(DefineUserFunctionAs(calc, 1, "fa", "x"), Error);
    EXPECT_TRUE(calc.UserFunction(1).name.empty());
    EXPECT_EQ(CodeOfName("fa"), 0);

    Line("t+1");
    DefineUserFunctionAs(calc, 1, "fa", "one");
    // A refused redefinition keeps the old name, description and kind, and fa keeps the first user
    // code.
    Line("t1+1");
    EXPECT_THROW(DefineUserFunctionAs(calc, 1, "fb", "two"), Error);
    EXPECT_EQ(calc.UserFunction(1).name, "fa");
    EXPECT_EQ(calc.UserFunction(1).description, "one");
    EXPECT_EQ(calc.UserFunction(1).kind, 1);
    EXPECT_EQ(CodeOfName("fa"), tk::kUserFirst);

    // A capitalised name, a one-letter name and a six-letter name are each refused with the same
    // message.
    for (const char* bad : {"Ab", "a", "abcdef"}) {
        Line("t");
        try {
            DefineUserFunctionAs(calc, 2, bad, "");
            ADD_FAILURE() << bad;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Illegal user function name");
        }
    }
    try {
        // An engine name such as sin is refused as already used.
        DefineUserFunctionAs(calc, 2, "sin", "");
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "This name is already used");
    }
}

TEST_F(CalcFixture, RenamingAFunctionAnotherCallsIsRefused) {
    Line("t+1");
    DefineUserFunctionAs(calc, 1, "fa", "");
    // fb's body calls fa, so redefining slot 1 under another name would remove fa. That is refused
    // with a message naming fb, and slot 1 keeps fa.
    Line("fa(t)*2");
    DefineUserFunctionAs(calc, 2, "fb", "");
    Line("t+2");
    try {
        DefineUserFunctionAs(calc, 1, "fc", "");
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot kill: function used in \"fb\"");
    }
    EXPECT_EQ(calc.UserFunction(1).name, "fa");
}

// ---- Statistics page menus ------------------------------------------------------------

TEST(StatisticsMenus, EntriesFollowTheDataMode) {
    // When the flag is true, the Compute menu gains the Y entries and the Goodness menu swaps its
    // two entries for deviation measures.
    EXPECT_EQ(ComputeMenuCaptions(false), (std::vector<std::string>{"All &X", "&Bad X"}));
    EXPECT_EQ(ComputeMenuCaptions(true),
              (std::vector<std::string>{"All &X", "&Bad X", "All &Y", "Ba&d Y"}));
    EXPECT_EQ(GoodnessMenuCaptions(false),
              (std::vector<std::string>{"&Chi Square", "&Log Likelihood"}));
    EXPECT_EQ(GoodnessMenuCaptions(true),
              (std::vector<std::string>{"&Squared Deviations", "&Absolute Deviations"}));
}

}  // namespace
}  // namespace qc
