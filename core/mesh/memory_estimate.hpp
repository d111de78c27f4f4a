// The memory an analysis of a mesh would take, judged from the refinement cap before
// any refinement, so that an impossible mesh size is refused at once instead of
// growing the process until the system kills it.
#pragma once

#include <cstdint>

namespace korval {

// Peak resident memory of `Section.analyze` with one stress load case and stress
// at 1e5 points, per element, measured with bench/fe_scaling.py at 8e5 elements:
// 2115 MiB for a rectangle of 799129 elements, 1761 MiB for a filleted I-section,
// 81 MiB without a mesh; about 2670 bytes an element for the rectangle, rounded up.
inline constexpr double kAnalysisBytesPerElement = 2700.0;

// Elements expected of a refinement allowed `vertex_cap` added vertices: the cap is
// 4 A / max_area and a completed refinement makes about 2 A / max_area elements
// (1.6 A / max_area measured on the shapes of bench/fe_scaling.py).
std::uint64_t estimated_element_count(std::uint64_t vertex_cap);

// Installed physical memory in bytes; the largest value when it cannot be read.
std::uint64_t physical_memory_bytes();

// Throws MemoryExhausted (error.hpp), naming the estimated element count, when the
// analysis of the mesh a cap allows would need more than the physical memory.
void check_mesh_memory(std::uint64_t vertex_cap);

}  // namespace korval
