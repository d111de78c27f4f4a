// Multi-zone reinforcement sizing: the least total area of the dimensionable zones
// for which every sizing target has a strain plane whose strains at the control
// points stay within [eps_min, eps_max]. A sequence of linear programs, each on the
// strains linearised in the zone areas with exact sensitivities at fixed planes,
// the step damped and then shortened until every target again has a plane. The
// areas reached must then carry every target (its moments inside the biaxial
// diagram at its axial force); when they do not, every zone is scaled by the least
// common factor that does. All of it runs on the section drawn about its gross
// centroid, so the areas do not depend on where the section is drawn.
//
// Areas in mm^2, strains tension positive, actions in analysis order [n, m_y, m_x],
// moments of the targets about the origin.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "error.hpp"
#include "linear_program.hpp"
#include "rc/ec2/combination.hpp"
#include "rc/prestress.hpp"

namespace korval {

struct SizingOptions {
    std::optional<double> crack_control_min_area;  // floor of every reported zone area
    double eps_min = -0.0035;
    double eps_max = 0.045;
    std::uint64_t max_iter = 60;
    double tol = 1e-4;  // on the largest relative area change of an iteration
};

// The ULS band of the section's materials: -eps_cu2 of its concrete up to the
// largest eps_ud of its bars' steels (0.045 without one).
SizingOptions eurocode_sizing_options(const ConcreteSection& section);

// When the iterations' areas leave a target uncarried, every zone is scaled by one
// common factor: `per_zone` and `total` report the scaled areas, `iterations` still
// counts the iterations (the scaling is not one).
struct ZoneSizingResult {
    std::vector<std::pair<std::string, double>> per_zone;  // sized zones in the section's order
    double total = 0.0;
    std::uint64_t iterations = 0;  // started, the last one included
};

// What a run spent, iteration by iteration, for the benchmarks; with
// `keep_programs`, each iteration's linear program as well.
struct ZoneSizingTrace {
    bool keep_programs = false;
    double probe_seconds = 0.0;
    std::vector<double> plane_seconds;        // the re-solve and the line search
    std::vector<double> sensitivity_seconds;  // tangents, zone columns and rows
    std::vector<double> program_seconds;
    std::vector<LinearProgram> programs;
    double check_seconds = 0.0;  // the final check of the targets and any scaling
    double factor = 0.0;         // the common factor of the zones; 0 when none carries
};

// The caller's section is read only: bar areas are rewritten in a working copy.
// An empty `prestrains` leaves the tendons without force.
Result<ZoneSizingResult> size_reinforcement_zones_core(const ConcreteSection& section,
                                                       std::span<const SizingTarget> targets,
                                                       const SizingOptions& options,
                                                       std::span<const TendonPrestrain> prestrains,
                                                       ZoneSizingTrace* trace = nullptr);

}  // namespace korval
