#include "propertylib/eos/translation.h"

#include "propertylib/components.h"
#include "propertylib/constants.h"
#include "propertylib/data/volume_translation_polar.h"
#include "propertylib/numeric/math.h"

namespace thl::eos {

// Peneloux, Rauzy and Freze's correlation, with the Rackett compressibility
// of Yamada and Gunn (1973), Z_RA = 0.29056 - 0.08775 omega: for Soave-
// Redlich-Kwong the paper's own c = 0.40768 (R Tc / Pc) (0.29441 - Z_RA), for
// Peng-Robinson its form c = 0.50033 (R Tc / Pc) (0.25969 - Z_RA).
double volume_translation(const Component& c, CubicModel model) {
    const double z_ra = 0.29056 - 0.08775 * c.omega;
    if (model == CubicModel::soave_redlich_kwong) return 0.40768 * kGasConstant * c.tc / c.pc * (0.29441 - z_ra);
    return 0.50033 * kGasConstant * c.tc / c.pc * (0.25969 - z_ra);
}

namespace {

const data::PolarTranslation* polar_row(const Component& c, CubicModel model) {
    if (model == CubicModel::soave_redlich_kwong) return nullptr;
    for (const data::PolarTranslation& row : data::polar_translation)
        if (row.code == c.code) return &row;
    return nullptr;
}

TranslationPart polynomial(const data::PolarTranslation& row, double t) {
    const double* d = row.d;
    return {d[0] + t * (d[1] + t * (d[2] + t * d[3])), d[1] + t * (2 * d[2] + t * 3 * d[3]), 2 * d[2] + 6 * t * d[3]};
}

// Beyond the fitted range the part continues from the end with its value and
// slope there, the slope decaying over kFlattening: c and c' are continuous,
// and c stays within c_end + c'_end kFlattening however far T goes.
constexpr double kFlattening = 50;  // K

TranslationPart continued(const TranslationPart& end, double distance) {
    const double e = math::exp(-distance / kFlattening);
    return {end.c + end.dc * kFlattening * (1 - e), end.dc * e, -end.dc * e / kFlattening};
}

}  // namespace

bool has_temperature_translation(const Component& c, CubicModel model) { return polar_row(c, model) != nullptr; }

TranslationPart temperature_translation(const Component& c, CubicModel model, double t) {
    const data::PolarTranslation* row = polar_row(c, model);
    if (!row) return {};
    if (t > row->t_max) return continued(polynomial(*row, row->t_max), t - row->t_max);
    if (t < row->t_min) {
        TranslationPart below = continued(polynomial(*row, row->t_min), row->t_min - t);
        below.c = 2 * polynomial(*row, row->t_min).c - below.c;  // mirrored: the slope is taken backwards
        below.d2c = -below.d2c;
        return below;
    }
    return polynomial(*row, t);
}

}  // namespace thl::eos
