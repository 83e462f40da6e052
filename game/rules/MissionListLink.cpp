// The engine's way to the mission list (engine/game_engine/MissionListLink.h),
// installed when the game's classes register.
#include "engine/game_engine/MissionListLink.h"
#include "core/base/Memory.h"
#include "game/rules/MissionList.h"

namespace
{
	// Passes the engine's calls on to the game's mission list. Until CreateList has made the list,
	// loading, syncing, selecting and starting do nothing, so the engine may call them in any
	// state.
	class FGameMissionListLink : public FMissionListLink
	{
	public:
		bool HasList() override { return GMissionList != nullptr; }
		void CreateList() override
		{
			// A second call keeps the existing list, and with it the current selection.
			if (!GMissionList)
				GMissionList = new (EC_EngineNew) FMissionList();
		}
		void LoadCounts() override
		{
			if (GMissionList)
				GMissionList->LoadCounts();
		}
		void SyncWithURL(const FURL& URL, const TCHAR* Options) override
		{
			if (GMissionList)
				GMissionList->SyncWithURL(URL, Options);
		}
		bool MapNameToUMDName(const TCHAR* Map, INT Kind, INT Variant, FString& Out) override
		{
			// The leading :: reaches the global function; without it the name would find this
			// method, which would call itself without end.
			return ::MapNameToUMDName(Map, Kind, Variant, Out);
		}
		bool CheckpointsAllowed() override { return GSinglePlayerGame != 0; }
		void SelectMissionOfKind(INT Index, INT Kind) override
		{
			if (GMissionList)
				GMissionList->SelectMissionOfKind(Index, Kind);
		}
		void StartMission(INT Index, INT Kind, INT Role, INT Difficulty, INT Mode) override
		{
			if (GMissionList)
				GMissionList->StartMission(Index, Kind, Role, Difficulty, Mode);
		}
	};
	// Holds no data: only its virtual table.
	FGameMissionListLink GameMissionListLink;
}

void InstallMissionListLink()
{
	SetMissionListLink(&GameMissionListLink);
}
