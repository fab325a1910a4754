// Everything a status file holds about the calculator, owned in one place:
// the variable store, the lines and user functions, the data buffer, the
// linear algebra objects, the last regression, the display formats, the
// computer math and polynomial roots tools, and the window state a status
// file keeps (see ui/Qc_status.h). The window and the terminal calculator
// each own one workspace.
//
// A workspace installs the built-in functions that read its objects: x# and
// y# (with the check that y# is bound only in X-Y mode), a# b# c#, u# v# w#,
// poly, lin and spl. Those functions are process-wide, so they read the most
// recently created workspace that is still alive.
#pragma once

#include "data/Qc_datedState.h"
#include "data/d_interp.h"
#include "data/d_xybuf.h"
#include "engine/qc_vars.h"
#include "graphics/Qc_gropt.h"
#include "graphics/qc_ranges.h"
#include "mathlib/D_LinAlg.h"
#include "mathlib/D_Poly.h"
#include "numeric/D_Format.h"
#include "tools/Qc_HexerModel.h"
#include "tools/Qc_RootModel.h"
#include "tools/Qc_ToolLinks.h"
#include "ui/QC_ExSel.h"
#include "ui/Qc_MainModel.h"
#include "ui/Qc_MainState.h"
#include "ui/Qc_NumCmd.h"
#include "ui/Qc_StatLink.h"
#include "ui/Qc_init.h"

namespace qc {

// The calculator's variable store as the tool windows see it.
class StoreScalarVariables : public ScalarVariables {
  public:
    explicit StoreScalarVariables(CTVars& vars) : vars_(vars) {}
    bool IsDefined(int code) const override { return vars_.IsDefined(code); }
    Real Get(int code) const override { return vars_.Get(code); }
    void Set(int code, Real value) override { vars_.Set(code, value); }

  private:
    CTVars& vars_;
};

class Workspace {
  public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    CTUVars vars;
    StatLink statVars{vars};  // vars as the statistics write them
    CalcState calc{vars};
    CT_XYBuf data;
    LinAlgObjects linalg;
    RegressionPolynomial regression;
    TC_Spline spline{data};
    DisplayFormat resultFormat = kDefaultResultFormat;
    HexerModel hexer;

    // The result panel text of the current result variable.
    std::string ResultText() const;

    // ---- Window and tool state kept in status files ------------------------
    MainPanelState mainPanel;    // list formats, notebook pages, layout
    WindowPositions positions;   // the windows whose place is kept
    CalcRanges ranges;           // limits of the numerical commands and graphs
    GraphState graph;            // the graph on the picture and the drawing options
    ExpressionSets sets;         // lines chosen for multiple plots and systems
    DataEditorState dataEditor;  // the data editor's format and limits
    int linAlgFormat = 0;        // the matrix editor's display format 0..2
    StoreScalarVariables toolVariables{vars};
    RootModel roots;  // the polynomial roots tool
    // The numerical commands; their arguments' validity is mainPanel.argOK.
    NumericCommands numeric{calc, mainPanel.argOK};

    // Evaluates text typed into a tool's grid cell as an expression line;
    // on failure text and cursor show the engine's text and the fault.
    Real EvaluateEntry(std::string& text, int& cursor);

  private:
    void RegisterFunctions();
};

}  // namespace qc
