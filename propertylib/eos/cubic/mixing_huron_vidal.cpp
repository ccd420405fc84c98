#include "propertylib/eos/cubic/mixing_huron_vidal.h"

#include <cmath>

#include "propertylib/data/constants.h"
#include "propertylib/numeric/math.h"

namespace thl::eos {

double huron_vidal_lambda(const CubicConstants& k) {
    return math::log((1 + k.delta1) / (1 + k.delta2)) / k.delta_difference;
}

void HuronVidalMixing::set_cubic(const CubicConstants& k) { lambda_ = huron_vidal_lambda(k); }

HuronVidalMixing::HuronVidalMixing(int nc, const NrtlTable& table, const double (*m)[kMaxComponents],
                                   const CubicConstants& k)
    : n_(nc), lambda_(huron_vidal_lambda(k)) {
    const size_t size = static_cast<size_t>(nc * nc);
    nrtl_.assign(size, 0);
    alpha_.assign(size, 0);
    energy_.assign(size, 0);
    slope_.assign(size, 0);
    m_.assign(size, 0);
    c_.assign(size, Jet{});
    g_.assign(size, Jet{1, 0, 0});
    ab_.assign(static_cast<size_t>(nc), Jet{});
    b_.assign(static_cast<size_t>(nc), 0);
    for (int j = 0; j < nc; ++j)
        for (int i = 0; i < nc; ++i) {
            m_[at(j, i)] = m[i][j];
            if (i == j || table.model[i][j] != static_cast<int>(BinaryModel::huron_vidal_nrtl)) continue;
            nrtl_[at(j, i)] = 1;
            alpha_[at(j, i)] = table.alpha[i][j];
            energy_[at(j, i)] = table.energy[j][i];
            slope_[at(j, i)] = table.slope[j][i];
        }
}

void HuronVidalMixing::set_temperature(double t, const double* b, const double* s, const double* ds,
                                       const double* d2s) {
    for (int i = 0; i < n_; ++i) {
        b_[static_cast<size_t>(i)] = b[i];
        // a_i = s_i^2 with its T derivatives, over b_i.
        ab_[static_cast<size_t>(i)] = {s[i] * s[i] / b[i], 2 * s[i] * ds[i] / b[i],
                                       2 * (ds[i] * ds[i] + s[i] * d2s[i]) / b[i]};
    }
    const Jet inverse_rt{1 / (kGasConstant * t), -1 / (kGasConstant * t * t), 2 / (kGasConstant * t * t * t)};
    for (int j = 0; j < n_; ++j)
        for (int i = 0; i < n_; ++i) {
            const size_t ji = at(j, i);
            if (i == j) {
                c_[ji] = Jet{};
                g_[ji] = Jet{1, 0, 0};
            } else if (nrtl_[ji]) {
                c_[ji] = Jet{energy_[ji] + slope_[ji] * t, slope_[ji], 0};
                g_[ji] = exp(-alpha_[ji] * (c_[ji] * inverse_rt));
            } else {
                // a_ij / b_j = (1 - k_ij) s_i s_j / b_j.
                const Jet si{s[i], ds[i], d2s[i]}, sj{s[j], ds[j], d2s[j]};
                const Jet aij_bj = (m_[ji] / b[j]) * (si * sj);
                c_[ji] = lambda_ * (ab_[static_cast<size_t>(i)] - aij_bj);
                g_[ji] = Jet{1, 0, 0};
            }
        }
}

void HuronVidalMixing::sums(const double* x, Jet* w, Jet* theta) const {
    for (int i = 0; i < n_; ++i) {
        Jet wi{}, si{};
        for (int j = 0; j < n_; ++j) {
            const Jet xbg = (x[j] * b_[static_cast<size_t>(j)]) * g_[at(j, i)];
            wi += xbg;
            si += xbg * c_[at(j, i)];
        }
        w[i] = wi;
        theta[i] = si / wi;
    }
}

MixtureAttraction HuronVidalMixing::mix(const double* x, double* di, double* dit) const {
    Jet w[kMaxComponents], theta[kMaxComponents];
    sums(x, w, theta);
    Jet ge{}, sum_ab{};
    double bm = 0;
    for (int i = 0; i < n_; ++i) {
        ge += x[i] * theta[i];
        sum_ab += x[i] * ab_[static_cast<size_t>(i)];
        bm += x[i] * b_[static_cast<size_t>(i)];
    }
    const double inv_lambda = 1 / lambda_;
    const Jet a_over_b = sum_ab - inv_lambda * ge;
    if (di || dit)
        for (int k = 0; k < n_; ++k) {
            // The partial molar excess Gibbs energy of k.
            Jet sum{};
            for (int i = 0; i < n_; ++i) sum += (x[i] * g_[at(k, i)]) * ((c_[at(k, i)] - theta[i]) / w[i]);
            const Jet gk = theta[k] + b_[static_cast<size_t>(k)] * sum;
            const Jet dk = b_[static_cast<size_t>(k)] * a_over_b + bm * (ab_[static_cast<size_t>(k)] - inv_lambda * gk);
            if (di) di[k] = dk.v;
            if (dit) dit[k] = dk.d;
        }
    return {bm * a_over_b.v, bm * a_over_b.d, bm * a_over_b.dd};
}

void HuronVidalMixing::second_derivatives(const double* x, double (*dij)[kMaxComponents]) const {
    Jet w[kMaxComponents], theta[kMaxComponents];
    sums(x, w, theta);
    double bm = 0;
    for (int i = 0; i < n_; ++i) bm += x[i] * b_[static_cast<size_t>(i)];
    const double inv_lambda = 1 / lambda_;
    // A_k = d(n a/b)/dn_k = a_k/b_k - gbar_k / Lambda.
    double ak[kMaxComponents];
    for (int k = 0; k < n_; ++k) {
        double sum = 0;
        for (int i = 0; i < n_; ++i) sum += x[i] * g_[at(k, i)].v * (c_[at(k, i)].v - theta[i].v) / w[i].v;
        ak[k] = ab_[static_cast<size_t>(k)].v - inv_lambda * (theta[k].v + b_[static_cast<size_t>(k)] * sum);
    }
    for (int k = 0; k < n_; ++k) {
        const double bk = b_[static_cast<size_t>(k)];
        for (int l = 0; l <= k; ++l) {
            const double bl = b_[static_cast<size_t>(l)];
            // d2 G^E / dn_k dn_l of the NRTL term.
            double cross = 0;
            for (int i = 0; i < n_; ++i)
                cross += x[i] * g_[at(k, i)].v * g_[at(l, i)].v * (c_[at(k, i)].v + c_[at(l, i)].v - 2 * theta[i].v) /
                         (w[i].v * w[i].v);
            const double hkl = bl * g_[at(l, k)].v * (c_[at(l, k)].v - theta[k].v) / w[k].v +
                               bk * g_[at(k, l)].v * (c_[at(k, l)].v - theta[l].v) / w[l].v - bk * bl * cross;
            dij[k][l] = dij[l][k] = bk * ak[l] + bl * ak[k] - bm * inv_lambda * hkl;
        }
    }
}

}  // namespace thl::eos
