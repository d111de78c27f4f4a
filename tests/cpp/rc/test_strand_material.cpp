// Prestressing steel: the rebuild rule and the three laws in both directions.
#include <cmath>
#include <limits>
#include <vector>

#include "ktest.hpp"
#include "rc/strand_material.hpp"

using korval::StrandMaterial;
using korval::TendonLaw;

namespace {

StrandMaterial grade(TendonLaw law) {
    return korval::eurocode_strand(1640, 1860, 1.15, korval::StrandType::Strand, law);
}

}  // namespace

KTEST(rc_strand_rebuild) {
    const StrandMaterial plateau = grade(TendonLaw::HorizontalPlateau);
    CHECK_NEAR(plateau.f_pd, 1426.0869565, 1e-6);
    CHECK_NEAR(plateau.eps_pd, 0.00731326, 1e-8);
    CHECK_EQ(plateau.plateau_stress, plateau.f_pd);
    CHECK_EQ(plateau.slope, 0.0);
    CHECK(plateau.break_strains == (std::vector<double>{-0.02, -plateau.eps_pd, plateau.eps_pd, 0.02}));

    const StrandMaterial capped = *korval::strand_with_uls_perfect_stress(plateau, 1300);
    CHECK_EQ(capped.plateau_stress, 1300.0);
    CHECK_NEAR(capped.plateau_strain, 0.00666667, 1e-8);
    CHECK_EQ(capped.break_strains[2], capped.plateau_strain);
    CHECK_EQ(korval::strand_with_uls_perfect_stress(plateau, 2000)->plateau_stress, plateau.f_pd);

    const StrandMaterial inclined = grade(TendonLaw::InclinedBranch);
    CHECK_NEAR(inclined.slope, 15079.09, 0.005);
    // The cap is stored but does not touch the inclined law.
    const StrandMaterial inclined_capped = *korval::strand_with_uls_perfect_stress(inclined, 1300);
    CHECK_EQ(inclined_capped.slope, inclined.slope);
    CHECK(inclined_capped.break_strains == inclined.break_strains);
    CHECK_EQ(korval::strand_law_stress(inclined_capped, 0.015), korval::strand_law_stress(inclined, 0.015));

    const StrandMaterial wire =
        korval::eurocode_strand(1640, 1860, 1.15, korval::StrandType::WireOrBar, TendonLaw::StrandLaw);
    CHECK_EQ(wire.e_p, 205000.0);
    CHECK_EQ(wire.slope, 0.0);
    const StrandMaterial soft = *korval::strand_with_e_p(plateau, 190000);
    CHECK_NEAR(soft.eps_pd, soft.f_pd / 190000, 1e-15);
    CHECK_NEAR(korval::strand_with_k(inclined, 1.2).slope, 0.2 * inclined.f_pd / (0.02 - inclined.eps_pd), 1e-9);
}

KTEST(rc_strand_laws_stress_and_tangent) {
    const StrandMaterial plateau = grade(TendonLaw::HorizontalPlateau);
    CHECK_NEAR(korval::strand_law_stress(plateau, 0.01), 1426.09, 0.005);
    CHECK_NEAR(korval::strand_law_stress(plateau, -0.005), -975.0, 1e-9);
    CHECK_EQ(korval::strand_law_tangent(plateau, 0.01), 0.0);
    CHECK_EQ(korval::strand_law_tangent(plateau, -0.005), 195000.0);

    const StrandMaterial inclined = grade(TendonLaw::InclinedBranch);
    CHECK_NEAR(korval::strand_law_stress(inclined, 0.02), 1860 / 1.15, 1e-9);
    CHECK_NEAR(korval::strand_law_stress(inclined, 0.05), inclined.f_pd + (0.05 - inclined.eps_pd) * inclined.slope,
               1e-9);  // no cut at eps_ud
    CHECK_EQ(korval::strand_law_tangent(inclined, 0.01), inclined.slope);

    const StrandMaterial real = grade(TendonLaw::StrandLaw);
    CHECK_NEAR(korval::strand_law_stress(real, 0.005), 975.0, 1e-9);
    CHECK_NEAR(korval::strand_law_stress(real, 0.01), 1654.24719, 1e-5);
    CHECK_NEAR(korval::strand_law_stress(real, -0.01), -1654.24719, 1e-5);
    CHECK(std::signbit(korval::strand_law_stress(real, -0.0)));
    // Beyond the strain of the bracket's upper end the result stays just below it.
    const double top = korval::strand_law_stress(real, 1000.0);  // the upper end's strain is about 481
    CHECK(top <= 3720.0 && top > 3720.0 - 1e-6);
    // The tangent is the reciprocal of deps/dsigma at the bisected stress.
    const double s = korval::strand_law_stress(real, 0.01);
    const double h = 1e-4;
    const double slope = 2 * h / (korval::strand_law_strain(real, s + h) - korval::strand_law_strain(real, s - h));
    CHECK_NEAR(korval::strand_law_tangent(real, 0.01), slope, 1e-3);
    CHECK_EQ(korval::strand_law_tangent(real, 0.007), 195000.0);
}

KTEST(rc_strand_laws_invert) {
    for (TendonLaw law : {TendonLaw::HorizontalPlateau, TendonLaw::InclinedBranch, TendonLaw::StrandLaw}) {
        const StrandMaterial strand = grade(law);
        // Law 0 can only be inverted up to the plateau's first strain.
        const double last = law == TendonLaw::HorizontalPlateau ? strand.plateau_strain : 0.05;
        // Law 2 returns its stress within the bisection's 1e-9 MPa bracket.
        const double tol = law == TendonLaw::StrandLaw ? 1e-12 : 1e-15;
        for (int i = 0; i <= 500; ++i) {
            const double eps = last * i / 500;
            for (double sign : {1.0, -1.0}) {
                const double back = korval::strand_law_strain(strand, korval::strand_law_stress(strand, sign * eps));
                CHECK_NEAR(back, sign * eps, tol);
            }
        }
    }
    // Law 0 maps any tension above the plateau to the plateau's first strain.
    const StrandMaterial plateau = grade(TendonLaw::HorizontalPlateau);
    CHECK_EQ(korval::strand_law_strain(plateau, 1500.0), plateau.plateau_strain);
    CHECK_EQ(korval::strand_law_strain(plateau, -1500.0), -plateau.plateau_strain);
}

KTEST(rc_strand_degenerate_grade_is_infinite) {
    // k = 1 gives an inclined branch of slope 0: the inverse divides by it.
    const StrandMaterial flat = korval::strand_with_k(grade(TendonLaw::InclinedBranch), 1.0);
    CHECK_EQ(flat.slope, 0.0);
    CHECK(std::isinf(korval::strand_law_strain(flat, 1500.0)));
}

KTEST(rc_strand_nan_strain_stays_nan) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (TendonLaw law : {TendonLaw::HorizontalPlateau, TendonLaw::InclinedBranch, TendonLaw::StrandLaw}) {
        CHECK(std::isnan(korval::strand_law_stress(grade(law), nan)));
        CHECK(std::isnan(korval::strand_law_tangent(grade(law), nan)));
    }
}
