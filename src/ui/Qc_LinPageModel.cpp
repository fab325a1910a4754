/*
 * Builds the texts and item lists for the linear algebra page and fills a matrix or vector from
 * the expression line, without widgets. The menus follow the model's size limits and the range of
 * object numbers.
 */
#include "ui/Qc_LinPageModel.h"

#include "tools/Qc_LinOpModel.h"

namespace qc {

std::string LinSizeCaption(int size) {
    return "Size: " + std::to_string(size);
}

std::vector<int> LinSizes() {
    std::vector<int> sizes;
    for (int n = LinOpModel::kMinSize; n <= LinOpModel::kMaxSize; ++n)
        sizes.push_back(n);
    return sizes;
}

std::vector<std::string> LinEvalMenu() {
    std::vector<std::string> items;
    for (int object = kLinFirstObject; object <= kLinLastObject; ++object)
        items.emplace_back(1, LinObjectLetter(object));
    return items;
}

void EvaluateLinObject(LinAlgObjects& objects, int object, Expression& line, const EvalEnv& env,
                       const Poll& poll) {
    const LinKind kind = LinObjectKind(object);
    // Any object that is neither a matrix nor a vector is rejected before the line is touched.
    if (kind != LinKind::kMatrix && kind != LinKind::kVector) throw Arg_Error();
    slot::PrepareFt1t2(line, env);
    const auto element = [&poll](int i, int j) {
        if (poll) poll();
        return slot::Ft1t2(static_cast<Real>(i), static_cast<Real>(j));
    };
    bool complete = false;
    if (kind == LinKind::kMatrix) {
        // Object numbers start the matrix names at 1 and the vector names at 4; object 5, for
        // example, becomes vector name 1.
        auto& target = objects.GetMatrix(static_cast<LinAlgObjects::MatrixName>(object - 1));
        Matrix result = target;
        complete = Fill(result, element);
        // If poll or an element throws, Fill is left before this assignment, so the object keeps
        // its old values.
        target = result;
    } else {
        auto& target = objects.GetVector(static_cast<LinAlgObjects::VectorName>(object - 4));
        Vector result = target;
        complete = Fill(result, [&element](int i) { return element(i, 1); });
        target = result;
    }
    // Thrown after the assignment, so the values that were computed are kept.
    if (!complete) throw Error(kSomeValuesMessage);
}

}  // namespace qc
