// The screens' contract: the visible page compared with a golden 640 x 350
// PNG picture kept in tests/data.
#pragma once

#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>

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
// The same for a picture written to a file (a script's `snapshot`, made by
// the program in another process): on a mismatch the picture is copied to
// NAME-ACTUAL.png beside the golden; MW_UPDATE_GOLDEN=1 copies it to the
// golden.
::testing::AssertionResult PictureMatchesGolden(const std::string &picture, const std::string &name,
                                                const std::string &folder = GoldenFolder());
// Reads a 640 x 350 PNG picture as one 0xAARRGGBB word per pixel, row by
// row; false when it cannot be read or has another size.
bool ReadPicture(const std::string &path, std::vector<uint32_t> &pixels);
