/*
 * Tests the two parsing stages of an open's option text. parseOptionString splits the
 * comma-separated Name=Value entries into Options and keeps the DriverSetup value as raw text;
 * parseDriverSetup takes text of that form and finds the model among its Key:Value items, which
 * end at semicolons. Each table row runs as a test of its own, named after the row.
 */
#include "option_string.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

struct OptionCase {
    // Becomes part of the test's name, so GoogleTest needs it unique within the table and made of
    // letters, digits and underscores only.
    const char* name;
    const char* text;
    ViStatus status;
    // These initial values are what the parser must report for options the text leaves out, so a
    // row lists values only as far as the last one that differs. They are positional, and a row
    // expecting an error needs none.
    bool simulate = false;
    bool rangeCheck = true;
    bool queryInstrStatus = false;
    bool cache = true;
    // nullopt means the entry was absent; "DriverSetup=" is present but empty and expects an empty
    // string instead.
    std::optional<std::string> driverSetup = std::nullopt;
};

// GoogleTest finds this by the argument's namespace and prints the option text instead of the
// struct's raw bytes.
void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.text;
}

class OptionStringTest : public testing::TestWithParam<OptionCase> {};

// DriverSetup takes everything after its equals sign, commas included, so options written behind
// it would become part of its value. The name is judged before the value: "Model:40-110-021" has
// no equals sign, yet fails as a bad name, while "Simulate" fails as a missing value.
TEST_P(OptionStringTest, ParsesLikeAnIviDriver) {
    const OptionCase& c = GetParam();
    tamrix::Options options;
    EXPECT_EQ(tamrix::parseOptionString(c.text, options), c.status);
    // After an error only the status counts; what the options hold then is left open here.
    if (c.status != VI_SUCCESS) return;
    EXPECT_EQ(options.simulate, c.simulate);
    EXPECT_EQ(options.rangeCheck, c.rangeCheck);
    EXPECT_EQ(options.queryInstrStatus, c.queryInstrStatus);
    EXPECT_EQ(options.cache, c.cache);
    EXPECT_EQ(options.driverSetup, c.driverSetup);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, OptionStringTest, testing::Values(
    OptionCase{"quillmar_string", "Simulate=1,RangeCheck=1,QueryInstrStatus=0,Cache=1,DriverSetup=Model:40-110-021;",
               VI_SUCCESS, true, true, false, true, "Model:40-110-021;"},
    OptionCase{"empty_keeps_defaults", "", VI_SUCCESS},
    OptionCase{"blank_keeps_defaults", "  \t", VI_SUCCESS},
    OptionCase{"names_ignore_case_values_too", "sImUlAtE=vi_true,RANGECHECK=False,cache=0",
               VI_SUCCESS, true, false, false, false},
    OptionCase{"blanks_around_names_and_values", " Simulate = true , QueryInstrStatus=VI_TRUE ",
               VI_SUCCESS, true, true, true, true},
    OptionCase{"driver_setup_takes_the_rest_commas_included", "Simulate=1,DriverSetup= Model:a,b=c;",
               VI_SUCCESS, true, true, false, true, "Model:a,b=c;"},
    OptionCase{"driver_setup_may_be_empty", "DriverSetup=", VI_SUCCESS, false, true, false, true, ""},
    OptionCase{"later_entry_wins", "Simulate=1,Simulate=0", VI_SUCCESS},
    OptionCase{"entry_without_name", "=1", TAMRIX_ERROR_MISSING_OPTION_NAME},
    OptionCase{"empty_entry_between_commas", "Simulate=1,,Cache=1", TAMRIX_ERROR_MISSING_OPTION_NAME},
    OptionCase{"trailing_comma", "Simulate=1,", TAMRIX_ERROR_MISSING_OPTION_NAME},
    OptionCase{"name_without_value", "Simulate", TAMRIX_ERROR_MISSING_OPTION_VALUE},
    OptionCase{"empty_value", "Simulate=", TAMRIX_ERROR_MISSING_OPTION_VALUE},
    OptionCase{"driver_setup_without_equals", "DriverSetup", TAMRIX_ERROR_MISSING_OPTION_VALUE},
    OptionCase{"misspelt_name", "Simulte=1", TAMRIX_ERROR_BAD_OPTION_NAME},
    OptionCase{"bare_word", "Model:40-110-021", TAMRIX_ERROR_BAD_OPTION_NAME},
    OptionCase{"boolean_yes", "Simulate=yes", TAMRIX_ERROR_BAD_OPTION_VALUE},
    OptionCase{"boolean_two", "Simulate=2", TAMRIX_ERROR_BAD_OPTION_VALUE},
    OptionCase{"boolean_with_inner_blank", "Cache=VI TRUE", TAMRIX_ERROR_BAD_OPTION_VALUE}),
    [](const testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });
// clang-format on

struct SetupCase {
    const char* name;
    const char* setup;
    ViStatus status;
    const char* model;
};

void PrintTo(const SetupCase& c, std::ostream* os) {
    *os << c.setup;
}

class DriverSetupTest : public testing::TestWithParam<SetupCase> {};

// An item splits at its first colon, so "Model:a:b,c;" gives "a:b,c". The model's shape is not
// judged at this stage: "x" is accepted.
TEST_P(DriverSetupTest, FindsTheModel) {
    const SetupCase& c = GetParam();
    // A marker that shows whether the parser wrote to its output: each failing row expects it
    // unchanged, even "Model:;", where the key was found but its value was empty.
    std::string model = "untouched";
    EXPECT_EQ(tamrix::parseDriverSetup(c.setup, model), c.status);
    EXPECT_EQ(model, c.model);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, DriverSetupTest, testing::Values(
    SetupCase{"model_item", "Model:40-110-021;", VI_SUCCESS, "40-110-021"},
    SetupCase{"without_final_semicolon", "Model:40-110-021", VI_SUCCESS, "40-110-021"},
    SetupCase{"key_ignores_case_blanks_trimmed", " model : 52-611-002-LF ;", VI_SUCCESS, "52-611-002-LF"},
    SetupCase{"other_keys_ignored", "BoardType:PXI;Model:x;", VI_SUCCESS, "x"},
    SetupCase{"last_model_wins", "Model:a;Model:b;", VI_SUCCESS, "b"},
    SetupCase{"empty_items_skipped", ";;Model:x;;", VI_SUCCESS, "x"},
    SetupCase{"value_keeps_inner_colons_and_commas", "Model:a:b,c;", VI_SUCCESS, "a:b,c"},
    SetupCase{"empty", "", TAMRIX_ERROR_MODEL_MISSING, "untouched"},
    SetupCase{"empty_model", "Model:;", TAMRIX_ERROR_MODEL_MISSING, "untouched"},
    SetupCase{"blank_model", "Model:  ;", TAMRIX_ERROR_MODEL_MISSING, "untouched"},
    SetupCase{"no_model_item", "BoardType:PXI", TAMRIX_ERROR_MODEL_MISSING, "untouched"},
    SetupCase{"item_without_colon", "Model", TAMRIX_ERROR_BAD_OPTION_VALUE, "untouched"}),
    [](const testing::TestParamInfo<SetupCase>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
