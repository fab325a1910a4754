// Reads the reference tables in the test data folder and calls the library
// function a row names.
#pragma once

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "mathlib/D_Distrib.h"
#include "mathlib/D_Special.h"

namespace qc::testing {

// A function of the expression language by name, with one to three arguments.
struct NamedFunction {
    // arity selects which of the three pointers operator() calls; the other two stay null.
    int arity = 0;
    Real (*one)(Real) = nullptr;
    Real (*two)(Real, Real) = nullptr;
    Real (*three)(Real, Real, Real) = nullptr;

    // a must hold at least arity values; any arity other than 1 or 2 goes to three.
    Real operator()(const std::vector<Real>& a) const {
        if (arity == 1) return one(a[0]);
        if (arity == 2) return two(a[0], a[1]);
        return three(a[0], a[1], a[2]);
    }
};

inline const std::map<std::string, NamedFunction>& FunctionsByName() {
    // Built once, on the first call, by the immediately invoked lambda; later calls return the
    // same map.
    static const std::map<std::string, NamedFunction> table = [] {
        std::map<std::string, NamedFunction> t;
        auto add1 = [&](const char* n, Real (*f)(Real)) { t[n] = {1, f, nullptr, nullptr}; };
        auto add2 = [&](const char* n, Real (*f)(Real, Real)) { t[n] = {2, nullptr, f, nullptr}; };
        auto add3 = [&](const char* n, Real (*f)(Real, Real, Real)) {
            t[n] = {3, nullptr, nullptr, f};
        };
        add1("gam", Gam);
        add1("lgm", Lgm);
        add1("fact", Factorial);
        add2("bet", Bet);
        add2("com", Com);
        // The comma operator lets one statement register several names. Every inverse name starts
        // with 'i' and no other name does, which IsInverse relies on to read one more column.
        add3("fgau", Fgau), add3("pgau", Pgau), add3("qgau", Qgau), add3("agau", Agau);
        add3("ipgau", Ipgau), add3("iqgau", Iqgau), add3("iagau", Iagau);
        add2("fstu", Fstu), add2("pstu", Pstu), add2("qstu", Qstu), add2("astu", Astu);
        add2("ipstu", Ipstu), add2("iqstu", Iqstu), add2("iastu", Iastu);
        add2("fchi", Fchi), add2("pchi", Pchi), add2("qchi", Qchi);
        add2("ipchi", Ipchi), add2("iqchi", Iqchi);
        add3("fsne", Fsne), add3("psne", Psne), add3("qsne", Qsne);
        add3("ipsne", Ipsne), add3("iqsne", Iqsne);
        add3("fbin", Fbin), add3("pbin", Pbin), add3("qbin", Qbin);
        add3("ipbin", Ipbin), add3("iqbin", Iqbin);
        add2("fpoi", Fpoi), add2("ppoi", Ppoi), add2("qpoi", Qpoi);
        add2("ippoi", Ippoi), add2("iqpoi", Iqpoi);
        add2("fgam", Fgam), add2("pgam", Pgam), add2("qgam", Qgam);
        add2("ipgam", Ipgam), add2("iqgam", Iqgam);
        add3("fbet", Fbet), add3("pbet", Pbet), add3("qbet", Qbet);
        add3("ipbet", Ipbet), add3("iqbet", Iqbet);
        return t;
    }();
    return table;
}

// One row: the function, its arguments as read, the reference value and, for
// inverse forms, the slope of the forward form at the reference.
struct ReferenceRow {
    std::string name;
    std::string text;
    std::vector<Real> args;
    Real expected = 0;
    // Read only for inverse rows; it stays 0 otherwise.
    Real slope = 0;
};

inline bool IsInverse(const std::string& name) {
    // rfind starting at position 0 can only match there, so this is a starts-with test.
    return name.rfind('i', 0) == 0;
}

inline Real ReadReal(const std::string& token) {
    char* end = nullptr;
    const Real v = std::strtold(token.c_str(), &end);
    // Rejects tokens where nothing was parsed or characters follow the number, so a malformed
    // column throws instead of yielding a partial value.
    if (end == token.c_str() || *end != '\0') throw std::runtime_error("bad number " + token);
    return v;
}

inline std::vector<ReferenceRow> ReadReferenceTable(const std::string& fileName) {
    // The file name is taken relative to QC_TEST_DATA_DIR, which the build must define.
    std::ifstream in(std::string(QC_TEST_DATA_DIR) + "/" + fileName);
    if (!in) throw std::runtime_error("cannot open " + fileName);
    std::vector<ReferenceRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with '#' are skipped.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        ReferenceRow row;
        row.text = line;
        words >> row.name;
        // An unknown function name makes at() throw std::out_of_range. The arity says how many
        // argument columns follow the name.
        const int arity = FunctionsByName().at(row.name).arity;
        std::string token;
        for (int i = 0; i < arity; ++i) {
            words >> token;
            row.args.push_back(ReadReal(token));
        }
        // After the arguments comes the expected value, then a slope column only for inverse
        // names. For example, a "bet" row has two arguments, then the value.
        words >> token;
        row.expected = ReadReal(token);
        if (IsInverse(row.name)) {
            words >> token;
            row.slope = ReadReal(token);
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace qc::testing
