// Critical points of a stream's composition and the extrema of its phase
// envelope (flash/critical_point.cpp, flash/envelope.cpp).
#include <string>

#include "propertylib/api.h"
#include "propertylib/state/streams.h"

namespace thl::api {
namespace {

Stream& with_critical_points(int s) {
    Stream& st = ready(s);
    if (!st.critical_ready) {
        st.critical_count = critical_points(st.eos(), st.zn, st.critical);
        st.critical_ready = true;
    }
    return st;
}

const CriticalPoint& critical_at(int s, int pos) {
    const Stream& st = with_critical_points(s);
    if (pos < 1 || pos > st.critical_count)
        fail("stream " + std::to_string(s) + " has " + std::to_string(st.critical_count) +
             " critical points: position " + std::to_string(pos) + " is not one of them");
    return st.critical[pos - 1];
}

enum Extremum { cricondenbar = 0, cricondentherm = 1 };

const EnvelopePoint& extremum(int s, Extremum which) {
    Stream& st = with_envelope(s);
    if (!st.extremum_ready[which]) {
        st.extremum[which] = envelope_extremum(st.eos(), st.zn, st.envelope, which == cricondenbar);
        st.extremum_ready[which] = true;
    }
    return st.extremum[which];
}

}  // namespace

int StrCPnr(int s) { return with_critical_points(s).critical_count; }
double StrTc(int s, int pos) { return critical_at(s, pos).t; }
double StrPc(int s, int pos) { return critical_at(s, pos).p; }

double StrCBp(int s) { return extremum(s, cricondenbar).p; }
double StrCBt(int s) { return extremum(s, cricondenbar).t; }
double StrCTp(int s) { return extremum(s, cricondentherm).p; }
double StrCTt(int s) { return extremum(s, cricondentherm).t; }

}  // namespace thl::api
