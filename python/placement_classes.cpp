/*
 * Binds the bar placement choices and results to Python, and supplies the bodies of
 * ConcreteSection's placement methods. Constructors build the value records (catalogue, rules,
 * layer spec, member kind) from checked arguments. make_zone copies them into one ZoneSpec and
 * fills any omitted option with a default. place_zone runs without the interpreter lock and leaves
 * the section untouched, while place_into appends the placed bars to the section. Both methods'
 * docstrings share one rule text, built once on first use.
 */
#include "placement_classes.hpp"

#include <string>

#include "rc/ec2/placement/detailing.hpp"

namespace korval::py {

using MemberRecord = korval::MemberKind;

namespace {

// --- Placement choices

// A NaN diameter is refused by the placement itself ("diameter catalogue holds a NaN
// diameter"); an infinite, negative or zero one would place bars at NaN positions.
DiameterCatalogue make_catalogue(Checked<std::vector<double>, ValueDomain::Positive, NanInput::Passes> diameters) {
    // The checked vector is moved into the catalogue unchanged, so nothing here sorts the
    // diameters; they keep the order given.
    return DiameterCatalogue{std::move(diameters.value)};
}
DiameterCatalogue standard() { return standard_catalogue(); }
DiameterCatalogue full() { return full_catalogue(); }

// The aggregate size may be NaN: the minimum pitch then ignores it.
PlacementRules make_rules(NonNegative cover, NonNegative e_min, NonNegative e_max, double d_g, Finite k1, Finite k2,
                          NonNegative link_dia, Finite devap_deg) {
    // The aggregate fields are filled positionally, so this order must match PlacementRules' own
    // field order. d_g is the only argument left unchecked.
    return PlacementRules{cover, e_min, e_max, d_g, k1, k2, link_dia, devap_deg};
}
// By the docstring's formula, with the default rules and phi = 20 the clear spacing is max(20, 25,
// 20) = 25, and max(50, 20 + 25) = 50. With phi = 32 it is max(32, 25, 20) = 32, and 32 + 32 = 64
// is above e_min, so the pitch is 64.
double rules_min_pitch(const PlacementRules& self, NonNegative phi) { return min_pitch(phi, self); }

// max_layers is taken as given, zero included; only the layer pitch is checked, against a negative
// value.
LitsSpec make_lits(std::uint64_t max_layers, NonNegative layer_pitch) { return LitsSpec{max_layers, layer_pitch}; }

MemberRecord beam(NonNegative bt, NonNegative d) { return MemberRecord{MemberRecord::Kind::Beam, bt, d}; }
MemberRecord slab(NonNegative b, NonNegative h) { return MemberRecord{MemberRecord::Kind::Slab, b, h}; }
// A column's only datum, the design axial force, goes in the first field with 0 in the second. It
// is checked for finiteness only, so either sign passes, whereas beam and slab dimensions must not
// be negative.
MemberRecord column(Finite n_ed) { return MemberRecord{MemberRecord::Kind::Column, n_ed, 0.0}; }
std::string member_kind(const MemberRecord& self) { return member_kind_name(self); }

// Every argument is copied: the zone owns what it was built from.
ZoneSpec make_zone(const EnumRecord<Disposition>& disposition, const DiameterCatalogue& catalogue,
                   const SteelMaterial& material, const MemberRecord& member,
                   std::optional<EnumRecord<WallMode>> mode, std::optional<PlacementRules> rules,
                   std::optional<LitsSpec> lits, std::uint64_t bundle) {
    // An omitted mode becomes WallMode::Stricte, and omitted rules or lits become the C++ default
    // records, not the Python constructors' defaults. Only the catalogue's diameter list is taken,
    // and bundle is passed on unchecked.
    return ZoneSpec{disposition.value,
                    catalogue.diameters,
                    material,
                    member,
                    mode ? mode->value : WallMode::Stricte,
                    rules.value_or(PlacementRules{}),
                    lits.value_or(LitsSpec{}),
                    bundle};
}

// --- Results

PyResult<PyObject*> governing(const PlacementResult& self) {
    // The governing enumeration is passed as its underlying byte, so its values must fit in uint8.
    return governing_singleton(static_cast<std::uint8_t>(self.governing));
}

// What every placement keeps and what its refusal means, stated once for
// place_zone and place_into.
constexpr std::string_view placement_rule =
    "Every bar placed (a bundle of nb bars counts by its equivalent diameter phi sqrt(nb)) lies in the\n"
    "concrete, its axis at least off(phi) = cover + link_dia + phi/2 from every edge of the outline\n"
    "and of every hole, and at least the EN 1992 8.2(2) clear spacing max(k1 phi, d_g + k2, 20 mm) of\n"
    "the larger diameter, plus half of each diameter, from every other bar placed, from the bars\n"
    "already in the section and from every tendon (by its duct where it has one, else by its own\n"
    "diameter). Bars along a face stand `min_pitch` or more apart, as do bars round the outline\n"
    "(`Disposition.Peripheral`, four at least) wherever it holds four at that pitch, measured along\n"
    "the outline offset inwards by off(phi) on which they stand: at equal steps where those keep\n"
    "clear, else from corner to corner, else stepping over the stations that a duct, a bar or a leg\n"
    "too narrow for bars on both faces blocks (the steps either side need not be equal). The area placed\n"
    "is at least max(`area_required`, As_min) of `detailing_area_limits`; the smallest catalogue\n"
    "diameter that keeps all this is taken, one layer before several.\n"
    "\n"
    "Raises `KorvalError` \"... cannot fit the reinforcement ...\" (round the outline: \"... peripheral\n"
    "reinforcement does not fit ...\") when no diameter of the catalogue can place that area under\n"
    "these rules, in up to `LitsSpec.max_layers` layers on the faces or with as many bars as the\n"
    "outline holds, and \"... exceeds As,max ...\" when the area needed is above As_max.";

// The summary, a blank line, then the shared rule text, so both placement docstrings end with the
// same words.
std::string with_rule(std::string_view summary) {
    std::string doc(summary);
    doc += "\n\n";
    doc += placement_rule;
    return doc;
}

}  // namespace

// A function-local static builds the string once on the first call and keeps it for the program's
// lifetime, so the returned string_view never dangles.
std::string_view place_zone_doc() {
    static const std::string doc = with_rule(
        "Place the bars of `zone` (a `ZoneSpec`) for `area_required` (mm^2) and return the\n"
        "`PlacementResult`. Returns the layout **without** modifying the section.");
    return doc;
}

std::string_view place_into_doc() {
    static const std::string doc = with_rule(
        "Place the bars of `zone` (a `ZoneSpec`) for `area_required` (mm^2), append them to the\n"
        "section and return the `PlacementResult`; the placed bars are unconfined.");
    return doc;
}

std::array<double, 2> section_detailing_area_limits(const ConcreteSection& self, const MemberRecord& member,
                                                    const SteelMaterial& steel) {
    // The limits are returned as a pair in the order [as_min, as_max].
    const DetailingLimits limits = detailing_area_limits(self, member, steel);
    return {limits.as_min, limits.as_max};
}

// The section stays borrowed shared while the lock is released, so no changing
// call can run on it meanwhile; the zone is immutable.
Result<PlacementResult> section_place_zone(const ConcreteSection& self, const ZoneSpec& zone,
                                           NonNegative area_required) {
    // The required area is NonNegative, so a negative one is refused before the lock is released.
    return without_interpreter([&] { return place_zone_bars(self, zone, area_required); });
}

// Unlike place_zone, this keeps the interpreter lock and takes the section mutably, appending the
// placed bars to it.
Result<PlacementResult> section_place_into(ConcreteSection& self, const ZoneSpec& zone, NonNegative area_required) {
    return place_zone_into_section(self, zone, area_required);
}

// standard and full take no self and build a fresh catalogue on each call.
const ClassDef diameter_catalogue_class(
    "DiameterCatalogue", "The ascending preferred-diameter catalogue (mm); all bars in a zone share one diameter.",
    class_layout<DiameterCatalogue>(),
    {
        constructor<DiameterCatalogue, "DiameterCatalogue(diameters)", make_catalogue>(),
        method<"standard()", standard>("The standard catalogue: 20 and 25 mm."),
        method<"full()", full>("The full catalogue: 6, 8, 10, 12, 14, 16, 20, 25 and 32 mm."),
        getter<&DiameterCatalogue::diameters>("diameters", "The diameters (mm), in the order given."),
    });

// With the class docstring's example and phi = 20, PlacementRules(cover=40) puts the bar axis 40 +
// 0 + 10 = 50 mm inside the face. Adding link_dia=10 puts it 60 mm in.
const ClassDef placement_rules_class(
    "PlacementRules",
    "Cover / spacing rules for a placement (recommended EN 1992 values).\n"
    "\n"
    "`cover` reaches the outside of the links and `link_dia` defaults to 0, so `PlacementRules(cover=40)`\n"
    "alone measures the cover to the main bars: their axis lies 40 + phi/2 inside the face. With\n"
    "links, give their diameter too: `PlacementRules(cover=40, link_dia=10)` puts it 40 + 10 + phi/2 in.",
    class_layout<PlacementRules>(),
    {
        constructor<PlacementRules,
                    "PlacementRules(cover=35.0, e_min=50.0, e_max=200.0, d_g=20.0, k1=1.0, k2=5.0, link_dia=0.0, "
                    "devap_deg=22.5)",
                    make_rules>(),
        method<"min_pitch($self, phi)", rules_min_pitch>(
            "The binding minimum centre-to-centre pitch for diameter `phi`: max(e_min, phi + max(k1 phi,\n"
            "d_g + k2, 20)), the larger of `e_min` and `phi` plus the EN 1992 cl. 8.2(2) clear spacing (mm)."),
        getter<&PlacementRules::cover>(
            "cover", "Concrete cover (mm), from the concrete face to the outside of the links: a bar's axis\n"
                     "lies at least cover + link_dia + phi/2 from every edge of the outline and of every hole."),
        getter<&PlacementRules::e_min>(
            "e_min", "Smallest axis-to-axis pitch (mm) of bars along a face or round the outline; `min_pitch`\n"
                     "is never below it."),
        getter<&PlacementRules::e_max>(
            "e_max", "Largest axis-to-axis pitch (mm) when the bars of one layer are spread along a face."),
        getter<&PlacementRules::d_g>(
            "d_g", "Largest aggregate size (mm): the clear spacing of bars is at least d_g + k2."),
        getter<&PlacementRules::k1>(
            "k1", "EN 1992 8.2(2) factor on the bar diameter in the clear spacing max(k1 phi, d_g + k2, 20 mm)\n"
                  "that a placed bar keeps from the other bars, the bars already in the section and the\n"
                  "tendons (a tendon by its duct, a bundle by its equivalent diameter)."),
        getter<&PlacementRules::k2>(
            "k2", "EN 1992 8.2(2) addition to `d_g` in the clear spacing max(k1 phi, d_g + k2, 20 mm)."),
        getter<&PlacementRules::link_dia>(
            "link_dia", "Diameter of the links (mm); the bar axis lies cover + link_dia + phi/2 inside the face.\n"
                        "0 by default: the cover is then measured to the main bars."),
        getter<&PlacementRules::devap_deg>(
            "devap_deg", "Angular tolerance (degrees) within which a face counts as top, bottom or side."),
    });

// By default a placement uses a single layer, and layer_pitch only matters once max_layers is
// raised above 1.
const ClassDef lits_spec_class("LitsSpec", "the maximum number of layers and the axis-to-axis layer pitch",
                               class_layout<LitsSpec>(),
                               {
                                   constructor<LitsSpec, "LitsSpec(max_layers=1, layer_pitch=30.0)", make_lits>(),
                                   getter<&LitsSpec::max_layers>("max_layers"),
                                   getter<&LitsSpec::layer_pitch>("layer_pitch"),
                               });

// MemberKind has no constructor: the three factories are the only way to build one, and each fixes
// its kind.
const ClassDef member_kind_class(
    "MemberKind", "The kind of member whose EN 1992 detailing limits apply.", class_layout<MemberRecord>(),
    {
        method<"beam(bt, d)", beam>(
            "Beam (EN 1992 cl. 9.2.1.1): `bt` the mean tension-zone width, `d` the effective depth."),
        method<"slab(b, h)", slab>("Slab (cl. 9.3.1.1): `b` the slab width, `h` the overall depth (`d ~ 0.9 h`)."),
        method<"column(n_ed)", column>("Column (cl. 9.5.2): `n_ed` the design axial force (>= 4 bars)."),
        getter<member_kind>("kind", "\"beam\", \"slab\" or \"column\"."),
    });

// Of the zone's fields, only bundle is readable from Python.
const ClassDef zone_spec_class(
    "ZoneSpec", "A zone's full placement specification", class_layout<ZoneSpec>(),
    {
        constructor<ZoneSpec,
                    "ZoneSpec(disposition, catalogue, material, member, mode=None, rules=None, lits=None, bundle=1)",
                    make_zone>(),
        getter<&ZoneSpec::bundle>("bundle", "Bars per bundle (EN 1992 8.9.1)."),
    });

const ClassDef bar_layout_class(
    "BarLayout", "One emitted layer of bars", class_layout<BarLayout>(),
    {
        getter<&BarLayout::positions>("positions", "The bar centre coordinates `(x, y)` of this layer."),
        getter<&BarLayout::diameter>("diameter"),
        getter<&BarLayout::n_bars>("n_bars"),
        getter<&BarLayout::bundle>("bundle"),
        getter<&BarLayout::pitch>("pitch"),
        getter<&BarLayout::layer_index>("layer_index"),
    });

// governing goes through a function getter because it turns the enumeration into a Python object
// instead of reading a plain field.
const ClassDef placement_result_class(
    "PlacementResult", "The bars placed in a zone and what limited them.", class_layout<PlacementResult>(),
    {
        getter<&PlacementResult::layers>("layers", "The emitted bar layers."),
        getter<&PlacementResult::area_placed>("area_placed", "Total steel area actually placed (mm^2)."),
        getter<&PlacementResult::area_required>("area_required"),
        getter<&PlacementResult::diameter>("diameter", "The chosen bar diameter (mm)."),
        getter<governing>("governing", "What limited the placement."),
    });

}  // namespace korval::py
