// Stand-ins for the calculator's variable store and expression engine.
#pragma once

#include <map>
#include <string>

#include "numeric/D_Error.h"
#include "numeric/D_Format.h"
#include "numeric/D_String.h"
#include "tools/Qc_ToolLinks.h"

namespace qc::testing {

class FakeVariables : public ScalarVariables {
  public:
    bool IsDefined(int code) const override { return values_.count(code) != 0; }
    Real Get(int code) const override {
        const auto found = values_.find(code);
        return found == values_.end() ? Real{0} : found->second;
    }
    void Set(int code, Real value) override { values_[code] = value; }
    void Forget(int code) { values_.erase(code); }

  private:
    std::map<int, Real> values_;
};

// Reads numbers and a few known formulas. Anything else fails as the engine
// does on an incomplete line: "*" becomes the multiplication sign and the
// cursor goes to the end.
inline EntryEvaluator FakeEvaluator(std::map<std::string, Real> formulas = {}) {
    formulas.emplace("1/3", Real{1} / 3);
    return [formulas](std::string& text, int& cursor) -> Real {
        if (const auto found = formulas.find(text); found != formulas.end()) return found->second;
        try {
            return Parse(text);
        } catch (const Error&) {
            for (char& c : text)
                if (c == '*') c = Chars().multiply;
            cursor = static_cast<int>(text.size());
            throw Syntax_Error("Incomplete expression", 2);
        }
    };
}

inline int Letter(char name) {
    for (const int code : LettersAndT())
        if (ScalarVariableName(code) == std::string(1, name)) return code;
    return 0;
}

}  // namespace qc::testing
