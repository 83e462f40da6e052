#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <clocale>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
	setlocale(LC_ALL, "C");
	// The ad hoc tests' loopback network is this test process's own (its
	// children inherit it), so that test runs side by side never meet.
	if (!getenv("QOR_ADHOC_SUBNET"))
	{
		const unsigned Pid = (unsigned)getpid();
		const std::string Subnet = std::to_string((Pid >> 8) & 0xFF) + "." + std::to_string(Pid & 0xFF);
		setenv("QOR_ADHOC_SUBNET", Subnet.c_str(), 0);
	}
	PlatformMapMemory();
	StartEngineMemory();
	testing::InitGoogleTest(&argc, argv);
	return RUN_ALL_TESTS();
}
