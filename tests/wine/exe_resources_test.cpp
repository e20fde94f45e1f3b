// What parleon.exe carries besides its code, read back through Windows' own calls: the version
// as Explorer's Properties show it, the manifest as the loader takes it, the icon as the shell
// picks its sizes.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Joining a wide literal with a plain one gives a wide one, so PARLEON_PROGRAM can be an ordinary
// string.
constexpr wchar_t kProgram[] = L"" PARLEON_PROGRAM;
// The resource types, spelt for the wide calls whatever UNICODE says.
const wchar_t* const kManifest = MAKEINTRESOURCEW(24);   // RT_MANIFEST
// A group lists the icon's sizes and refers by id to the RT_ICON resources that hold the images.
const wchar_t* const kIconGroup = MAKEINTRESOURCEW(14);  // RT_GROUP_ICON
const wchar_t* const kIconImage = MAKEINTRESOURCEW(3);   // RT_ICON

class ExeResourcesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Opened as data, the program's entry point does not run and its DLLs are not loaded. The
    // views that Resource() returns point into this mapping, so they end with TearDown.
    module_ = LoadLibraryExW(kProgram, nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "cannot open parleon.exe: " << GetLastError();
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when there is no module to free.
    if (module_) FreeLibrary(module_);
  }

  // The bytes of one resource; empty when it is missing.
  std::string_view Resource(const wchar_t* name, const wchar_t* type) const {
    HRSRC found = FindResourceW(module_, name, type);
    if (!found) return {};
    // Nothing is copied, and the bytes need not end in a zero, so the length must come from
    // SizeofResource.
    return {static_cast<const char*>(LockResource(LoadResource(module_, found))),
            SizeofResource(module_, found)};
  }

  HMODULE module_ = nullptr;
};

// The version block as GetFileVersionInfoW hands it to Explorer.
std::vector<char> VersionBlock() {
  // A size of 0 means that there is no readable version block, and the caller gets an empty
  // vector.
  std::vector<char> block(GetFileVersionInfoSizeW(kProgram, nullptr));
  if (block.empty() || !GetFileVersionInfoW(kProgram, 0, block.size(), block.data())) return {};
  return block;
}

std::wstring VersionString(std::vector<char>& block, const wchar_t* name) {
  // The block's name is its language and code page in hexadecimal: 0409, then 04B0, which is 1200.
  // The Translation pair checked in the test must agree with it.
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) return {};
  return static_cast<const wchar_t*>(value);  // length counts the terminating zero
}

// Widens one char at a time, which is right for ASCII only, such as a version's digits and dots.
std::wstring Wide(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

TEST_F(ExeResourcesTest, VersionInfoNamesTheProgramAndTheProjectVersion) {
  std::vector<char> block = VersionBlock();
  ASSERT_FALSE(block.empty()) << "no VERSIONINFO: " << GetLastError();

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root path gives the fixed part. `fixed` points into `block`, as `translation` does later,
  // so the block must outlive both.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  unsigned major = 0, minor = 0, patch = 0;
  ASSERT_EQ(std::sscanf(PARLEON_EXPECTED_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
  // Each DWORD packs two 16-bit numbers: version 1.2.3 gives 0x00010002 here and 0x00030000 below,
  // with the fourth number zero.
  EXPECT_EQ(fixed->dwFileVersionMS, major << 16 | minor);
  EXPECT_EQ(fixed->dwFileVersionLS, patch << 16);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  // For this entry the length counts bytes, and one language and code page pair takes four; for
  // strings it counts characters.
  ASSERT_GE(length, 4u);
  EXPECT_EQ(translation[0], 0x0409);  // the string block read below: English, UTF-16
  EXPECT_EQ(translation[1], 1200);

  const struct {
    const wchar_t* name;
    std::wstring value;
  } strings[] = {
      {L"ProductName", L"Parleon"},
      {L"FileDescription", L"Parleon"},
      {L"FileVersion", Wide(PARLEON_EXPECTED_VERSION)},
      {L"ProductVersion", Wide(PARLEON_EXPECTED_VERSION)},
      {L"OriginalFilename", L"parleon.exe"},
      {L"InternalName", L"parleon"},
      {L"CompanyName", L"The Parleon developers"},
  };
  for (const auto& s : strings) {
    EXPECT_EQ(VersionString(block, s.name), s.value) << s.name;
  }
  const std::wstring copyright = VersionString(block, L"LegalCopyright");
  // Only the two ends are compared, so the year can change without touching the test.
  EXPECT_TRUE(copyright.starts_with(L"Copyright (C) 2")) << copyright;
  EXPECT_TRUE(copyright.ends_with(L" The Parleon developers")) << copyright;
}

TEST_F(ExeResourcesTest, TheManifestIsOneWindowsTakesAndSaysWhatTheProgramNeeds) {
  // Id 1 is where the loader looks for a program's own manifest.
  const std::string manifest(Resource(MAKEINTRESOURCEW(1), kManifest));
  ASSERT_FALSE(manifest.empty()) << "no manifest";
  // A plain text search, so spacing and attribute order in the manifest must match too. The
  // leading > ties a value to the start of its element.
  for (std::string_view needed : {
           "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
           ">PerMonitorV2, PerMonitor</dpiAwareness>",
           ">true/pm</dpiAware>",
           "<requestedExecutionLevel level=\"asInvoker\"",
           "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
       }) {
    EXPECT_NE(manifest.find(needed), std::string::npos) << needed;
  }

  // The loader's own reading: a manifest it cannot parse, or whose dependency it cannot
  // find, gives no activation context (and on Windows, no start at all).
  ACTCTXW context{};
  context.cbSize = sizeof(context);
  // Without this flag lpResourceName would be ignored.
  context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  context.lpSource = kProgram;
  context.lpResourceName = MAKEINTRESOURCEW(1);
  HANDLE handle = CreateActCtxW(&context);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE) << GetLastError();
  ReleaseActCtx(handle);
}

#pragma pack(push, 2)
// With 2-byte packing an entry takes 14 bytes, as stored in the file. Natural alignment would pad
// it to 16 and misplace each entry after the first.
struct IconGroupEntry {  // GRPICONDIRENTRY
  BYTE width, height, colours, reserved;
  WORD planes, bits;
  DWORD bytes;
  WORD id;
};
struct IconGroupHeader {  // GRPICONDIR
  WORD reserved, type, count;
};
#pragma pack(pop)

TEST_F(ExeResourcesTest, TheIconHasEverySizeTheShellAsksForAndEachOneDecodes) {
  const std::string_view group = Resource(L"IDI_ICON1", kIconGroup);
  ASSERT_GE(group.size(), sizeof(IconGroupHeader)) << "no icon";
  const auto* header = reinterpret_cast<const IconGroupHeader*>(group.data());
  ASSERT_EQ(header->type, 1);
  // Checked before the entries are walked, so the count cannot lead past the data: eight images
  // need 6 + 8 * 14 = 118 bytes.
  ASSERT_EQ(group.size(), sizeof(IconGroupHeader) + header->count * sizeof(IconGroupEntry));
  const auto* entries = reinterpret_cast<const IconGroupEntry*>(header + 1);

  std::set<int> sizes;
  for (const IconGroupEntry& entry : std::span(entries, header->count)) {
    const int size = entry.width == 0 ? 256 : entry.width;  // 0 stands for 256
    sizes.insert(size);
    // Compares the raw bytes, so the 256 image passes with 0 in both.
    EXPECT_EQ(entry.height, entry.width);
    EXPECT_EQ(entry.bits, 32) << size;
    const std::string_view image = Resource(MAKEINTRESOURCEW(entry.id), kIconImage);
    ASSERT_EQ(image.size(), entry.bytes) << size;
    // Builds the icon at the size its entry claims. TRUE asks for an icon rather than a cursor,
    // and the cast is there because the call takes a non-const pointer.
    HICON icon =
        CreateIconFromResourceEx(reinterpret_cast<PBYTE>(const_cast<char*>(image.data())),
                                 image.size(), TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info{};
    // GetIconInfo creates two bitmaps that belong to the caller, so they are deleted below along
    // with the icon.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size);
    EXPECT_EQ(bitmap.bmHeight, size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
  // An exact match, so an extra size fails as a missing one does, while the order in the group
  // does not matter.
  EXPECT_EQ(sizes, (std::set<int>{16, 20, 24, 32, 40, 48, 64, 256}));
}

}  // namespace
