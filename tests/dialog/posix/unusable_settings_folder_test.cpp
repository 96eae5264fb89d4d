// Save failures only a POSIX system can set up: a folder the user may not write in (a Windows
// folder's read-only attribute does not stop files being made in it), and a lock file that is a
// symbolic link.
#include "../settings_dialog_fixture.h"
#include "settings/settings_transaction.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <memory>

namespace {

TEST_F(SettingsDialog, AReadOnlyFolderFailsTheSaveAndLeavesEveryFileAsItWas)
{
    expectFailingSavesLeaveEveryFile({
        {"read-only folder", [](const TempDir& d) { SetPermissions(d.path(), 0555); },
         [](const TempDir& d) { SetPermissions(d.path(), 0755); }, "Title.jpg"},
    });
}

TEST_F(SettingsDialog, ALockFileThatIsALinkIsNamedAndNothingIsWritten)
{
    const std::string lockPath = SettingsLockPath(iniPath());
    expectLockRefused({
        "the lock file is a link",
        [&] {
            std::filesystem::remove(lockPath);
            std::filesystem::create_symlink(dir.file("elsewhere"), lockPath);
            return std::shared_ptr<void>();
        },
        {iniPath(), lockPath, "锁文件"},
    });
}

}  // namespace
