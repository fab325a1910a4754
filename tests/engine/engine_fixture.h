// A calculator with its store for the engine tests, and helpers that run a
// line and report its value or its error with the text and cursor shown.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Qc_Expr.h"
#include "engine/qc_vars.h"
#include "numeric/D_Error.h"

namespace qc::test {

// What the user sees after a line was run.
struct Outcome {
    bool ok = false;
    Real value = 0;
    std::string error;
    std::string text;
    int cursor = 0;
};

class EngineTest : public ::testing::Test {
  protected:
    EngineTest() { SetDegreeMode(false); }
    ~EngineTest() override { SetDegreeMode(false); }

    // Runs text on a fresh line; cursor at the end as a user would type it.
    Outcome Run(const std::string& text) {
        Expression line;
        line.LoadText(text, static_cast<int>(text.size()));
        return Finish(line, [&] { return line.EvaluateLine(0, calc_->Env()); });
    }

    // Compiles only.
    Outcome Compile(const std::string& text) {
        Expression line;
        line.LoadText(text, static_cast<int>(text.size()));
        return Finish(line, [&] {
            line.Compile();
            return Real{0};
        });
    }

    // Defines user function `slot` from text under name.
    void Define(int slot, const std::string& name, const std::string& text) {
        Expression line;
        line.LoadText(text, 0);
        calc_->DefineUserFunction(slot, name, "", line);
    }

    int Code(const std::string& name) const { return CodeOfName(name); }

    CTVars vars_;
    std::unique_ptr<CalcState> calc_ = std::make_unique<CalcState>(vars_);

  private:
    template <typename F>
    static Outcome Finish(Expression& line, F&& action) {
        Outcome out;
        try {
            out.value = action();
            out.ok = true;
        } catch (const Error& e) {
            out.error = e.what();
        }
        out.text = line.Text();
        out.cursor = line.Cursor();
        return out;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    return os << (o.ok ? "value " : "error \"" + o.error + "\" ") << (o.ok ? "" : "") << "text ["
              << o.text << "] cursor " << o.cursor;
}

}  // namespace qc::test
