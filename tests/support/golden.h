// The screens' contract: the visible page compared with a golden 640 x 350
// PNG picture kept in tests/data.
#pragma once

#include <gtest/gtest.h>
#include <string>

// The folder of the golden pictures (tests/data of the source tree).
std::string GoldenFolder();

// Compares the visible page with the golden picture `name` in `folder`.
//   - On a mismatch the page is written as NAME-ACTUAL.png beside the golden
//     (NAME being `name` without ".png"), and the failure names the first
//     differing pixel with both colours, and the number of differing pixels.
//   - A missing or unreadable golden fails.
//   - With MW_UPDATE_GOLDEN=1 in the environment the page is written as the
//     golden instead and the comparison passes: look at every picture so
//     refreshed before committing it.
// A match removes a NAME-ACTUAL.png left by an earlier failure.
::testing::AssertionResult MatchesGolden(const std::string &name, const std::string &folder = GoldenFolder());

// The same for a picture the program wrote while it ran (a script's
// "snapshot FILE"): on a mismatch the snapshot is copied beside the golden as
// NAME-ACTUAL.png; with MW_UPDATE_GOLDEN=1 it becomes the golden. A missing
// snapshot fails.
::testing::AssertionResult SnapshotMatchesGolden(const std::string &snapshot, const std::string &name,
                                                 const std::string &folder = GoldenFolder());
