// The golden-picture comparison itself: a missing golden fails, a refresh
// writes it, a difference is named and leaves the page beside the golden.
#include "graphics/graphics.h"
#include "tests/support/golden.h"
#include "tests/support/power_on.h"
#include "tests/support/support.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

class Golden : public PowerOnTest {
protected:
    void SetUp() override
    {
        PowerOnReset();
        if (const char *update = std::getenv("MW_UPDATE_GOLDEN"))
            savedUpdate_ = update;
        unsetenv("MW_UPDATE_GOLDEN");
        DR_Startup();
        DR_Rect(1, 0, 0, 640, 350);
        DR_UpdateWholeScreen();
    }
    void TearDown() override
    {
        if (!savedUpdate_.empty())
            setenv("MW_UPDATE_GOLDEN", savedUpdate_.c_str(), 1);
        PowerOnReset();
    }
    std::string savedUpdate_;
    TempDir dir_;
};

TEST_F(Golden, MissingRefreshedMatchingAndDifferent)
{
    const std::string golden = dir_.file("page.png"), actual = dir_.file("page-ACTUAL.png");

    ::testing::AssertionResult missing = MatchesGolden("page.png", dir_.path());
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("no golden picture"), std::string::npos) << missing.message();

    setenv("MW_UPDATE_GOLDEN", "1", 1);
    EXPECT_TRUE(MatchesGolden("page.png", dir_.path()));
    unsetenv("MW_UPDATE_GOLDEN");
    EXPECT_TRUE(std::filesystem::exists(golden));
    EXPECT_TRUE(MatchesGolden("page.png", dir_.path()));

    // Two white pixels and a yellow one: three differ, the first in reading
    // order is named with both colours.
    DR_Rect(15, 100, 20, 102, 21);
    DR_Rect(14, 7, 30, 8, 31);
    DR_UpdateScreen();
    ::testing::AssertionResult differs = MatchesGolden("page.png", dir_.path());
    EXPECT_FALSE(differs);
    EXPECT_NE(std::string(differs.message()).find("3 pixels differ"), std::string::npos) << differs.message();
    EXPECT_NE(std::string(differs.message()).find("(100, 20): #FFFFFF instead of #0000AA"), std::string::npos)
        << differs.message();
    ASSERT_TRUE(std::filesystem::exists(actual));
    EXPECT_TRUE(MatchesGolden("page-ACTUAL.png", dir_.path()));  // it holds what the page shows

    // Back to the golden's picture: the match removes the old page.
    DR_Rect(1, 0, 0, 640, 350);
    DR_UpdateScreen();
    EXPECT_TRUE(MatchesGolden("page.png", dir_.path()));
    EXPECT_FALSE(std::filesystem::exists(actual));
}

}  // namespace
