// Classes of the prestress state: PrestressState (changed in place by `set` and
// `set_xi_1`), Reconciliation, PrestressDecomposition; and the module functions
// xi_1 and xi_bond.
#pragma once

#include "frame/bind.hpp"
#include "rc/prestress.hpp"

namespace korval::py {

KORVAL_RECORD(PrestressState, prestress_state_class, true);
KORVAL_RECORD(Reconciliation, reconciliation_class, false);
KORVAL_RECORD(PrestressDecomposition, prestress_decomposition_class, false);

extern const FunctionDef xi_1_function;
extern const FunctionDef xi_bond_function;

}  // namespace korval::py
