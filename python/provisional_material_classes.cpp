/*
 * Exposes three material records to Python, each built by a static eurocode factory that forwards
 * grade values to the EN 1992 material builders. Law names arrive as strings and are turned into
 * the small numeric tag those builders and the law functions take. An unknown name becomes a
 * Python error instead of a material. SteelMaterial also yields a modified copy with a new
 * ultimate strain, and ConcreteMaterial evaluates its stress law at a strain.
 */
#include "provisional_material_classes.hpp"

#include <string_view>

namespace korval::py {

namespace {

PyResult<ConcreteMaterial> concrete_eurocode(double f_ck, double gamma_c, double alpha_cc, std::string law) {
    ConcreteMaterial m = eurocode_concrete(f_ck, gamma_c, alpha_cc);
    // A law's position in this array is the tag stored in m.law, so "block" gives 1 and "cracked"
    // gives 5; reordering the words changes which law each name selects.
    const std::string_view words[] = {"parabola", "block", "sargin", "bilinear", "service", "cracked"};
    for (std::uint8_t tag = 0; tag < 6; ++tag) {
        if (law == words[tag]) {
            m.law = tag;
            rebuild_concrete_law(m);
            return m;
        }
    }
    return korval_error("unknown concrete law \"" + law + "\"");
}

SteelMaterial steel_eurocode(double f_yk, double gamma_s, std::string, bool hardening) {
    return eurocode_steel(f_yk, gamma_s, hardening);
}

SteelMaterial with_eps_ud(const SteelMaterial& self, double eps_ud) {
    SteelMaterial copy = self;
    copy.eps_ud = eps_ud;
    copy.explicit_eps_ud = true;
    // The break strains are rebuilt symmetric about zero from the new eps_ud and the unchanged
    // eps_yd: eps_ud 0.05 with eps_yd 0.002 gives {-0.05, -0.002, 0.002, 0.05}.
    copy.break_strains = {-eps_ud, -copy.eps_yd, copy.eps_yd, eps_ud};
    return copy;
}

PyResult<StrandMaterial> strand_eurocode(double f_p01k, double f_pk, double gamma_p, std::string, std::string law) {
    const std::string_view words[] = {"bilinear", "inclined", "real"};
    for (std::uint8_t tag = 0; tag < 3; ++tag) {
        if (law == words[tag]) return eurocode_strand(f_p01k, f_pk, gamma_p, tag);
    }
    return korval_error("unknown tendon law \"" + law + "\"");
}

double concrete_stress(const ConcreteMaterial& self, double eps) { return concrete_law_stress(self, eps); }

}  // namespace

const ClassDef concrete_material_class(
    "ConcreteMaterial", "An EN 1992 concrete material (grade-driven).", class_layout<ConcreteMaterial>(),
    {
        method<"eurocode(f_ck, gamma_c=1.5, alpha_cc=1.0, law=\"parabola\")", concrete_eurocode>(),
        method<"stress($self, eps)", concrete_stress>(),
    });

const ClassDef steel_material_class(
    "SteelMaterial", "An EN 1992 reinforcing steel (grade-driven).", class_layout<SteelMaterial>(),
    {
        method<"eurocode(f_yk, gamma_s=1.15, ductility=\"B\", hardening=False)", steel_eurocode>(),
        method<"with_eps_ud($self, eps_ud)", with_eps_ud>(),
    });

const ClassDef strand_material_class(
    "StrandMaterial", "An EN 1992 prestressing steel (grade-driven).", class_layout<StrandMaterial>(),
    {
        method<"eurocode(f_p01k, f_pk, gamma_p=1.15, strand_type=\"strand\", law=\"bilinear\")", strand_eurocode>(),
    });

}  // namespace korval::py
