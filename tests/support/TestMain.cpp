#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <clocale>

int main(int argc, char** argv)
{
	setlocale(LC_ALL, "C");
	PlatformMapMemory();
	StartEngineMemory();
	testing::InitGoogleTest(&argc, argv);
	return RUN_ALL_TESTS();
}
