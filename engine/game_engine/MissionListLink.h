#pragma once
#include "core/base/Types.h"
#include "core/containers/String.h"

class FURL;

// The game rules' mission list (FMissionList) as the game engine's init
// and the start-up reach it: whether one exists, making one, reading its
// counts, following the start URL, the PSP (UMD) names of its maps,
// choosing a mission and whether the mission in play keeps checkpoints. The mission list installs its own link once it
// exists; until then there is no list, nothing is made, no map has a UMD
// name and nothing is chosen.
class FMissionListLink
{
public:
	virtual ~FMissionListLink() = default;

	virtual bool HasList() { return false; }
	virtual void CreateList() {}
	virtual void LoadCounts() {}
	// Lets the list follow the start URL; Options is the command line or
	// the token the URL was made from.
	virtual void SyncWithURL(const FURL& URL, const TCHAR* Options)
	{
		(void)URL;
		(void)Options;
	}
	// The UMD name of Map in the list of kind Kind (2 story, 3 skirmish,
	// 4 network skirmish, 5 extra) and variant Variant into Out; false
	// when the list has no such map.
	virtual bool MapNameToUMDName(const TCHAR* Map, INT Kind, INT Variant, FString& Out)
	{
		(void)Map;
		(void)Kind;
		(void)Variant;
		(void)Out;
		return false;
	}
	// Whether the mission in play may save and load checkpoints: a story
	// mission, or a skirmish on one console (the checkpoint commands do
	// nothing otherwise). Without a list no mission is in play.
	virtual bool CheckpointsAllowed() { return false; }
	// Makes mission Index of kind Kind the selected one.
	virtual void SelectMissionOfKind(INT Index, INT Kind)
	{
		(void)Index;
		(void)Kind;
	}
	// Starts entry Index of kind Kind (1 the menu map) with the role,
	// difficulty and skirmish mode: the list sends the reboot URL to the
	// menu viewport's player controller. Without a list nothing starts.
	virtual void StartMission(INT Index, INT Kind, INT Role, INT Difficulty, INT Mode)
	{
		(void)Index;
		(void)Kind;
		(void)Role;
		(void)Difficulty;
		(void)Mode;
	}
};

// The mission list as the engine reaches it; never null.
extern FMissionListLink* MissionListLink;
// Installs a link; null puts the do-nothing base back.
void SetMissionListLink(FMissionListLink* Link);
