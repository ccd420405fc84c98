// The model exports: the catalogue of models (getMDnr, getMDN, getMDC), the
// property models of a stream per state (setMV ... getMP, getMDP), its option
// mode (setOM, getOM) and the enthalpy and entropy bases (setHB, setSB).
#include <algorithm>
#include <string>

#include "propertylib/api.h"
#include "propertylib/eos/reference_state.h"
#include "propertylib/properties/costald.h"
#include "propertylib/state/streams.h"
#include "propertylib/units/quantities.h"

namespace thl::api {
namespace {

void check_model(const char* exp, int model) {
    if (models::category_of(model) == 0)
        fail(std::string(exp) + ": model " + std::to_string(model) + " is not 1 to " +
             std::to_string(models::kModelCount));
}

Position state_position(const char* exp, int state) {
    if (state != 1 && state != 2)
        fail(std::string(exp) + ": state " + std::to_string(state) + " is not 1 (vapour) or 2 (liquid)");
    return state == 1 ? vapour : liquid;
}

// The slot of the stream's models that a category's selection fills.
int (&slots(Stream& st, int category))[2] {
    PropertyModels& m = st.property_models;
    switch (category) {
        case models::volume:
            return m.volume;
        case models::enthalpy:
            return m.enthalpy;
        case models::entropy:
            return m.entropy;
        case models::fugacity:
            return m.fugacity;
        case models::viscosity:
            return m.viscosity;
        case models::conductivity:
            return m.conductivity;
        default:
            return m.surface_tension;
    }
}

// Liquid-only models: COSTALD and the surface tension (of the liquid against its vapour).
bool liquid_only(int model) {
    return model == models::volume_costald || models::category_of(model) == models::surface_tension;
}

int select(const char* exp, int s, int category, int model, int state) {
    Stream& st = stream_at(s);
    const Position pos = state_position(exp, state);
    if (models::category_of(model) != category)
        fail(std::string(exp) + ": model " + std::to_string(model) + " is not a " + models::category_name(category) +
             " model (" + models::codes_of(category) + ")");
    if (liquid_only(model) && pos == vapour)
        fail(std::string(exp) + ": model " + std::to_string(model) + " (" + models::name_of(model) +
             ") is for the liquid only (state 2)");
    slots(st, category)[pos] = model;
    st.changed();
    return 0;
}

int selected(const char* exp, int s, int category, int state) {
    Stream& st = stream_at(s);
    const Position pos = state_position(exp, state);
    const int model = slots(st, category)[pos];
    if (model == 0)
        fail(std::string(exp) + ": the " + models::category_name(category) + " has no model in state " +
             std::to_string(state) + " (it is a property of the liquid)");
    return model;
}

// setMP's property codes: 1 viscosity, 2 thermal conductivity, 3 surface tension.
int mp_category(const char* exp, int mp) {
    switch (mp) {
        case 1:
            return models::viscosity;
        case 2:
            return models::conductivity;
        case 3:
            return models::surface_tension;
        default:
            fail(std::string(exp) + ": property " + std::to_string(mp) +
                 " is not 1 (viscosity), 2 (thermal conductivity) or 3 (surface tension)");
    }
}

eos::ReferenceState& base_of(const char* exp, int mod, double t) {
    if (!eos::is_cubic_model(mod))
        fail(std::string(exp) + ": mod " + std::to_string(mod) + " is not a K-value method (" +
             models::codes_of(models::k_value) + ")");
    if (!(t >= eos::kMinBaseTemperature && t <= eos::max_base_temperature()))
        fail(std::string(exp) + ": t = " + units::shown(Quantity::temperature, t) +
             " is outside the ideal-gas data of every component (" +
             units::shown_range(Quantity::temperature, eos::kMinBaseTemperature, eos::max_base_temperature()) + ")");
    return eos::reference_states().of[mod - 1];
}

}  // namespace

int getMDnr() { return models::kModelCount; }

char* getMDN(int model) {
    check_model("getMDN", model);
    return text(models::name_of(model));
}

int getMDC(int model) {
    check_model("getMDC", model);
    return models::category_of(model);
}

int setMV(int s, int model, int state) { return select("setMV", s, models::volume, model, state); }
int getMV(int s, int state) { return selected("getMV", s, models::volume, state); }
int setMH(int s, int model, int state) { return select("setMH", s, models::enthalpy, model, state); }
int getMH(int s, int state) { return selected("getMH", s, models::enthalpy, state); }
int setMS(int s, int model, int state) { return select("setMS", s, models::entropy, model, state); }
int getMS(int s, int state) { return selected("getMS", s, models::entropy, state); }
int setMFg(int s, int model, int state) { return select("setMFg", s, models::fugacity, model, state); }
int getMFg(int s, int state) { return selected("getMFg", s, models::fugacity, state); }

int setMP(int s, int mp, int state, int model) { return select("setMP", s, mp_category("setMP", mp), model, state); }
int getMP(int s, int mp, int state) { return selected("getMP", s, mp_category("getMP", mp), state); }

int getMDP(int s, int prop, int state) {
    Stream& st = stream_at(s);
    const Position pos = state_position("getMDP", state);
    if (prop < 1 || prop > models::kCategoryCount)
        fail("getMDP: property " + std::to_string(prop) + " is not a category 1 to " +
             std::to_string(models::kCategoryCount));
    if (prop == models::k_value) return 1;
    const int model = slots(st, prop)[pos];
    if (model == 0) return 0;
    if (model == models::volume_costald)
        for (int i = 0; i < st.nc; ++i)
            if (!properties::has_costald_parameters(st.code[i])) return 0;
    return 1;
}

int getOM(int s) { return stream_at(s).option_mode; }

int setOM(int s, int option) {
    Stream& st = stream_at(s);
    if (const std::string fault = option_mode_fault(option); !fault.empty()) fail("setOM: " + fault);
    st.option_mode = option;
    st.changed();
    return 0;
}

int setHB(int mod, double t, double val) {
    eos::ReferenceState& r = base_of("setHB", mod, t);
    r.enthalpy = {t, val};
    return 0;
}

int setSB(int mod, double t, double val) {
    eos::ReferenceState& r = base_of("setSB", mod, t);
    r.entropy = {t, val};
    return 0;
}

}  // namespace thl::api
