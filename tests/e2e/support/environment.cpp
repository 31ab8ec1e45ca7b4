// The settings of the caller that window tests and what they start must not see.
//
// A user's compose file (~/.XCompose, XCOMPOSEFILE) changes what dead keys and Compose
// give, and ~/.Xdefaults and a fontconfig file of their own change the dialogs' font and
// sizes. Every window test therefore runs with HOME an empty folder of its own and
// without the variables that point at such files. The locale is left as the caller has
// it: the programs must work with any, and the tools that need one set it themselves.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace {

class caller_settings_hidden : public ::testing::Environment {
public:
    void SetUp() override {
        char name[] = "/tmp/zv_e2e_home_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        home = name;
        setenv("HOME", name, 1);
        for (const char* variable : {"XCOMPOSEFILE", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                     "XENVIRONMENT", "XAPPLRESDIR", "XMODIFIERS", "FONTCONFIG_FILE",
                                     "FONTCONFIG_PATH"})
            unsetenv(variable);
    }
    void TearDown() override {
        if (home.empty()) return;
        std::string command = "rm -rf '" + home + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }

private:
    std::string home;
};

[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new caller_settings_hidden);

}  // namespace
