// Calorific value and flammability limits of a stream's feed composition, from
// the pure-component table in data/combustion.h. The option mode picks the
// gross or net value and the combustion temperature. Both depend on composition
// only: the Str forms need no flash, and the EStr forms flash first only to
// leave the result in the stream as every EStr export does.
#include "propertylib/data/combustion.h"

#include <cmath>
#include <string>

#include "propertylib/api.h"
#include "propertylib/state/streams.h"

namespace thl::api {
namespace {

const data::Combustion& combustion_of(const Component& c) {
    for (const data::Combustion& row : data::combustion)
        if (row.code == c.code) return row;
    fail(std::string("no combustion data for ") + c.name);
}

constexpr int kReference25C = static_cast<int>(data::CombustionReference::c25);
bool combustible(const data::Combustion& row) { return row.gross[kReference25C] > 0; }

int combustion_reference(int option_mode) {
    if (option_mode & kOptionCombustion0C) return static_cast<int>(data::CombustionReference::c0);
    if (option_mode & kOptionCombustion15C) return static_cast<int>(data::CombustionReference::c15);
    if (option_mode & kOptionCombustion20C) return static_cast<int>(data::CombustionReference::c20);
    return kReference25C;
}

// Le Chatelier's rule over the combustible part of the feed, renormalised:
// inerts, water and oxygen are left out. The result is the limit of that
// combustible mixture in air.
double le_chatelier(const char* exp, int s, double data::Combustion::*limit) {
    const Stream& st = ready(s);
    double fuel = 0, sum = 0;
    for (int i = 0; i < st.nc; ++i) {
        const data::Combustion& row = combustion_of(st.eos().component(i));
        if (!combustible(row) || st.zn[i] <= 0) continue;
        if (std::isnan(row.*limit))
            fail(std::string(exp) + ": no flammability limits for " + st.eos().component(i).name + " in the data");
        fuel += st.zn[i];
        sum += st.zn[i] / (row.*limit);
    }
    if (fuel <= 0)
        fail(std::string(exp) + ": stream " + std::to_string(s) +
             " has no combustible component, so no flammability limit");
    return fuel / sum;
}

}  // namespace

double StrHC(int s) {
    const Stream& st = ready(s);
    const int reference = combustion_reference(st.option_mode);
    const bool net = (st.option_mode & kOptionNetCalorificValue) != 0;
    double h = 0;
    for (int i = 0; i < st.nc; ++i) {
        const data::Combustion& row = combustion_of(st.eos().component(i));
        h += st.zn[i] * row.gross[reference];
        if (net) h -= st.zn[i] * row.hydrogen_atoms / 2.0 * data::kWaterVaporisation[reference];
    }
    return 1000 * h;  // kJ/mol of the table to kJ/kmol
}

double StrFML(int s) { return le_chatelier("StrFML", s, &data::Combustion::lower_limit); }
double StrFMH(int s) { return le_chatelier("StrFMH", s, &data::Combustion::upper_limit); }

double EStrHC(int s, double t, double p) { return flash(s, t, p), StrHC(s); }
double EStrFML(int s, double t, double p) {
    return flash(s, t, p), le_chatelier("EStrFML", s, &data::Combustion::lower_limit);
}
double EStrFMH(int s, double t, double p) {
    return flash(s, t, p), le_chatelier("EStrFMH", s, &data::Combustion::upper_limit);
}

}  // namespace thl::api
