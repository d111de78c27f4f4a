// Option enumerations shared by the concrete, design-check and thin-wall analyses,
// and their canonical names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korval {

enum class BondState : std::uint8_t { Bonded, Unbonded };
enum class FixedComponent : std::uint8_t { N, Mx, My };
enum class CementClass : std::uint8_t { S, N, R };
enum class ActionNature : std::uint8_t { G, P, Q };
enum class SilicaFumeModel : std::uint8_t { Normal, With, Without };
enum class RelaxationClass : std::uint8_t { Class1, Class2, Class3 };
enum class Tensioning : std::uint8_t { Pretension, Posttension };
enum class ShearSide : std::uint8_t { Bottom, Top };
enum class DeformationMode : std::uint8_t { Bornees, NonBornees };
enum class EndCondition : std::uint8_t { Clamped, Free, Forked };
// The concrete leg of the simplified fatigue check that enters its verdict.
enum class FatigueDirection : std::uint8_t { Compression, Traction, Both };
// Return to state 0 of a prestressed stress state: long-term or instantaneous modulus.
enum class ReturnVariant : std::uint8_t { Instantane, Identique };
// Tendon families of EN 1992-1-1 Table 6.2.
enum class TendonBondKind : std::uint8_t { SmoothBarsWires, Strands, IndentedWires, RibbedBars };

// X0, XC1..XC4, XD1..XD3, XS1..XS3, XF1..XF4, XA1..XA3, numbered 0 to 17.
enum class ExposureClass : std::uint8_t {
    X0, XC1, XC2, XC3, XC4, XD1, XD2, XD3, XS1, XS2, XS3, XF1, XF2, XF3, XF4, XA1, XA2, XA3,
};
inline constexpr int exposure_class_count = 18;

// The frame in which actions are given. `Section` carries an explicit origin and
// axis angle; parsed from a word they are all 0 (the drawing's own axes).
struct EffortFrame {
    enum class Kind : std::uint8_t { Brut, Geometrique, Section } kind = Kind::Brut;
    double x0 = 0.0;
    double y0 = 0.0;
    double angle = 0.0;
};

// family: 0 serviceability of the uncracked section, 1 serviceability, 2 ultimate.
// kind: ELS 0 caracteristique, 1 frequent, 2 quasi-permanent; ELU 0 durable,
// 1 accidentel.
struct LimitState {
    std::uint8_t family = 2;
    std::uint8_t kind = 0;
    friend bool operator==(const LimitState&, const LimitState&) = default;
};

// The canonical token of a limit state; parsing it gives back the same value.
std::string limit_state_name(LimitState state);

// "X0" ... "XA3"; an out-of-range value is an internal failure.
const char* exposure_class_name(ExposureClass exposure);

// Options of the shear checks: the caller's values unchanged, the side last.
struct ShearCheckOptions {
    std::optional<double> b_w, d, a_sl, z;
    double v_ed = 0.0, n_ed = 0.0, m_ed = 0.0, asw_s = 0.0, f_ywk = 0.0, alpha_deg = 0.0,
           alpha_l = 0.0;
    bool top = false;  // false: bottom (sagging), true: top (hogging)
};

}  // namespace korval
