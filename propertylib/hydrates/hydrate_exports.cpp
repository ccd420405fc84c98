// The hydrate exports: formation pressure and temperature of a stream's gas.
#include <string>

#include "propertylib/api.h"
#include "propertylib/hydrates/formation.h"
#include "propertylib/state/streams.h"

namespace thl::api {
namespace {

constexpr int kWater = 19, kMethanol = 20;

void check_method(const char* name, int method) {
    if (method != 1)
        fail(std::string(name) + ": method = " + std::to_string(method) +
             " is not available (1: van der Waals-Platteeuw, Munck et al. 1988)");
}

// The stream's composition without its water, which is the free water the
// hydrate forms from, whether the stream holds it or not.
struct DryGas {
    Stream& st;
    double x[kMaxComponents] = {};

    DryGas(int s, const char* name) : st(ready(s)) {
        double sum = 0;
        bool former = false;
        for (int i = 0; i < st.nc; ++i) {
            if (st.code[i] == kMethanol && st.zn[i] > 0)
                fail(std::string(name) + ": the stream holds methanol, whose inhibition the hydrate model leaves out");
            if (st.code[i] == kWater) continue;
            x[i] = st.zn[i];
            sum += x[i];
            former = former || (x[i] > 0 && hydrates::is_hydrate_former(st.code[i]));
        }
        if (!former)
            fail(std::string(name) + ": stream " + std::to_string(s) +
                 " holds no hydrate former (methane, ethane, propane, butanes, nitrogen, CO2, H2S)");
        for (int i = 0; i < st.nc; ++i) x[i] /= sum;
    }
};

}  // namespace

double HPFORM(int s, double t, int method) {
    check_method("HPFORM", method);
    DryGas gas(s, "HPFORM");
    return hydrates::formation_pressure(gas.st.eos(), gas.x, t, "HPFORM").p;
}

double HTFORM(int s, double p, int method) {
    check_method("HTFORM", method);
    DryGas gas(s, "HTFORM");
    return hydrates::formation_temperature(gas.st.eos(), gas.x, p, "HTFORM").t;
}

}  // namespace thl::api
