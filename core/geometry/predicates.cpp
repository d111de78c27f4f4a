// Exact orientation and in-circle predicates.
//
// Each predicate first evaluates its determinant in plain floating point and
// accepts the sign when it exceeds a static forward error bound. Only when the sign
// is in doubt does it fall back to an exact evaluation: floating-point expansion
// arithmetic (two-sum, two-product) on the inputs, scaled by a power of two when
// needed so that no product underflows or overflows; inputs spread over too wide an
// exponent range for any such scaling go to arbitrary-precision binary integers.
//
// Build requirements, checked below: every double operation rounded to double
// (SSE2 arithmetic, the default on x86-64; x87 extended precision would void the
// error bounds and the two-sum), and no fast-math (it reassociates two-sum away).
// Build it with -ffp-contract=off too: the error of each exact product is taken with
// fma, but a product fused into a later sum by the compiler would break the two-sum
// chains that consume it. (The floating-point filter itself stays valid under
// contraction, which only removes roundings.)

#include "predicates.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#if defined(__FAST_MATH__)
#error "predicates.cpp must be compiled without fast-math"
#endif
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "predicates.cpp needs double arithmetic evaluated in double precision (SSE2, not x87)"
#endif

namespace korval {

namespace {

// ---------------------------------------------------------------------------
// Static error bounds of the floating-point stage.

constexpr double kEpsilon = 0x1p-53;  // unit roundoff of double

// Rounded evaluation of the orientation determinant is off by at most
// (3 eps + 16 eps^2) * detsum. The bound used, 4 eps, leaves a margin of about
// eps * detsum for the absolute error (at most 2^-1075 each) of products that
// underflow, which it covers whenever detsum is at least kOrientFloor.
constexpr double kOrientBound = 4.0 * kEpsilon;
constexpr double kOrientFloor = 0x1p-960;

// Likewise (10 eps + 96 eps^2) * permanent for the in-circle determinant. With
// 11 eps the margin eps * permanent covers underflowing products as long as every
// lift stays at most kLiftCeiling and the permanent at least kIncircleFloor.
constexpr double kIncircleBound = 11.0 * kEpsilon;
constexpr double kIncircleFloor = 0x1p-500;
constexpr double kLiftCeiling = 0x1p480;

// ---------------------------------------------------------------------------
// Expansion arithmetic: a value held exactly as a sum of doubles, stored by
// increasing magnitude, nonoverlapping, without zero components.

void two_sum(double a, double b, double& sum, double& error) {
    sum = a + b;
    const double b_part = sum - a;
    const double a_part = sum - b_part;
    error = (a - a_part) + (b - b_part);
}

// Exact when the rounding error of a*b is representable, i.e. it does not
// underflow; the callers scale their inputs to make sure of that.
void two_product(double a, double b, double& product, double& error) {
    product = a * b;
    error = std::fma(a, b, -product);
}

// h = e + sign * f. h must hold ne + nf components; returns the length of h.
std::size_t expansion_sum(const double* e, std::size_t ne, const double* f, std::size_t nf,
                          double f_sign, double* h) {
    std::size_t i = 0, j = 0, nh = 0;
    // Components of both in order of increasing magnitude (a merge).
    auto next = [&]() {
        if (j == nf || (i < ne && std::fabs(e[i]) < std::fabs(f[j]))) return e[i++];
        return f_sign * f[j++];
    };
    if (ne + nf == 0) return 0;
    double q = next();
    while (i < ne || j < nf) {
        double sum = 0.0, error = 0.0;
        two_sum(q, next(), sum, error);
        if (error != 0.0) h[nh++] = error;
        q = sum;
    }
    if (q != 0.0) h[nh++] = q;
    return nh;
}

// h = e * b. h must hold 2 * ne components; returns the length of h.
std::size_t scale_expansion(const double* e, std::size_t ne, double b, double* h) {
    if (ne == 0 || b == 0.0) return 0;
    std::size_t nh = 0;
    double q = 0.0, error = 0.0;
    two_product(e[0], b, q, error);
    if (error != 0.0) h[nh++] = error;
    for (std::size_t i = 1; i < ne; ++i) {
        double product = 0.0, product_error = 0.0, sum = 0.0;
        two_product(e[i], b, product, product_error);
        two_sum(q, product_error, sum, error);
        if (error != 0.0) h[nh++] = error;
        two_sum(product, sum, q, error);
        if (error != 0.0) h[nh++] = error;
    }
    if (q != 0.0) h[nh++] = q;
    return nh;
}

// Capacities are fixed at compile time from the formula, so the exact stage works
// on the stack and allocates nothing.
template <std::size_t Capacity>
struct Expansion {
    std::array<double, Capacity> part;
    std::size_t size = 0;

    int sign() const {
        if (size == 0) return 0;
        return part[size - 1] > 0.0 ? 1 : -1;  // the largest component decides
    }
};

Expansion<1> leaf(double value) {
    Expansion<1> result;
    result.part[0] = value;
    result.size = value != 0.0 ? 1 : 0;
    return result;
}

template <std::size_t A, std::size_t B>
Expansion<A + B> operator+(const Expansion<A>& e, const Expansion<B>& f) {
    Expansion<A + B> h;
    h.size = expansion_sum(e.part.data(), e.size, f.part.data(), f.size, 1.0, h.part.data());
    return h;
}

template <std::size_t A, std::size_t B>
Expansion<A + B> operator-(const Expansion<A>& e, const Expansion<B>& f) {
    Expansion<A + B> h;
    h.size = expansion_sum(e.part.data(), e.size, f.part.data(), f.size, -1.0, h.part.data());
    return h;
}

template <std::size_t A, std::size_t B>
Expansion<2 * A * B> operator*(const Expansion<A>& e, const Expansion<B>& f) {
    Expansion<2 * A * B> h;
    std::array<double, 2 * A * B> spare;
    std::array<double, 2 * A> scaled;
    for (std::size_t j = 0; j < f.size; ++j) {
        const std::size_t ns = scale_expansion(e.part.data(), e.size, f.part[j], scaled.data());
        const std::size_t n = expansion_sum(h.part.data(), h.size, scaled.data(), ns, 1.0, spare.data());
        std::copy(spare.begin(), spare.begin() + static_cast<std::ptrdiff_t>(n), h.part.begin());
        h.size = n;
    }
    return h;
}

// ---------------------------------------------------------------------------
// Arbitrary-precision fallback: a signed binary integer times a power of two.

class WideNumber {
public:
    explicit WideNumber(double value) {  // value must be finite
        if (value == 0.0) return;
        int exponent = 0;
        const double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
        const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
        negative_ = value < 0.0;
        exponent_ = exponent - 53;
        limbs_ = {static_cast<std::uint32_t>(mantissa), static_cast<std::uint32_t>(mantissa >> 32)};
        trim(limbs_);
    }

    int sign() const { return limbs_.empty() ? 0 : (negative_ ? -1 : 1); }

    friend WideNumber operator-(WideNumber a) {
        a.negative_ = !a.negative_;
        return a;
    }

    friend WideNumber operator+(const WideNumber& a, const WideNumber& b) {
        if (a.limbs_.empty()) return b;
        if (b.limbs_.empty()) return a;
        const int exponent = std::min(a.exponent_, b.exponent_);
        const Limbs x = shifted_left(a.limbs_, a.exponent_ - exponent);
        const Limbs y = shifted_left(b.limbs_, b.exponent_ - exponent);
        WideNumber result;
        result.exponent_ = exponent;
        if (a.negative_ == b.negative_) {
            result.limbs_ = added(x, y);
            result.negative_ = a.negative_;
        } else if (compare(x, y) >= 0) {
            result.limbs_ = subtracted(x, y);
            result.negative_ = a.negative_;
        } else {
            result.limbs_ = subtracted(y, x);
            result.negative_ = b.negative_;
        }
        return result;
    }

    friend WideNumber operator-(const WideNumber& a, const WideNumber& b) { return a + (-b); }

    friend WideNumber operator*(const WideNumber& a, const WideNumber& b) {
        WideNumber result;
        if (a.limbs_.empty() || b.limbs_.empty()) return result;
        result.negative_ = a.negative_ != b.negative_;
        result.exponent_ = a.exponent_ + b.exponent_;
        result.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
        for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
                const std::uint64_t t = std::uint64_t{a.limbs_[i]} * b.limbs_[j] +
                                        result.limbs_[i + j] + carry;
                result.limbs_[i + j] = static_cast<std::uint32_t>(t);
                carry = t >> 32;
            }
            result.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
        }
        trim(result.limbs_);
        return result;
    }

private:
    using Limbs = std::vector<std::uint32_t>;  // magnitude, least significant first

    WideNumber() = default;

    static void trim(Limbs& limbs) {
        while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
    }

    static Limbs shifted_left(const Limbs& limbs, int bits) {
        const auto whole = static_cast<std::size_t>(bits / 32);
        const int rest = bits % 32;
        Limbs out(whole, 0);
        out.reserve(whole + limbs.size() + 1);
        std::uint32_t carry = 0;
        for (std::uint32_t limb : limbs) {
            out.push_back(rest == 0 ? limb : (limb << rest) | carry);
            carry = rest == 0 ? 0 : limb >> (32 - rest);
        }
        if (carry != 0) out.push_back(carry);
        return out;
    }

    static int compare(const Limbs& x, const Limbs& y) {
        if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
        for (std::size_t k = x.size(); k-- > 0;) {
            if (x[k] != y[k]) return x[k] < y[k] ? -1 : 1;
        }
        return 0;
    }

    static Limbs added(const Limbs& x, const Limbs& y) {
        Limbs out(std::max(x.size(), y.size()) + 1, 0);
        std::uint64_t carry = 0;
        for (std::size_t k = 0; k < out.size(); ++k) {
            const std::uint64_t t = carry + (k < x.size() ? x[k] : 0) + (k < y.size() ? y[k] : 0);
            out[k] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        trim(out);
        return out;
    }

    // x - y for x >= y.
    static Limbs subtracted(const Limbs& x, const Limbs& y) {
        Limbs out(x.size(), 0);
        std::int64_t borrow = 0;
        for (std::size_t k = 0; k < x.size(); ++k) {
            std::int64_t t = std::int64_t{x[k]} - (k < y.size() ? y[k] : 0) - borrow;
            borrow = t < 0 ? 1 : 0;
            if (t < 0) t += std::int64_t{1} << 32;
            out[k] = static_cast<std::uint32_t>(t);
        }
        trim(out);
        return out;
    }

    bool negative_ = false;
    int exponent_ = 0;  // value = (-1)^negative * magnitude * 2^exponent
    Limbs limbs_;
};

// ---------------------------------------------------------------------------
// The determinants, written once for both exact number types.

template <class Number>
auto orient_determinant(const Number& ax, const Number& ay, const Number& bx, const Number& by,
                        const Number& cx, const Number& cy) {
    const auto acx = ax - cx;
    const auto bcx = bx - cx;
    const auto acy = ay - cy;
    const auto bcy = by - cy;
    return acx * bcy - acy * bcx;
}

template <class Number>
auto incircle_determinant(const Number& ax, const Number& ay, const Number& bx, const Number& by,
                          const Number& cx, const Number& cy, const Number& dx,
                          const Number& dy) {
    const auto adx = ax - dx;
    const auto ady = ay - dy;
    const auto bdx = bx - dx;
    const auto bdy = by - dy;
    const auto cdx = cx - dx;
    const auto cdy = cy - dy;
    const auto alift = adx * adx + ady * ady;
    const auto blift = bdx * bdx + bdy * bdy;
    const auto clift = cdx * cdx + cdy * cdy;
    const auto bc = bdx * cdy - cdx * bdy;
    const auto ca = cdx * ady - adx * cdy;
    const auto ab = adx * bdy - bdx * ady;
    return alift * bc + blift * ca + clift * ab;
}

// ---------------------------------------------------------------------------
// Choice of the exact stage.

// The power of two k such that every input times 2^k has its largest exponent at
// most `max_top` and its last mantissa bit at least 2^min_bottom, so that products
// of `degree` factors neither overflow nor lose bits to underflow. None when the
// inputs spread too wide for that.
std::optional<int> expansion_scaling(std::span<const double> values, int max_top, int min_bottom) {
    bool any = false;
    int top = 0;
    int bottom = 0;
    for (double value : values) {
        if (value == 0.0) continue;
        const int exponent = std::ilogb(value);
        const int unit = std::max(exponent - 52, -1074);  // exponent of the last mantissa bit
        top = any ? std::max(top, exponent) : exponent;
        bottom = any ? std::min(bottom, unit) : unit;
        any = true;
    }
    if (!any || (top <= max_top && bottom >= min_bottom)) return 0;
    if (top - bottom > max_top - min_bottom) return std::nullopt;
    return max_top - top;
}

// Degree 2: differences below 2^482, products below 2^964, last bits at 2^-1074.
constexpr int kOrientTop = 480;
constexpr int kOrientBottom = -537;
// Degree 4: differences below 2^242, products of four below 2^968, last bits at 2^-1072.
constexpr int kIncircleTop = 240;
constexpr int kIncircleBottom = -268;

template <std::size_t N>
bool all_finite(const std::array<double, N>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

template <std::size_t N>
std::optional<int> scaled_for_expansions(std::array<double, N>& values, int max_top, int min_bottom) {
    const std::optional<int> k = expansion_scaling(values, max_top, min_bottom);
    if (k && *k != 0) {
        for (double& value : values) value = std::ldexp(value, *k);  // exact: no bit is lost
    }
    return k;
}

std::optional<int> orient_sign_by_expansions(std::array<double, 6> v) {
    if (!scaled_for_expansions(v, kOrientTop, kOrientBottom)) return std::nullopt;
    return orient_determinant(leaf(v[0]), leaf(v[1]), leaf(v[2]), leaf(v[3]), leaf(v[4]), leaf(v[5]))
        .sign();
}

int orient_sign_by_wide_numbers(const std::array<double, 6>& v) {
    return orient_determinant(WideNumber(v[0]), WideNumber(v[1]), WideNumber(v[2]),
                              WideNumber(v[3]), WideNumber(v[4]), WideNumber(v[5]))
        .sign();
}

std::optional<int> incircle_sign_by_expansions(std::array<double, 8> v) {
    if (!scaled_for_expansions(v, kIncircleTop, kIncircleBottom)) return std::nullopt;
    return incircle_determinant(leaf(v[0]), leaf(v[1]), leaf(v[2]), leaf(v[3]), leaf(v[4]),
                                leaf(v[5]), leaf(v[6]), leaf(v[7]))
        .sign();
}

int incircle_sign_by_wide_numbers(const std::array<double, 8>& v) {
    return incircle_determinant(WideNumber(v[0]), WideNumber(v[1]), WideNumber(v[2]),
                                WideNumber(v[3]), WideNumber(v[4]), WideNumber(v[5]),
                                WideNumber(v[6]), WideNumber(v[7]))
        .sign();
}

// The value returned once the exact sign is known: the floating-point estimate when
// it agrees, otherwise the bare sign.
double with_exact_sign(double estimate, int sign) {
    if (sign == 0) return 0.0;
    if (std::isfinite(estimate) && (estimate > 0.0) == (sign > 0) && estimate != 0.0) return estimate;
    return sign;
}

[[gnu::noinline, gnu::cold]] double orient2d_exact(Point a, Point b, Point c, double estimate) {
    const std::array<double, 6> v = {a.x, a.y, b.x, b.y, c.x, c.y};
    if (!all_finite(v)) return std::nan("");
    // A zero factor on both sides (axis-aligned collinear points) is exactly zero:
    // a rounded difference is zero only when its operands are equal.
    const bool left_zero = a.x == c.x || b.y == c.y;
    const bool right_zero = a.y == c.y || b.x == c.x;
    if (left_zero && right_zero) return 0.0;
    const std::optional<int> sign = orient_sign_by_expansions(v);
    return with_exact_sign(estimate, sign ? *sign : orient_sign_by_wide_numbers(v));
}

[[gnu::noinline, gnu::cold]] double incircle_exact(Point a, Point b, Point c, Point d,
                                                   double estimate) {
    const std::array<double, 8> v = {a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y};
    if (!all_finite(v)) return std::nan("");
    const std::optional<int> sign = incircle_sign_by_expansions(v);
    return with_exact_sign(estimate, sign ? *sign : incircle_sign_by_wide_numbers(v));
}

}  // namespace

double orient2d(Point a, Point b, Point c) {
    const double acx = a.x - c.x;
    const double bcx = b.x - c.x;
    const double acy = a.y - c.y;
    const double bcy = b.y - c.y;
    const double left = acx * bcy;
    const double right = acy * bcx;
    const double det = left - right;
    const double detsum = std::fabs(left) + std::fabs(right);
    // Overflow makes detsum infinite or NaN, which fails these tests too.
    if (detsum >= kOrientFloor) {
        const double bound = kOrientBound * detsum;
        if (det > bound || -det > bound) return det;
    }
    return orient2d_exact(a, b, c, det);
}

double incircle(Point a, Point b, Point c, Point d) {
    const double adx = a.x - d.x;
    const double bdx = b.x - d.x;
    const double cdx = c.x - d.x;
    const double ady = a.y - d.y;
    const double bdy = b.y - d.y;
    const double cdy = c.y - d.y;

    const double bdxcdy = bdx * cdy;
    const double cdxbdy = cdx * bdy;
    const double alift = adx * adx + ady * ady;
    const double cdxady = cdx * ady;
    const double adxcdy = adx * cdy;
    const double blift = bdx * bdx + bdy * bdy;
    const double adxbdy = adx * bdy;
    const double bdxady = bdx * ady;
    const double clift = cdx * cdx + cdy * cdy;

    const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) +
                       clift * (adxbdy - bdxady);
    const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                             (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                             (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
    if (permanent >= kIncircleFloor && alift <= kLiftCeiling && blift <= kLiftCeiling &&
        clift <= kLiftCeiling) {
        const double bound = kIncircleBound * permanent;
        if (det > bound || -det > bound) return det;
    }
    return incircle_exact(a, b, c, d, det);
}

namespace predicate_stages {

std::optional<int> orient2d_expansion_sign(Point a, Point b, Point c) {
    return orient_sign_by_expansions({a.x, a.y, b.x, b.y, c.x, c.y});
}

std::optional<int> incircle_expansion_sign(Point a, Point b, Point c, Point d) {
    return incircle_sign_by_expansions({a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y});
}

int orient2d_wide_sign(Point a, Point b, Point c) {
    return orient_sign_by_wide_numbers({a.x, a.y, b.x, b.y, c.x, c.y});
}

int incircle_wide_sign(Point a, Point b, Point c, Point d) {
    return incircle_sign_by_wide_numbers({a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y});
}

}  // namespace predicate_stages

}  // namespace korval
