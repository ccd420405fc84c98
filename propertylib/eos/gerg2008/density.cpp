// The density at T and P on one branch of the isotherm. The vapour branch
// starts at rho = 0, where P rises with slope RT; the liquid branch is
// approached from a dense state where P is above the target and rising. From
// that outer side, Newton's method on P(rho) - P keeps an interval: its outer
// end is a density short of the root on the rising branch, its inner end one
// that is past the root or past the branch's spinodal (dP/drho <= 0). A step
// that leaves the interval, or a point without a rising slope, is replaced by
// bisection, so that the iteration can neither jump to the other branch
// through a spinodal nor fail near the critical point, where the slope
// vanishes. When the interval closes on a spinodal short of P, the branch has
// no root.
#include <cmath>

#include "propertylib/eos/gerg2008/gerg2008.h"

namespace thl::eos::gerg2008 {
namespace {

constexpr int kMaxIterations = 400;
// Per Newton step on the vapour branch the density grows by at most this
// factor, on the liquid branch it falls by at most this fraction, so that one
// step cannot cross a whole loop of the isotherm.
constexpr double kVapourGrowth = 1.5;
constexpr double kLiquidFall = 0.25;
constexpr double kLiquidStartDelta = 3.5;  // above every fluid's liquid at its triple point

}  // namespace

std::optional<double> Mixture::density(double t, double p, std::span<const double> x, Root root) const {
    if (!(t > 0) || !(p > 0) || !std::isfinite(t) || !std::isfinite(p)) return std::nullopt;
    return density(isotherm(t, x), p, root);
}

std::optional<double> Mixture::density(const Isotherm& iso, double p, Root root) const {
    const double t = iso.t;
    if (!(t > 0) || !(p > 0) || !std::isfinite(t) || !std::isfinite(p)) return std::nullopt;
    const double rho_r = iso.rho_r;
    const double rt = kGasConstant * t;
    struct Point {
        double rho, f, slope;
    };
    auto evaluate = [&](double rho) {
        const Derivatives r = residual(iso, rho);
        return Point{rho, rho * rt * (1 + r.d) - p, rt * (1 + 2 * r.d + r.dd)};
    };
    const bool vapour = root == Root::vapour;
    // sign * f < 0 on the outer side of the root.
    const double sign = vapour ? 1 : -1;
    Point outer{}, inner{};
    bool have_inner = false;
    Point current{};
    double previous_step = INFINITY;
    if (vapour) {
        outer = {0, -p, rt};
        current = evaluate(p / rt);
    } else {
        double rho = kLiquidStartDelta * rho_r;
        current = evaluate(rho);
        for (int n = 0; n < 20 && !(current.slope > 0 && current.f > 0); ++n) current = evaluate(rho *= 1.25);
        if (!(current.slope > 0 && current.f > 0)) return std::nullopt;
        outer = current;
    }
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        const bool rising = current.slope > 0 && std::isfinite(current.f);
        if (rising && sign * current.f < 0) {
            outer = current;
        } else if (current.rho != outer.rho) {
            inner = current;
            have_inner = true;
        }
        if (rising && current.f == 0) return current.rho;
        double next = NAN;
        if (rising) {
            const double step = -current.f / current.slope;
            next = current.rho + step;
            // Done when the step is at the last bits, or when it is small and
            // the steps shrink quadratically, so that the next one would be.
            if (std::fabs(step) <= 1e-14 * current.rho ||
                (std::fabs(step) <= 1e-8 * current.rho && std::fabs(step) <= 1e-4 * std::fabs(previous_step)))
                return next;
            previous_step = step;
            if (vapour && next > kVapourGrowth * current.rho && current.rho > 0) next = kVapourGrowth * current.rho;
            if (!vapour && next < (1 - kLiquidFall) * current.rho) next = (1 - kLiquidFall) * current.rho;
        }
        // Keep strictly inside (outer, inner).
        const double lo = have_inner ? std::fmin(outer.rho, inner.rho) : (vapour ? outer.rho : 0);
        const double hi = have_inner ? std::fmax(outer.rho, inner.rho) : (vapour ? INFINITY : outer.rho);
        if (!(next > lo && next < hi)) {
            if (!have_inner) return std::nullopt;  // cannot happen from a valid start
            next = (outer.rho + inner.rho) / 2;
        }
        if (have_inner && std::fabs(inner.rho - outer.rho) <= 1e-15 * std::fabs(inner.rho)) {
            // Closed on the root, or on a spinodal whose pressure is short of P.
            if (sign * inner.f >= 0) return outer.rho;
            return std::nullopt;
        }
        current = evaluate(next);
    }
    return std::nullopt;
}

}  // namespace thl::eos::gerg2008
