#pragma once
#include "core/base/Types.h"

// What the game engine's tick and frame draw ask of the launcher around
// the engine: the exit callback's request and the end of the game, the
// switch into another module (or another boot pass), whether the
// display-list cache exists (the online build's tick draws only then, and
// no frame is drawn without it), whether the system state lets frames be
// drawn now, the system state's buffer-swap suppression, the
// checkpoint-saved flag of the module switch and whether the boot runs the
// menu map, and the volatile memory around a system dialog. The launcher
// installs its own link with SetGameEngineHostLink;
// until then no exit is requested, nothing switches, no cache exists,
// drawing is allowed, the boot is not the menu map's and the flags go
// nowhere.
class FGameEngineHostLink
{
public:
	virtual ~FGameEngineHostLink() = default;

	// The exit callback's request (the HOME menu's "quit").
	virtual UBOOL ExitRequested() { return 0; }
	// Ends the game; does not return on the console.
	virtual void ExitGame() {}
	// Restarts into the module a switch of Type chooses with URL as the
	// next map (SwitchGameModule); returns when the switch stays inside
	// this module.
	virtual void SwitchModule(const TCHAR* URL, INT Type)
	{
		(void)URL;
		(void)Type;
	}
	// Whether the display-list cache exists.
	virtual UBOOL HasDisplayListCache() { return 0; }
	// Whether the system state lets frames be drawn now.
	virtual UBOOL DrawingAllowed() { return 1; }
	// Stops the system state's buffer swaps until the save-data code or
	// the system state lets them go again.
	virtual void SuppressSwaps() {}
	// A checkpoint was saved; the front end reads it, a module switch
	// clears it.
	virtual void MarkCheckpointSaved() {}
	// Whether this boot runs the menu map: the render device then starts
	// each frame from a reset render state.
	virtual UBOOL BootOnMenuMap() { return 0; }
	// Around a system dialog that takes the volatile memory (the network
	// configuration dialog): Begin gives the block back and marks the
	// dialog open, End takes the block again and clears the mark.
	virtual void BeginSystemDialog() {}
	virtual void EndSystemDialog() {}

	// The switch types the tick uses: back to the menu map in the module
	// the front end chose last, or a mission in the offline module.
	static constexpr INT SwitchMenuMap = 2;
	static constexpr INT SwitchMission = 3;
};

// The launcher as the game engine's tick reaches it; never null.
extern FGameEngineHostLink* GameEngineHostLink;
// Installs a link; null puts the do-nothing base back.
void SetGameEngineHostLink(FGameEngineHostLink* Link);
