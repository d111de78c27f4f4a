/*
 * Turns option words given as text into engine enum values, and builds the error for a word that
 * no table knows. Each parse_* call gives parse_word a table of accepted spellings, a case rule
 * and a Refusal. parse_word converts the word's case, takes the first table entry equal to it, and
 * otherwise lists the accepted values in a korval_error message. Tables keep all spellings of one
 * value next to each other with the listed one first, because listed_words names a value by its
 * first spelling. parse_exposure_class builds its list itself, and parse_limit_state reshapes the
 * word before the same path.
 */
#include "option_words.hpp"

#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "extract.hpp"
#include "text.hpp"

namespace korval::py {

namespace {

// FullLower and FullUpper go through the interpreter's str methods; AsciiLower uses ascii_lower
// without calling the interpreter.
enum class CaseRule { FullLower, AsciiLower, FullUpper };

// Full Unicode case mappings are the interpreter's own (str.lower / str.upper).
std::string convert_case(const std::string& word, CaseRule rule) {
    if (rule == CaseRule::AsciiLower) return ascii_lower(word);
    Ref text(PyUnicode_DecodeUTF8(word.data(), static_cast<Py_ssize_t>(word.size()), "strict"));
    // Invalid UTF-8 or a failing str method goes to panic as an internal failure, not as a refused
    // word.
    if (!text) panic("option word is not UTF-8");
    Ref converted(PyObject_CallMethod(text.get(), rule == CaseRule::FullLower ? "lower" : "upper", nullptr));
    if (!converted) panic("case conversion of an option word failed");
    PyResult<std::string> result = utf8_of(converted.get());
    if (!result.ok()) panic("case conversion of an option word failed");
    return std::move(*result);
}

// How the refused word appears in the message: quoted value, or plain between the
// single quotes that end `before` and begin what follows it.
enum class Shown { Quoted, Plain };

// "'a'", "'a' or 'b'", "'a', 'b', or 'c'".
template <class Names>
void append_word_list(std::string& message, const Names& names) {
    const std::size_t count = names.size();
    std::size_t index = 0;
    for (std::string_view name : names) {
        // Chosen before every name but the first, from the total count, so a single name stands
        // alone and two names never get a comma.
        if (index > 0) message += count == 2 ? " or " : index + 1 == count ? ", or " : ", ";
        message += '\'';
        message += name;
        message += '\'';
        ++index;
    }
}

// Which words a refusal names as those that work: each value once, by the first of
// its spellings in the table (the aliases follow it), or upper-cased where the
// option's words are written so, or none where `after` words the refusal itself.
enum class Listed { FirstSpellings, FirstSpellingsUpper, None };

// The refusal of an unknown word: the kind of option, the word as converted, and
// the words that work, " (expected 'a', 'b', or 'c')". `after` follows the list.
struct Refusal {
    const char* before;
    Shown shown;
    Listed listed = Listed::FirstSpellings;
    // Appended last, whether or not a list of words was printed.
    const char* after = "";
};

template <class Names>
PyError refuse_naming(const char* before, Shown shown, const Names& expected, const char* after,
                      std::string_view converted) {
    std::string message = before;
    // Quoted leaves the quoting to append_quoted. Plain relies on `before` ending in a quote and
    // closes it here, e.g. "unknown effort frame '" then "foo" then "'".
    if (shown == Shown::Quoted) {
        append_quoted(message, converted);
    } else {
        message += converted;
        message += '\'';
    }
    // An empty list, as Listed::None gives, drops the whole parenthesis, so only `after` tells the
    // caller what works.
    if (expected.size() > 0) {
        message += " (expected ";
        append_word_list(message, expected);
        message += ')';
    }
    message += after;
    return korval_error(std::move(message));
}

template <class E>
using Words = std::initializer_list<std::pair<std::string_view, E>>;

// The words a refusal names, from the table whose spellings of a value stand together.
template <class E>
std::vector<std::string> listed_words(Words<E> words, Listed listed) {
    std::vector<std::string> names;
    if (listed == Listed::None) return names;
    const std::pair<std::string_view, E>* previous = nullptr;
    for (const auto& entry : words) {
        // A new value starts a name, and a repeat of the previous entry's value is an alias and is
        // skipped. Only adjacent repeats are recognised. For example, the bond state table bonded,
        // injected, unbonded, external, non_injected yields 'bonded' and 'unbonded'.
        if (previous == nullptr || !(entry.second == previous->second)) {
            names.emplace_back(entry.first);
            if (listed == Listed::FirstSpellingsUpper) {
                for (char& letter : names.back()) {
                    // ASCII-only upper-casing; the action nature table becomes 'G', 'P', 'Q'.
                    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
                }
            }
        }
        previous = &entry;
    }
    return names;
}

template <class E>
PyResult<E> parse_word(const std::string& word, CaseRule rule, Words<E> words, const Refusal& refusal) {
    // Matching uses the converted word, so the table spellings must already be in the rule's case,
    // and a refusal shows the converted form. For example, "Bonded" matches "bonded", and "XYZ" is
    // refused as xyz.
    std::string converted = convert_case(word, rule);
    for (const auto& [accepted, value] : words) {
        // A linear scan in which the first equal spelling wins.
        if (converted == accepted) return value;
    }
    return refuse_naming(refusal.before, refusal.shown, listed_words(words, refusal.listed), refusal.after,
                         converted);
}

void remove_all(std::string& text, std::string_view piece) {
    // Every occurrence is removed; each search goes on from the point where the last one was cut.
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) {
        text.erase(at, piece.size());
    }
}

}  // namespace

PyResult<BondState> parse_bond_state(const std::string& word) {
    // Two spellings reach Bonded and three reach Unbonded; a refusal lists 'bonded' or 'unbonded'.
    return parse_word<BondState>(word, CaseRule::FullLower,
                                 {{"bonded", BondState::Bonded},
                                  {"injected", BondState::Bonded},
                                  {"unbonded", BondState::Unbonded},
                                  {"external", BondState::Unbonded},
                                  {"non_injected", BondState::Unbonded}},
                                 {"unknown bond state ", Shown::Quoted});
}

PyResult<ReturnVariant> parse_return_variant(const std::string& word) {
    // FullLower lets any case of these words match, e.g. "INSTANTANEOUS"; a refusal lists
    // 'identique' or 'instantane'.
    return parse_word<ReturnVariant>(word, CaseRule::FullLower,
                                     {{"identique", ReturnVariant::Identique},
                                      {"instantane", ReturnVariant::Instantane},
                                      {"instantaneous", ReturnVariant::Instantane}},
                                     {"unknown return variant ", Shown::Quoted});
}

PyResult<TendonBondKind> parse_tendon_bond_kind(const std::string& word) {
    using K = TendonBondKind;
    // Thirteen spellings for four kinds; a refusal lists 'smooth', 'strands', 'indented', or
    // 'ribbed'.
    return parse_word<K>(word, CaseRule::FullLower,
                         {{"smooth", K::SmoothBarsWires},
                          {"wire", K::SmoothBarsWires},
                          {"wires", K::SmoothBarsWires},
                          {"smooth_bars_wires", K::SmoothBarsWires},
                          {"strands", K::Strands},
                          {"strand", K::Strands},
                          {"toron", K::Strands},
                          {"torons", K::Strands},
                          {"indented", K::IndentedWires},
                          {"indented_wires", K::IndentedWires},
                          {"ribbed", K::RibbedBars},
                          {"ribbed_bars", K::RibbedBars},
                          {"ha", K::RibbedBars}},
                         {"unknown bond kind ", Shown::Quoted});
}

// Differs from parse_effort_frame by also accepting geometrique_brut for Section, and by building
// the EffortFrame from the kind alone.
PyResult<EffortFrame> parse_analysis_frame(const std::string& word) {
    using Kind = EffortFrame::Kind;
    // Plain display: the refusal reads "unknown effort frame 'foo' (expected 'brut',
    // 'geometrique', or 'section')", because net, geometric, drawing and geometrique_brut are
    // aliases.
    PyResult<Kind> kind = parse_word<Kind>(
        word, CaseRule::AsciiLower,
        {{"brut", Kind::Brut},
         {"geometrique", Kind::Geometrique},
         {"net", Kind::Geometrique},
         {"geometric", Kind::Geometrique},
         {"section", Kind::Section},
         {"drawing", Kind::Section},
         {"geometrique_brut", Kind::Section}},
        {"unknown effort frame '", Shown::Plain});
    // A refusal is passed on unchanged; only a found kind is wrapped.
    if (!kind.ok()) return std::move(kind.error());
    return EffortFrame{*kind};
}

PyResult<FixedComponent> parse_fixed_component(const std::string& word) {
    // Spellings are taken with or without the underscore, and a refusal lists 'n', 'mx', or 'my'.
    return parse_word<FixedComponent>(
        word, CaseRule::AsciiLower,
        {{"n", FixedComponent::N},
         {"mx", FixedComponent::Mx},
         {"m_x", FixedComponent::Mx},
         {"my", FixedComponent::My},
         {"m_y", FixedComponent::My}},
        {"unknown fixed component '", Shown::Plain});
}

PyResult<EffortFrame> parse_effort_frame(const std::string& word) {
    using Kind = EffortFrame::Kind;
    PyResult<Kind> kind = parse_word<Kind>(
        word, CaseRule::AsciiLower,
        {{"brut", Kind::Brut},
         {"geometrique", Kind::Geometrique},
         {"geometric", Kind::Geometrique},
         {"net", Kind::Geometrique},
         {"section", Kind::Section},
         {"drawing", Kind::Section}},
        {"unknown effort frame '", Shown::Plain});
    if (!kind.ok()) return std::move(kind.error());
    // The three fields after the kind are given as 0.0 explicitly.
    return EffortFrame{*kind, 0.0, 0.0, 0.0};
}

PyResult<CementClass> parse_cement_class(const std::string& word) {
    // FullUpper turns "n" into "N" before matching, so lower-case input is accepted.
    return parse_word<CementClass>(word, CaseRule::FullUpper,
                                   {{"S", CementClass::S}, {"N", CementClass::N}, {"R", CementClass::R}},
                                   {"unknown cement class ", Shown::Quoted});
}

PyResult<ActionNature> parse_action_nature(const std::string& word) {
    // The refusal lists the first spellings upper-cased: "unknown action nature 'x' (expected 'G',
    // 'P', or 'Q')".
    return parse_word<ActionNature>(
        word, CaseRule::AsciiLower,
        {{"g", ActionNature::G},
         {"permanent", ActionNature::G},
         {"p", ActionNature::P},
         {"prestress", ActionNature::P},
         {"q", ActionNature::Q},
         {"variable", ActionNature::Q}},
        {"unknown action nature '", Shown::Plain, Listed::FirstSpellingsUpper});
}

PyResult<SilicaFumeModel> parse_silica_fume_model(const std::string& word) {
    // Six spellings reach With; a refusal lists 'normal', 'with', or 'without'.
    return parse_word<SilicaFumeModel>(
        word, CaseRule::FullLower,
        {{"normal", SilicaFumeModel::Normal},
         {"with", SilicaFumeModel::With},
         {"avec", SilicaFumeModel::With},
         {"sfc", SilicaFumeModel::With},
         {"silica", SilicaFumeModel::With},
         {"with_silica_fume", SilicaFumeModel::With},
         {"without", SilicaFumeModel::Without},
         {"sans", SilicaFumeModel::Without},
         {"without_silica_fume", SilicaFumeModel::Without}},
        {"unknown silica-fume model ", Shown::Quoted});
}

PyResult<ExposureClass> parse_exposure_class(const std::string& word) {
    // The upper-cased word must equal exposure_class_name of some value from 0 to
    // exposure_class_count - 1, and the first equal one is returned.
    std::string converted = convert_case(word, CaseRule::FullUpper);
    for (int i = 0; i < exposure_class_count; ++i) {
        auto exposure = static_cast<ExposureClass>(i);
        if (converted == exposure_class_name(exposure)) return exposure;
    }
    // Every class is listed in value order with no alias grouping, since each value has one name
    // here.
    std::array<std::string_view, exposure_class_count> names;
    for (int i = 0; i < exposure_class_count; ++i) names[i] = exposure_class_name(static_cast<ExposureClass>(i));
    return refuse_naming("unknown exposure class ", Shown::Quoted, names, "", converted);
}

PyResult<RelaxationClass> parse_relaxation_class(const std::string& word) {
    // Digits pass through FullLower unchanged, so "2" and "Class2" both give Class2.
    return parse_word<RelaxationClass>(word, CaseRule::FullLower,
                                       {{"1", RelaxationClass::Class1},
                                        {"class1", RelaxationClass::Class1},
                                        {"2", RelaxationClass::Class2},
                                        {"class2", RelaxationClass::Class2},
                                        {"3", RelaxationClass::Class3},
                                        {"class3", RelaxationClass::Class3}},
                                       {"unknown relaxation class ", Shown::Quoted});
}

PyResult<Tensioning> parse_tensioning(const std::string& word) {
    // A refusal lists 'pretension' or 'posttension'.
    return parse_word<Tensioning>(
        word, CaseRule::FullLower,
        {{"pretension", Tensioning::Pretension},
         {"pre", Tensioning::Pretension},
         {"pretensioning", Tensioning::Pretension},
         {"posttension", Tensioning::Posttension},
         {"post", Tensioning::Posttension},
         {"post_tension", Tensioning::Posttension},
         {"posttensioning", Tensioning::Posttension}},
        {"unknown tensioning ", Shown::Quoted});
}

PyResult<DeformationMode> parse_deformation_mode(const std::string& word) {
    // ASCII lowering only; a refusal lists 'bornees' or 'non_bornees'.
    return parse_word<DeformationMode>(
        word, CaseRule::AsciiLower,
        {{"bornees", DeformationMode::Bornees},
         {"bounded", DeformationMode::Bornees},
         {"non_bornees", DeformationMode::NonBornees},
         {"nonbornees", DeformationMode::NonBornees},
         {"unbounded", DeformationMode::NonBornees}},
        {"unknown deformation mode '", Shown::Plain});
}

PyResult<LimitState> parse_limit_state(const std::string& word) {
    // The uncracked marker is detected on the whole lowered word before the suffixes are cut. So
    // "ELS_FREQ_NF" becomes "els_freq" with the first field 0, giving {0, 1}.
    std::string text = ascii_lower(word);
    // The second test is needed because "non_fissure" has no adjacent "nf"; "nonfissure" is caught
    // by the first test.
    const bool uncracked = text.find("nf") != std::string::npos ||
                           text.find("non_fissure") != std::string::npos;
    remove_all(text, "_non_fissure");
    remove_all(text, "_nonfissure");
    remove_all(text, "_nf");
    // Service entries take 0 when uncracked and 1 otherwise, while the elu entries are fixed at 2.
    // The marker has no effect on elu entries, e.g. "elu_nf" still gives {2, 0}.
    const std::uint8_t service = uncracked ? 0 : 1;
    // The text is already ASCII-lowered, so the second lowering changes nothing. A refusal shows
    // the word after suffix removal and ends with the examples in `after`, listing no table words.
    return parse_word<LimitState>(
        text, CaseRule::AsciiLower,
        {{"elu", {2, 0}},
         {"elu_dur", {2, 0}},
         {"elu_durable", {2, 0}},
         {"elu_acc", {2, 1}},
         {"elu_accidentel", {2, 1}},
         {"els", {service, 0}},
         {"els_char", {service, 0}},
         {"els_characteristic", {service, 0}},
         {"els_caracteristique", {service, 0}},
         {"els_freq", {service, 1}},
         {"els_frequent", {service, 1}},
         {"els_qp", {service, 2}},
         {"els_quasi", {service, 2}},
         {"els_quasipermanent", {service, 2}}},
        {"unknown limit state '", Shown::Plain, Listed::None,
         " (expected e.g. 'elu', 'elu_accidentel', 'els_char', 'els_freq', 'els_qp', optionally "
         "suffixed '_non_fissure')"});
}

PyResult<EndCondition> parse_end_condition(const std::string& word) {
    // With Listed::None, the message is the quoted word followed by "; use 'clamped', 'free', or
    // 'forked'", which leaves out the aliases fixed and pinned.
    return parse_word<EndCondition>(word, CaseRule::FullLower,
                                    {{"clamped", EndCondition::Clamped},
                                     {"fixed", EndCondition::Clamped},
                                     {"free", EndCondition::Free},
                                     {"forked", EndCondition::Forked},
                                     {"pinned", EndCondition::Forked}},
                                    {"unknown end condition ", Shown::Quoted, Listed::None,
                                     "; use 'clamped', 'free', or 'forked'"});
}

PyResult<DesignSituation> parse_design_situation(const std::string& word) {
    // A refusal lists 'service', 'infinie', 'construction', 'accidentelle', or 'seisme'.
    return parse_word<DesignSituation>(
        word, CaseRule::AsciiLower,
        {{"service", DesignSituation::Service},
         {"mise_en_service", DesignSituation::Service},
         {"exploitation_service", DesignSituation::Service},
         {"infinie", DesignSituation::Infinie},
         {"temps_infini", DesignSituation::Infinie},
         {"exploitation_infinie", DesignSituation::Infinie},
         {"construction", DesignSituation::Construction},
         {"accidentelle", DesignSituation::Accidentelle},
         {"accident", DesignSituation::Accidentelle},
         {"seisme", DesignSituation::Seisme},
         {"seismic", DesignSituation::Seisme}},
        {"unknown situation '", Shown::Plain});
}

PyResult<std::uint8_t> parse_sls_combination(const std::string& word) {
    // Returns the combination as 0, 1 or 2 in table order; a refusal lists 'characteristic',
    // 'frequent', or 'quasi_permanent'.
    return parse_word<std::uint8_t>(word, CaseRule::FullLower,
                                    {{"characteristic", 0},
                                     {"char", 0},
                                     {"frequent", 1},
                                     {"freq", 1},
                                     {"quasi_permanent", 2},
                                     {"quasi-permanent", 2},
                                     {"qp", 2}},
                                    {"unknown SLS combination ", Shown::Quoted});
}

PyResult<int> parse_zone_axis(const std::string& word) {
    // "x" gives 0 and "y" gives 1; any other word, after lowering, is refused.
    return parse_word<int>(word, CaseRule::FullLower, {{"x", 0}, {"y", 1}},
                           {"unknown axis ", Shown::Quoted});
}

PyResult<ConcreteLaw> parse_concrete_law(const std::string& word) {
    // A refusal names each law by its first spelling: 'parabola', 'block', 'sargin', 'bilinear',
    // 'service', or 'cracked'.
    return parse_word<ConcreteLaw>(word, CaseRule::FullLower,
                                   {{"parabola", ConcreteLaw::ParabolaRectangle},
                                    {"ultimate", ConcreteLaw::ParabolaRectangle},
                                    {"parabola_rectangle", ConcreteLaw::ParabolaRectangle},
                                    {"block", ConcreteLaw::RectangularBlock},
                                    {"rectangular_block", ConcreteLaw::RectangularBlock},
                                    {"sargin", ConcreteLaw::Sargin},
                                    {"bilinear", ConcreteLaw::Bilinear},
                                    {"elasto_plastic", ConcreteLaw::Bilinear},
                                    {"service", ConcreteLaw::ServiceLinear},
                                    {"service_linear", ConcreteLaw::ServiceLinear},
                                    {"cracked", ConcreteLaw::ServiceNoTension},
                                    {"service_no_tension", ConcreteLaw::ServiceNoTension}},
                                   {"unknown concrete law ", Shown::Quoted});
}

PyResult<DuctilityClass> parse_ductility_class(const std::string& word) {
    // Upper-cased before matching, so "b" gives B.
    return parse_word<DuctilityClass>(
        word, CaseRule::FullUpper,
        {{"A", DuctilityClass::A}, {"B", DuctilityClass::B}, {"C", DuctilityClass::C}},
        {"unknown ductility class ", Shown::Quoted});
}

PyResult<StrandType> parse_strand_type(const std::string& word) {
    // Two spellings reach Strand and six reach WireOrBar; a refusal lists 'strand' or 'wire'.
    return parse_word<StrandType>(word, CaseRule::FullLower,
                                  {{"strand", StrandType::Strand},
                                   {"toron", StrandType::Strand},
                                   {"wire", StrandType::WireOrBar},
                                   {"fil", StrandType::WireOrBar},
                                   {"bar", StrandType::WireOrBar},
                                   {"barre", StrandType::WireOrBar},
                                   {"wirebar", StrandType::WireOrBar},
                                   {"wire_bar", StrandType::WireOrBar}},
                                  {"unknown strand type ", Shown::Quoted});
}

PyResult<TendonLaw> parse_strand_law(const std::string& word) {
    // 'bilinear' maps to HorizontalPlateau; a refusal lists 'bilinear', 'inclined', or 'real'.
    return parse_word<TendonLaw>(word, CaseRule::FullLower,
                                 {{"bilinear", TendonLaw::HorizontalPlateau},
                                  {"horizontal", TendonLaw::HorizontalPlateau},
                                  {"bilinear_horizontal", TendonLaw::HorizontalPlateau},
                                  {"inclined", TendonLaw::InclinedBranch},
                                  {"bilinear_inclined", TendonLaw::InclinedBranch},
                                  {"real", TendonLaw::StrandLaw},
                                  {"nonlinear", TendonLaw::StrandLaw},
                                  {"real_nonlinear", TendonLaw::StrandLaw}},
                                 {"unknown strand law ", Shown::Quoted});
}

PyResult<FatigueDirection> parse_fatigue_direction(const std::string& word) {
    // The single letters c and t are accepted; a refusal lists 'compression', 'traction', or
    // 'tous'.
    return parse_word<FatigueDirection>(word, CaseRule::FullLower,
                                        {{"compression", FatigueDirection::Compression},
                                         {"compr", FatigueDirection::Compression},
                                         {"c", FatigueDirection::Compression},
                                         {"traction", FatigueDirection::Traction},
                                         {"tension", FatigueDirection::Traction},
                                         {"t", FatigueDirection::Traction},
                                         {"tous", FatigueDirection::Both},
                                         {"both", FatigueDirection::Both},
                                         {"all", FatigueDirection::Both}},
                                        {"unknown fatigue direction ", Shown::Quoted});
}

PyResult<ShearCheckOptions> parse_shear_side(const std::string& word, ShearCheckOptions options) {
    // The caller's options are taken by value. Only top changes: true for Top, false for Bottom. A
    // refused word returns the error and no options.
    PyResult<ShearSide> side = parse_word<ShearSide>(word, CaseRule::FullLower,
                                                     {{"bottom", ShearSide::Bottom},
                                                      {"bot", ShearSide::Bottom},
                                                      {"inf", ShearSide::Bottom},
                                                      {"sagging", ShearSide::Bottom},
                                                      {"top", ShearSide::Top},
                                                      {"sup", ShearSide::Top},
                                                      {"hogging", ShearSide::Top}},
                                                     {"unknown shear side ", Shown::Quoted});
    if (!side.ok()) return std::move(side.error());
    options.top = *side == ShearSide::Top;
    return options;
}

}  // namespace korval::py
