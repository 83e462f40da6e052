/*
 * Runs the lobby session against probes that play the other consoles, on a clock that moves only
 * when a test moves it. AddHost sends an advertisement, and DueFrame then makes the session's next
 * poll due and runs one frame.
 */
#include "tests/frontend/pages/SkirmishLobbyFixture.h"
#include "devkit/game/SampleMissionList.h"
#include "devkit/menu/SampleMenus.h"
#include "core/base/CoreGlobals.h"
#include "core/config/ConfigCache.h"
#include "frontend/menu/MenuManager.h"
#include "net/adhoc/AdhocSession.h"
#include "platform/Clock.h"

namespace
{
	DWORD LobbyClock = 0;
}

void SkirmishLobbyTest::SetUp()
{
	StoryPagesTest::SetUp();
	SetFrontEndHost(&Host);
	AllowAnyConfigFile = 1;
	WriteSampleMissionList(*GlobalConfigCache);
	WriteSampleSkirmishMenuTexts(*GlobalConfigCache);
	WriteSampleMenuTexts(*GlobalConfigCache);
	AllowAnyConfigFile = 0;
	Up = std::make_unique<FAdhocInstance>(Instance(), Broadcast());
	ASSERT_TRUE(Up->Connected());
	// Starts 0x10000000 microseconds, about 268 seconds, after the last poll, whatever an earlier
	// test left there.
	LobbyClock = AdhocSession::Get().GetLastPollTime() + 0x10000000u;
	PlatformSetManualClock(true, LobbyClock);
}

void SkirmishLobbyTest::TearDown()
{
	Hosts.clear();
	Up.reset();
	PlatformSetManualClock(false);
	SetFrontEndHost(nullptr);
	StoryPagesTest::TearDown();
}

FAdhocProbe& SkirmishLobbyTest::AddHost(const std::string& Description)
{
	// Numbers run 7100, 7101 and so on, and start over once Hosts is cleared. The returned
	// reference survives growth of the vector, as each probe has its own allocation.
	Hosts.push_back(std::make_unique<FAdhocProbe>((_WORD)(7100 + Hosts.size())));
	Advertise(*Hosts.back(), Description);
	return *Hosts.back();
}

void SkirmishLobbyTest::Advertise(FAdhocProbe& Probe, const std::string& Description)
{
	Probe.Send(LobbyBytes(LobbyHostInfo, Description), AdhocSession::Get().GetLocalAddress());
}

void SkirmishLobbyTest::AdvanceClock(DWORD Micros)
{
	LobbyClock += Micros;
	PlatformSetManualClock(true, LobbyClock);
}

void SkirmishLobbyTest::DueFrame()
{
	const DWORD Due = AdhocSession::Get().GetLastPollTime() + AdhocSession::PollInterval + 1;
	// The signed difference holds across the 32-bit wrap: Due 0x10 against 0xFFFFFFF0 gives 32, so
	// the clock moves on. It is never set back.
	if ((int32_t)(Due - LobbyClock) > 0)
		LobbyClock = Due;
	PlatformSetManualClock(true, LobbyClock);
	Run(1);
}

INT SkirmishLobbyTest::CuePlays(INT Channel)
{
	INT Count = 0;
	// The spaces make the channel match as a whole word, so 3 does not count a call with 13.
	for (const std::string& Call : TakeCalls("PlayHeardSound"))
		Count += Call.find(" " + std::to_string(Channel) + " ") != std::string::npos;
	return Count;
}
