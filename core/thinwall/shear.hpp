// Bending shear flows of a wall graph by the force method, the reduced shear areas
// and the shear centre.
//
// Positions are relative to the centroid (cx, cy) of `wall_graph_properties`. The
// unit solutions q_y, q_x of the two first-moment cases are in mm^3; the flows of a
// unit shear force (q_vx, q_vy) in 1/mm; shear areas in mm^2.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "cells.hpp"
#include "error.hpp"
#include "graph.hpp"
#include "torsion.hpp"

namespace korval {

// The five-point Gauss-Legendre rule on [0, L], stations and weights as multiples
// of L. Serves every wall integral without a closed form.
inline constexpr std::array<double, 5> kGaussStations{0.046910077030668004, 0.23076534494715845, 0.5,
                                                      0.7692346550528415, 0.953089922969332};
inline constexpr std::array<double, 5> kGaussWeights{0.11846344252809454, 0.23931433524968324,
                                                     0.28444444444444444, 0.23931433524968324,
                                                     0.11846344252809454};

// One wall seen from the centroid: x'(s) = x0 + dx s / L, t(s) = t_i + dt s / L.
struct ShearWallRow {
    double x0 = 0.0;
    double y0 = 0.0;
    double dx = 0.0;
    double dy = 0.0;
    double t_i = 0.0;
    double dt = 0.0;
    double length = 0.0;

    double thickness_at(double s) const { return t_i + dt * s / length; }
};

struct ThinWallShearFlows {
    std::vector<ShearWallRow> wall_table;
    std::vector<double> corr_y;     // constant correction per wall, y-moment case
    std::vector<double> corr_x;     // the same, x-moment case
    std::vector<double> phi;        // unit-torque flows of the uniform torsion
    std::vector<double> lever_arm;  // signed distance from the centroid to each wall's line
    double ixx = 0.0;
    double iyy = 0.0;
    double ixy = 0.0;
    double det = 0.0;  // iyy ixx - ixy^2
};

struct ShearAreasAndCentre {
    double a_sx = 0.0;
    double a_sy = 0.0;
    double a_sxy = 0.0;
    double x_s = 0.0;  // shear centre relative to the centroid
    double y_s = 0.0;
};

// One row per wall, positions relative to the centroid of `properties`.
std::vector<ShearWallRow> shear_wall_table(const WallGraph& graph, const WallGraphProperties& properties);

// First moment of the strip from the wall's start to s (and over the whole wall)
// of a field rising linearly from c0 at the start by dc over the wall: y' with
// (y0, dy), x' with (x0, dx).
double open_moment(const ShearWallRow& row, double c0, double dc, double s);
double open_moment_total(const ShearWallRow& row, double c0, double dc);

// What one first-moment case gives the correction solve: per wall G, the integral
// of Q / t by the five-point rule; per node N, the totals W of the walls ending
// there (node 0's entry stays 0).
struct FirstMomentCase {
    std::vector<double> flow_integrals;
    std::vector<double> nodal_sums;
};

// The case of any field along the walls, given by its open first moment:
// `moment_at(w, s)` is Q on wall w from the start to s, `moment_total(w)` is W.
template <class MomentAt, class MomentTotal>
FirstMomentCase open_moment_case(const WallGraph& graph, const std::vector<ShearWallRow>& table,
                                 MomentAt&& moment_at, MomentTotal&& moment_total) {
    FirstMomentCase result{std::vector<double>(table.size()), std::vector<double>(graph.nodes.size(), 0.0)};
    for (std::size_t w = 0; w < table.size(); ++w) {
        const ShearWallRow& row = table[w];
        double sum = 0.0;
        for (std::size_t k = 0; k < kGaussStations.size(); ++k) {
            const double s = kGaussStations[k] * row.length;
            sum += kGaussWeights[k] * row.length * moment_at(w, s) / row.thickness_at(s);
        }
        result.flow_integrals[w] = sum;
        const std::size_t end = graph.walls[w].j;
        if (end != 0) result.nodal_sums[end] += moment_total(w);
    }
    return result;
}

// The y-moment case takes (y0, dy), the x-moment case (x0, dx).
FirstMomentCase first_moment_case(const WallGraph& graph, const std::vector<ShearWallRow>& table, bool y_moment);

// The per-wall constant corrections c that make the flows c + Q(s) least in
// complementary energy under the nodal equations B c = N: the tree carries a
// solution of the nodal equations, the cells take H z = -Z^T (F c0 + G).
// `ds_over_t` and `flow_integrals` (G, the integrals of Q / t) per wall,
// `nodal_sums` per node (node 0's entry unread).
Result<std::vector<double>> solve_cell_flow_corrections(const WallGraph& graph, const CellBasis& basis,
                                                        const std::vector<double>& ds_over_t,
                                                        const std::vector<double>& flow_integrals,
                                                        const std::vector<double>& nodal_sums);

// Everything but the unit-torque flows (`phi` left empty); fails with the first
// error of the y-moment and x-moment solves.
Result<ThinWallShearFlows> solve_bending_flows(const WallGraph& graph, const CellBasis& basis);
// The flows alone: y-moment, x-moment, then the uniform torsion, first error wins.
Result<ThinWallShearFlows> solve_shear_flows(const WallGraph& graph);

// The torsion and the flows of one graph, each solved once over one cell basis,
// with the shear areas and centre drawn from the flows.
struct ThinWallSolution {
    UniformTorsion torsion;
    ThinWallShearFlows flows;
    ShearAreasAndCentre areas;
};

// Torsion first, then the y-moment and x-moment flows; the first error wins.
Result<ThinWallSolution> solve_thin_wall(const WallGraph& graph);

// (q_y, q_x) at arc length s along wall w.
std::pair<double, double> wall_shear_flow_at(const ThinWallShearFlows& flows, std::size_t w, double s);

// Divisions unguarded: degenerate sections give infinite or NaN values.
ShearAreasAndCentre shear_areas_and_centre(const ThinWallShearFlows& flows);

}  // namespace korval
