#pragma once
// The profile pages' fixture: the story pages' fixture with the launcher's
// front-end host and save-data request over the host's save-data utility
// on a memory stick folder of the test's own (the volatile memory held as
// the menus hold it), and frames as the main loop runs them: the store's
// pump, then the menus.
#include "tests/frontend/pages/SamplePagesFixture.h"
#include "frontend/options/OptionsRecord.h"
#include "core/base/Types.h"
#include "platform/SaveData.h"

#include <string>

class ProfilePagesTest : public StoryPagesTest
{
protected:
	void SetUp() override;
	void TearDown() override;
	std::string Stick;

	void Frames(INT Count);
	// The registry name of the top page, "other" or "none".
	static std::string TopName();
	// The text the message box shows, or "" without one on top.
	static std::string ShownMessage();
	// Frames until the store's request has ended (at most 100).
	void FramesUntilIdle();
	// What the utility's dialog does next.
	static void Script(const FSaveDataScript& Script);
	// A profile saved into the stick's slot by the store, as a profile
	// page saves one.
	void SaveToStick(const char* Name, INT Slot, INT MusicVolume);
	std::string SaveFile(const char* Slot, const char* File) const;
	// The record whose bytes 36 to 255 a save's DATA.BIN holds (the rest
	// zero); ProfileName "<none>" without the file.
	FOptionsRecord StickRecord(const char* Slot) const;
	static void SetStickText(const char* Key, const char* Text);
};
