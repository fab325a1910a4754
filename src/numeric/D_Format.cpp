#include "numeric/D_Format.h"

#include <cmath>

namespace qc {
namespace {

int digitsSetting = 18;
Real workingAccuracy = 1e-18L;
bool impreciseFpu = false;

}  // namespace

int Digits() { return digitsSetting; }
Real WorkingAccuracy() { return workingAccuracy; }
bool ImpreciseFpu() { return impreciseFpu; }

void RunFpuSelfTest() {
    // volatile keeps the division at run time, in the unit being tested.
    volatile Real three = 3.0L;
    const Real third = 1.0L / three;
    impreciseFpu = std::fabs(third - 0.33333333333333333332L) > 1e-18L;
    digitsSetting = impreciseFpu ? 16 : 18;
    workingAccuracy = impreciseFpu ? 0.99999999999999999994e-15L : 1e-18L;
}

}  // namespace qc
