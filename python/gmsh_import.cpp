#include "gmsh_import.hpp"

#include "io/gmsh.hpp"
#include "mesh_classes.hpp"

namespace korval::py {

namespace {

// Short enough to run with the interpreter lock held.
Result<Mesh> import_mesh(std::string path) { return read_gmsh_file(path); }

}  // namespace

const FunctionDef import_gmsh_function = function<"import_gmsh(path)", import_mesh>(
    "Import a Gmsh `.msh` (v2 ASCII) triangular mesh (T3 and/or T6, with physical/region tags) as\n"
    "a solvable [`Mesh`].");

}  // namespace korval::py
