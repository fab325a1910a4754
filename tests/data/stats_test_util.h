// Helpers shared by the statistics tests.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/d_stat.h"
#include "data/d_statvar.h"
#include "numeric/D_Error.h"

namespace qc::test {

// The message of the Error an action raises, "" when it raises none.
inline std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

// The codes among first..last that hold a value.
inline std::vector<int> DefinedCodes(const StatVariables& variables, int first, int last) {
    std::vector<int> codes;
    for (int code = first; code <= last; ++code)
        if (variables.Get(code)) codes.push_back(code);
    return codes;
}

// Answers the questions from a script and records what was asked and shown.
class ScriptedPrompts final : public StatsPrompts {
  public:
    std::optional<HistogramLimits> limits;  // nothing: the box is cancelled
    std::vector<bool> answers;              // in order; No once they run out
    std::vector<std::string> questions;
    std::vector<std::string> errors;
    int limitsAsked = 0;

    std::optional<HistogramLimits> AskHistogramLimits() override {
        ++limitsAsked;
        return limits;
    }
    bool AskYesNo(const std::string& question) override {
        questions.push_back(question);
        return questions.size() <= answers.size() && answers[questions.size() - 1];
    }
    void ShowError(const std::string& message) override { errors.push_back(message); }
};

}  // namespace qc::test
