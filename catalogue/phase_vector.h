// What the eight phase-vector wrappers share: their six arguments, the
// composition copied from column 0 of `w`, and the row-shaped result of the
// "d" variants.
#pragma once

#include "catalogue/array_support.h"

namespace CalvexProperties::catalogue {

constexpr int maxnc = 50;

struct Mixture {
    int stream = 0;  // or process
    int state = 0;
    double t = 0.0, p = 0.0;
    int nc = 0;  // sizes the copy and the result; the library is not told
    HeapBuffer<double> composition{maxnc};
};

inline Mixture ReadMixture(const char* function, const tagCOMPLEXSCALAR* stream, const tagCOMPLEXSCALAR* state,
                           const tagCOMPLEXSCALAR* t, const tagCOMPLEXSCALAR* p, const tagCOMPLEXARRAY* w,
                           const tagCOMPLEXSCALAR* nc) {
    Mixture mixture;
    mixture.nc = TruncateToInt32(nc->re);
    RequireInRange(function, "nc", mixture.nc, 0, maxnc);
    RequireShape(function, "w", w, mixture.nc, 1);
    mixture.stream = TruncateToInt32(stream->re);
    mixture.state = TruncateToInt32(state->re);
    mixture.t = t->re;
    mixture.p = p->re;
    for (int i = 0; i < mixture.nc; ++i) mixture.composition[i] = RealAt(w, i, 0);
    return mixture;
}

// Three scalars and a vector, as the "d" variants return them: one row of
// nc + 3 columns.
struct ScalarsAndVector {
    HeapBuffer<double> s0{1}, s1{1}, s2{1};
    HeapBuffer<double> vector{maxnc};
};

inline void FillScalarsAndVector(tagCOMPLEXARRAY* M, const ScalarsAndVector& out, int nc) {
    double** columns = ShapeResult(M, 1, static_cast<std::uint32_t>(nc) + 3);
    columns[0][0] = out.s0[0];
    columns[1][0] = out.s1[0];
    columns[2][0] = out.s2[0];
    for (int j = 0; j < nc; ++j) columns[3 + j][0] = out.vector[j];
}

// The "d" variants of enthalpy, entropy and volume: the export fills three
// scalars and a vector.
template <auto* Slot>
std::intptr_t ScalarsAndVectorCall(const char* function, tagCOMPLEXARRAY* M, const tagCOMPLEXSCALAR* stream,
                                   const tagCOMPLEXSCALAR* state, const tagCOMPLEXSCALAR* t, const tagCOMPLEXSCALAR* p,
                                   const tagCOMPLEXARRAY* w, const tagCOMPLEXSCALAR* nc) {
    Mixture mixture = ReadMixture(function, stream, state, t, p, w, nc);
    ScalarsAndVector out;  // zero-filled, the composition slots from nc on included
    (*Slot)(mixture.stream, mixture.state, mixture.t, mixture.p, mixture.composition.get(), out.s0.get(), out.s1.get(),
            out.s2.get(), out.vector.get());
    FillScalarsAndVector(M, out, mixture.nc);
    return 0;
}

// The scalar members: the library writes straight into the result's `re`.
template <auto* Slot>
std::intptr_t ScalarPropertyCall(const char* function, tagCOMPLEXSCALAR* result, const tagCOMPLEXSCALAR* stream,
                                 const tagCOMPLEXSCALAR* state, const tagCOMPLEXSCALAR* t, const tagCOMPLEXSCALAR* p,
                                 const tagCOMPLEXARRAY* w, const tagCOMPLEXSCALAR* nc) {
    Mixture mixture = ReadMixture(function, stream, state, t, p, w, nc);
    (*Slot)(mixture.stream, mixture.state, mixture.t, mixture.p, mixture.composition.get(), &result->re);
    return 0;
}

}  // namespace CalvexProperties::catalogue
