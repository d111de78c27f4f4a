#include "weighted_sectorial.hpp"

#include <cmath>
#include <optional>

#include "geometry/local_frame.hpp"
#include "sectorial.hpp"
#include "text.hpp"

namespace korval {

namespace {

// Calls visit(w, weight, u, omega) at the five-point rule's stations of every wall:
// u the station's fraction of the wall, weight its rule weight times the wall's length,
// thickness there and modular ratio.
template <class Visit>
void visit_weighted_stations(const WallGraph& graph, const WeightedSectorial& sectorial, Visit&& visit) {
    for (std::size_t w = 0; w < graph.walls.size(); ++w) {
        const ShearWallRow& row = sectorial.wall_table[w];
        for (std::size_t k = 0; k < kGaussStations.size(); ++k) {
            const double s = kGaussStations[k] * row.length, u = kGaussStations[k];
            const double weight = sectorial.ratio[w] * kGaussWeights[k] * row.length * row.thickness_at(s);
            const double omega = sectorial.omega_start[w] + sectorial.swept[w] * u -
                                 sectorial.closed_term[w] * wall_ds_over_t_to(graph.walls[w], row.length, s);
            visit(w, weight, u, omega);
        }
    }
}

// The weighted integral of omega^2 t over the walls by the five-point rule.
double weighted_square_integral(const WallGraph& graph, const WeightedSectorial& sectorial) {
    double sum = 0.0;
    visit_weighted_stations(graph, sectorial,
                            [&](std::size_t, double weight, double, double omega) { sum += weight * omega * omega; });
    return sum;
}

// Moves omega to the modulus-weighted shear centre: the pole about which omega has no
// product with x or y over the walls weighted by their modular ratios. About a pole
// moved by d, omega gains the linear field d_y x - d_x y (and a constant, which the
// mean removes): each wall's 2A gains d_y dx - d_x dy. Returns the change of the
// weighted integral of (omega - mean)^2 t, d_y I_wx - d_x I_wy, never positive: that
// pole minimises it. Sums by the five-point rule, exact where omega is linear along
// the walls. Nothing where the weighted moments lie on one line.
std::optional<double> move_to_weighted_shear_centre(const WallGraph& graph, WeightedSectorial& sectorial) {
    double area = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0, so = 0.0, sox = 0.0, soy = 0.0;
    visit_weighted_stations(graph, sectorial, [&](std::size_t w, double weight, double u, double omega) {
        const ShearWallRow& row = sectorial.wall_table[w];
        const double x = row.x0 + row.dx * u, y = row.y0 + row.dy * u;
        area += weight;
        sx += weight * x;
        sy += weight * y;
        sxx += weight * x * x;
        syy += weight * y * y;
        sxy += weight * x * y;
        so += weight * omega;
        sox += weight * omega * x;
        soy += weight * omega * y;
    });
    const double cx = sx / area, cy = sy / area;
    const double ixx = syy - sy * cy, iyy = sxx - sx * cx, ixy = sxy - sx * cy;
    const double i_wx = sox - so * cx, i_wy = soy - so * cy;
    if (moments_on_one_line(ixx, iyy, ixy)) return std::nullopt;
    const double det = ixx * iyy - ixy * ixy;
    const double shift_x = (iyy * i_wy - ixy * i_wx) / det;
    const double shift_y = (ixy * i_wy - ixx * i_wx) / det;
    for (std::size_t w = 0; w < graph.walls.size(); ++w) {
        const ShearWallRow& row = sectorial.wall_table[w];
        sectorial.omega_start[w] += shift_y * row.x0 - shift_x * row.y0;
        sectorial.swept[w] += shift_y * row.dx - shift_x * row.dy;
    }
    return shift_y * i_wx - shift_x * i_wy;
}

// The weighted mean of omega, moved out so that the weighted moments close to zero
// over the section; returns the mean.
double remove_weighted_mean(const WallGraph& graph, WeightedSectorial& sectorial, double weighted_area) {
    double moment = 0.0;
    for (std::size_t w = 0; w < graph.walls.size(); ++w) moment += weighted_sectorial_moment_total(graph, sectorial, w);
    const double mean = moment / weighted_area;
    for (double& value : sectorial.omega_start) value -= mean;
    return mean;
}

}  // namespace

double wall_modular_ratio(const WallGraph& graph, std::size_t w, double e) {
    if (graph.wall_materials.empty()) return 1.0;
    const std::optional<Material>& own = graph.wall_materials.at(w);
    return own ? own->elastic_modulus / e : 1.0;
}

bool mixed_moduli(const WallGraph& graph, double e) {
    const double first = wall_modular_ratio(graph, 0, e);
    for (std::size_t w = 1; w < graph.walls.size(); ++w) {
        if (wall_modular_ratio(graph, w, e) != first) return true;
    }
    return false;
}

double weighted_warping_constant(const WallGraph& graph, const ThinWallResults& results, double e) {
    if (graph.wall_materials.empty()) return results.i_omega;
    double weighted = 0.0;
    for (std::size_t w = 0; w < graph.walls.size(); ++w) {
        weighted += wall_modular_ratio(graph, w, e) * results.i_omega_k.at(w);
    }
    return weighted;
}

double warping_constant_rounding(const WallGraph& graph, const ThinWallResults& results, double e) {
    const WallGraphProperties properties = wall_graph_properties(graph);
    const Point pole{results.shear_centre[0], results.shear_centre[1]};
    double reach = 0.0;
    for (const Point& node : graph.nodes) {
        const Point arm = to_local(properties.from_centroid(node), pole);
        reach = std::fmax(reach, std::hypot(arm.x, arm.y));
    }
    double length = 0.0, area = 0.0;
    for (std::size_t w = 0; w < graph.walls.size(); ++w) {
        length += wall_length(graph, w);
        area += wall_modular_ratio(graph, w, e) * wall_area(graph, w);
    }
    const double sweep = reach * length;
    return 1e-12 * area * sweep * sweep;
}

std::string saint_venant_rotation(double k_member, bool weighted) {
    if (!weighted) return "theta' = T / (G K) with K = analyze().k";
    return "theta' = T / (G K) with K = " + plain_decimal(rounded_to_digits(k_member, 6)) +
           " mm^4, each wall's torsion weighted by its shear modulus G_w / G (analyze().k is the geometric constant)";
}

EngineError no_warping_constant(double k_member, bool weighted) {
    return engine_error(EngineErrorKind::SingularWarpingSystem,
                        "member warping: the section has no warping constant (I_omega* is 0 to rounding: its walls "
                        "meet in one point, as in an angle or a tee, or otherwise leave nothing to warp), so "
                        "Saint-Venant torsion carries the whole torque: " +
                            saint_venant_rotation(k_member, weighted) + ", and no bimoment or warping shear");
}

bool walls_differ(const WallGraph& graph, double e, const MemberTorsion& torsion) {
    return torsion.mixed || mixed_moduli(graph, e);
}

Result<WeightedSectorial> weighted_sectorial(const WallGraph& graph, const ThinWallResults& results, double e,
                                             const MemberTorsion& torsion) {
    const WallGraphProperties properties = wall_graph_properties(graph);
    const Point pole{results.shear_centre[0], results.shear_centre[1]};
    const std::size_t m = graph.walls.size();
    WeightedSectorial sectorial;
    sectorial.wall_table = shear_wall_table(graph, properties);
    sectorial.omega_start.resize(m);
    sectorial.swept.resize(m);
    sectorial.closed_term.resize(m);
    sectorial.ratio.resize(m);
    sectorial.shear_ratio = torsion.shear_ratio;
    double weighted_area = 0.0;
    for (std::size_t w = 0; w < m; ++w) {
        sectorial.swept[w] = wall_swept_area(graph, properties, w, pole);
        // The cells' correction follows each wall's shear compliance: K* phi* / (G_w / G),
        // which is K phi of the section where the walls share one shear modulus.
        sectorial.closed_term[w] = torsion.mixed ? torsion.k * torsion.phi[w] / torsion.shear_ratio[w]
                                                 : results.k * results.phi.at(w);
        sectorial.ratio[w] = wall_modular_ratio(graph, w, e);
        weighted_area += sectorial.ratio[w] * wall_area(graph, w);
    }
    if (torsion.mixed) {
        std::vector<double> increments(m);
        for (std::size_t w = 0; w < m; ++w) {
            increments[w] = sectorial.swept[w] - wall_ds_over_t(graph, w) * sectorial.closed_term[w];
        }
        const std::vector<double> nodal = walk_nodal_omega(graph, increments);
        for (std::size_t w = 0; w < m; ++w) sectorial.omega_start[w] = nodal[graph.walls[w].i];
    } else {
        for (std::size_t w = 0; w < m; ++w) sectorial.omega_start[w] = results.omega.at(graph.walls[w].i);
    }
    // Omega about the geometric shear centre, less its weighted mean (nothing but
    // rounding for walls of one modulus), then moved to the weighted pole and its mean
    // removed again.
    const double mean = remove_weighted_mean(graph, sectorial, weighted_area);
    sectorial.i_omega = torsion.mixed ? weighted_square_integral(graph, sectorial)
                                      : weighted_warping_constant(graph, results, e) - mean * mean * weighted_area;
    sectorial.ic = torsion.shear_ratio.at(0) * results.ic;
    if (!walls_differ(graph, e, torsion)) return sectorial;
    const std::optional<double> drop = move_to_weighted_shear_centre(graph, sectorial);
    const bool k_weighted = torsion.k != results.k;
    if (!drop) return no_warping_constant(torsion.k, k_weighted);
    sectorial.i_omega += *drop;
    if (!(sectorial.i_omega > warping_constant_rounding(graph, results, e))) {
        return no_warping_constant(torsion.k, k_weighted);
    }
    remove_weighted_mean(graph, sectorial, weighted_area);
    sectorial.ic = 0.0;
    for (std::size_t w = 0; w < m; ++w) {
        const double arm = sectorial.swept[w] / sectorial.wall_table[w].length;
        sectorial.ic += sectorial.shear_ratio[w] * wall_area(graph, w) * (arm * arm);
    }
    return sectorial;
}

double weighted_sectorial_moment(const WallGraph& graph, const WeightedSectorial& sectorial, std::size_t w,
                                 double s) {
    const ShearWallRow& row = sectorial.wall_table[w];
    double moment = open_moment(row, sectorial.omega_start[w], sectorial.swept[w], s);
    if (sectorial.closed_term[w] != 0.0) {
        moment -= sectorial.closed_term[w] * wall_ds_over_t_moment_to(graph.walls[w], row.length, s);
    }
    return sectorial.ratio[w] * moment;
}

double weighted_sectorial_moment_total(const WallGraph& graph, const WeightedSectorial& sectorial, std::size_t w) {
    const ShearWallRow& row = sectorial.wall_table[w];
    double moment = open_moment_total(row, sectorial.omega_start[w], sectorial.swept[w]);
    if (sectorial.closed_term[w] != 0.0) {
        moment -= sectorial.closed_term[w] * wall_ds_over_t_moment_to(graph.walls[w], row.length, row.length);
    }
    return sectorial.ratio[w] * moment;
}

}  // namespace korval
