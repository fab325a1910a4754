#include "engine/Qc_library.h"

#include <stdexcept>
#include <string>

#include "engine/Qc_builtin.h"
#include "engine/Qc_token.h"
#include "mathlib/D_Distrib.h"
#include "mathlib/D_Random.h"
#include "mathlib/D_Special.h"

namespace qc {
namespace {

// Registers f under the function the expression language calls name; the
// arguments are passed in the order the user writes them.
template <typename F>
void Register(const char* name, F f) {
    const int code = CodeOfName(name);
    if (code == 0) throw std::logic_error(std::string("no built-in function named ") + name);
    RegisterFunction(code, f);
}

void RegisterSpecialFunctions() {
    RegisterFunction(tk::kGam, Function1(Gam));
    RegisterFunction(tk::kLgm, Function1(Lgm));
    RegisterFunction(tk::kBet, Function2(Bet));
    RegisterFunction(tk::kCom, Function2(Com));
    RegisterFunction(tk::kFactorial, Function1(Factorial));
}

void RegisterRandomDraws() {
    RegisterFunction(tk::kRan, Function1(Ran));
    RegisterFunction(tk::kRgau, Function2(Rgau));
    RegisterFunction(tk::kRpoi, Function1(Rpoi));
    RegisterFunction(tk::kRgam, Function1(Rgam));
}

void RegisterDistributions() {
    using F2 = Function2;
    using F3 = Function3;
    // Normal distribution (x or u, m, s).
    Register("fgau", F3(Fgau));
    Register("pgau", F3(Pgau));
    Register("qgau", F3(Qgau));
    Register("agau", F3(Agau));
    Register("ipgau", F3(Ipgau));
    Register("iqgau", F3(Iqgau));
    Register("iagau", F3(Iagau));
    // Student's t (x or u, r).
    Register("fstu", F2(Fstu));
    Register("pstu", F2(Pstu));
    Register("qstu", F2(Qstu));
    Register("astu", F2(Astu));
    Register("ipstu", F2(Ipstu));
    Register("iqstu", F2(Iqstu));
    Register("iastu", F2(Iastu));
    // Chi-square (x or u, r).
    Register("fchi", F2(Fchi));
    Register("pchi", F2(Pchi));
    Register("qchi", F2(Qchi));
    Register("ipchi", F2(Ipchi));
    Register("iqchi", F2(Iqchi));
    // Snedecor's F (x or u, r, s).
    Register("fsne", F3(Fsne));
    Register("psne", F3(Psne));
    Register("qsne", F3(Qsne));
    Register("ipsne", F3(Ipsne));
    Register("iqsne", F3(Iqsne));
    // Binomial (x or u, n, p).
    Register("fbin", F3(Fbin));
    Register("pbin", F3(Pbin));
    Register("qbin", F3(Qbin));
    Register("ipbin", F3(Ipbin));
    Register("iqbin", F3(Iqbin));
    // Poisson (x or u, m).
    Register("fpoi", F2(Fpoi));
    Register("ppoi", F2(Ppoi));
    Register("qpoi", F2(Qpoi));
    Register("ippoi", F2(Ippoi));
    Register("iqpoi", F2(Iqpoi));
    // Gamma (x or u, a).
    Register("fgam", F2(Fgam));
    Register("pgam", F2(Pgam));
    Register("qgam", F2(Qgam));
    Register("ipgam", F2(Ipgam));
    Register("iqgam", F2(Iqgam));
    // Beta (x or u, a, b).
    Register("fbet", F3(Fbet));
    Register("pbet", F3(Pbet));
    Register("qbet", F3(Qbet));
    Register("ipbet", F3(Ipbet));
    Register("iqbet", F3(Iqbet));
}

}  // namespace

void RegisterLibraryFunctions() {
    RegisterSpecialFunctions();
    RegisterRandomDraws();
    RegisterDistributions();
}

}  // namespace qc
