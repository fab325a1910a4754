// Everything a status file holds about the calculator, owned in one place:
// the variable store, the lines and user functions, the data buffer, the
// linear algebra objects, the last regression, the display formats and the
// computer math tool. The
// window and the terminal calculator each own one workspace.
//
// A workspace installs the built-in functions that read its objects: x# and
// y# (with the check that y# is bound only in X-Y mode), a# b# c#, u# v# w#,
// poly, lin and spl. Those functions are process-wide, so they read the most
// recently created workspace that is still alive.
#pragma once

#include "data/d_interp.h"
#include "data/d_xybuf.h"
#include "engine/qc_vars.h"
#include "mathlib/D_LinAlg.h"
#include "mathlib/D_Poly.h"
#include "numeric/D_Format.h"
#include "tools/Qc_HexerModel.h"
#include "ui/Qc_MainModel.h"
#include "ui/Qc_StatLink.h"

namespace qc {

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

  private:
    void RegisterFunctions();
};

}  // namespace qc
