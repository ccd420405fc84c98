// A stream's state written directly, without a flash: conditions, phase
// compositions, fractions and kinds. setValidSop evaluates each valid phase
// on the stream's model at the written T and P, and the property exports
// then work on that state as on a flash result.
#include <cmath>
#include <string>

#include "propertylib/api.h"
#include "propertylib/state/streams.h"

namespace thl::api {
namespace {

WrittenState::Draft& draft(Stream& st, int phase) { return st.written.phase[fluid_phase_index(phase)]; }

std::string draft_name(int phase) {
    return phase == 1 ? "phase 1 (vapour)" : phase == 2 ? "phase 2 (liquid)" : "phase 4 (second liquid)";
}

double amount_sum(const Stream& st, const WrittenState::Draft& d) {
    double sum = 0;
    for (int i = 0; i < st.nc; ++i) sum += d.x[static_cast<size_t>(i)];
    return sum;
}

}  // namespace

int putT(int s, double t) {
    stream_at(s).written.t = t;
    return 0;
}

int putP(int s, double p) {
    stream_at(s).written.p = p;
    return 0;
}

int putW(int s, int phase, int pos, double w) {
    Stream& st = stream_at(s);
    const int i = checked_position(st, s, pos);
    WrittenState::Draft& d = draft(st, phase);
    d.x[static_cast<size_t>(i)] = w;
    d.valid = false;
    return 0;
}

int putPf(int s, int phase, double fraction) {
    draft(stream_at(s), phase).fraction = fraction;
    return 0;
}

int putPt(int s, int phase, int type) {
    if (type < 0 || type > 2)
        fail("phase type " + std::to_string(type) + " is not 0 (absent), 1 (vapour) or 2 (liquid)");
    WrittenState::Draft& d = draft(stream_at(s), phase);
    d.type = type;
    d.valid = false;
    return 0;
}

int setValidPhase(int s, int phase) {
    Stream& st = ready(s);
    WrittenState::Draft& d = draft(st, phase);
    if (d.type == 0)
        fail("stream " + std::to_string(s) + ": " + draft_name(phase) + " is marked absent (putPt type 0)");
    if (!(amount_sum(st, d) > 0))
        fail("stream " + std::to_string(s) + ": " + draft_name(phase) + " has no composition: put it with putW");
    d.valid = true;
    return 0;
}

int setValidSop(int s) {
    Stream& st = ready(s);
    const WrittenState& w = st.written;
    const std::string name = "stream " + std::to_string(s);
    if (w.t == 0) fail(name + " has no temperature: put it with putT");
    if (w.p == 0) fail(name + " has no pressure: put it with putP");
    int valid = 0;
    bool fractions_put = true;
    double fraction_sum = 0;
    for (const WrittenState::Draft& d : w.phase)
        if (d.valid) {
            ++valid;
            fractions_put = fractions_put && d.fraction >= 0;
            fraction_sum += d.fraction;
        }
    if (valid == 0) fail(name + " has no valid phase: mark one with setValidPhase");
    if (valid == 2 && !fractions_put) fail(name + " has two valid phases: put both fractions with putPf");
    if (valid == 3 && !fractions_put) fail(name + " has three valid phases: put every fraction with putPf");
    if (valid == 1) fraction_sum = 1;
    if (!(fraction_sum > 0)) fail(name + ": the phase fractions add up to 0");

    Equilibrium e;
    e.t = w.t;
    e.p = w.p;
    st.eos().set_temperature(w.t);
    for (int k = 0; k < kMaxFluidPhases; ++k) {
        const WrittenState::Draft& d = w.phase[k];
        if (!d.valid) continue;
        Phase& ph = e.phase[k];
        const double sum = amount_sum(st, d);
        for (int i = 0; i < st.nc; ++i) ph.x[static_cast<size_t>(i)] = d.x[static_cast<size_t>(i)] / sum;
        ph.fraction = valid > 1 ? d.fraction / fraction_sum : 1;
        // The root of the written kind, or of the position's kind.
        const int kind = d.type > 0 ? d.type : k == vapour ? 1 : 2;
        ph.state = st.eos().evaluate(ph.x.data(), w.p, kind == 1 ? Root::vapour : Root::liquid, nullptr);
        ph.present = true;
    }
    st.has_result = false;
    store(st, e);
    st.result_written = true;
    return 0;
}

int rstValidSop(int s) {
    Stream& st = stream_at(s);
    st.written = WrittenState{};
    if (st.result_written) st.has_result = st.result_written = false;
    return 0;
}

}  // namespace thl::api
