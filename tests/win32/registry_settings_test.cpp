// What the window remembers between sessions, in the registry, under a key of the test's own.

#include "registry_settings.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "shell_places.h"

namespace tolvex::win32 {
namespace {

// Checks that a data folder and a window placement set through RegistrySettings come back from the
// registry, and that a missing or misshapen value reads as nothing. Values are set through one
// object and read through a new one on the same key, so they cannot come from the first object's
// memory. The fixture's tests share one key name, so each teardown deletes the key for the next
// test. The documents folder is checked apart, without the key.
class RegistrySettingsTest : public ::testing::Test {
  protected:
    // The process id keeps two runs at the same time from writing to one key.
    const std::wstring key =
        L"Software\\Tolvex\\TolvexRecover tests " + std::to_wstring(::GetCurrentProcessId());
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str()); }
};

TEST_F(RegistrySettingsTest, RemembersTheDataFolderWhateverItsName) {
    RegistrySettings settings(key);
    EXPECT_EQ(settings.DataFolder(), L"");
    const std::wstring folder = L"Z:\\data\\Pr\u00F8ve \u03A9 \u8A66\u9A13";
    settings.SetDataFolder(folder);
    EXPECT_EQ(RegistrySettings(key).DataFolder(), folder);
    settings.SetDataFolder(L"C:\\");
    EXPECT_EQ(RegistrySettings(key).DataFolder(), L"C:\\");
}

TEST_F(RegistrySettingsTest, RemembersTheMainFormsPlacement) {
    RegistrySettings settings(key);
    EXPECT_FALSE(settings.MainFormPlacement());
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = RECT{100, 120, 600, 300};
    settings.SetMainFormPlacement(placement);
    const auto read = RegistrySettings(key).MainFormPlacement();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rcNormalPosition.left, 100);
    EXPECT_EQ(read->rcNormalPosition.bottom, 300);
    EXPECT_EQ(read->showCmd, static_cast<UINT>(SW_SHOWNORMAL));
}

// A value of the wrong type or size, as another version or a person might have left, is
// taken for none.
TEST_F(RegistrySettingsTest, IgnoresValuesOfAnotherShape) {
    // Four bytes serve for both values: a number where the folder's text belongs, and a block
    // shorter than a WINDOWPLACEMENT.
    const DWORD number = 7;
    ::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"DataFolder", REG_DWORD, &number,
                      sizeof(number));
    ::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"MainFormPlacement", REG_BINARY, &number,
                      sizeof(number));
    RegistrySettings settings(key);
    EXPECT_EQ(settings.DataFolder(), L"");
    EXPECT_FALSE(settings.MainFormPlacement());
}

TEST(DocumentsFolder, IsAFolder) {
    const std::wstring folder = DocumentsFolder();
    ASSERT_FALSE(folder.empty());
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    // INVALID_FILE_ATTRIBUTES has all its bits set, so the directory test below would also pass
    // for a missing folder.
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace
}  // namespace tolvex::win32
