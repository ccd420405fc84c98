// A cubic equation of state, Peng-Robinson (1976) unless set up with another
// model of eos/cubic_model.h, composed of small parts in eos/: the model's
// constants, an alpha function per component, the van der Waals one-fluid mixing rule
// a = sum_ij x_i x_j (1 - k_ij) sqrt(a_i a_j), b = sum_i x_i b_i (or, when a
// binary takes it, the Huron-Vidal rule of eos/mixing_huron_vidal.h), a volume
// translation per component (v = v_eos - sum x_i c_i(T), eos/translation.h) and the verified
// roots of the cubic. Internally per mol in SI units (Pa, m3/mol, J/mol),
// which equals kJ/kmol.
#pragma once

#include <array>
#include <optional>

#include "propertylib/components.h"
#include "propertylib/constants.h"
#include "propertylib/eos/binary_interaction.h"
#include "propertylib/eos/cubic_model.h"
#include "propertylib/eos/mixing_huron_vidal.h"
#include "propertylib/eos/phase_kind.h"

namespace thl {

using Vector = std::array<double, kMaxComponents>;

// Which root of the cubic a phase takes: the largest (vapour), the smallest
// (liquid), or the one of lower Gibbs energy.
enum class Root { vapour, liquid, stable };

// Mixture parameters and the chosen root at (T, P, x).
struct PhaseState {
    double t = 0, p = 0;
    double z = 0;                   // compressibility factor P v / RT (translated volume)
    double v = 0;                   // m3/mol, translated
    double v_eos = 0;               // m3/mol, the cubic's own root: v + c
    double c = 0;                   // m3/mol, the mixture's volume translation
    double dc = 0, d2c = 0;         // its first and second T derivatives (0 but for water and other polar liquids)
    double a = 0, da = 0, d2a = 0;  // a(T) and its T derivatives
    double b = 0;
    bool largest_root = true;  // the root taken is the largest one
    bool three_roots = false;  // the cubic has three roots above b
    PhaseKind kind = PhaseKind::vapour;
};

// Derivatives of ln phi at constant composition (T, P) and at constant T, P
// (mole numbers, per mol at 1 mol in total), with the partial molar volumes.
// Left uninitialised (it is large): only the first nc entries are written.
struct FugacityDerivatives {
    double dt[kMaxComponents], dp[kMaxComponents], vbar[kMaxComponents];  // 1/K, 1/Pa, m3/mol (translated)
    double dn[kMaxComponents][kMaxComponents];                            // dn[j][i] = d ln phi_i / d n_j
    double dv_dt, dv_dp;                                                  // molar volume derivatives
};

// Which kinds of phase take the ideal gas (departure 0) for H and Cp, and for
// S (setMH, setMS), indexed by PhaseKind.
struct IdealParts {
    bool enthalpy[2] = {};
    bool entropy[2] = {};
};

class PengRobinson {
public:
    PengRobinson() = default;
    // kij (and nrtl) are read for the first nc x nc elements. With no nrtl,
    // or none of its pairs on the Huron-Vidal rule, every pair is van der Waals.
    void setup(int nc, const Component* const* components, const double (*kij)[kMaxComponents],
               eos::CubicModel model = eos::CubicModel::peng_robinson_1976, const eos::NrtlTable* nrtl = nullptr);
    eos::CubicModel model() const { return model_; }
    const eos::CubicConstants& constants() const { return *constants_; }
    // The same components and k_ij in another model (its temperature not yet set).
    PengRobinson with_model(eos::CubicModel model) const;
    int size() const { return nc_; }
    const Component& component(int i) const { return *comp_[i]; }

    // Caches the temperature-dependent pure parameters; cheap when t is unchanged.
    void set_temperature(double t);

    // Evaluates a phase of (normalised) composition x at the cached temperature.
    // lnphi, when not null, receives the logarithms of the fugacity coefficients.
    PhaseState evaluate(const double* x, double p, Root root, double* lnphi) const;

    // Analytic derivatives of ln phi of the state s of composition x; the
    // composition block only when with_composition.
    void fugacity_derivatives(const double* x, const PhaseState& s, bool with_composition,
                              FugacityDerivatives& d) const;

    // Departures from the ideal gas at the same T and P, per mol.
    double enthalpy_departure(const PhaseState& s) const;
    double entropy_departure(const PhaseState& s) const;
    double cv_departure(const PhaseState& s) const;
    // (dP/dT) at constant v and (dP/dv) at constant T.
    double dp_dt(const PhaseState& s) const;
    double dp_dv(const PhaseState& s) const;
    // P's first and second derivatives in v and T at the root, the cubic's own volume (phase_kind.h).
    PressureDerivatives pressure_derivatives(const PhaseState& s) const;

    void set_ideal_parts(const IdealParts& parts) { ideal_ = parts; }
    bool ideal_enthalpy_of(const PhaseState& s) const { return ideal_.enthalpy[static_cast<int>(s.kind)]; }
    bool ideal_entropy_of(const PhaseState& s) const { return ideal_.entropy[static_cast<int>(s.kind)]; }
    // The departures H and S take: the model's, or 0 where the ideal gas is selected.
    double selected_enthalpy_departure(const PhaseState& s) const {
        return ideal_enthalpy_of(s) ? 0 : enthalpy_departure(s);
    }
    double selected_entropy_departure(const PhaseState& s) const {
        return ideal_entropy_of(s) ? 0 : entropy_departure(s);
    }

    // Ideal-gas mixture properties from the model's base (eos/reference_state.h;
    // by default 298.15 K and 1 atm, 0); the entropy includes mixing.
    double ideal_enthalpy(const double* x, double t) const;
    double ideal_entropy(const double* x, double t, double p) const;
    double ideal_cp(const double* x, double t) const;
    // Pure component i's ideal-gas enthalpy, and entropy at the reference pressure, from the base.
    double component_ideal_enthalpy(int i, double t) const;
    double component_ideal_entropy(int i, double t) const;

    // Full molar properties, kJ/kmol and kJ/(kmol K): H, S and Cp with the
    // selected departures (IdealParts), Cv always the model's.
    double enthalpy(const double* x, const PhaseState& s) const;
    double entropy(const double* x, const PhaseState& s) const;
    double cp(const double* x, const PhaseState& s) const;
    double cv(const double* x, const PhaseState& s) const;
    // The equation of state's own Cp, whatever the enthalpy model.
    double model_cp(const double* x, const PhaseState& s) const;

    // False when a binary takes the Huron-Vidal rule: then a is not
    // sum x_i x_j (1 - k_ij) sqrt(a_i a_j), and the parts below do not make it.
    bool van_der_waals_mixing() const { return !huron_vidal_; }

    // The mixing rule's parts at the cached temperature, for solvers that work
    // in (T, V): b_i, sqrt(a_i(T)) and its T derivative, and 1 - k_ij; the
    // van der Waals rule's only (van_der_waals_mixing).
    double covolume(int i) const { return b_[i]; }
    double sqrt_attraction(int i) const { return s_[i]; }
    double sqrt_attraction_dt(int i) const { return ds_[i]; }
    double attraction_factor(int i, int j) const { return m_[i][j]; }
    double translation(int i) const { return c_[i]; }  // m3/mol, at the cached temperature

    // Pure-component saturation pressure by equal fugacities; NaN above Tc.
    static double saturation_pressure(const Component& c, double t,
                                      eos::CubicModel model = eos::CubicModel::peng_robinson_1976);

private:
    void set_pure_parameters();
    double log_term(const PhaseState& s) const;  // ln((v + delta1 b) / (v + delta2 b)), cubic's volume

    eos::CubicModel model_ = eos::CubicModel::peng_robinson_1976;
    const eos::CubicConstants* constants_ = &eos::cubic_constants(eos::CubicModel::peng_robinson_1976);
    int nc_ = 0;
    const Component* comp_[kMaxComponents] = {};
    double m_[kMaxComponents][kMaxComponents] = {};  // 1 - k_ij
    IdealParts ideal_;
    std::optional<eos::HuronVidalMixing> huron_vidal_;
    Vector ac_{}, b_{}, c_{};
    // The constant part of c_i, and the T derivatives of c_i (water and the
    // polar liquids of eos/translation.h; 0 for the others).
    Vector c_constant_{}, dc_{}, d2c_{};
    bool translation_varies_ = false;
    // sqrt(a_i(T)) and its first and second T derivatives
    Vector s_{}, ds_{}, d2s_{};
    double t_ = -1;
};

// One pure component on the default model at its saturation pressure at t:
// the model set up for it alone, and its saturated vapour and liquid. p is
// NaN, and the states are left unset, when the model has no saturation at t.
struct PureSaturation {
    static constexpr double x[1] = {1.0};  // the composition of every state
    PengRobinson eos;
    double p = 0;
    PhaseState vapour, liquid;
};
PureSaturation pure_saturation(const Component& c, double t);

// The kind of phase of a state of composition x: the one rule of eos/phase_kind.h.
inline PhaseKind classify_phase(const PengRobinson&, const PhaseState& s, const double*) { return s.kind; }

}  // namespace thl
