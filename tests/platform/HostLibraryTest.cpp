/*
 * Opens the real zlib and libpng through PlatformOpenHostLibraries, so both must be installed on
 * the machine. One call takes library names and a table pairing each function name with the
 * address of a caller's pointer. The tests call through the filled pointers, or check that a
 * failed call left them null and wrote its reason to Error.
 */
#include "platform/HostLibrary.h"

#include <gtest/gtest.h>
#include <string>
#include <zlib.h>

TEST(HostLibrary, OpensLibrariesByNameAndTakesEachFunctionFromTheOneThatHasIt)
{
	// zlib has crc32, libpng only its own functions.
	decltype(&::crc32) Crc = nullptr;
	const char* (*PngVersion)(void*) = nullptr;
	const char* Names[] = {"libz.so.1", "libpng16.so.16"};
	const FHostSymbol Symbols[] = {{"crc32", (void**)&Crc}, {"png_get_libpng_ver", (void**)&PngVersion}};
	char Error[256] = "";
	ASSERT_TRUE(PlatformOpenHostLibraries(Names, 2, Symbols, 2, Error, sizeof(Error))) << Error;
	ASSERT_NE(Crc, nullptr);
	ASSERT_NE(PngVersion, nullptr);
	// 0xCBF43926 is the standard CRC-32 check value for these nine digits.
	EXPECT_EQ(Crc(0, (const Bytef*)"123456789", 9), 0xCBF43926u);
	EXPECT_EQ(PngVersion(nullptr)[0], '1');
}

TEST(HostLibrary, AMissingLibraryOrFunctionFillsNoSlotAndSaysWhich)
{
	decltype(&::crc32) Crc = nullptr;
	void* Missing = nullptr;
	char Error[256] = "";
	{
		const char* Names[] = {"libz.so.1", "libqor-no-such-library.so.7"};
		const FHostSymbol Symbols[] = {{"crc32", (void**)&Crc}};
		EXPECT_FALSE(PlatformOpenHostLibraries(Names, 2, Symbols, 1, Error, sizeof(Error)));
		EXPECT_NE(std::string(Error).find("libqor-no-such-library.so.7"), std::string::npos) << Error;
		EXPECT_EQ(Crc, nullptr);
	}
	{
		const char* Names[] = {"libz.so.1"};
		// crc32 can be found and comes first, so a null Crc below shows that one missing function
		// holds back the whole table.
		const FHostSymbol Symbols[] = {{"crc32", (void**)&Crc}, {"qor_no_such_function", &Missing}};
		EXPECT_FALSE(PlatformOpenHostLibraries(Names, 1, Symbols, 2, Error, sizeof(Error)));
		EXPECT_EQ(std::string(Error), "no function qor_no_such_function in its libraries");
		EXPECT_EQ(Crc, nullptr);
		EXPECT_EQ(Missing, nullptr);
	}
}
