#include "platform/win32/win32_shell.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

namespace parleon::win32 {
namespace {

namespace fs = std::filesystem;

// Waits a few seconds at most for the file that another process writes.
bool AppearsSoon(const fs::path& file) {
  std::error_code ignored;
  for (int i = 0; i < 200 && !fs::exists(file, ignored); ++i) Sleep(50);
  return fs::exists(file, ignored);
}

// The shell opens a batch file by running it; the file leaves a mark beside itself. The folder's
// name is not ASCII, so the address must reach the shell as the text it is.
TEST(Win32Shell, OpensTheAddressWithItsDefaultAction) {
  const fs::path folder = fs::temp_directory_path() / L"parleon caf\u00E9 \u65E5\u672C";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder);
  std::ofstream(folder / "open.cmd") << "@echo opened> \"%~dp0opened.txt\"\r\n";
  const std::u8string address = (folder / "open.cmd").u8string();

  Win32Shell().OpenAddress(std::string(address.begin(), address.end()));

  EXPECT_TRUE(AppearsSoon(folder / "opened.txt"));
  fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace parleon::win32
