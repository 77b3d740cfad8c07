#include "banner_and_help.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, HelpSwitchIsSlashOrDashThenQuestionMark)
{
    struct row {
        const char* argument;
        bool is_help;
    };
    const row rows[] = {
        {"/?", true}, {"-?", true}, {"/?x", true}, {"-?help", true},
        {"?", false}, {"/h", false}, {"-help", false}, {"/", false},
        {"-", false}, {"", false}, {"?/", false}, {"x/?", false},
    };
    for (const row& r : rows)
        EXPECT_EQ(is_help_switch(r.argument), r.is_help) << '"' << r.argument << '"';
}

TEST(CommandLine, HelpSwitchCountsInAnyPositionButNotAsTheProgramName)
{
    const char* const later[] = {"vexaset", "abc", "-?"};
    EXPECT_TRUE(has_help_switch(3, later));
    const char* const none[] = {"vexaset", "abc", "/h"};
    EXPECT_FALSE(has_help_switch(3, none));
    const char* const program_only[] = {"-?"};
    EXPECT_FALSE(has_help_switch(1, program_only));
}

} // namespace
