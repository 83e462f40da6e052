/*
 * Answers the game engine's questions and requests from the launcher's global state, through one
 * stateless object that InstallGameEngineHost puts behind the engine's link.
 */
#include "launch/GameEngineHost.h"
#include "core/base/CoreGlobals.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "launch/ModuleSwitch.h"
#include "launch/SystemCallbacks.h"
#include "launch/SystemState.h"
#include "launch/VolatileMemory.h"
#include "render_psp/DisplayListCacheLink.h"

// The engine's reboot switch types are the module switch's.
static_assert(FGameEngineHostLink::SwitchMenuMap == MODULE_SWITCH_MenuMap);
static_assert(FGameEngineHostLink::SwitchMission == MODULE_SWITCH_Mission);

namespace
{
	class FLaunchGameEngineHost : public FGameEngineHostLink
	{
	public:
		UBOOL ExitRequested() override { return SystemExitRequested.load() != 0; }
		void ExitGame() override { ExitAtSystemRequest(); }
		// Type goes through unconverted, so the asserts above must hold for both switch values.
		void SwitchModule(const TCHAR* URL, INT Type) override { SwitchGameModule(URL, Type); }
		// ForgetEngineMemory nulls the pointer, so the answer can change from one boot pass to the
		// next.
		UBOOL HasDisplayListCache() override { return DisplayListCache != nullptr; }
		UBOOL DrawingAllowed() override { return SystemStateData.DrawingAllowed != 0; }
		void SuppressSwaps() override { SystemStateData.SwapSuppressed = 1; }
		void MarkCheckpointSaved() override { ModuleSwitchState.CheckpointSaved = 1; }
		UBOOL BootOnMenuMap() override { return MenuMapMode != 0; }
		void BeginSystemDialog() override
		{
			ReleaseVolatileMemory(0);
			// Raised only after the release and lowered before the block is taken again, so the
			// flag never covers either call.
			VolatileMemoryDialogActive = 1;
		}
		void EndSystemDialog() override
		{
			VolatileMemoryDialogActive = 0;
			AcquireVolatileMemory(0);
		}
	};
	FLaunchGameEngineHost LaunchGameEngineHost;
}

void InstallGameEngineHost()
{
	// The object is static, not on the engine heap, so LaunchMain's single install outlasts
	// reboots.
	SetGameEngineHostLink(&LaunchGameEngineHost);
}
