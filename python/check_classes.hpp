// The section checks of the design side: the ConcreteSection methods that run
// them, their verdict classes, and the shear formula functions of the module.
#pragma once

#include "concrete_section_classes.hpp"
#include "frame/bind.hpp"
#include "rc/ec2/brittle_failure.hpp"
#include "rc/ec2/cover_zone.hpp"
#include "rc/ec2/fatigue.hpp"
#include "rc/ec2/pivot3.hpp"
#include "rc/ec2/shear.hpp"

namespace korval::py {

// The last argument is false for every verdict record, as it is for CompositeSection, whose
// binding notes that it is read without a borrow; among the shown records only
// CompositeSolvedSection passes true.
KORVAL_RECORD(ShearVerdict, shear_verdict_class, false);
KORVAL_RECORD(PrincipalStressVerdict, principal_stress_verdict_class, false);
KORVAL_RECORD(FatigueVerdict, fatigue_verdict_class, false);
KORVAL_RECORD(CoverZoneVerdict, cover_zone_verdict_class, false);
KORVAL_RECORD(BrittleFailureVerdict, brittle_failure_verdict_class, false);
KORVAL_RECORD(Pivot3Verdict, pivot3_verdict_class, false);

// ConcreteSection methods.
PyResult<ShearVerdict> section_shear(const ConcreteSection& self, Finite v_ed, Finite n_ed, NonNegative asw_s,
                                     Positive f_ywk, double alpha_deg, std::string side, Finite m_ed,
                                     NonNegative alpha_l, std::optional<Positive> b_w, std::optional<Positive> d,
                                     std::optional<NonNegative> a_sl, std::optional<Positive> z, Positive gamma_s);
// Takes the same arguments as section_shear, in the same order, with the prestress state inserted
// after v_ed and an unnamed Reconciliation pointer added at the end.
PyResult<ShearVerdict> section_shear_prestressed(const ConcreteSection& self, Finite v_ed,
                                                 const PrestressState& prestress, Finite n_ed, NonNegative asw_s,
                                                 Positive f_ywk, double alpha_deg, std::string side, Finite m_ed,
                                                 NonNegative alpha_l, std::optional<Positive> b_w,
                                                 std::optional<Positive> d, std::optional<NonNegative> a_sl,
                                                 std::optional<Positive> z, Positive gamma_s,
                                                 const Reconciliation*);
// Returns Result rather than PyResult; in this header PyResult goes with the checks that take a
// word option as a std::string, which are side for shear and direction for fatigue.
Result<PrincipalStressVerdict> section_principal_tensile(const ConcreteSection& self, Finite v_ed, Finite n_ed);
Result<PrincipalStressVerdict> section_principal_tensile_prestressed(const ConcreteSection& self, Finite v_ed,
                                                                     const PrestressState& prestress, Finite n_ed,
                                                                     const Reconciliation*);
// Prestress comes as a pointer here and in section_pivot3, so these checks accept no state at all,
// while the cover zone and brittle failure checks require one by reference.
PyResult<FatigueVerdict> section_fatigue(const ConcreteSection& self, Finite n, Finite m_x, Finite m_y,
                                         const PrestressState* prestress, std::string direction,
                                         std::optional<NonNegative> f_ct_limit, const Reconciliation* reconciliation,
                                         double phi);
// f_tlim_ze is required and f_tlim_hze is optional; both are Finite rather than NonNegative, so
// either may be negative.
Result<CoverZoneVerdict> section_cover_zone(const ConcreteSection& self, Finite n, Finite m_x, Finite m_y,
                                            const PrestressState& prestress, Finite f_tlim_ze,
                                            std::optional<Finite> f_tlim_hze, const Reconciliation* reconciliation,
                                            double phi);
// Takes no loads, only the section, the required prestress state and the reconciliation pointer.
Result<BrittleFailureVerdict> section_brittle_failure(const ConcreteSection& self, const PrestressState& prestress,
                                                      const Reconciliation* reconciliation);
Result<Pivot3Verdict> section_pivot3(const ConcreteSection& self, Finite theta, Finite n,
                                     const PrestressState* prestress, const Reconciliation*);

// These shear formula functions are bound as module-level FunctionDef objects, so they are called
// without a ConcreteSection.
extern const FunctionDef v_rd_c_function;
extern const FunctionDef v_rd_s_function;
extern const FunctionDef v_rd_max_function;

}  // namespace korval::py
