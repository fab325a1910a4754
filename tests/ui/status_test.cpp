/*
 * Checks SaveStatus, LoadStatus and ClearAll, and the user-function file routines, on real files.
 * Each test gets its own folder, a Workspace and a FakePicture that counts encodings, records
 * loads and clears, and can be made to fail. FillEverything moves every section away from its
 * cleared state, so a save, clear and load cycle shows each section is written and read back. A
 * status file x.qnc has companions: x.x or x.xy for the data points and x.bmp for the graph
 * picture. DamagedStatusFiles feeds cut, random, absurd and non-text files and checks the
 * calculator still works afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>

#include "engine/Qc_token.h"
#include "engine/qc_varsfile.h"
#include "numeric/D_Error.h"
#include "ui/Qc_status.h"

namespace qc {
namespace {

namespace fs = std::filesystem;

// The variable code for a name, as the expression code reads it.
int Var(const char* name) {
    return CodeOfName(name);
}

bool SameBits(Real a, Real b) {
    // Compares the first 10 bytes of the two values instead of using ==, so -0 differs from 0 and
    // denormals must come back with identical bits.
    return std::memcmp(&a, &b, 10) == 0;
}

// Reads the whole file in binary; a file that cannot be opened reads as an empty string.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteContents(const fs::path& path, const std::string& text) {
    // Binary so the \r\n line ends are written exactly as given.
    std::ofstream(path, std::ios::binary) << text;
}

// A picture owner that records what it is asked to do.
class FakePicture : public StatusPicture {
  public:
    std::optional<std::string> FileContents() const override {
        // Counted so tests can tell whether a save asked for the picture at all.
        ++encoded;
        return "picture";
    }
    void Load(const std::string& path, const GraphState& graph) override {
        // Path and range are recorded before the possible throw, so a failing load still shows
        // what it was asked to read.
        loaded.push_back(path);
        loadedRange = graph.range;
        if (failLoad) throw Error("size differs");
    }
    void Clear() override { ++clears; }

    mutable int encoded = 0;
    std::vector<std::string> loaded;
    TRangeInp loadedRange;
    bool failLoad = false;
    int clears = 0;
};

// A private folder per test and one workspace.
class StatusFiles : public ::testing::Test {
  protected:
    StatusFiles() {
        // The test name plus a clock count keeps folders of separate tests and runs apart.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() /
                  (std::string("qc_status_") + info->name() + "_" +
                   std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(folder_);
        // Degree mode is global state, reset here and in the destructor because FillEverything and
        // loads can switch it to degrees.
        SetDegreeMode(false);
    }
    ~StatusFiles() override {
        fs::remove_all(folder_);
        SetDegreeMode(false);
    }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    void SetLine(int n, int variable, const std::string& text) {
        Expression& line = work_.calc.Line(n);
        line.LoadText(text, static_cast<int>(text.size()));
        // The output variable is where the line's result goes, written back as the prefix before
        // the colon in the file.
        line.SetOutputVariable(variable);
    }

    void Define(int slot, const std::string& name, const std::string& description,
                const std::string& body) {
        Expression line;
        // The body goes through a throwaway line and is handed to the slot under its name and
        // description.
        line.LoadText(body, static_cast<int>(body.size()));
        work_.calc.NameUserFunction(slot, name, description);
        work_.calc.DefineUserFunction(slot, name, description, line);
    }

    Real Evaluate(const std::string& text) {
        Expression line;
        line.LoadText(text, static_cast<int>(text.size()));
        // Evaluates with the workspace environment; errors reach the caller.
        return line.EvaluateLine(0, work_.calc.Env());
    }

    // Stands for a confirmed range dialog: four values set and the record marked valid.
    static void Confirm(TRangeInp& record, Real a, Real b, Real c, Real d) {
        record.values = {a, b, c, d};
        record.valid = true;
    }

    // Every section away from its cleared or default state.
    void FillEverything() {
        MainPanelState& panel = work_.mainPanel;
        panel.varFormat = {kExponential, 19, 7};
        panel.parFormat = {kFraction, 18, 9};
        panel.argFormat = {kDegrees, 18, 12};
        work_.resultFormat = {kFixed, 26, 5};
        panel.argOK = true;
        panel.funPage = 3;
        panel.varPage = 2;
        panel.opsPage = 1;
        panel.button = 17;
        panel.layout = Layout::Minimal;
        // The negative coordinate checks signed positions; the third pair is the roots window, as
        // the round trip checks later.
        work_.positions = {{10, 20}, {30, 40}, {-50, 60}, {70, 80}, {90, 100}};

        // The literal is split so the 3 is not read as another hex digit of the \xD7 escape.
        SetLine(1, tk::kVarA,
                "2\xD7"
                "3");
        // The line calls fb before slot 1 is defined, so loading must restore functions as well as
        // lines.
        SetLine(7, Var("W"), "sin(30)+fb(2)");
        // Leading spaces must survive the round trip unchanged.
        SetLine(24, tk::kT, "  1/7");
        work_.calc.SelectLine(7);
        work_.calc.SetDegreeMode(true);
        CTVars& vars = work_.vars;
        // Negative zero, 1e-4000 (below the double range), the largest value and the smallest
        // denormal test that numbers are written with their exact bits.
        vars.Set(tk::kT, -0.0L);
        vars.Set(tk::kVarA, 1e-4000L);
        vars.Set(tk::kVarZ, std::numeric_limits<Real>::max());
        vars.Set(tk::kNn, std::numeric_limits<Real>::denorm_min());
        vars.Set(tk::kA0 + 9, 3.14159L);
        vars.Set(tk::kNh - 1, -2.5L);
        vars.Set(tk::kV1, 1.0L / 3);
        vars.Set(tk::kV9, -7);
        work_.calc.SetResultVariable(Var("W"));
        // Slots 1 and 2 call functions of later slots.
        Define(3, "fa", "square plus one", "t^2+1");
        Define(5, "gx", "", "t1\xB7t2");
        // fb(t) = t^2 + 2, so fb(3) = 11 later, and h2o(4) becomes gx(4,2), checked later to be 8.
        Define(1, "fb", "calls fa", "fa(t)+1");
        Define(2, "h2o", "", "gx(t,2)");

        work_.data.SetMode(BufMode::XY, true);
        work_.data.Append(1, 2);
        // An undefined Y and a huge negative X go into the points file too.
        work_.data.Append(3, UndefinedValue());
        work_.data.Append(-1e300L, 4);

        CalcRanges& r = work_.ranges;
        Confirm(r.funPlot, -1, 1, -2, 2);
        Confirm(r.scattPlot, 0, 10, 0, 100);
        Confirm(r.integral, 0, 1, 1e-12L, 0);
        Confirm(r.zero, -3, 3, 1e-10L, 0);
        Confirm(r.sum, 1, 100, 1, 0);
        Confirm(r.histogram, 0, 50, 10, 0);
        Confirm(r.ode, 1, 0, 1e-8L, 0);
        Confirm(r.odeGraph, 0, 1, -5, 5);
        Confirm(r.derivative, 2.5L, 0.01L, 0, 0);

        // A valid graph range makes saving encode the picture; logX must come back to the picture
        // loader.
        Confirm(work_.graph.range, 1, 1000, -1, 1);
        work_.graph.range.logX = true;
        work_.graph.color = 5;
        work_.graph.options = {false, false, false, true, true};

        ExpressionSets& sets = work_.sets;
        sets.plot = (1u << 1) | (1u << 3) | (1u << 24);
        sets.nonLinear = (1u << 2) | (1u << 4);
        sets.ode = (1u << 5) | (1u << 6);
        sets.odeDrawn = 1u << 6;
        sets.odeArguments[5] = tk::kV1;
        sets.odeArguments[6] = tk::kV1 + 1;

        work_.dataEditor.format = 2;
        Confirm(work_.dataEditor.limits, -1, 1, -2, 2);

        work_.linAlgFormat = 1;
        work_.linalg.SetSize(4);
        // Elements are addressed flat, here the sixth of matrix b.
        work_.linalg.GetMatrix(LinAlgObjects::kB).Elements()[5] = -6.5L;
        work_.linalg.GetVector(LinAlgObjects::kW).Elements()[3] = 0.125L;

        work_.roots.SelectRow(2);
        // Row 0 is the constant and row 2 the t^2 coefficient, so the polynomial is t^2 - 4 with
        // two real roots; the zero row 1 is left out of the file.
        work_.roots.EditCell("1");
        work_.roots.SelectRow(0);
        work_.roots.EditCell("-4");
        work_.roots.Solve();

        HexCal& hex = work_.hexer.Engine();
        hex.SetMode(HexCal::kOctal);
        hex.SetWidth(HexCal::k16Bits);
        hex.SetSigned(true);
        hex.Push(5);
        hex.Push(0x1234);
        // The stored value is the last pushed, 0x1234, which is also entry 1 later.
        hex.Store(3);
    }

    fs::path folder_;
    Workspace work_;
    FakePicture picture_;
};

TEST_F(StatusFiles, EverySectionSurvivesSaveClearAndLoad) {
    FillEverything();
    const std::string path = PathOf("full.qnc");
    SaveStatus(work_, path, &picture_);
    // One encoding per save when the graph range is valid.
    ASSERT_EQ(picture_.encoded, 1);
    EXPECT_EQ(Contents(PathOf("full.bmp")), "picture");
    const std::string saved = Contents(path);
    const std::string points = Contents(PathOf("full.xy"));

    // Clearing returns linear algebra to size 3 and empties points, functions and sets, but leaves
    // the scatter plot range valid.
    ClearAll(work_, &picture_);
    EXPECT_FALSE(work_.vars.IsDefined(tk::kVarA));
    EXPECT_TRUE(work_.calc.UserFunction(1).name.empty());
    EXPECT_EQ(work_.data.Count(), 0);
    EXPECT_FALSE(work_.graph.range.valid);
    EXPECT_FALSE(work_.ranges.integral.valid);
    EXPECT_TRUE(work_.ranges.scattPlot.valid);  // not among the records "Clear all" resets
    EXPECT_EQ(work_.linalg.Size(), 3);
    EXPECT_EQ(work_.sets.ode, 0u);

    LoadStatus(work_, path, &picture_);
    // The picture is loaded from the companion path next to the status file.
    ASSERT_EQ(picture_.loaded, std::vector<std::string>{PathOf("full.bmp")});
    EXPECT_TRUE(picture_.loadedRange.logX);

    // Saved again, the state gives the same files.
    const std::string again = PathOf("again.qnc");
    SaveStatus(work_, again, &picture_);
    // Byte-for-byte equal files show that loading kept everything the first save wrote.
    EXPECT_EQ(Contents(again), saved);
    EXPECT_EQ(Contents(PathOf("again.xy")), points);

    // And it works as it did.
    EXPECT_EQ(work_.calc.CurrentLineNumber(), 7);
    EXPECT_TRUE(work_.calc.DegreeMode());
    EXPECT_EQ(work_.calc.ResultVariable(), Var("W"));
    EXPECT_EQ(work_.calc.Line(1).OutputVariable(), tk::kVarA);
    EXPECT_EQ(work_.calc.Line(7).Text(), "sin(30)+fb(2)");
    EXPECT_EQ(work_.calc.Line(24).Text(), "  1/7");
    EXPECT_TRUE(SameBits(work_.vars.Get(tk::kT), -0.0L));
    EXPECT_TRUE(SameBits(work_.vars.Get(tk::kVarA), 1e-4000L));
    EXPECT_TRUE(SameBits(work_.vars.Get(tk::kNn), std::numeric_limits<Real>::denorm_min()));
    EXPECT_EQ(work_.calc.UserFunction(3).description, "square plus one");
    EXPECT_EQ(Evaluate("fb(3)"), 11);
    EXPECT_EQ(Evaluate("h2o(4)"), 8);
    // sin of 30 degrees is 0.5 and fb(2) = 6, so 6.5 only when degree mode came back.
    EXPECT_EQ(work_.calc.Line(7).EvaluateLine(0, work_.calc.Env()), 6.5L);  // degrees
    EXPECT_EQ(work_.data.Mode(), BufMode::XY);
    EXPECT_EQ(work_.data.Count(), 3);
    EXPECT_EQ(work_.mainPanel.layout, Layout::Minimal);
    EXPECT_EQ(work_.resultFormat.digits, 5);
    // Only the digits of the result format are restored; the width 26 comes back as the default.
    EXPECT_EQ(work_.resultFormat.width, kDefaultResultFormat.width);
    EXPECT_EQ(work_.positions.roots, (WindowPosition{-50, 60}));
    EXPECT_EQ(work_.ranges.derivative.Value(1), 2.5L);
    EXPECT_EQ(work_.ranges.integral.Value(2), 1);
    EXPECT_TRUE(work_.ranges.ode.valid);
    EXPECT_EQ(work_.sets.odeArguments[6], tk::kV1 + 1);
    EXPECT_EQ(work_.roots.State().realRoots, 2);
    EXPECT_EQ(work_.hexer.Engine().Entry(1), 0x1234u);
    EXPECT_EQ(work_.hexer.Engine().Memory(3), 0x1234u);
    EXPECT_EQ(work_.linalg.GetMatrix(LinAlgObjects::kB).Elements()[5], -6.5L);
}

TEST_F(StatusFiles, SectionsFollowInTheirOrder) {
    FillEverything();
    const std::string path = PathOf("order.qnc");
    SaveStatus(work_, path, &picture_);
    const IniFile file(path);
    // Sections appear in this fixed order whatever was changed.
    const std::vector<std::string> expected = {
        "MainPanel", "Calculator", "Integral",   "Zero",  "Sum",       "Histogram",
        "ODE",       "ODEGraph",   "Derivative", "Graph", "LinAlg",    "FunPlot",
        "ScattPlot", "NonLinear",  "Roots",      "Hexer", "DataBuffer"};
    EXPECT_EQ(file.Sections(), expected);
    // A line is written as its output variable's name, a colon and its text.
    EXPECT_EQ(file.ReadString("Calculator", "Ex1", ""),
              "A:2\xD7"
              "3");
    // A function is name, colon and body; its description has its own key, written only when not
    // empty, so slot 5 has no F5D.
    EXPECT_EQ(file.ReadString("Calculator", "F3", ""), "fa:t^2+1");
    EXPECT_EQ(file.ReadString("Calculator", "F3D", ""), "square plus one");
    EXPECT_FALSE(file.KeyExists("Calculator", "F5D"));
    EXPECT_FALSE(file.KeyExists("Calculator", "B"));  // undefined: absent
    EXPECT_EQ(file.Keys("ODE"), (std::vector<std::string>{"RangeOK", "From", "To", "Accuracy",
                                                          "Lines", "Graphs", "Arguments"}));
    EXPECT_EQ(file.ReadInteger("ODE", "Lines", 0), (1 << 5) | (1 << 6));
    EXPECT_EQ(file.ReadInteger("Graph", "Lines", 0), (1 << 1) | (1 << 3) | (1 << 24));
    // ParOK follows whether the buffer's statistics are current.
    EXPECT_TRUE(file.ReadBool("MainPanel", "ParOK", true) == work_.data.StatsValid());
    EXPECT_EQ(file.ReadInteger("LinAlg", "N", 0), 4);
    // Zero coefficients of the roots tool are not written.
    EXPECT_FALSE(file.KeyExists("Roots", "Coeff002"));
    // Row 2 is stored as Coeff003, so coefficient keys count rows from 1.
    EXPECT_TRUE(file.KeyExists("Roots", "Coeff003"));
}

TEST_F(StatusFiles, TheLinearAlgebraWindowIsMarkedOnlyWhileItShows) {
    const std::string path = PathOf("shown.qnc");
    work_.positions.linAlgShown = true;
    // Shown is written only when true.
    SaveStatus(work_, path, &picture_);
    EXPECT_TRUE(IniFile(path).ReadBool("LinAlg", "Shown", false));
    work_.positions.linAlgShown = false;
    LoadStatus(work_, path, &picture_);
    EXPECT_TRUE(work_.positions.linAlgShown);

    // A hidden window leaves no key, and a missing key reads as hidden.
    work_.positions.linAlgShown = false;
    SaveStatus(work_, path, &picture_);
    EXPECT_FALSE(IniFile(path).KeyExists("LinAlg", "Shown"));
    work_.positions.linAlgShown = true;
    LoadStatus(work_, path, &picture_);
    EXPECT_FALSE(work_.positions.linAlgShown);
}

TEST_F(StatusFiles, AnUndefinedVariableStaysUndefinedAfterLoading) {
    const std::string path = PathOf("vars.qnc");
    // B is saved; C is defined only after the save.
    work_.vars.Set(Var("B"), 2);
    SaveStatus(work_, path, nullptr);
    work_.vars.Set(Var("C"), 3);
    // Loading starts from the cleared state, so C, absent from the file, ends up undefined.
    LoadStatus(work_, path, nullptr);
    EXPECT_TRUE(work_.vars.IsDefined(Var("B")));
    EXPECT_FALSE(work_.vars.IsDefined(Var("C")));
}

TEST_F(StatusFiles, AFileWithoutCalculatorSectionGivesTheClearedCalculator) {
    FillEverything();
    const std::string path = PathOf("nocalc.qnc");
    WriteContents(path, "[MainPanel]\r\nLayout=0\r\n");
    LoadStatus(work_, path, &picture_);
    EXPECT_EQ(work_.calc.CurrentLineNumber(), 1);
    EXPECT_EQ(work_.calc.ResultVariable(), 0);
    for (int n = 1; n <= 24; ++n)
        EXPECT_TRUE(work_.calc.Line(n).Text().empty());
    // Codes from kParamT to kT4 are skipped; every other variable from t to v9 must be undefined.
    for (int code = tk::kT; code <= tk::kV9; ++code) {
        if (code < tk::kParamT || code > tk::kT4) {
            EXPECT_FALSE(work_.vars.IsDefined(code)) << code;
        }
    }
    EXPECT_EQ(work_.mainPanel.layout, Layout::Advanced);
    EXPECT_FALSE(work_.graph.range.valid);
    // With no valid graph range no picture is asked for.
    EXPECT_TRUE(picture_.loaded.empty());
}

TEST_F(StatusFiles, AMissingFileLeavesTheClearedState) {
    FillEverything();
    // Even a missing file clears the workspace first.
    LoadStatus(work_, PathOf("none.qnc"), &picture_);
    EXPECT_FALSE(work_.vars.IsDefined(tk::kVarA));
    EXPECT_EQ(work_.data.Count(), 0);
}

TEST_F(StatusFiles, PointFilesFollowTheBufferMode) {
    const std::string path = PathOf("pts.qnc");
    // A stale X-mode points file is removed when the buffer is saved in XY mode.
    WriteContents(PathOf("pts.x"), "1\r\n");
    work_.data.SetMode(BufMode::XY, true);
    work_.data.Append(1, 2);
    SaveStatus(work_, path, nullptr);
    EXPECT_TRUE(fs::exists(PathOf("pts.xy")));
    EXPECT_FALSE(fs::exists(PathOf("pts.x")));
}

TEST_F(StatusFiles, AStatusFileCannotTakeThePlaceOfItsPointsOrPicture) {
    // A name ending like a companion file, upper case included, is refused, and the file there
    // keeps its contents.
    for (const char* name : {"state.x", "state.XY", "state.bmp"}) {
        WriteContents(PathOf(name), "kept");
        EXPECT_THROW(SaveStatus(work_, PathOf(name), &picture_), Error) << name;
        EXPECT_EQ(Contents(PathOf(name)), "kept");
    }
}

TEST_F(StatusFiles, ThePictureIsWrittenOnlyWithAGraph) {
    const std::string path = PathOf("pic.qnc");
    WriteContents(PathOf("pic.bmp"), "old picture");
    SaveStatus(work_, path, &picture_);
    EXPECT_EQ(picture_.encoded, 0);
    // With no graph the picture is not encoded, and an old picture beside the file is removed.
    EXPECT_FALSE(fs::exists(PathOf("pic.bmp")));

    Confirm(work_.graph.range, 0, 1, 0, 1);
    SaveStatus(work_, path, &picture_);
    EXPECT_EQ(Contents(PathOf("pic.bmp")), "picture");
}

TEST_F(StatusFiles, APictureThatDoesNotLoadDropsTheGraph) {
    Confirm(work_.graph.range, 0, 1, 0, 1);
    work_.vars.Set(Var("Q"), 4);
    const std::string path = PathOf("bad.qnc");
    SaveStatus(work_, path, &picture_);
    picture_.failLoad = true;
    const int clearsBefore = picture_.clears;
    try {
        LoadStatus(work_, path, &picture_);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kPictureError);
    }
    EXPECT_FALSE(work_.graph.range.valid);
    // One clear happens before loading starts and one after the picture fails; everything already
    // read, like Q, stays.
    EXPECT_EQ(picture_.clears, clearsBefore + 2);  // cleared first, and after the failure
    EXPECT_EQ(work_.vars.Get(Var("Q")), 4);        // what was read stays
}

TEST_F(StatusFiles, TheTerminalCarriesThePictureFileAlong) {
    CarriedPicture carried;
    Confirm(work_.graph.range, 0, 1, 0, 1);
    const std::string first = PathOf("first.qnc");
    SaveStatus(work_, first, &picture_);
    // The length is given so the NUL byte is kept; the carried picture must copy these bytes
    // unchanged into the second save.
    WriteContents(PathOf("first.bmp"), std::string("BM\0\x01\xFF", 5));

    LoadStatus(work_, first, &carried);
    EXPECT_TRUE(work_.graph.range.valid);
    SaveStatus(work_, PathOf("second.qnc"), &carried);
    EXPECT_EQ(Contents(PathOf("second.bmp")), std::string("BM\0\x01\xFF", 5));

    fs::remove(PathOf("first.bmp"));
    // Without its picture file the carried picture cannot load, and the graph range is dropped.
    EXPECT_THROW(LoadStatus(work_, first, &carried), Error);
    EXPECT_FALSE(work_.graph.range.valid);
}

TEST_F(StatusFiles, TheODEGraphRangeDoesNotOverwriteTheCommandRecord) {
    Confirm(work_.ranges.ode, 0, 2, 1e-9L, 0);
    work_.ranges.odeGraph.valid = false;
    Confirm(work_.ranges.integral, 5, 6, 1e-6L, 0);
    const std::string path = PathOf("ode.qnc");
    SaveStatus(work_, path, nullptr);
    LoadStatus(work_, path, nullptr);
    EXPECT_TRUE(work_.ranges.ode.valid);
    EXPECT_FALSE(work_.ranges.odeGraph.valid);
    // Each range has its own section, so the integral's values do not reach the derivative record.
    EXPECT_FALSE(work_.ranges.derivative.valid);  // its own record, not the integral's
}

// ---- Damaged and foreign files ------------------------------------------------------

class DamagedStatusFiles : public StatusFiles {
  protected:
    // Whatever was loaded, the calculator can go on working.
    void ExpectUsable() {
        // The current line must be in 1..24 and the result variable 0, t or A..Z.
        const int current = work_.calc.CurrentLineNumber();
        EXPECT_GE(current, 1);
        EXPECT_LE(current, 24);
        const int result = work_.calc.ResultVariable();
        EXPECT_TRUE(result == 0 || result == tk::kT ||
                    (result >= tk::kVarA && result <= tk::kVarZ));
        EXPECT_NO_THROW(work_.ResultText());
        for (int n = 1; n <= 24; ++n)
            EXPECT_LT(work_.calc.Line(n).Text().size(), 320u);
        EXPECT_EQ(Evaluate("2+3"), 5);
        // Saving must still work on whatever state was loaded.
        EXPECT_NO_THROW(SaveStatus(work_, PathOf("after.qnc"), &picture_));
    }

    void LoadAllowingErrors(const std::string& path) {
        // Only Error is swallowed; a crash or another exception still fails the test.
        try {
            LoadStatus(work_, path, &picture_);
        } catch (const Error&) {
        }
    }
};

TEST_F(DamagedStatusFiles, TruncatedFilesLoadWhatTheyHold) {
    FillEverything();
    const std::string path = PathOf("whole.qnc");
    SaveStatus(work_, path, &picture_);
    const std::string whole = Contents(path);
    const std::string cut = PathOf("cut.qnc");
    // Prefixes every 37 bytes, starting with the empty file, cut the text in the middle of keys,
    // values and section headers.
    for (std::size_t size = 0; size < whole.size(); size += 37) {
        WriteContents(cut, whole.substr(0, size));
        LoadAllowingErrors(cut);
        ExpectUsable();
    }
}

TEST_F(DamagedStatusFiles, RandomBytesLoadAsAnEmptyState) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    const std::string path = PathOf("noise.qnc");
    for (const std::size_t size : {1u, 100u, 4096u, 200000u}) {
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        WriteContents(path, bytes);
        LoadAllowingErrors(path);
        ExpectUsable();
    }
}

TEST_F(DamagedStatusFiles, AbsurdValuesAreDropped) {
    std::string text =
        "[MainPanel]\r\nVarFormat=77\r\nVarDigits=-3\r\nButton=-5\r\nLayout=99\r\nFunPage=12\r\n"
        "[Calculator]\r\nCurrentLine=9999\r\nOutVar=7\r\nEx1=sin:2\r\nEx2=no colon\r\n"
        "Ex3=A:" +
        std::string(400, '1') +
        "\r\nEx4=B:2+2\r\nA=12345\r\nB=FFFFFFFFFFFFFFFFFF7F\r\n"
        "F1=sin:t+1\r\nF2=f2:2+3\r\nF3=ab:t\r\nF4=ab:t+1\r\nF5=:\r\n"
        "[ODE]\r\nLines=-1\r\nGraphs=-1\r\nArguments=FFFFCA\r\n"
        "[Graph]\r\nOK=1\r\nX1=5\r\nX2=1\r\nY1=0\r\nY2=1\r\nColor=99\r\nLines=-1\r\n"
        "[Integral]\r\nRangeOK=1\r\nFrom=1\r\nTo=1e5000\r\nAccuracy=1\r\n"
        "[NonLinear]\r\nLines=2147483647\r\n"
        "[Roots]\r\nDegreeEntered=99\r\nRealRoots=-4\r\n"
        "[Hexer]\r\nMode=9\r\nBits=7\r\nStack=0102\r\n"
        "[Calculator]\r\n";
    // The repeated Calculator section adds 100000 more lines, far beyond the 24 that exist.
    for (int n = 1; n <= 100000; ++n)
        text += "Ex" + std::to_string(n) + "=C:" + std::to_string(n) + "\r\n";
    const std::string path = PathOf("absurd.qnc");
    WriteContents(path, text);
    LoadStatus(work_, path, &picture_);
    ExpectUsable();

    // Out-of-range format values fall back to the defaults, a negative button to 0, and layout 99
    // to Basic.
    EXPECT_EQ(work_.mainPanel.varFormat.mode, kDefaultVarFormat.mode);
    EXPECT_EQ(work_.mainPanel.varFormat.digits, kDefaultVarFormat.digits);
    EXPECT_EQ(work_.mainPanel.button, 0);
    EXPECT_EQ(work_.mainPanel.layout, Layout::Basic);
    EXPECT_EQ(work_.calc.CurrentLineNumber(), 1);
    EXPECT_EQ(work_.calc.ResultVariable(), 0);
    EXPECT_TRUE(work_.calc.Line(1).Text().empty());
    EXPECT_TRUE(work_.calc.Line(2).Text().empty());
    EXPECT_TRUE(work_.calc.Line(3).Text().empty());
    // Ex4 from the first section wins over the second section's C:4, while Ex5, found only in the
    // second, is taken.
    EXPECT_EQ(work_.calc.Line(4).Text(), "2+2");
    EXPECT_EQ(work_.calc.Line(5).Text(), "5");  // a repeated section continues the first
    EXPECT_EQ(work_.calc.Line(5).OutputVariable(), Var("C"));
    EXPECT_FALSE(work_.vars.IsDefined(tk::kVarA));  // too short: undefined
    EXPECT_FALSE(work_.vars.IsDefined(Var("B")));   // the undefined marker
    // Slots 1, 2, 4 and 5 are refused: sin is taken, f2 is refused, the second ab repeats a name
    // and F5 is empty.
    for (int slot = 1; slot <= 5; ++slot) {
        if (slot == 3) continue;
        EXPECT_TRUE(work_.calc.UserFunction(slot).name.empty()) << slot;
    }
    EXPECT_EQ(work_.calc.UserFunction(3).name, "ab");  // the second "ab" is refused
    // Lines=-1 keeps only bits 1..9, while the plot set becomes kAllLines; the bad Arguments value
    // leaves 0.
    EXPECT_EQ(work_.sets.ode, 0x3FEu);                 // lines 1..9
    EXPECT_EQ(work_.sets.odeArguments[0], 0);
    EXPECT_EQ(work_.sets.plot, kAllLines);
    EXPECT_FALSE(work_.graph.range.valid);  // x min above x max
    EXPECT_EQ(work_.graph.color, 0);
    // To=1e5000 overflows, so the integral range stays invalid.
    EXPECT_FALSE(work_.ranges.integral.valid);
    EXPECT_EQ(work_.hexer.Engine().Mode(), 0);
    // Mode 9 falls back to 0 and the stack value is refused, leaving it empty.
    EXPECT_EQ(work_.hexer.Engine().Count(), 0);
}

TEST_F(DamagedStatusFiles, AForeignFileOfManySectionsLoads) {
    std::string text;
    // 100000 sections of unknown names, none of them read by the loader.
    for (int n = 1; n <= 100000; ++n)
        text += "[s" + std::to_string(n) + "]\r\nk=" + std::to_string(n) + "\r\n";
    const std::string path = PathOf("sections.qnc");
    WriteContents(path, text);
    LoadStatus(work_, path, &picture_);
    ExpectUsable();
}

TEST_F(DamagedStatusFiles, ALinearAlgebraSizeOutOfRangeStopsTheReading) {
    const std::string path = PathOf("linalg.qnc");
    WriteContents(path, "[Calculator]\r\nEx1=A:1\r\n[LinAlg]\r\nN=99\r\n");
    WriteContents(PathOf("linalg.x"), "5\r\n");
    // N=99 is out of range and stops the reading with an error.
    EXPECT_THROW(LoadStatus(work_, path, &picture_), Error);
    EXPECT_EQ(work_.calc.Line(1).Text(), "1");  // read before the failure
    EXPECT_EQ(work_.linalg.Size(), 3);
    // The points file is never read, because the reading stops before it.
    EXPECT_EQ(work_.data.Count(), 0);  // not read after it
    ExpectUsable();
}

// Nothing is cleared before the file is known to be readable text.
TEST_F(DamagedStatusFiles, WhatIsNoReadableTextFileIsAnErrorAndChangesNothing) {
    fs::create_directories(folder_ / "dir.qnc");
    ASSERT_EQ(::mkfifo(PathOf("pipe.qnc").c_str(), 0600), 0);
    // The length is given so the NUL bytes are written; a C string would stop at the first.
    WriteContents(PathOf("binary.qnc"), std::string("[Calculator]\r\nA=\0\0\r\n", 19));
    fs::create_symlink("missing.qnc", folder_ / "dangling.qnc");
    for (const std::string& path : {PathOf("dir.qnc"), PathOf("pipe.qnc"), PathOf("binary.qnc"),
                                    PathOf("dangling.qnc"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        // The variable and line are set each round; they must survive the failed load untouched.
        work_.vars.Set(tk::kVarA, 7);
        SetLine(1, tk::kVarA, "7");
        try {
            LoadStatus(work_, path, &picture_);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            // The message names the path as given.
            EXPECT_EQ(std::string(e.what()), "Error reading " + path);
        }
        EXPECT_EQ(work_.vars.Get(tk::kVarA), 7);
        EXPECT_EQ(work_.calc.Line(1).Text(), "7");
        ExpectUsable();
    }
}

// ---- Interrupted saving -------------------------------------------------------------

TEST_F(StatusFiles, AnInterruptedSaveLeavesThePreviousFileIntact) {
    const std::string path = PathOf("safe.qnc");
    work_.vars.Set(tk::kVarA, 1);
    SaveStatus(work_, path, nullptr);
    const std::string before = Contents(path);

    work_.vars.Set(tk::kVarA, 2);
    for (const WriteStep step :
         {WriteStep::kOpen, WriteStep::kWrite, WriteStep::kClose, WriteStep::kReplace}) {
        // The hook makes exactly the chosen step of the save fail.
        const WriteFault fault = [step](WriteStep s, const std::string&) { return s == step; };
        EXPECT_THROW(SaveStatus(work_, path, nullptr, fault), Error);
        EXPECT_EQ(Contents(path), before);
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder_))
            files.push_back(entry.path().filename());
        EXPECT_EQ(files.size(), 2u) << "a temporary file was left";  // safe.qnc and safe.x
    }
    // The old file still loads and gives A = 1, not the unsaved 2.
    LoadStatus(work_, path, nullptr);
    EXPECT_EQ(work_.vars.Get(tk::kVarA), 1);
}

// A start loads its status file only when there is something to load: the
// file, or the journal of a first save cut short before the file was placed.
TEST_F(StatusFiles, ThereIsSomethingToLoadWhenTheFileOrAnUnfinishedSaveIsThere) {
    const std::string path = PathOf("fresh.qnc");
    EXPECT_FALSE(StatusToLoad(path));
    work_.vars.Set(tk::kVarA, 3);
    // Only the main file's temporary, named after it with a leading dot, fails to be placed, so
    // the journal of the save remains.
    const WriteFault mainFileNotPlaced = [](WriteStep step, const std::string& temporary) {
        return step == WriteStep::kReplace &&
               fs::path(temporary).filename().string().starts_with(".fresh.qnc.");
    };
    EXPECT_THROW(SaveStatus(work_, path, nullptr, mainFileNotPlaced), Error);
    ASSERT_FALSE(fs::exists(path));
    ASSERT_TRUE(fs::exists(qc::StatusFiles(path).JournalPath()));
    EXPECT_TRUE(StatusToLoad(path));
    work_.vars.Set(tk::kVarA, 0);
    // Loading takes the cut-short save from the journal and gives back A = 3.
    LoadStatus(work_, path, nullptr);
    EXPECT_EQ(work_.vars.Get(tk::kVarA), 3);
    fs::remove(path);
    // After that load nothing remains to load once the file is gone, so the journal was not left
    // behind.
    EXPECT_FALSE(StatusToLoad(path));
    SaveStatus(work_, path, nullptr);
    EXPECT_TRUE(StatusToLoad(path));
}

TEST(MainPanel, ListsMakeRoomForTheScrollBar) {
    // A narrow bar leaves 19 as it is, 20 takes one from 19, and 36 takes three from 18.
    EXPECT_EQ(ListWidthBesideScrollBar(19, 17), 19);
    EXPECT_EQ(ListWidthBesideScrollBar(19, 20), 18);
    EXPECT_EQ(ListWidthBesideScrollBar(18, 36), 15);
}

// ---- User-function files -------------------------------------------------------------

TEST_F(StatusFiles, UserFunctionFilesReplaceAllTwelveFunctions) {
    Define(1, "fa", "one", "t+1");
    Define(2, "fb", "",
           "fa(t)\xD7"
           "2");
    IniFile file;
    SaveUserFunctions(file, work_.calc);
    // Only the Calculator section is written.
    EXPECT_EQ(file.Sections(), std::vector<std::string>{"Calculator"});

    Define(1, "fa", "one", "t-1");
    Define(4, "fz", "", "t");
    SetLine(1, tk::kVarA, "fa(1)");
    // An empty list means no problems; loading replaces all slots, so the fz defined after saving
    // is gone.
    EXPECT_TRUE(LoadUserFunctions(file, work_.calc).empty());
    EXPECT_TRUE(work_.calc.UserFunction(4).name.empty());
    EXPECT_EQ(work_.calc.UserFunction(1).description, "one");
    EXPECT_EQ(Evaluate("fb(3)"), 8);
    EXPECT_EQ(work_.calc.Line(1).EvaluateLine(0, work_.calc.Env()), 2);
}

TEST_F(StatusFiles, FunctionsCallingEachOtherInARingAreRefusedAndTheRestLoads) {
    IniFile file;
    file.WriteString("Calculator", "F1", "fa:fb(t)+1");
    file.WriteString("Calculator", "F2", "fb:2*fc(t)");
    file.WriteString("Calculator", "F3", "fc:fa(t)");
    file.WriteString("Calculator", "F5", "fe:t^2");
    const std::vector<std::string> problems = LoadUserFunctions(file, work_.calc);
    // fa, fb and fc call each other in a ring; only fc, the one closing it, is refused, and fe
    // still loads.
    EXPECT_EQ(problems, std::vector<std::string>{"Illegal user function nesting in \"fc\""});
    EXPECT_EQ(Evaluate("fe(3)"), 9);
    // The refused slot is left empty, and fa, which needs it, fails to evaluate.
    EXPECT_EQ(work_.calc.UserFunction(3).kind, 0);
    EXPECT_THROW(Evaluate("fa(1)"), Error);
    // The ring cannot come back through a status file either.
    EXPECT_EQ(LoadCalculator(file, work_.calc), problems);
}

}  // namespace
}  // namespace qc
