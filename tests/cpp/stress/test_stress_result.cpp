// The StressResult record: key order, aliases, the moves from storage slots and
// the message for an unknown key.
#include <string>
#include <vector>

#include "ktest.hpp"
#include "stress/stress_result.hpp"

using namespace korval;

KTEST(stress_result_lists_the_fields_in_key_order_under_keys_and_aliases) {
    // A field whose node values name their storage slot.
    StressField field;
    // The second value is negated, so a field read from the wrong slot or with its two values
    // swapped fails the comparison.
    for (int slot = 0; slot < stress_slot::count; ++slot) field.slots[slot] = {double(slot), -double(slot)};
    const StressResult result = build_stress_result(std::move(field));
    struct Row {
        const char* key;
        const char* alias;
        int slot;
    };
    // The vocabulary as published, with the storage slot each key reads.
    const Row rows[] = {
        {"n_zz", "sig_zz_n", 0},       {"mxx_zz", "sig_zz_mxx", 1},   {"myy_zz", "sig_zz_myy", 2},
        {"m11_zz", "sig_zz_m11", 3},   {"m22_zz", "sig_zz_m22", 4},   {"m_zz", "sig_zz_m", 11},
        {"mzz_zx", "sig_zx_mzz", 5},   {"mzz_zy", "sig_zy_mzz", 6},   {"mzz_zxy", "sig_zxy_mzz", 12},
        {"vx_zx", "sig_zx_vx", 7},     {"vx_zy", "sig_zy_vx", 8},     {"vx_zxy", "sig_zxy_vx", 13},
        {"vy_zx", "sig_zx_vy", 9},     {"vy_zy", "sig_zy_vy", 10},    {"vy_zxy", "sig_zxy_vy", 14},
        {"v_zx", "sig_zx_v", 15},      {"v_zy", "sig_zy_v", 16},      {"v_zxy", "sig_zxy_v", 17},
        {"zz", "sig_zz", 18},          {"zx", "sig_zx", 19},          {"zy", "sig_zy", 20},
        {"zxy", "sig_zxy", 21},        {"11", "sig_11", 22},          {"33", "sig_33", 23},
        {"vm", "sig_vm", 24},
    };
    // Each key must have one row here, so a key added to kStressKeys without a row fails this
    // count.
    CHECK_EQ(std::size(rows), kStressKeys.size());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        CHECK(kStressKeys[i].plot_key == rows[i].key);
        CHECK(kStressKeys[i].alias == rows[i].alias);
        CHECK(result.fields[i] == (std::vector<double>{double(rows[i].slot), -double(rows[i].slot)}));
        CHECK(stress_key_position(rows[i].key) == std::optional<std::size_t>(i));
        CHECK(stress_key_position(rows[i].alias) == std::optional<std::size_t>(i));
        // Pointer equality requires the lookup to return the field inside result itself, for both
        // the key and its alias.
        CHECK(lookup_stress_field(result, rows[i].key) == &result.fields[i]);
        CHECK(lookup_stress_field(result, rows[i].alias) == &result.fields[i]);
    }
    // Exact, case-sensitive matches only.
    for (const char* unknown : {"VM", "Sig_vm", "vm ", "zz_sig", "sig_mzz_zx", "", "12", "sig_"}) {
        // Case variants, a trailing space, reordered words, the empty string, a bare slot number
        // and a bare prefix all give no position and a null pointer.
        CHECK(!stress_key_position(unknown).has_value());
        CHECK(lookup_stress_field(result, unknown) == nullptr);
    }
    // The embedded NUL is part of the three-character view, so the key must not be cut at the NUL
    // and matched as vm.
    CHECK(!stress_key_position(std::string_view("vm\0", 3)).has_value());
}

KTEST(unknown_stress_key_message_quotes_the_key_as_a_string_literal) {
    struct Case {
        std::string key;
        std::string message;
    };
    const Case cases[] = {
        {"VM", "unknown stress key \"VM\""},
        {"a\"b\\c", "unknown stress key \"a\\\"b\\\\c\""},
        {std::string("t\tr\rn\nz\0", 8), "unknown stress key \"t\\tr\\rn\\nz\\0\""},
        {"\x7f", "unknown stress key \"\\u{7f}\""},
        {"\xc3\xa9", "unknown stress key \"\xc3\xa9\""},
    };
    for (const Case& c : cases) CHECK_EQ(unknown_stress_key_message(c.key), c.message);
}
