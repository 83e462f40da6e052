#pragma once
// The skirmish lobby pages' fixture: the story pages' fixture with the
// sample's mission list and skirmish texts (as the devkit writes them),
// the ad hoc session up on a loopback instance of its own with the lobby
// socket open, PDP sockets of that instance that stand for hosting
// consoles, and the manual clock, so that a frame's poll is due when the
// test says so.
#include "tests/frontend/pages/SamplePagesFixture.h"
#include "tests/support/AdhocInstance.h"
#include "frontend/FrontEndHost.h"

#include <memory>
#include <string>
#include <vector>

// The front end's host of the skirmish pages' tests: the resume flag and
// the held-back resume picture as plain values.
class FSkirmishLobbyTestHost : public FFrontEndHost
{
public:
	bool bSuppress = false;
	bool bResumed = false;
	bool SuppressResumePicture() override { return bSuppress; }
	void SetSuppressResumePicture(bool Suppress) override { bSuppress = Suppress; }
	bool ResumedFlag() override { return bResumed; }
	void ClearResumedFlag() override { bResumed = false; }
};

class SkirmishLobbyTest : public StoryPagesTest
{
protected:
	void SetUp() override;
	void TearDown() override;

	// The instance the session runs as (each suite its own).
	virtual const char* Instance() const { return "41"; }
	// Where its broadcasts go.
	virtual const char* Broadcast() const { return Instance(); }
	FSkirmishLobbyTestHost Host;
	std::unique_ptr<FAdhocInstance> Up;
	std::vector<std::unique_ptr<FAdhocProbe>> Hosts;

	// A console hosting on its own port that advertises Description now.
	FAdhocProbe& AddHost(const std::string& Description);
	void Advertise(FAdhocProbe& Probe, const std::string& Description);
	// One menu frame whose lobby poll is due.
	void DueFrame();
	// Moves the clock on by Micros without a poll.
	void AdvanceClock(DWORD Micros);
	INT CuePlays(INT Channel);
};
