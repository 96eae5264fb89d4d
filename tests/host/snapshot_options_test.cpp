/*
 * Checks that ParseSnapshotOptions gives either SnapshotOptions or a message saying what is wrong,
 * as the two sides of one variant, for a full command line, a minimal one and a set of broken
 * ones.
 */
#include "host/snapshot_options.h"

#include "calendar/date_time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SnapshotOptions, ParsesOrSaysWhatIsWrong)
{
    // The leading "/s" does not stop the parse; "800x600" becomes QSize(800, 600) and the time is
    // compared with EncodeDateTime of the same fields.
    const auto good = ParseSnapshotOptions(
        {"/s", "--snapshot", "out.png", "--size", "800x600", "--now", "2024-01-11T09:30:00"});
    ASSERT_TRUE(std::holds_alternative<SnapshotOptions>(good));
    const SnapshotOptions& options = std::get<SnapshotOptions>(good);
    EXPECT_EQ(options.outputPath, "out.png");
    EXPECT_EQ(options.size, QSize(800, 600));
    EXPECT_EQ(options.now, EncodeDateTime(2024, 1, 11, 9, 30, 0));

    // With no --size or --now, both options are left empty rather than given a default.
    const auto plain = ParseSnapshotOptions({"--snapshot", "a.png"});
    ASSERT_TRUE(std::holds_alternative<SnapshotOptions>(plain));
    EXPECT_FALSE(std::get<SnapshotOptions>(plain).size);
    EXPECT_FALSE(std::get<SnapshotOptions>(plain).now);

    // Each line fails for its own reason: no path or an empty one, --size without --snapshot, a
    // size with no height, a zero or too-large side, a date that does not exist, a word that is no
    // date, or a switch with no value.
    const std::vector<std::string> bad[] = {
        {"--snapshot"},
        {"--snapshot", ""},
        {"--size", "800x600"},
        {"--snapshot", "a.png", "--size", "800"},
        {"--snapshot", "a.png", "--size", "0x600"},
        {"--snapshot", "a.png", "--size", "99999x600"},
        {"--snapshot", "a.png", "--size", "wide"},
        {"--snapshot", "a.png", "--now", "2024-02-30T09:30:00"},
        {"--snapshot", "a.png", "--now", "yesterday"},
        {"--snapshot", "a.png", "--now"},
    };
    for (const std::vector<std::string>& arguments : bad) {
        std::string line;
        for (const std::string& argument : arguments)
            line += "'" + argument + "' ";
        SCOPED_TRACE(line);
        const auto result = ParseSnapshotOptions(arguments);
        ASSERT_TRUE(std::holds_alternative<std::string>(result));
        // Only that a message exists is checked, not its wording.
        EXPECT_FALSE(std::get<std::string>(result).empty());
    }
}

}  // namespace
