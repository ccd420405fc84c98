// mc_StrFvd: the fugacities of a mixture with their derivatives
#include "catalogue/phase_vector.h"

namespace CalvexProperties::catalogue {

std::intptr_t StrFvdFunction(tagCOMPLEXARRAY* M, const tagCOMPLEXSCALAR* process, const tagCOMPLEXSCALAR* state,
                             const tagCOMPLEXSCALAR* t, const tagCOMPLEXSCALAR* p, const tagCOMPLEXARRAY* w,
                             const tagCOMPLEXSCALAR* nc) {
    Mixture mixture = ReadMixture("mc_StrFvd", process, state, t, p, w, nc);
    const int n = mixture.nc;
    HeapBuffer<double> vec0(maxnc), vec1(maxnc), vec2(maxnc);
    // The library writes one row per component of its own stream, which
    // may hold more than the n it is asked about, and is not told n: every
    // row-table entry gets a full row of its own, so no write can land in
    // another row or through a null entry.
    double block[maxnc * maxnc] = {};
    double* rowTable[maxnc];
    for (int k = 0; k < maxnc; ++k) rowTable[k] = block + k * maxnc;
    StrFvd(mixture.stream, mixture.state, mixture.t, mixture.p, mixture.composition.get(), vec0.get(), vec1.get(),
           vec2.get(), rowTable);
    double** columns = ShapeResult(M, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(n) + 3);
    for (int i = 0; i < n; ++i) {
        columns[0][i] = vec0[i];
        columns[1][i] = vec1[i];
        columns[2][i] = vec2[i];
    }
    // Transposed: row j of the library's matrix becomes result column 3 + j.
    for (int c = 3; c < n + 3; ++c)
        for (int i = 0; i < n; ++i) columns[c][i] = block[(c - 3) * maxnc + i];
    return 0;
}

tagFUNCTIONINFO mc_StrFvd;

namespace {
struct Registration {
    Registration() {
        RegisterArrayEntry<&StrFvdFunction>(mc_StrFvd, "mc_StrFvd", "process, state, t, p, w, nc",
                                            "returns the vector of fugacities (Pa) and related derivatives", &StrFvd);
    }
};
[[gnu::init_priority(kOrderStrFvd)]] Registration registration;
}  // namespace

}  // namespace CalvexProperties::catalogue
