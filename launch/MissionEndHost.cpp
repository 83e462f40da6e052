// What the mission end and the credits ask of the launcher.
#include "launch/MissionEndHost.h"
#include "engine/game_engine/MissionEndLink.h"
#include "launch/BootScreens.h"
#include "launch/VolatileMemory.h"
#include "render_psp/GEFrame.h"

namespace
{
	class FLaunchMissionEndLink : public FMissionEndLink
	{
	public:
		void FinishFrame() override { EndGEFrame(); }
		void PlayMovie(const TCHAR* Path) override
		{
			if (Path && Path[0])
				PlayBootMovie(Path);
		}
		void RestoreDrawing() override { SetupGEDefaultState(1); }
		void CycleVolatileMemory() override
		{
			ReleaseVolatileMemory(1);
			AcquireVolatileMemory(1);
		}
	};
	// Holds no data: only its virtual table.
	FLaunchMissionEndLink LaunchMissionEndLink;
}

void InstallMissionEndLink()
{
	SetMissionEndLink(&LaunchMissionEndLink);
}
