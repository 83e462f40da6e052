// The session's life: Init and the staged teardown, the control handler's
// events, and the network modules.
#include "tests/support/AdhocInstance.h"
#include "platform/AdhocNet.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace
{
	void WaitForState(INT Wanted)
	{
		for (INT Wait = 0; Wait < 200 && AdhocSession::Get().GetState() != Wanted; Wait++)
			PlatformDelayMicroseconds(5000);
	}
}

TEST(AdhocSession, InitFailsWithoutModulesAndTearsDownInBoundedTime)
{
	AdhocSession& S = AdhocSession::Get();
	ASSERT_FALSE(PlatformNetModuleLoaded(1));
	EXPECT_EQ(S.Init(), 0);
	EXPECT_FALSE(S.IsInitialised());
	EXPECT_EQ(S.GetRole(), ADHOC_ROLE_None);
	// A pass that never started the libraries has nothing to shut down.
	S.ShutdownIfActive();

	EXPECT_EQ(AdhocSession::LoadNetModules(), 0);
	EXPECT_EQ(AdhocSession::LoadNetModules(), ADHOC_ERROR_ALREADY_LOADED);
	AdhocSession::UnloadNetModules();
	EXPECT_FALSE(PlatformNetModuleLoaded(1));
	EXPECT_FALSE(PlatformNetModuleLoaded(2));
}

TEST(AdhocSession, ControlEventsSetTheStateThatTermKeeps)
{
	FAdhocInstance Up("28", "28");
	ASSERT_TRUE(Up.Connected());
	AdhocSession& S = AdhocSession::Get();
	EXPECT_TRUE(S.IsInitialised());
	const AdhocAddress Local = S.GetLocalAddress();
	EXPECT_EQ(Local.Mac[2], 0x7F);
	EXPECT_EQ(Local.Mac[5], 28);
	EXPECT_EQ(Local.Port, AdhocSession::LobbyPort);
	EXPECT_EQ(S.GetRole(), ADHOC_ROLE_Browsing);

	PlatformAdhocctlPostEvent(2, 0x1234);
	WaitForState(ADHOC_STATE_Lost);
	EXPECT_EQ(S.GetState(), ADHOC_STATE_Lost);
	EXPECT_EQ(S.GetLastEventValue(), 0x1234);
	// Events 3 and above record their value only.
	PlatformAdhocctlPostEvent(3, 7);
	for (INT Wait = 0; Wait < 200 && S.GetLastEventValue() != 7; Wait++)
		PlatformDelayMicroseconds(5000);
	EXPECT_EQ(S.GetLastEventValue(), 7);
	EXPECT_EQ(S.GetState(), ADHOC_STATE_Lost);

	S.Term(0);
	EXPECT_EQ(S.GetSocket(), -1);
	EXPECT_EQ(S.GetRole(), ADHOC_ROLE_None);
	EXPECT_FALSE(S.IsInitialised());
	EXPECT_EQ(S.GetState(), ADHOC_STATE_Lost) << "Term leaves the state";
	// Everything was stopped: the libraries start again.
	EXPECT_EQ(S.Init(), 1);
	EXPECT_EQ(S.GetState(), ADHOC_STATE_Initialised);
	EXPECT_EQ(S.GetLastEventValue(), 0);
}
