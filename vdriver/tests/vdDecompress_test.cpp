/*
 * Feeds hand-written byte streams to vdUnpackFrames and compares the return code and the bytes
 * written, for both stream variants. Good streams are rows of Case, run by one parameterized test
 * through unpack, which supplies an output buffer larger than they need. Malformed streams go
 * through the same helper, but there only the return code counts. Two plain tests cover the output
 * limit: where decoding stops once it passes the end position, and what happens when the buffer is
 * smaller than that end.
 */
#include "vdriver/vdDecompress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// What one call gave back; out is cut to the length the decoder reported, so comparing it checks
// the length as well as the contents.
struct Result {
    int32_t code;
    Bytes out;
};

// The buffer is kvdUnpackSlack bytes longer than end because decoding may run past end before it
// stops. With the default of 1000 the short streams below do not get near the end, so they must
// finish by their own end code or be refused.
Result unpack(const Bytes& stream, bool table, size_t end = 1000) {
    // The 0xEE fill makes a byte that was counted but not written show up in the comparison
    // instead of passing as a zero.
    Bytes out(end + kvdUnpackSlack, 0xEE);
    size_t written = 0;
    const int32_t code = vdUnpackFrames(stream, out, end, table, &written);
    out.resize(written);
    return {code, out};
}

// A table-variant stream prefix loading the mode and the two tables: T1[i]
// = 0x10 + i, T2[i] = 0x20 + i.
Bytes tables(uint8_t mode) {
    // In the table variant opcode 0x01 is followed by 33 bytes, the mode and 32 table entries; it
    // writes no output itself.
    Bytes b{0x01, mode};
    for (int i = 0; i < 16; ++i)
        b.push_back(uint8_t(0x10 + i));
    for (int i = 0; i < 16; ++i)
        b.push_back(uint8_t(0x20 + i));
    return b;
}

// Takes a by value so that a shared prefix such as kStart is copied and stays unchanged while the
// code under test is appended.
Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One good stream. The name becomes part of the test's name, so it may hold only letters, digits
// and underscores and must be unique within its instantiation; kind8 can stand in both Direct and
// Table because the prefixes differ.
struct Case {
    const char* name;
    bool table;
    Bytes stream;
    Bytes expected;
};

class UnpackCases : public ::testing::TestWithParam<Case> {};

TEST_P(UnpackCases, WritesTheExpectedBytes) {
    const Case& c = GetParam();
    // The variant matters because the same byte can mean different things: 0x01 is a one-unit
    // literal in one and the table load in the other.
    const Result r = unpack(c.stream, c.table);
    EXPECT_EQ(r.code, kvdUnpackDone);
    EXPECT_EQ(r.out, c.expected);
}

// The unit before most codes below is (0x50, 0x60).
const Bytes kStart{0x01, 0x50, 0x60};
// In the table variant 0x01 loads the tables; a kind-5 code writes the unit.
const Bytes kTableStart{0xC1, 0x50, 0x50, 0x60};

// An opcode's top bits choose the action and the rest hold a count: 0x03 takes three two-byte
// units, 0x41 repeats the last unit once, 0x82 repeats the last two units twice, 0xC3 announces
// three sub-codes. A sub-code's high nibble is its kind. After (0x50, 0x60), 0x25 keeps the first
// byte and adds 5 to the second, giving (0x50, 0x65). In kind1 the low nibble counts back from the
// byte being written, so 1 is the first byte of the new unit and 2 is the old 0x60.
INSTANTIATE_TEST_SUITE_P(
    Direct, UnpackCases,
    ::testing::Values(
        Case{"literal_three_units", false, {0x03, 1, 2, 3, 4, 5, 6, 0x00}, {1, 2, 3, 4, 5, 6}},
        Case{"repeat_unit_once", false, cat(kStart, {0x41, 0}), {0x50, 0x60, 0x50, 0x60}},
        Case{"repeat_zero_times", false, cat(kStart, {0x40, 0}), {0x50, 0x60}},
        Case{"repeat_two_units",
             false,
             {0x02, 1, 2, 3, 4, 0x82, 0},
             {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}},
        Case{"two_units_b_back",
             false,
             {0x03, 1, 2, 3, 4, 5, 6, 0xA1, 3, 0},
             {1, 2, 3, 4, 5, 6, 1, 2, 3, 4}},
        Case{"kind0_unit_n_back", false, {0x02, 1, 2, 3, 4, 0xC1, 0x02, 0}, {1, 2, 3, 4, 1, 2}},
        Case{"kind1_operand", false, cat(kStart, {0xC1, 0x10, 0x77, 0}), {0x50, 0x60, 0x50, 0x77}},
        Case{"kind1_n1_is_new_f", false, cat(kStart, {0xC1, 0x11, 0}), {0x50, 0x60, 0x50, 0x50}},
        Case{"kind1_n2", false, cat(kStart, {0xC1, 0x12, 0}), {0x50, 0x60, 0x50, 0x60}},
        Case{"kind2_n0_repeats", false, cat(kStart, {0xC1, 0x20, 0}), {0x50, 0x60, 0x50, 0x60}},
        Case{"kind2_adds", false, cat(kStart, {0xC1, 0x25, 0}), {0x50, 0x60, 0x50, 0x65}},
        Case{"kind3_subtracts", false, cat(kStart, {0xC1, 0x35, 0}), {0x50, 0x60, 0x50, 0x5B}},
        Case{"kind4_byte_back", false, cat(kStart, {0xC1, 0x41, 0}), {0x50, 0x60, 0x60, 0x60}},
        Case{"kind4_operand", false, cat(kStart, {0xC1, 0x40, 9, 0}), {0x50, 0x60, 9, 0x60}},
        Case{"kind5_two_operands", false, {0xC1, 0x50, 7, 8, 0}, {7, 8}},
        Case{"kind5_back_then_operand",
             false,
             cat(kStart, {0xC1, 0x52, 9, 0}),
             {0x50, 0x60, 0x50, 9}},
        Case{
            "kind5_operand_then_new_f", false, cat(kStart, {0xC1, 0x59, 9, 0}), {0x50, 0x60, 9, 9}},
        Case{"kind5_operand_then_back",
             false,
             cat(kStart, {0xC1, 0x5A, 9, 0}),
             {0x50, 0x60, 9, 0x60}},
        Case{"kind6", false, cat(kStart, {0xC1, 0x62, 9, 0}), {0x50, 0x60, 9, 0x62}},
        Case{"kind7", false, cat(kStart, {0xC1, 0x72, 9, 0}), {0x50, 0x60, 9, 0x5E}},
        Case{"kind8", false, cat(kStart, {0xC1, 0x83, 0}), {0x50, 0x60, 0x53, 0x60}},
        Case{"kind9", false, cat(kStart, {0xC1, 0x93, 9, 0}), {0x50, 0x60, 0x53, 9}},
        Case{"kind10_nibbles", false, cat(kStart, {0xC1, 0xA0, 0x12, 0}), {0x50, 0x60, 0x51, 0x62}},
        Case{"kind11_nibbles", false, cat(kStart, {0xC1, 0xB0, 0x12, 0}), {0x50, 0x60, 0x51, 0x5E}},
        Case{"kind12", false, cat(kStart, {0xC1, 0xC3, 0}), {0x50, 0x60, 0x4D, 0x60}},
        Case{"kind13", false, cat(kStart, {0xC1, 0xD3, 9, 0}), {0x50, 0x60, 0x4D, 9}},
        Case{"kind14_nibbles", false, cat(kStart, {0xC1, 0xE0, 0x12, 0}), {0x50, 0x60, 0x4F, 0x62}},
        Case{"kind15_nibbles", false, cat(kStart, {0xC1, 0xF0, 0x12, 0}), {0x50, 0x60, 0x4F, 0x5E}},
        Case{"sub_code_wraps", false, {0x01, 0xFF, 0xFE, 0xC1, 0x83, 0}, {0xFF, 0xFE, 0x02, 0xFE}},
        // Copies: three bytes from four back, then the literal; an
        // overlapping copy of four from two back.
        Case{"copy_odd", false, {0x02, 1, 2, 3, 4, 0xC1, 0xA4, 4, 9, 0}, {1, 2, 3, 4, 1, 2, 3, 9}},
        Case{"copy_overlapping", false, {0x01, 1, 2, 0xC1, 0xA8, 2, 0}, {1, 2, 1, 2, 1, 2}},
        Case{"copy_thirteen",
             false,
             {0x01, 1, 2, 0xC1, 0xF8, 2, 7, 0},
             {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 7}},
        // Long copy: q0 = 0x04 gives N = 4, distance (0 << 8) | 2.
        Case{"long_copy_even", false, {0x01, 1, 2, 0xC1, 0xFC, 0x04, 2, 0}, {1, 2, 1, 2, 1, 2}},
        // q0 = 0x00: N = 3, odd, so q2 follows and N + 1 bytes are written.
        Case{"long_copy_odd", false, {0x01, 1, 2, 0xC1, 0xFC, 0x00, 2, 9, 0}, {1, 2, 1, 2, 1, 9}},
        Case{"several_sub_codes",
             false,
             cat(kStart, {0xC3, 0x21, 0x81, 0x50, 1, 2, 0}),
             {0x50, 0x60, 0x50, 0x61, 0x51, 0x61, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// Mode 0 writes the table entry itself: nibbles 3 and F give 0x13 and 0x1F. Mode 1 adds it to the
// byte in the same place of the unit before: nibbles 0 and 1 after (0x50, 0x60) give 0x50 + 0x10 =
// 0x60 and 0x60 + 0x11 = 0x71. In two_units_delta the second unit builds on the first: 0x71 +
// T2[3] = 0x94 and 0x72 + T1[4] = 0x86. Without a table load the entries are zero.
INSTANTIATE_TEST_SUITE_P(Table, UnpackCases,
                         ::testing::Values(
                             // Absolute mode: the bytes the nibbles index, whatever came before.
                             Case{"kind10_absolute",
                                  true,
                                  cat(cat(tables(0), kTableStart), {0xC1, 0xA0, 0x3F, 0}),
                                  {0x50, 0x60, 0x13, 0x1F}},
                             Case{"kind10_absolute_first_unit",
                                  true,
                                  cat(tables(0), {0xC1, 0xA0, 0x3F, 0}),
                                  {0x13, 0x1F}},
                             Case{"kind10_delta",
                                  true,
                                  cat(cat(tables(1), kTableStart), {0xC1, 0xA0, 0x01, 0}),
                                  {0x50, 0x60, 0x60, 0x71}},
                             Case{"kind11",
                                  true,
                                  cat(cat(tables(0), kTableStart), {0xC1, 0xB0, 0x12, 0}),
                                  {0x50, 0x60, 0x11, 0x22}},
                             Case{"kind14",
                                  true,
                                  cat(cat(tables(0), kTableStart), {0xC1, 0xE0, 0x12, 0}),
                                  {0x50, 0x60, 0x21, 0x12}},
                             Case{"kind15_one_unit",
                                  true,
                                  cat(cat(tables(0), kTableStart), {0xC1, 0xF0, 0x12, 0}),
                                  {0x50, 0x60, 0x21, 0x22}},
                             Case{"kind2_base_and_t1",
                                  true,
                                  cat(cat(tables(0), kTableStart), {0xC1, 0x23, 0}),
                                  {0x50, 0x60, 0x50, 0x13}},
                             Case{"kind2_delta",
                                  true,
                                  cat(cat(tables(1), kTableStart), {0xC1, 0x23, 0}),
                                  {0x50, 0x60, 0x50, 0x73}},
                             Case{"kind3",
                                  true,
                                  cat(cat(tables(0), kTableStart), {0xC1, 0x33, 0}),
                                  {0x50, 0x60, 0x50, 0x23}},
                             Case{"kind6",
                                  true,
                                  cat(cat(tables(0), kTableStart), {0xC1, 0x63, 9, 0}),
                                  {0x50, 0x60, 9, 0x13}},
                             Case{"kind7_delta",
                                  true,
                                  cat(cat(tables(1), kTableStart), {0xC1, 0x73, 9, 0}),
                                  {0x50, 0x60, 9, 0x83}},
                             Case{"kind8",
                                  true,
                                  cat(cat(tables(0), kTableStart), {0xC1, 0x83, 0}),
                                  {0x50, 0x60, 0x13, 0x60}},
                             Case{"kind9",
                                  true,
                                  cat(cat(tables(0), kTableStart), {0xC1, 0x93, 9, 0}),
                                  {0x50, 0x60, 0x13, 9}},
                             Case{"kind12_delta",
                                  true,
                                  cat(cat(tables(1), kTableStart), {0xC1, 0xC3, 0}),
                                  {0x50, 0x60, 0x73, 0x60}},
                             Case{"kind13",
                                  true,
                                  cat(cat(tables(0), kTableStart), {0xC1, 0xD3, 9, 0}),
                                  {0x50, 0x60, 0x23, 9}},
                             // Two units: n = 0b1010 picks T2, T1, T2, T1.
                             Case{"two_units_absolute",
                                  true,
                                  cat(cat(tables(0), kTableStart), {0xC1, 0xFA, 0x12, 0x34, 0}),
                                  {0x50, 0x60, 0x21, 0x12, 0x23, 0x14}},
                             // Delta mode: U1 from the previous unit, U2 from U1.
                             Case{"two_units_delta",
                                  true,
                                  cat(cat(tables(1), kTableStart), {0xC1, 0xFA, 0x12, 0x34, 0}),
                                  {0x50, 0x60, 0x71, 0x72, 0x94, 0x86}},
                             Case{"two_units_all_t1",
                                  true,
                                  cat(cat(tables(0), kTableStart), {0xC1, 0xED, 0x12, 0x34, 0}),
                                  {0x50, 0x60, 0x11, 0x12, 0x13, 0x14}},
                             Case{"long_copy_kind14",
                                  true,
                                  cat(tables(0), {0xC2, 0x50, 1, 2, 0xEC, 0x04, 2, 0}),
                                  {1, 2, 1, 2, 1, 2}},
                             Case{"copy_kind10",
                                  true,
                                  cat(tables(0), {0x02, 1, 2, 3, 4, 0xC1, 0xA4, 4, 9, 0}),
                                  {1, 2, 3, 4, 1, 2, 3, 9}},
                             Case{"literal_from_two", true, {0x02, 1, 2, 3, 4, 0}, {1, 2, 3, 4}},
                             Case{"tables_start_at_zero", true, {0xC1, 0xA0, 0x12, 0}, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(vdUnpackFrames, StopsOnlyOncePastTheOutputEnd) {
    // End 2: the first unit reaches it, the second opcode still runs (the
    // position is not beyond the end yet), the third does not.
    const Bytes stream{0x01, 1, 2, 0x01, 3, 4, 0x01, 5, 6, 0};
    Result r = unpack(stream, false, 2);
    // Stopping at the end counts as success although the end code was not reached.
    EXPECT_EQ(r.code, kvdUnpackDone);
    EXPECT_EQ(r.out, (Bytes{1, 2, 3, 4}));
    // The first unit already leaves the position at 2, beyond 1, so decoding stops after it; both
    // its bytes count, although the second lies past the end.
    r = unpack(stream, false, 1);
    EXPECT_EQ(r.out, (Bytes{1, 2}));
}

struct BadCase {
    const char* name;
    bool table;
    Bytes stream;
};

class UnpackRefuses : public ::testing::TestWithParam<BadCase> {};

// Bytes written before the refusal are not looked at, so the decoder is free to leave partial
// output.
TEST_P(UnpackRefuses, Malformed) {
    const BadCase& c = GetParam();
    EXPECT_EQ(unpack(c.stream, c.table).code, kvdUnpackMalformed);
}

// Some streams end too soon: short_literal asks for three units, six bytes, and has three. Others
// reach back before the output's start, as copy_before_start does with distance 3 after two bytes.
// A third group points at bytes not written yet: a distance of zero, or b_back_unwritten, which
// wants two units from one back, where the second is the one about to be written. Byte copies may
// overlap their output, as copy_overlapping shows; this opcode may not. far_copy_bits is the
// accepted 0xA8 with its lowest bit set.
INSTANTIATE_TEST_SUITE_P(
    Streams, UnpackRefuses,
    ::testing::Values(BadCase{"no_end_code", false, {0x01, 1, 2}},
                      BadCase{"short_literal", false, {0x03, 1, 2, 3}},
                      BadCase{"short_tables", true, {0x01, 0, 1, 2}},
                      BadCase{"copy_before_start", false, {0x01, 1, 2, 0xC1, 0xA4, 3, 9, 0}},
                      BadCase{"copy_distance_zero", false, {0x01, 1, 2, 0xC1, 0xA8, 0, 0}},
                      BadCase{"far_copy_bits", false, {0x01, 1, 2, 0xC1, 0xA9, 2, 0}},
                      BadCase{"long_copy_before_start", false, {0x01, 1, 2, 0xC1, 0xFC, 4, 9, 0}},
                      BadCase{"unit_back_too_far", false, {0x01, 1, 2, 0xC1, 0x02, 0}},
                      BadCase{"unit_zero_back", false, {0x01, 1, 2, 0xC1, 0x00, 0}},
                      BadCase{"byte_back_too_far", false, {0x01, 1, 2, 0xC1, 0x45, 0}},
                      BadCase{"s_own_place", false, {0x01, 1, 2, 0xC1, 0x58, 9, 0}},
                      BadCase{"two_units_before_start", false, {0x81, 0}},
                      BadCase{"b_back_too_far", false, {0x01, 1, 2, 0xA1, 2, 0}},
                      BadCase{"b_back_unwritten", false, {0x02, 1, 2, 3, 4, 0xA1, 1, 0}},
                      BadCase{"missing_operand", false, {0x01, 1, 2, 0xC1, 0x50, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

// The end passed in is 100 but the buffer holds 8, so the end position cannot stop these writes;
// the size of out has to. Running over it must give the malformed code and not a shortened result.
TEST(vdUnpackFrames, NeverWritesPastTheOutput) {
    // A repeat of 63 units into an output of 8 bytes.
    const Bytes stream{0x01, 1, 2, 0x7F, 0};
    Bytes out(8, 0);
    EXPECT_EQ(vdUnpackFrames(stream, out, 100, false), kvdUnpackMalformed);
    // The same limit for a long copy, which takes its length from q0, here 0xFC.
    const Bytes copy{0x01, 1, 2, 0xC1, 0xFC, 0xFC, 2, 0};
    EXPECT_EQ(vdUnpackFrames(copy, out, 100, false), kvdUnpackMalformed);
}

} // namespace
