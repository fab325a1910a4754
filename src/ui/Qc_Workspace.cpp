/*
 * Installs the process-wide built-in functions that read a workspace's data buffer, linear algebra
 * objects, regression and spline. A static list keeps the live workspaces in creation order, and
 * the newest one owns the registrations. The constructor appends itself and then registers. The
 * destructor removes itself and, only if it was the newest, registers the next newest again or
 * clears every binding when none is left. The file also evaluates text typed into a tool grid
 * cell.
 */
#include "ui/Qc_Workspace.h"

#include <algorithm>
#include <vector>

#include "engine/Qc_builtin.h"
#include "engine/Qc_token.h"

namespace qc {
namespace {

// Workspaces alive, in the order they were made; the last one's objects are
// the ones the functions read.
std::vector<Workspace*>& LiveWorkspaces() {
    static std::vector<Workspace*> live;
    return live;
}

void UnregisterFunctions() {
    for (const int code :
         {tk::kXData, tk::kYData, tk::kUVec, tk::kVVec, tk::kWVec, tk::kPoly, tk::kLin, tk::kSpl})
        RegisterFunction(code, Function1{});
    for (const int code : {tk::kAMat, tk::kBMat, tk::kCMat})
        RegisterFunction(code, Function2{});
    RegisterBindCheck(tk::kYData, {});
}

}  // namespace

Workspace::Workspace()
    : roots([this](std::string& text, int& cursor) { return EvaluateEntry(text, cursor); },
            toolVariables) {
    LiveWorkspaces().push_back(this);
    RegisterFunctions();
}

Workspace::~Workspace() {
    auto& live = LiveWorkspaces();
    // For example, with live workspaces A then B: destroying A leaves B's bindings alone, but
    // destroying B first makes A register again.
    const bool registered = !live.empty() && live.back() == this;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (!registered) return;
    if (live.empty()) {
        UnregisterFunctions();
    } else {
        live.back()->RegisterFunctions();
    }
}

void Workspace::RegisterFunctions() {
    RegisterFunction(tk::kXData,
                     [this](Real i) { return data.GetX(ElementIndex(i, data.Count())); });
    RegisterFunction(tk::kYData, [this](Real i) {
        // The line was bound in X-Y mode, but a user function's body may be
        // evaluated after the mode changed.
        data.CheckMode(BufMode::XY);
        return data.GetY(ElementIndex(i, data.Count()));
    });
    // The bind-time check rejects y# when a line is bound outside X-Y mode; the check inside the
    // function covers evaluation after the mode changed.
    RegisterBindCheck(tk::kYData, [this] { data.CheckMode(BufMode::XY); });

    const auto matrix = [this](LinAlgObjects::MatrixName m) {
        return [this, m](Real i, Real j) { return linalg.MatrixElement(m, i, j); };
    };
    RegisterFunction(tk::kAMat, matrix(LinAlgObjects::kA));
    RegisterFunction(tk::kBMat, matrix(LinAlgObjects::kB));
    RegisterFunction(tk::kCMat, matrix(LinAlgObjects::kC));
    const auto vector = [this](LinAlgObjects::VectorName v) {
        return [this, v](Real i) { return linalg.VectorElement(v, i); };
    };
    RegisterFunction(tk::kUVec, vector(LinAlgObjects::kU));
    RegisterFunction(tk::kVVec, vector(LinAlgObjects::kV));
    RegisterFunction(tk::kWVec, vector(LinAlgObjects::kW));

    RegisterFunction(tk::kPoly, [this](Real x) { return Poly(regression, x); });
    RegisterFunction(tk::kLin, [this](Real x) { return LinearInterpolate(data, x); });
    RegisterFunction(tk::kSpl, [this](Real x) { return spline.SplineInterpolate(x); });
}

std::string Workspace::ResultText() const {
    return ResultPanelText(vars, calc.ResultVariable(), resultFormat, calc.DegreeMode());
}

Real Workspace::EvaluateEntry(std::string& text, int& cursor) {
    Expression line;
    // The whole text is loaded, and evaluation starts at position 0 in the calculator's
    // environment.
    line.LoadText(text, static_cast<int>(text.size()));
    try {
        return line.EvaluateLine(0, calc.Env());
    } catch (const Error&) {
        // On an engine Error, the caller's text and cursor are replaced with the engine's, then
        // the error is rethrown for the tool to report.
        text = line.Text();
        cursor = line.Cursor();
        throw;
    }
}

}  // namespace qc
